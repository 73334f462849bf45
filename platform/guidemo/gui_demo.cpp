// The windowed debugger's demo: starts vyx.exe on the sample program with
// the demo script, which the Command Line Interface view runs (load, a
// breakpoint on line 30 of sample.c, go); at the stop it opens the views a
// user would look at, adds a watch on counter and takes the main window's
// picture; then it types the rest of the session into the Command Line
// Interface as a user would (step, where, print, clear, go), takes a
// picture after the step and at the end of the run, prints what the Command
// Line Interface and the Output view show, and closes the debugger.  Every
// state is waited for through the system's window interfaces, with a
// generous bound; the exit status is 0 only when every step saw what it
// waited for.
//
//   gui_demo <picture folder> [vyx arguments...]
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "demo_steps.h"
#include "frame_commands.h"
#include "png_image.h"
#include "remote_windows.h"
#include "window_harness.h"

namespace {

using guidemo::DemoStep;

// How long the debugger's window may take to answer one message.
const UINT kAnswerMs = 20000;

class Demo {
 public:
  explicit Demo(std::string pictures) : pictures_(std::move(pictures)) {}
  ~Demo() {
    if (process_.hProcess) {
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
  }

  bool Start(const std::string &arguments) {
    std::string command = "vyx.exe " + arguments;
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process_)) {
      std::fprintf(stderr, "gui demo: vyx.exe could not be started (error %lu)\n", GetLastError());
      return false;
    }
    if (!guidemo::wait_for([this] { return (frame_ = guidemo::main_window(process_.dwProcessId)) != nullptr; })) {
      std::fprintf(stderr, "gui demo: vyx.exe showed no main window\n");
      return false;
    }
    return true;
  }

  bool Run(const DemoStep &step) {
    if (!CheckNoBox()) return false;
    switch (step.action) {
      case DemoStep::wait: return WaitInView(step.view, step.expect, 0);
      case DemoStep::open_view:
        return OpenView(step.view, step.command) && (!step.expect || WaitInView(step.view, step.expect, 0));
      case DemoStep::docked: return Docked();
      case DemoStep::type: return Type(step.text, step.expect);
      case DemoStep::add_watch: return AddWatch(step.text, step.expect);
      case DemoStep::picture: return Picture(step.text);
    }
    return false;
  }

  // The texts of the Command Line Interface and the Output view.
  void PrintViews() {
    for (const char *view : {"Command Line Interface", "Output"}) {
      std::printf("---- %s\n%s", view, ViewText(view).c_str());
    }
    std::fflush(stdout);
  }

  // Closes the main window as the user would and waits for the program's
  // end; a box on the way (the closing questions) is answered with its
  // default button.
  bool Close() {
    if (!process_.hProcess) return true;
    PostMessageA(frame_, WM_CLOSE, 0, 0);
    bool ended = guidemo::wait_for([this] {
      if (HWND box = guidemo::process_dialog(process_.dwProcessId)) {
        std::printf("(closing: %s)\n", guidemo::box_text(box).c_str());
        PostMessageA(box, WM_COMMAND, IDOK, 0);
      }
      return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
    });
    if (!ended) std::fprintf(stderr, "gui demo: vyx.exe did not end after its window was closed\n");
    return ended;
  }

 private:
  // Waits for a state of the debugger; a box the demo did not ask for, or
  // the program's end, ends the wait at once (false).
  template <typename Condition>
  bool Await(Condition condition) {
    bool failed = false;
    bool seen = guidemo::wait_for([&] {
      if (!CheckNoBox()) return failed = true;
      return condition();
    });
    return seen && !failed;
  }

  // A box the demo did not ask for ends it (with the box's text).
  bool CheckNoBox() {
    if (HWND box = guidemo::process_dialog(process_.dwProcessId)) {
      std::fprintf(stderr, "gui demo: vyx.exe shows a box: %s\n", guidemo::box_text(box).c_str());
      return false;
    }
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0) {
      std::fprintf(stderr, "gui demo: vyx.exe has ended\n");
      return false;
    }
    DWORD_PTR answer = 0;
    if (frame_ && !SendMessageTimeoutA(frame_, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerMs, &answer)) {
      std::fprintf(stderr, "gui demo: vyx.exe's main window does not answer\n");
      return false;
    }
    return true;
  }

  HWND Bar(const std::string &title) const { return guidemo::view_bar(frame_, title); }

  std::string ViewText(const std::string &title) const {
    HWND bar = Bar(title);
    return bar ? guidemo::shown_text(bar, process_.dwProcessId) : std::string();
  }

  // Waits until the view's text, past its first `from` characters, holds `expect`.
  bool WaitInView(const std::string &title, const std::string &expect, size_t from) {
    bool seen = Await([&] {
      std::string text = ViewText(title);
      return text.size() > from && text.find(expect, from) != std::string::npos;
    });
    if (!seen)
      std::fprintf(stderr, "gui demo: the %s view never showed \"%s\"; it shows:\n%s\n", title.c_str(),
                   expect.c_str(), ViewText(title).substr(from).c_str());
    return seen;
  }

  bool OpenView(const std::string &title, UINT command) {
    if (!Bar(title)) PostMessageA(frame_, WM_COMMAND, command, 0);
    bool open = Await([&] { return Bar(title) != nullptr; });
    if (!open) std::fprintf(stderr, "gui demo: the %s view did not open\n", title.c_str());
    if (open) opened_.push_back(title);
    return open;
  }

  // The bar of every view opened so far, and the Command Line Interface's,
  // lies inside the main window's client area with room to show something,
  // and no bar lies over another.  The frame lays the bars out when it next
  // handles its messages: the wait ends when the layout holds.
  bool Docked() {
    std::vector<std::string> titles = opened_;
    titles.push_back("Command Line Interface");
    std::string problem;
    bool laid_out = Await([&] {
      RECT client;
      GetClientRect(frame_, &client);
      MapWindowPoints(frame_, nullptr, reinterpret_cast<POINT *>(&client), 2);
      std::vector<RECT> places;
      for (const std::string &title : titles) {
        HWND bar = Bar(title);
        RECT place = {};
        if (!bar || !GetWindowRect(bar, &place)) {
          problem = "the " + title + " view has no bar";
          return false;
        }
        RECT inside;
        if (!IntersectRect(&inside, &place, &client) || !EqualRect(&inside, &place) ||
            place.right - place.left < kLeastBarSide || place.bottom - place.top < kLeastBarSide) {
          problem = "the " + title + " view's bar is not in the main window with room to show its view";
          return false;
        }
        for (size_t other = 0; other < places.size(); other++) {
          RECT both;
          if (IntersectRect(&both, &place, &places[other])) {
            problem = "the " + title + " view's bar lies over the " + titles[other] + " view's";
            return false;
          }
        }
        places.push_back(place);
      }
      return true;
    });
    if (!laid_out) std::fprintf(stderr, "gui demo: %s\n", problem.c_str());
    return laid_out;
  }

  bool Type(const std::string &line, const std::string &expect) {
    HWND input = guidemo::input_line(Bar("Command Line Interface"));
    if (!input) {
      std::fprintf(stderr, "gui demo: the Command Line Interface has no input line\n");
      return false;
    }
    size_t from = ViewText("Command Line Interface").size();
    guidemo::type_line(input, line);
    return WaitInView("Command Line Interface", expect, from);
  }

  // A watch added as the user adds one: the source view's Watch... command
  // (the frame hands a command to its active view) opens the Add Watch
  // dialog, where the expression is typed, evaluated, added to the Watch
  // view and the dialog closed.
  bool AddWatch(const std::string &expression, const std::string &expect) {
    PostMessageA(frame_, WM_COMMAND, guidemo::kSourceViewWatchCommand, 0);
    HWND dialog = nullptr;
    if (!guidemo::wait_for([&] { return (dialog = guidemo::process_dialog(process_.dwProcessId)) != nullptr; })) {
      std::fprintf(stderr, "gui demo: the source view opened no Add Watch dialog\n");
      return false;
    }
    HWND edit = nullptr;
    for (HWND child : guidemo::descendants(dialog))
      if (!edit && guidemo::class_of(child) == "Edit") edit = child;
    HWND evaluate = guidemo::find_titled(dialog, "&Evaluate");
    HWND add = guidemo::find_titled(dialog, "&Add To View");
    HWND close = guidemo::find_titled(dialog, "Close");
    if (!edit || !evaluate || !add || !close) {
      std::fprintf(stderr, "gui demo: the Add Watch dialog lacks its expression box or buttons\n");
      return false;
    }
    guidemo::send_to(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(expression.c_str()));
    guidemo::send_to(evaluate, BM_CLICK, 0, 0);
    // The evaluated expression is the dialog's selected row: Add To View
    // takes it once the dialog shows it (the dialog is the box the demo
    // asked for, so the wait is not Await's).
    if (!guidemo::wait_for([&] { return DialogListShows(dialog, expression); })) {
      std::fprintf(stderr, "gui demo: the Add Watch dialog did not show %s after Evaluate\n", expression.c_str());
      return false;
    }
    guidemo::send_to(add, BM_CLICK, 0, 0);
    guidemo::send_to(close, BM_CLICK, 0, 0);
    if (!guidemo::wait_for([&] { return guidemo::process_dialog(process_.dwProcessId) == nullptr; })) return false;
    return WaitInView("Watch", expect, 0);
  }

  // Whether a row of the dialog's list is named `name`.
  bool DialogListShows(HWND dialog, const std::string &name) const {
    for (HWND child : guidemo::descendants(dialog)) {
      if (guidemo::class_of(child) != WC_LISTVIEWA) continue;
      guidemo::RemoteListView list(child, process_.dwProcessId);
      for (int row = 0; row < list.rows(); row++)
        if (list.text(row, 0) == name) return true;
    }
    return false;
  }

  bool Picture(const std::string &name) {
    // The windows paint what the last step changed before the picture.
    RedrawWindow(frame_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    testkit::Picture picture;
    std::string path = pictures_ + "\\" + name;
    if (!testkit::capture_window(frame_, picture) || !testkit::write_png_file(path, picture)) {
      std::fprintf(stderr, "gui demo: the picture %s could not be written\n", path.c_str());
      return false;
    }
    std::printf("picture: %s\n", path.c_str());
    return true;
  }

  // The least width and height of a bar that shows its view.
  static const LONG kLeastBarSide = 60;

  std::string pictures_;
  PROCESS_INFORMATION process_ = {};
  HWND frame_ = nullptr;
  std::vector<std::string> opened_;  // the titles of the views the demo opened
};

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gui_demo <picture folder> [vyx arguments...]\n");
    return 2;
  }
  CreateDirectoryA(argv[1], nullptr);
  std::string arguments;
  for (int i = 2; i < argc; i++) arguments += std::string(i > 2 ? " " : "") + argv[i];
  Demo demo(argv[1]);
  bool ok = demo.Start(arguments);
  for (size_t i = 0; ok && i < guidemo::kDemoStepCount; i++) {
    const DemoStep &step = guidemo::kDemoSteps[i];
    const char *what = step.text ? step.text : step.view ? step.view : "the bars' layout";
    std::printf("step %zu: %s\n", i + 1, what);
    std::fflush(stdout);
    ok = demo.Run(step);
    if (!ok) std::fprintf(stderr, "gui demo: step %zu (%s) failed\n", i + 1, what);
  }
  demo.PrintViews();
  bool closed = demo.Close();
  if (ok) std::printf("gui demo: the run went as scripted\n");
  return ok && closed ? 0 : 1;
}
