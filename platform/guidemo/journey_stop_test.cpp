// A user stops a program that never ends, by every road the windowed
// debugger offers: vyx.exe itself over the debug engine, the default
// display-format control and the view controls (registered for the user, as
// an installation registers them), on the simulator, driven from this
// process through the system's window interfaces as a user drives it.
//
// The program is the test kit's looping program, written with its source
// into a folder of the test's own (looping.elf, looping.c): main, whose
// code opens on line 12, calls spin, whose loop (line 6 "for (;;)" around
// line 7 "ticks = ticks + 1;") never ends.  File > Load Image with the
// image's full path typed; the first Go stops on main (the breakpoint every
// load sets), every later one runs for ever.  While the program runs the
// status bar says "Running Image" and the Execute toolbar's Stop button is
// enabled.  Each road stops it: Execute > Stop picked from the menu with its
// keys (Alt+E opens the menu on Go, Down moves to Stop, Enter picks it), the
// toolbar's Stop button clicked, Shift+F5 pressed, and `stop` typed into the
// Command Line Interface after a `go` typed there.  Before them, a step
// over main's call of spin (which never returns) pauses for a request: with
// a breakpoint on line 14 (`break looping.c:14` typed into the Command Line
// Interface) in the Breakpoints view, a first Step stops on line 13, the
// second steps into spin for ever while the status bar says "Stepping
// Image", and Execute > Delete All Breakpoints, served in a pause of the
// step, empties the Breakpoints view while the step goes on; the toolbar's
// Stop then ends it in spin.  Each time the program
// stands in spin on line 6 or 7 of looping.c: the Backtrace's first row
// says so, the source window of looping.c shows the context marker (the
// blue badge, vyx_icon_colours.h) on that line, and the status bar no
// longer says "Running Image" nor is the toolbar's Stop enabled.  Last, File > Exit while the
// program runs: the debugger asks "A processor is still running. Continue
// closing the debugger?" and nothing else; on Yes it stops the program and
// ends with status 0.
//
// Pictures of the main window go beside the demo's (build/<config>/demo-gui,
// "journey-stop-*.png").  Every wait has a bound and ends at once when the
// debugger shows a box it was not asked for or ends; how long each stop took
// is printed, never asserted.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <functional>
#include <string>

#include "journey_debugger.h"
#include "looping_journey.h"
#include "png_image.h"
#include "remote_windows.h"
#include "source_windows.h"
#include "window_harness.h"

namespace journey_stop_test {
namespace {

const char kRunning[] = "Running Image";
const char kStepping[] = "Stepping Image";
const int kContextMarker = 197;
// The lines of spin's loop in looping.c, and main's first.
const int kLoopLines[] = {6, 7};
const char kMainFrame[] = "main  looping.c  12";

// How the user stops the running program.
enum class Road { menu, toolbar, key, command_line };

struct RoadCase {
  Road road;
  const char *name;  // of the road, and of its picture
};

const RoadCase kRoads[] = {
    {Road::menu, "menu"},
    {Road::toolbar, "toolbar"},
    {Road::key, "key"},
    {Road::command_line, "command-line"},
};

class StopJourney : public guidemo::LoopingJourney {
 protected:
  StopJourney() : LoopingJourney("vyx-journey-stop", "journey-stop-failed.png") {}

  std::string Operation() const { return StatusPane(kOperationPane); }
  bool ToolbarStopEnabled() const {
    HWND toolbar = GetDlgItem(vyx_.frame(), guidemo::kExecuteToolbarId);
    return toolbar && (guidemo::send_to(toolbar, TB_GETSTATE, guidemo::kStopCommand, 0) & TBSTATE_ENABLED) != 0;
  }

  // The line of the source window of looping.c whose margin shows the most
  // of the context marker's colour, 0 when none shows it.  The rows lie
  // one line high from the text's top, less how far the window is
  // scrolled (its vertical scroll bar's position, in pixels).
  int MarkedLine() {
    HWND source = vyx_.SourceWindow("looping.c");
    HWND view = source ? guidemo::source_text_view(source) : nullptr;
    testkit::Picture picture;
    if (!view || !testkit::capture_window(view, picture)) return 0;
    int line_height = 0, char_width = 0;
    guidemo::source_font_metrics(line_height, char_width);
    if (line_height <= 0) return 0;
    int scrolled = 0;
    for (HWND child : guidemo::descendants(source))
      if (IsWindowVisible(child) && guidemo::class_of(child) == "ScrollBar" &&
          (GetWindowLongA(child, GWL_STYLE) & SBS_VERT))
        scrolled = int(guidemo::send_to(child, SBM_GETPOS, 0, 0));
    int best = 0, most = 0;
    for (int line = 1; (line - 1) * line_height - scrolled < picture.height; ++line) {
      const int top = (line - 1) * line_height - scrolled;
      if (top + line_height <= 0) continue;
      RECT row = {0, top, line_height + guidemo::kSourceIconColumnExtra, top + line_height};
      int count = testkit::count_color(picture, row, guidemo::source_icon_colour(kContextMarker));
      if (count > most) best = line, most = count;
    }
    return best;
  }

  // Runs the program from where it stands and waits until it runs: the
  // status bar says so and the toolbar's Stop is enabled.
  ::testing::AssertionResult Run(const std::function<void()> &go) {
    go();
    return vyx_.Await("the program running", [&] { return Operation() == kRunning && ToolbarStopEnabled(); });
  }

  void StopBy(Road road) {
    switch (road) {
      case Road::menu:
        // Alt+E opens the Execute menu with Go selected: Down, then Enter,
        // as the menu's own loop reads them from the thread's queue.
        SetForegroundWindow(vyx_.frame());
        PostMessageA(vyx_.frame(), WM_SYSCOMMAND, SC_KEYMENU, 'e');
        ASSERT_TRUE(guidemo::wait_for([&] {
          for (HWND window : guidemo::process_windows(vyx_.process_id()))
            if (guidemo::class_of(window) == "#32768") return true;
          return false;
        })) << "Alt+E opened no menu";
        PostMessageA(vyx_.frame(), WM_KEYDOWN, VK_DOWN, 0);
        Picture("journey-stop-menu-open.png");
        PostMessageA(vyx_.frame(), WM_KEYDOWN, VK_RETURN, 0);
        break;
      case Road::toolbar: {
        HWND toolbar = GetDlgItem(vyx_.frame(), guidemo::kExecuteToolbarId);
        RECT button = {};
        ASSERT_TRUE(toolbar &&
                    guidemo::toolbar_button_rect(toolbar, guidemo::kStopCommand, vyx_.process_id(), button));
        const int x = (button.left + button.right) / 2, y = (button.top + button.bottom) / 2;
        testkit::post_mouse(toolbar, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        testkit::post_mouse(toolbar, WM_LBUTTONUP, x, y);
        break;
      }
      case Road::key: {
        // Shift+F5 pressed on the keyboard of the debugger's window.
        SetForegroundWindow(vyx_.frame());
        ASSERT_TRUE(guidemo::wait_for([&] { return GetForegroundWindow() == vyx_.frame(); }, 5000));
        INPUT keys[4] = {};
        const WORD pressed[4] = {VK_SHIFT, VK_F5, VK_F5, VK_SHIFT};
        for (int i = 0; i < 4; ++i) {
          keys[i].type = INPUT_KEYBOARD;
          keys[i].ki.wVk = pressed[i];
          keys[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
        }
        ASSERT_EQ(SendInput(4, keys, sizeof(INPUT)), 4u);
        break;
      }
      case Road::command_line: TypeCommand("stop"); break;
    }
  }
};

TEST_F(StopJourney, ARunningProgramStopsByEveryRoadAndExitStopsItAndEnds) {
  // File > Load Image, the image's full path typed into the file-name box.
  ASSERT_NO_FATAL_FAILURE(LoadLooping());
  ASSERT_TRUE(vyx_.OpenView("Backtrace", guidemo::kBacktraceCommand));
  ASSERT_TRUE(vyx_.OpenView("Command Line Interface", guidemo::kCommandLineCommand));

  // The first Go stops on main.
  vyx_.Command(guidemo::kGoCommand);
  ASSERT_TRUE(vyx_.Await("the stop on main", [&] { return vyx_.ViewText("Backtrace").rfind(kMainFrame, 0) == 0; }))
      << vyx_.ViewText("Backtrace");

  // A step that never ends pauses for Delete All Breakpoints and goes on.
  ASSERT_TRUE(vyx_.OpenView("Breakpoints", guidemo::kBreakpointsCommand));
  TypeCommand("break looping.c:14");
  ASSERT_TRUE(vyx_.ViewShows("Breakpoints", "looping.c:14"));
  vyx_.Command(guidemo::kStepCommand);
  ASSERT_TRUE(vyx_.Await("the step to line 13", [&] {
    return vyx_.ViewText("Backtrace").rfind("main  looping.c  13", 0) == 0;
  })) << vyx_.ViewText("Backtrace");
  vyx_.Command(guidemo::kStepCommand);
  ASSERT_TRUE(
      vyx_.Await("the step over spin going on", [&] { return Operation() == kStepping && ToolbarStopEnabled(); }));
  vyx_.Command(guidemo::kDeleteAllBreakpointsCommand);
  EXPECT_TRUE(vyx_.Await("the breakpoint deleted", [&] {
    return vyx_.ViewText("Breakpoints").find("looping.c:") == std::string::npos;
  })) << vyx_.ViewText("Breakpoints");
  EXPECT_EQ(Operation(), kStepping) << "the step goes on";
  EXPECT_TRUE(ToolbarStopEnabled());
  Picture("journey-stop-deleted-while-stepping.png");
  ASSERT_NO_FATAL_FAILURE(StopBy(Road::toolbar));
  ASSERT_TRUE(vyx_.Await("the step stopped in spin", [&] { return SpinLine() != 0 && Operation() != kStepping; }))
      << vyx_.ViewText("Backtrace");

  for (const RoadCase &road : kRoads) {
    SCOPED_TRACE(road.name);
    if (road.road == Road::command_line)
      ASSERT_TRUE(Run([&] { TypeCommand("go"); }));
    else
      ASSERT_TRUE(Run([&] { vyx_.Command(guidemo::kGoCommand); }));
    Picture(std::string("journey-stop-running-") + road.name + ".png");
    const DWORD asked = GetTickCount();
    ASSERT_NO_FATAL_FAILURE(StopBy(road.road));
    ASSERT_TRUE(vyx_.Await("the stop in spin", [&] { return SpinLine() != 0 && Operation() != kRunning; }))
        << "the Backtrace shows:\n"
        << vyx_.ViewText("Backtrace") << "the status bar's operation: " << Operation();
    std::printf("%s: stopped %lu ms after the stop was asked\n", road.name,
                static_cast<unsigned long>(GetTickCount() - asked));
    const int line = SpinLine();
    EXPECT_TRUE(line == kLoopLines[0] || line == kLoopLines[1]) << vyx_.ViewText("Backtrace");
    EXPECT_TRUE(vyx_.Await("the context marker on the stop's line", [&] { return MarkedLine() == line; }))
        << "the marker is on line " << MarkedLine() << ", the Backtrace names line " << line;
    EXPECT_TRUE(vyx_.Await("the Stop button greyed", [&] { return !ToolbarStopEnabled(); }));
    Picture(std::string("journey-stop-") + road.name + ".png");
  }
  const std::string command_line = vyx_.ViewText("Command Line Interface");
  EXPECT_NE(command_line.find("Stopped"), std::string::npos) << command_line;
  EXPECT_EQ(command_line.find("not allowed"), std::string::npos) << command_line;

  // File > Exit while the program runs: the one question, answered Yes.
  ASSERT_TRUE(Run([&] { vyx_.Command(guidemo::kGoCommand); }));
  vyx_.Command(guidemo::kExitCommand);
  HWND question = nullptr;
  ASSERT_TRUE(guidemo::wait_for([&] { return (question = guidemo::process_dialog(vyx_.process_id())) != nullptr; }))
      << "File > Exit asked nothing while the program runs";
  EXPECT_NE(guidemo::box_text(question).find("A processor is still running. Continue closing the debugger?"),
            std::string::npos)
      << guidemo::box_text(question);
  PostMessageA(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
  std::string other_box;
  bool ended = guidemo::wait_for([&] {
    HWND box = guidemo::process_dialog(vyx_.process_id());
    if (box && box != question) other_box = guidemo::box_text(box);
    return !other_box.empty() || WaitForSingleObject(vyx_.process(), 0) == WAIT_OBJECT_0;
  });
  ASSERT_EQ(other_box, "") << "closing asked more";
  ASSERT_TRUE(ended) << "vyx.exe did not end after File > Exit";
  DWORD status = 1;
  GetExitCodeProcess(vyx_.process(), &status);
  EXPECT_EQ(status, 0u);
}

}  // namespace
}  // namespace journey_stop_test
