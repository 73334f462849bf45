// A user's first two sessions with the windowed debugger, as the user works:
// vyx.exe itself over the debug engine, the default display-format control
// and the view controls (all registered for the user, as an installation
// registers them), on the simulator with the sample program, driven through
// its menus, dialogs, mouse and keys from another process.
//
// First session (started with the default settings restored): File > Load
// Image with the image's name typed; before the program has run, File >
// Open File with sample.c and Processor Views > Source, sample.c chosen in
// the Open Source dialog; breakpoints
// on lines 18 and 30 set by double-clicks in the source window's margin; a
// watch on counter added through the Add Watch dialog; File > Exit.  Second
// session (started with nothing: the default session of the first is
// loaded): File > Recent Images > 1; Go stops on main (the breakpoint every
// load sets), on line 30 and on line 18, and the Watch view shows counter
// again.  No box the user did not ask for may appear.  Pictures of the main
// window go beside the demo's (build/<config>/demo-gui, "journey-*.png").
//
// Worked from sample.c: main opens on line 37 and calls fill on line 38;
// fill's loop calls add_point on line 30, whose line 18 adds one to
// counter, so the first run stops on 37 (main), then 30 (fill, before the
// call) and then 18 (add_point) with counter still 0.  The session lives in
// a folder of the test's own (USERPROFILE of the debugger), so no other run
// sees it.  Every wait has a bound.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "png_image.h"
#include "remote_windows.h"
#include "time_limit.h"
#include "window_harness.h"

namespace journey_test {
namespace {

// The main frame's commands the user picks from the menus (and keys).
const unsigned kLoadImage = 32772, kOpenFile = 33012, kExit = 32779, kSource = 32784, kGo = 32840,
               kBacktrace = 32812, kBreakpoints = 32926, kFirstRecentImage = 32941;
// The source view's Watch... command (its context menu's).
const unsigned kSourceViewWatch = 32910;
// The margin of a source window: a column of icons one line high plus 4
// pixels, then nine character widths of line numbers.
const int kIconColumnExtra = 4, kLabelCharacters = 9;

std::string ProgramFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// A control library of the programs' folder registered for the user
// through its own entry point.
HRESULT RegisterLibrary(const char *name) {
  HMODULE library = LoadLibraryA(name);
  if (!library) return E_FAIL;
  auto entry =
      reinterpret_cast<HRESULT(WINAPI *)()>(reinterpret_cast<void *>(GetProcAddress(library, "DllRegisterServer")));
  return entry ? entry() : E_FAIL;
}

template <class Condition>
bool WaitUntil(Condition condition, unsigned long usual_ms = 60000) {
  const DWORD bound = DWORD(testkit::time_limit_ms(usual_ms));
  for (DWORD start = GetTickCount();;) {
    if (condition()) return true;
    if (GetTickCount() - start > bound) return condition();
    Sleep(100);
  }
}

std::string BoxText(HWND box) {
  std::string text = guidemo::text_of(box) + ": ";
  for (HWND child : guidemo::descendants(box))
    if (guidemo::class_of(child) == "Static") text += guidemo::text_of(child);
  return text;
}

bool EndsWith(const std::string &text, const std::string &tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The item texts of a tree view of another process, depth first (the
// system copies no text of that control across processes: the item record
// and its text buffer are made in the other process).
std::vector<std::string> TreeTexts(HWND tree, DWORD process_id) {
  std::vector<std::string> texts;
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
  if (!process) return texts;
  const size_t kText = 300;
  char *remote = static_cast<char *>(
      VirtualAllocEx(process, nullptr, sizeof(TVITEMA) + kText, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
    for (; item; item = reinterpret_cast<HTREEITEM>(
                     guidemo::send_to(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
      TVITEMA data = {};
      data.mask = TVIF_TEXT;
      data.hItem = item;
      data.pszText = remote + sizeof(TVITEMA);
      data.cchTextMax = int(kText);
      char text[kText] = "";
      SIZE_T done = 0;
      if (WriteProcessMemory(process, remote, &data, sizeof data, &done) &&
          guidemo::send_to(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(remote)) &&
          ReadProcessMemory(process, remote + sizeof(TVITEMA), text, kText - 1, &done))
        texts.push_back(text);
      walk(reinterpret_cast<HTREEITEM>(
          guidemo::send_to(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))));
    }
  };
  if (remote) {
    walk(reinterpret_cast<HTREEITEM>(guidemo::send_to(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return texts;
}

// One run of the debugger.
class Debugger {
 public:
  ~Debugger() {
    if (!process_.hProcess) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }

  ::testing::AssertionResult Start(const std::string &arguments) {
    std::string command = ProgramFolder() + "vyx.exe " + arguments;
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, ProgramFolder().c_str(), &start,
                        &process_))
      return ::testing::AssertionFailure() << "vyx.exe could not be started";
    if (!WaitUntil([this] { return (frame_ = MainFrame()) != nullptr; }))
      return ::testing::AssertionFailure() << "vyx.exe showed no main window";
    // The start-up is over when the target's processor is in the Control
    // view and the program waits for the user.
    ::testing::AssertionResult started =
        Await([this] { return ViewText("Control").find("CORVEL_A") != std::string::npos; }, "the start-up");
    if (started) WaitForInputIdle(process_.hProcess, DWORD(testkit::time_limit_ms(60000)));
    return started;
  }

  HWND frame() const { return frame_; }
  DWORD process_id() const { return process_.dwProcessId; }

  // A menu command, as the user picks it.
  void Command(unsigned id) { PostMessageA(frame_, WM_COMMAND, id, 0); }

  // Waits for a state; a box the test did not ask for, or the program's end,
  // fails the wait at once with what it shows.
  ::testing::AssertionResult Await(const std::function<bool()> &condition, const std::string &what) {
    std::string problem;
    bool seen = WaitUntil([&] {
      if (HWND box = guidemo::process_dialog(process_.dwProcessId)) {
        problem = "vyx.exe shows a box: " + BoxText(box);
        return true;
      }
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0) {
        problem = "vyx.exe has ended";
        return true;
      }
      return condition();
    });
    if (problem.empty() && seen) return ::testing::AssertionSuccess();
    // The main window as it was, for whoever looks into the failure.
    Picture("journey-failed.png");
    if (!problem.empty()) return ::testing::AssertionFailure() << what << ": " << problem;
    return ::testing::AssertionFailure() << what << ": not seen in time";
  }

  // The dialog of the process titled `title`, waited for.
  HWND Dialog(const std::string &title) {
    HWND dialog = nullptr;
    WaitUntil([&] {
      HWND box = guidemo::process_dialog(process_.dwProcessId);
      if (box && guidemo::text_of(box) == title) dialog = box;
      return dialog != nullptr;
    });
    return dialog;
  }
  ::testing::AssertionResult DialogGone() {
    if (WaitUntil([&] { return guidemo::process_dialog(process_.dwProcessId) == nullptr; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "a dialog stays open: " << BoxText(guidemo::process_dialog(process_.dwProcessId));
  }

  // The bar of a view: titled with the view's title, alone or after the
  // unit's name ("unit - title").
  HWND Bar(const std::string &title) const {
    for (HWND child : guidemo::descendants(frame_)) {
      if (!IsWindowVisible(child)) continue;
      std::string text = guidemo::text_of(child);
      if (text == title || EndsWith(text, " - " + title)) return child;
    }
    return nullptr;
  }
  std::string ViewText(const std::string &title) const {
    HWND bar = Bar(title);
    if (!bar) return std::string();
    std::string text = guidemo::shown_text(bar, process_.dwProcessId);
    for (HWND child : guidemo::descendants(bar))
      if (guidemo::class_of(child) == WC_TREEVIEWA)
        for (const std::string &item : TreeTexts(child, process_.dwProcessId)) text += item + "\n";
    return text;
  }
  ::testing::AssertionResult ViewShows(const std::string &title, const std::string &expect) {
    ::testing::AssertionResult seen =
        Await([&] { return ViewText(title).find(expect) != std::string::npos; }, "the " + title + " view");
    if (!seen) seen << " (waiting for \"" << expect << "\"; it shows:\n" << ViewText(title) << ")";
    return seen;
  }
  // Opens a view by its menu command when it is not open.
  ::testing::AssertionResult OpenView(const std::string &title, unsigned command) {
    if (!Bar(title)) Command(command);
    return Await([&] { return Bar(title) != nullptr; }, "the " + title + " view opening");
  }

  // The source window of a file: the MDI child titled with the unit's name
  // and the file's name.
  HWND SourceWindow(const std::string &file) const { return MdiWindow(" - " + file); }
  // The MDI child whose title ends with the text.
  HWND MdiWindow(const std::string &title_end) const {
    for (HWND child : guidemo::descendants(frame_))
      if (IsWindowVisible(child) && EndsWith(guidemo::text_of(child), title_end) && GetParent(child) &&
          guidemo::class_of(GetParent(child)) == "MDIClient")
        return child;
    return nullptr;
  }

  // Closes the debugger as the user does (File > Exit) and waits for its end.
  ::testing::AssertionResult Exit() {
    Command(kExit);
    std::string problem;
    bool ended = WaitUntil([&] {
      if (HWND box = guidemo::process_dialog(process_.dwProcessId)) {
        problem = "closing shows a box: " + BoxText(box);
        return true;
      }
      return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0;
    });
    if (!problem.empty()) return ::testing::AssertionFailure() << problem;
    if (!ended) return ::testing::AssertionFailure() << "vyx.exe did not end after File > Exit";
    DWORD status = 0;
    GetExitCodeProcess(process_.hProcess, &status);
    if (status != 0) return ::testing::AssertionFailure() << "vyx.exe ended with status 0x" << std::hex << status;
    return ::testing::AssertionSuccess();
  }

  bool Picture(const std::string &name) {
    RedrawWindow(frame_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    CreateDirectoryA((ProgramFolder() + "..\\demo-gui").c_str(), nullptr);
    testkit::Picture picture;
    std::string path = ProgramFolder() + "..\\demo-gui\\" + name;
    return testkit::capture_window(frame_, picture) && testkit::write_png_file(path, picture);
  }

 private:
  HWND MainFrame() const {
    HWND best = nullptr;
    long best_area = 0;
    for (HWND window : guidemo::process_windows(process_.dwProcessId)) {
      if (GetWindow(window, GW_OWNER) || guidemo::class_of(window) == "#32770" || !GetMenu(window)) continue;
      RECT rect;
      GetWindowRect(window, &rect);
      long area = long(rect.right - rect.left) * long(rect.bottom - rect.top);
      if (area > best_area) best = window, best_area = area;
    }
    return best;
  }

  PROCESS_INFORMATION process_ = {};
  HWND frame_ = nullptr;
};

// The file name box of a file dialog: its first edit box that takes text.
HWND NameBox(HWND dialog) {
  for (HWND child : guidemo::descendants(dialog))
    if (guidemo::class_of(child) == "Edit" && IsWindowVisible(child) &&
        (GetWindowLongA(child, GWL_STYLE) & ES_READONLY) == 0)
      return child;
  return nullptr;
}

// The font of the source windows (the debugger's default fixed font:
// Courier New, 16 pixels high when the desktop's text is taller than 16
// pixels, else 12) measured here: the line height and character width the
// source window lays out its rows with.
void SourceFontMetrics(int &line_height, int &char_width) {
  HDC desktop = GetDC(nullptr);
  SetMapMode(desktop, MM_TEXT);
  TEXTMETRICA metrics = {};
  GetTextMetricsA(desktop, &metrics);
  LOGFONTA font = {};
  font.lfHeight = metrics.tmHeight > 16 ? -16 : -12;
  font.lfPitchAndFamily = FIXED_PITCH;
  lstrcpyA(font.lfFaceName, "Courier New");
  HFONT made = CreateFontIndirectA(&font);
  HGDIOBJ old = SelectObject(desktop, made);
  GetTextMetricsA(desktop, &metrics);
  SelectObject(desktop, old);
  DeleteObject(made);
  ReleaseDC(nullptr, desktop);
  line_height = metrics.tmHeight + metrics.tmExternalLeading;
  char_width = metrics.tmAveCharWidth;
}

// The text view of a source window: its largest descendant without
// children of its own (the splitter holds it with its scroll bars).
HWND TextViewOf(HWND source_window) {
  HWND best = nullptr;
  long best_area = 0;
  for (HWND child : guidemo::descendants(source_window)) {
    if (!IsWindowVisible(child) || GetWindow(child, GW_CHILD) || guidemo::class_of(child) == "ScrollBar") continue;
    RECT rect;
    GetClientRect(child, &rect);
    long area = long(rect.right) * long(rect.bottom);
    if (area > best_area) best = child, best_area = area;
  }
  return best;
}

class UserJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char *library : {"QorEngine.dll", "GenericEDM.dll", "QorViews.dll"})
      ASSERT_EQ(RegisterLibrary(library), S_OK) << library;
    // The debugger's home, where its default session is kept: a folder of
    // this run's own, empty.
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    home_ = std::string(temp) + "vyx-journey-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(home_.c_str(), nullptr);
    DeleteFileA((home_ + "\\default-1-2-0-0.ses").c_str());
    SetEnvironmentVariableA("USERPROFILE", home_.c_str());
    // The default session is saved at the end and loaded at the start.
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Qor Limited\\Kestova\\v1.2\\VYX", 0, nullptr, 0, KEY_WRITE,
                        nullptr, &key, nullptr) == ERROR_SUCCESS) {
      DWORD on = 1;
      RegSetValueExA(key, "Auto Session", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&on), sizeof on);
      RegCloseKey(key);
    }
  }
  void TearDown() override {
    DeleteFileA((home_ + "\\default-1-2-0-0.ses").c_str());
    RemoveDirectoryA(home_.c_str());
  }

  std::string home_;
};

TEST_F(UserJourney, BreakpointsAndAWatchSetBeforeTheFirstRunComeBackInTheNextSession) {
  {
    Debugger vyx;
    ASSERT_TRUE(vyx.Start("-nologo -restore_default"));

    // File > Load Image, the image's name typed in the file name box, OK.
    vyx.Command(kLoadImage);
    HWND load = vyx.Dialog("Load Image");
    ASSERT_NE(load, nullptr) << "File > Load Image opened no dialog";
    HWND name_box = NameBox(load);
    ASSERT_NE(name_box, nullptr) << "the Load Image dialog has no file name box";
    // The dialog may open in the folder of an earlier run: the programs'
    // folder typed first (the dialog goes there), then the image's name.
    std::string folder = ProgramFolder();
    guidemo::send_to(name_box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    guidemo::send_to(load, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(load, IDOK)));
    ASSERT_EQ(guidemo::process_dialog(vyx.process_id()), load) << "the dialog did not stay to show the folder";
    guidemo::send_to(name_box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("sample.elf"));
    PostMessageA(load, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(load, IDOK)));
    ASSERT_TRUE(vyx.DialogGone());
    ASSERT_TRUE(vyx.ViewShows("Control", folder + "sample.elf"));

    // File > Open File, sample.c chosen: the image's own source, so the
    // unit's window of the file.
    vyx.Command(kOpenFile);
    HWND open_file = vyx.Dialog("Open File");
    ASSERT_NE(open_file, nullptr) << "File > Open File opened no dialog";
    HWND file_box = NameBox(open_file);
    ASSERT_NE(file_box, nullptr) << "the Open File dialog has no file name box";
    guidemo::send_to(file_box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    guidemo::send_to(open_file, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(open_file, IDOK)));
    guidemo::send_to(file_box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("sample.c"));
    PostMessageA(open_file, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(open_file, IDOK)));
    ASSERT_TRUE(vyx.DialogGone());
    ASSERT_TRUE(
        vyx.Await([&] { return vyx.MdiWindow("sample.c") != nullptr; }, "the window File > Open File opens"));

    // Processor Views > Source: the image's source files, sample.c chosen.
    vyx.Command(kSource);
    HWND open = vyx.Dialog("Open Source");
    ASSERT_NE(open, nullptr) << "Processor Views > Source opened no dialog";
    ASSERT_TRUE(WaitUntil([&] {
      return guidemo::shown_text(open, vyx.process_id()).find("sample.c") != std::string::npos;
    })) << "the Open Source dialog lists no sample.c";
    PostMessageA(open, WM_COMMAND, MAKEWPARAM(1012, BN_CLICKED), 0);  // Select All
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(GetDlgItem(open, IDOK)) != FALSE; }));
    PostMessageA(open, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(open, IDOK)));
    ASSERT_TRUE(vyx.DialogGone());
    HWND source = nullptr;
    ASSERT_TRUE(
        vyx.Await([&] { return (source = vyx.SourceWindow("sample.c")) != nullptr; }, "the sample.c window"));
    ASSERT_TRUE(vyx.Picture("journey-source-before-the-run.png"));

    // Breakpoints on lines 18 and 30: a double-click in the margin of each
    // line (the window opened at its first line; made large enough first).
    HWND mdi = GetParent(source);
    guidemo::send_to(mdi, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(source), 0);
    HWND view = TextViewOf(source);
    ASSERT_NE(view, nullptr);
    int line_height = 0, char_width = 0;
    SourceFontMetrics(line_height, char_width);
    ASSERT_GT(line_height, 0);
    RECT client = {};
    GetClientRect(view, &client);
    const int margin = line_height + kIconColumnExtra + kLabelCharacters * char_width;
    for (int line : {18, 30}) {
      int y = (line - 1) * line_height + line_height / 2, x = margin / 2;
      ASSERT_LT(y, client.bottom) << "line " << line << " is not in the window";
      testkit::post_mouse(view, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
      testkit::post_mouse(view, WM_LBUTTONUP, x, y);
      testkit::post_mouse(view, WM_LBUTTONDBLCLK, x, y, MK_LBUTTON);
      testkit::post_mouse(view, WM_LBUTTONUP, x, y);
    }
    ASSERT_TRUE(vyx.OpenView("Breakpoints", kBreakpoints));
    ASSERT_TRUE(vyx.ViewShows("Breakpoints", "sample.c:18"));
    ASSERT_TRUE(vyx.ViewShows("Breakpoints", "sample.c:30"));

    // A watch on counter: the source window's Watch... command opens the
    // Add Watch dialog; the expression typed, evaluated, added to the view.
    vyx.Command(kSourceViewWatch);
    HWND add = vyx.Dialog("Add Watch");
    ASSERT_NE(add, nullptr) << "the source window's Watch... opened no dialog";
    HWND expression = nullptr;
    for (HWND child : guidemo::descendants(add))
      if (!expression && guidemo::class_of(child) == "Edit") expression = child;
    ASSERT_NE(expression, nullptr);
    guidemo::send_to(expression, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("counter"));
    guidemo::send_to(guidemo::find_titled(add, "&Evaluate"), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] {
      return guidemo::shown_text(add, vyx.process_id()).find("counter") != std::string::npos;
    })) << "the Add Watch dialog did not evaluate counter";
    guidemo::send_to(guidemo::find_titled(add, "&Add To View"), BM_CLICK, 0, 0);
    guidemo::send_to(guidemo::find_titled(add, "Close"), BM_CLICK, 0, 0);
    ASSERT_TRUE(vyx.DialogGone());
    ASSERT_TRUE(vyx.ViewShows("Watch", "counter"));
    ASSERT_TRUE(vyx.OpenView("Backtrace", kBacktrace));
    ASSERT_TRUE(vyx.Picture("journey-points-before-the-run.png"));

    ASSERT_TRUE(vyx.Exit());
  }

  // The next session, started with nothing: the default session is loaded.
  Debugger vyx;
  ASSERT_TRUE(vyx.Start("-nologo"));
  // File > Recent Images > 1.
  vyx.Command(kFirstRecentImage);
  ASSERT_TRUE(vyx.ViewShows("Control", "sample.c"));
  ASSERT_TRUE(vyx.OpenView("Breakpoints", kBreakpoints));
  ASSERT_TRUE(vyx.ViewShows("Breakpoints", "sample.c:18"));
  ASSERT_TRUE(vyx.ViewShows("Breakpoints", "sample.c:30"));
  ASSERT_TRUE(vyx.OpenView("Backtrace", kBacktrace));
  // Go (F5): main, then line 30 of fill, then line 18 of add_point.
  struct Stop {
    const char *frame;
    const char *picture;
  };
  const Stop stops[] = {
      {"main  sample.c  37", nullptr},
      {"fill  sample.c  30", "journey-next-session-line-30.png"},
      {"add_point  sample.c  18", "journey-next-session-line-18.png"},
  };
  for (const Stop &stop : stops) {
    vyx.Command(kGo);
    ASSERT_TRUE(vyx.Await([&] { return vyx.ViewText("Backtrace").rfind(stop.frame, 0) == 0; },
                          std::string("the stop in ") + stop.frame))
        << "the Backtrace view shows:\n"
        << vyx.ViewText("Backtrace");
    if (stop.picture) ASSERT_TRUE(vyx.Picture(stop.picture));
  }
  ASSERT_TRUE(vyx.ViewShows("Watch", "counter"));

  // The image loaded again while it is loaded (File > Recent Images > 1):
  // the debugger asks whether the loaded image goes, naming it; on Yes it is
  // replaced (one image in the Control view, every view reading the new
  // one, its breakpoints kept), no other question comes (the breakpoint the load sets on main and
  // the breakpoints restored for the image are at places where points are
  // set already), and the program starts again from its entry.
  const std::string image_path = ProgramFolder() + "sample.elf";
  vyx.Command(kFirstRecentImage);
  HWND question = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (question = guidemo::process_dialog(vyx.process_id())) != nullptr; }))
      << "loading the loaded image again asked nothing";
  const std::string asked = BoxText(question);
  EXPECT_NE(asked.find("Processor CORVEL_A already has these images loaded:"), std::string::npos) << asked;
  EXPECT_NE(asked.find("  - " + image_path), std::string::npos) << asked;
  EXPECT_NE(asked.find("Do you want to unload them and load the new image?"), std::string::npos) << asked;
  PostMessageA(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(question); })) << "the question stays open";
  ASSERT_TRUE(vyx.Await([&] { return vyx.ViewText("Backtrace").rfind("_start", 0) == 0; }, "the new load"));
  ASSERT_TRUE(vyx.ViewShows("Breakpoints", "sample.c:18"));
  ASSERT_TRUE(vyx.ViewShows("Breakpoints", "sample.c:30"));
  vyx.Command(kGo);
  ASSERT_TRUE(vyx.Await([&] { return vyx.ViewText("Backtrace").rfind("main  sample.c  37", 0) == 0; },
                        "the stop in main after the new load"));
  ASSERT_TRUE(vyx.Picture("journey-loaded-again.png"));
  // The image's breakpoints came back as the user left them: enabled.
  vyx.Command(kGo);
  ASSERT_TRUE(vyx.Await([&] { return vyx.ViewText("Backtrace").rfind("fill  sample.c  30", 0) == 0; },
                        "the stop on line 30 after the new load"));
  // The Control view's nodes of the image: the new image's only.
  int image_nodes = 0;
  for (HWND child : guidemo::descendants(vyx.Bar("Control")))
    if (guidemo::class_of(child) == WC_TREEVIEWA)
      for (const std::string &item : TreeTexts(child, vyx.process_id())) image_nodes += item == image_path ? 1 : 0;
  EXPECT_EQ(image_nodes, 1) << "the Control view shows:\n" << vyx.ViewText("Control");
  const std::string output = vyx.ViewText("Output");
  std::printf("---- Output\n%s", output.c_str());
  EXPECT_EQ(output.find("No such symbol table"), std::string::npos);
  ASSERT_TRUE(vyx.Exit());
}

}  // namespace
}  // namespace journey_test
