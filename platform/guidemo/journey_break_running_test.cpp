// A user sets a breakpoint while a program that never ends runs, by every
// road the windowed debugger offers, and the new point stops the run:
// vyx.exe itself over the debug engine, the default display-format control
// and the view controls (registered for the user, as an installation
// registers them), on the simulator, driven from this process through the
// system's window interfaces as a user drives it.
//
// The program is the test kit's looping program, written with its source
// into a folder of the test's own (looping.elf, looping.c): main, whose
// code opens on line 12, calls spin, whose loop (line 6 "for (;;)" around
// line 7 "ticks = ticks + 1;") never ends.  File > Load Image with the
// image's full path typed; the first Go stops on main (the breakpoint every
// load sets), every later one runs until a breakpoint on line 7 stops it
// there.  While the program runs the status bar says "Running Image".
//
// Each road sets the point on line 7 while the program runs: Execute >
// Toggle Breakpoint with the caret on line 7 of looping.c's window, F9
// pressed there, a double-click in that line's margin, `break looping.c:7`
// typed into the Command Line Interface, and last the Breakpoints view,
// where the point, disabled there before the run, is enabled while it runs
// (its row selected, Space pressed).  Keys are posted to the window with
// the focus, as the keyboard sends them.  Each time the program stops in spin
// on line 7: the Backtrace's first row says so and the status bar no longer
// says "Running Image"; Execute > Delete All Breakpoints then takes the
// point away for the next road.  A command that stays refused while the
// program runs says why: F5 (Go) pressed, the status bar's message reads
// "Not allowed while the target is running: stop it first.", and `step`
// typed into the Command Line Interface answers the same words.
//
// Pictures of the main window go beside the demo's (build/<config>/demo-gui,
// "journey-break-running-*.png").  Every wait has a bound and ends at once
// when the debugger shows a box it was not asked for or ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>

#include "journey_debugger.h"
#include "looping_journey.h"
#include "remote_windows.h"
#include "source_windows.h"
#include "window_harness.h"

namespace journey_break_running_test {
namespace {

const char kRunning[] = "Running Image";
const char kRefused[] = "Not allowed while the target is running: stop it first.";
const char kMainFrame[] = "main  looping.c  12";
// The line of spin's loop body, where every new point goes.
const int kLoopBody = 7;
const char kLoopBodyPlace[] = "looping.c:7";
const unsigned kToggleBreakpointCommand = 32863, kDeleteAllBreakpointsCommand = 32936;

// How the user sets the point while the program runs.
enum class Road { menu, key, margin, command_line, breakpoints_view };

struct RoadCase {
  Road road;
  const char *name;  // of the road, and of its pictures
};

const RoadCase kRoads[] = {
    {Road::menu, "menu"},
    {Road::key, "key"},
    {Road::margin, "margin"},
    {Road::command_line, "command-line"},
    {Road::breakpoints_view, "breakpoints-view"},
};

class BreakRunningJourney : public guidemo::LoopingJourney {
 protected:
  BreakRunningJourney() : LoopingJourney("vyx-journey-break-running", "journey-break-running-failed.png") {}

  bool Running() const { return StatusPane(kOperationPane) == kRunning; }

  ::testing::AssertionResult Go() {
    vyx_.Command(guidemo::kGoCommand);
    return vyx_.Await("the program running", [&] { return Running(); });
  }

  // The source window of looping.c, maximised and active.
  HWND Source() const {
    HWND source = vyx_.SourceWindow("looping.c");
    if (!source) return nullptr;
    guidemo::send_to(vyx_.MdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(source), 0);
    guidemo::send_to(vyx_.MdiClient(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(source), 0);
    return source;
  }

  // A click in the text of a line of looping.c's window: the caret goes
  // there.
  void ClickLine(int line) {
    HWND source = Source();
    HWND view = source ? guidemo::source_text_view(source) : nullptr;
    ASSERT_NE(view, nullptr) << "no source window of looping.c";
    int line_height = 0, char_width = 0;
    guidemo::source_font_metrics(line_height, char_width);
    ASSERT_GT(line_height, 0);
    const int margin = line_height + guidemo::kSourceIconColumnExtra + guidemo::kSourceLabelCharacters * char_width;
    const int x = margin + 3 * char_width, y = (line - 1) * line_height + line_height / 2;
    testkit::post_mouse(view, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    testkit::post_mouse(view, WM_LBUTTONUP, x, y);
    vyx_.InputIdle();
  }

  // A key pressed and let go in the text of looping.c's window, as the
  // keyboard sends it to the window with the focus (posted there, so that
  // no other program's window can take it).
  void PressKey(WORD key) {
    HWND source = Source();
    HWND view = source ? guidemo::source_text_view(source) : nullptr;
    ASSERT_NE(view, nullptr) << "no source window of looping.c";
    const UINT scan = MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
    PostMessageA(view, WM_KEYDOWN, key, LPARAM(1 | (scan << 16)));
    PostMessageA(view, WM_KEYUP, key, LPARAM(1 | (scan << 16) | (3u << 30)));
    vyx_.InputIdle();
  }

  // The Breakpoints view's list.
  HWND PointList() const { return guidemo::visible_child(vyx_.Bar("Breakpoints"), WC_LISTVIEWA); }

  // The Breakpoints view's row of the point on line 7: selected by a click
  // on it, then Space pressed on it, which enables a disabled point and
  // disables an enabled one.
  void ToggleInBreakpointsView() {
    HWND list = PointList();
    ASSERT_NE(list, nullptr) << "the Breakpoints view shows no list";
    guidemo::RemoteListView rows(list, vyx_.process_id());
    int row = -1;
    for (int i = 0; i < rows.rows(); ++i)
      for (int column = 0; column < rows.columns(); ++column)
        if (rows.text(i, column).find(kLoopBodyPlace) != std::string::npos) row = i;
    ASSERT_GE(row, 0) << vyx_.ViewText("Breakpoints");
    RECT label = {};
    ASSERT_TRUE(rows.label_rect(row, label));
    const int x = (label.left + label.right) / 2, y = (label.top + label.bottom) / 2;
    testkit::post_mouse(list, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    testkit::post_mouse(list, WM_LBUTTONUP, x, y);
    vyx_.InputIdle();
    PostMessageA(list, WM_KEYDOWN, VK_SPACE, 0);
    PostMessageA(list, WM_KEYUP, VK_SPACE, 0);
  }

  // The state column of the point on line 7 in the Breakpoints view.
  bool PointShown(const std::string &state) {
    for (const std::vector<std::string> &row : vyx_.ListRows("Breakpoints")) {
      bool place = false, shown = false;
      for (const std::string &cell : row) {
        place = place || cell.find(kLoopBodyPlace) != std::string::npos;
        shown = shown || cell == state;
      }
      if (place && shown) return true;
    }
    return false;
  }

  void SetPointBy(Road road) {
    switch (road) {
      case Road::menu:
        ASSERT_NO_FATAL_FAILURE(ClickLine(kLoopBody));
        vyx_.Command(kToggleBreakpointCommand);
        break;
      case Road::key:
        ASSERT_NO_FATAL_FAILURE(ClickLine(kLoopBody));
        ASSERT_NO_FATAL_FAILURE(PressKey(VK_F9));
        break;
      case Road::margin: {
        HWND source = Source();
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(vyx_.DoubleClickMargin(source, kLoopBody));
        break;
      }
      case Road::command_line: TypeCommand(std::string("break ") + kLoopBodyPlace); break;
      case Road::breakpoints_view: ASSERT_NO_FATAL_FAILURE(ToggleInBreakpointsView()); break;
    }
  }
};

TEST_F(BreakRunningJourney, ABreakpointSetWhileTheProgramRunsStopsItByEveryRoad) {
  ASSERT_NO_FATAL_FAILURE(LoadLooping());
  ASSERT_TRUE(vyx_.OpenView("Backtrace", guidemo::kBacktraceCommand));
  ASSERT_TRUE(vyx_.OpenView("Command Line Interface", guidemo::kCommandLineCommand));
  ASSERT_TRUE(vyx_.OpenView("Breakpoints", guidemo::kBreakpointsCommand));

  vyx_.Command(guidemo::kGoCommand);
  ASSERT_TRUE(vyx_.Await("the stop on main", [&] { return vyx_.ViewText("Backtrace").rfind(kMainFrame, 0) == 0; }))
      << vyx_.ViewText("Backtrace");
  ASSERT_TRUE(vyx_.Await("looping.c's window", [&] { return vyx_.SourceWindow("looping.c") != nullptr; }));
  // main's point, which the load set, is passed: the runs below stop only
  // where the roads set points.
  vyx_.Command(kDeleteAllBreakpointsCommand);

  // A command refused while the program runs says why: the key and the
  // command line.
  ASSERT_TRUE(Go());
  ASSERT_NO_FATAL_FAILURE(PressKey(VK_F5));
  EXPECT_TRUE(vyx_.Await("the reason of the refused key", [&] { return StatusPane(kMessagePane) == kRefused; }))
      << "the status bar's message: " << StatusPane(kMessagePane);
  Picture("journey-break-running-refused-key.png");
  TypeCommand("step");
  EXPECT_TRUE(vyx_.Await("the reason of the refused command", [&] {
    return vyx_.ViewText("Command Line Interface").find(std::string("step: ") + kRefused) != std::string::npos;
  })) << vyx_.ViewText("Command Line Interface");
  EXPECT_TRUE(Running());

  for (const RoadCase &road : kRoads) {
    SCOPED_TRACE(road.name);
    if (road.road == Road::breakpoints_view) {
      // The point of the road before, disabled in the view while the
      // program stands still, lets the run go on.
      ASSERT_NO_FATAL_FAILURE(ToggleInBreakpointsView());
      ASSERT_TRUE(vyx_.Await("the point disabled", [&] { return PointShown("Disabled"); }))
          << vyx_.ViewText("Breakpoints");
    }
    if (!Running()) {
      ASSERT_TRUE(Go());
    }
    Picture(std::string("journey-break-running-") + road.name + "-running.png");
    ASSERT_NO_FATAL_FAILURE(SetPointBy(road.road));
    ASSERT_TRUE(vyx_.Await("the stop on the new point", [&] { return SpinLine() == kLoopBody && !Running(); }))
        << "the Backtrace shows:\n"
        << vyx_.ViewText("Backtrace") << "the status bar's operation: " << StatusPane(kOperationPane);
    EXPECT_TRUE(PointShown("Enabled")) << vyx_.ViewText("Breakpoints");
    Picture(std::string("journey-break-running-") + road.name + ".png");
    if (road.road != Road::command_line && road.road != Road::breakpoints_view) {
      vyx_.Command(kDeleteAllBreakpointsCommand);
      ASSERT_TRUE(vyx_.Await("the point deleted", [&] { return !PointShown("Enabled"); }))
          << vyx_.ViewText("Breakpoints");
    }
  }
  const std::string command_line = vyx_.ViewText("Command Line Interface");
  EXPECT_NE(command_line.find(std::string("Breakpoint set at ") + kLoopBodyPlace), std::string::npos)
      << command_line;
  ASSERT_TRUE(vyx_.Exit());
}

}  // namespace
}  // namespace journey_break_running_test
