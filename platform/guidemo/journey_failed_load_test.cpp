// A Load Image that fails, as a user meets it: vyx.exe itself over the debug
// engine, the default display-format control and the view controls (all
// registered for the user), on the simulator with the sample program,
// driven through its menus, dialogs and mouse from another process.
//
// First session (started with the default settings restored): File > Load
// Image with the sample's full path typed; Processor Views > Source, sample.c
// chosen; breakpoints on lines 18 and 30 by double-clicks in the margin; File
// > Load Image with the full path of a file that is no image: its error box
// answered OK, the dialog cancelled.  The load changed nothing: the
// Breakpoints view shows the three points (main's, which every load sets,
// 18 and 30) enabled, and Go stops on main, on line 30 and on line 18.  File
// > Exit saves them enabled in the default session file.  Second session
// (started with nothing, so the default session is loaded): File > Recent
// Images > 1 brings the three points back enabled, and Go stops at each
// again.  No box the user did not ask for may appear.
//
// Worked from sample.c: main opens on line 37 and calls fill on line 38;
// fill's loop calls add_point on line 30, whose line 18 adds one to
// counter, so the runs stop on 37 (main), then 30 (fill, before the call)
// and then 18 (add_point).  A point's state is saved as "dwState" in its
// section Breakpoints\N of the session file, 0 enabled and 1 disabled.  The
// session lives in a folder of the test's own (the debugger's USERPROFILE),
// so no other run sees it.  Pictures of the main window go beside the demo's
// (demo-gui/journey-failed-load-*.png).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "journey_debugger.h"
#include "remote_windows.h"
#include "window_harness.h"

namespace journey_failed_load_test {
namespace {

using guidemo::JourneyDebugger;

// The Open Source dialog's Select All button.
const int kSelectAll = 1012;
// The State column of the Breakpoints view (after Location and Unit).
const size_t kStateColumn = 2;

// Waits until the Breakpoints view lists `count` points, each enabled.
::testing::AssertionResult EveryPointEnabled(JourneyDebugger &vyx, size_t count) {
  ::testing::AssertionResult seen = vyx.Await("every breakpoint enabled", [&] {
    std::vector<std::vector<std::string>> rows = vyx.ListRows("Breakpoints");
    if (rows.size() != count) return false;
    for (const std::vector<std::string> &row : rows)
      if (row.size() <= kStateColumn || row[kStateColumn] != "Enabled") return false;
    return true;
  });
  if (!seen) seen << "; the Breakpoints view shows:\n" << vyx.ViewText("Breakpoints");
  return seen;
}

// Go three times: the stops on main, on line 30 and on line 18, each seen
// as the first frame of the Backtrace view.
::testing::AssertionResult StopsOnMainThenLines30And18(JourneyDebugger &vyx, const std::string &picture) {
  const char *const kFrames[] = {"main  sample.c  37", "fill  sample.c  30", "add_point  sample.c  18"};
  for (const char *frame : kFrames) {
    vyx.Command(guidemo::kGoCommand);
    ::testing::AssertionResult stopped = vyx.Await(std::string("the stop in ") + frame,
                                                   [&] { return vyx.ViewText("Backtrace").rfind(frame, 0) == 0; });
    if (!stopped) return stopped << "; the Backtrace view shows:\n" << vyx.ViewText("Backtrace");
  }
  if (!vyx.Picture(picture)) return ::testing::AssertionFailure() << "no picture " << picture;
  return ::testing::AssertionSuccess();
}

// The "dwState" of each Breakpoints\N section of a session file, by N.
std::vector<int> SavedBreakpointStates(const std::string &path) {
  std::vector<int> states;
  for (int n = 1;; n++) {
    const std::string section = "Breakpoints\\" + std::to_string(n);
    const int state = int(GetPrivateProfileIntA(section.c_str(), "dwState", -1, path.c_str()));
    if (state == -1) return states;
    states.push_back(state);
  }
}

class FailedLoadJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.Make("vyx-failed-load"));
    // Beside the session: the file that is no image.
    FILE *file = std::fopen(NoImage().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("This text is no program image, however long it is made.\n", file);
    std::fclose(file);
  }
  void TearDown() override { DeleteFileA(NoImage().c_str()); }
  std::string Session() const { return home_.session(); }
  std::string NoImage() const { return home_.folder() + "\\not-an-image.elf"; }

  guidemo::JourneyHome home_;
};

TEST_F(FailedLoadJourney, ALoadImageThatFailsKeepsTheBreakpointsEnabledNowAndInTheNextSession) {
  const std::string sample = guidemo::program_folder() + "sample.elf";
  {
    JourneyDebugger vyx;
    ASSERT_TRUE(vyx.Start("-nologo -restore_default"));

    // File > Load Image, the sample's full path typed, Enter.
    HWND load = vyx.CommandDialog(guidemo::kLoadImageCommand, "Load Image");
    ASSERT_NE(load, nullptr) << "File > Load Image opened no dialog";
    ASSERT_TRUE(vyx.TypeFileName(load, sample));
    ASSERT_TRUE(vyx.DialogGone());
    ASSERT_TRUE(vyx.ViewShows("Control", "sample.c"));

    // Processor Views > Source, sample.c chosen; breakpoints on lines 18 and
    // 30 by double-clicks in the margin of its window.
    HWND open = vyx.CommandDialog(guidemo::kSourceCommand, "Open Source");
    ASSERT_NE(open, nullptr) << "Processor Views > Source opened no dialog";
    ASSERT_TRUE(guidemo::wait_for([&] {
      return guidemo::shown_text(open, vyx.process_id()).find("sample.c") != std::string::npos;
    })) << "the Open Source dialog lists no sample.c";
    PostMessageA(open, WM_COMMAND, MAKEWPARAM(kSelectAll, BN_CLICKED), 0);
    ASSERT_TRUE(guidemo::wait_for([&] { return IsWindowEnabled(GetDlgItem(open, IDOK)) != FALSE; }));
    PostMessageA(open, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(open, IDOK)));
    ASSERT_TRUE(vyx.DialogGone());
    HWND source = nullptr;
    ASSERT_TRUE(
        vyx.Await("the sample.c window", [&] { return (source = vyx.SourceWindow("sample.c")) != nullptr; }));
    for (int line : {18, 30}) ASSERT_TRUE(vyx.DoubleClickMargin(source, line)) << "line " << line;
    ASSERT_TRUE(vyx.OpenView("Breakpoints", guidemo::kBreakpointsCommand));
    ASSERT_TRUE(vyx.ViewShows("Breakpoints", "sample.c:18"));
    ASSERT_TRUE(vyx.ViewShows("Breakpoints", "sample.c:30"));
    ASSERT_TRUE(EveryPointEnabled(vyx, 3));

    // File > Load Image of a file that is no image: its error box with the
    // engine's words, OK; the dialog stays for another name and is
    // cancelled.
    load = vyx.CommandDialog(guidemo::kLoadImageCommand, "Load Image");
    ASSERT_NE(load, nullptr) << "File > Load Image opened no dialog the second time";
    ASSERT_TRUE(vyx.TypeFileName(load, NoImage()));
    HWND box = vyx.OtherDialog(load);
    ASSERT_NE(box, nullptr) << "no error box for a file that is no image";
    const std::string said = guidemo::box_text(box);
    EXPECT_EQ(said.rfind("Error: ", 0), 0u) << said;
    ASSERT_TRUE(vyx.Picture("journey-failed-load-error.png"));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(guidemo::wait_for([&] { return !IsWindow(box) || !IsWindowVisible(box); }));
    ASSERT_TRUE(IsWindowVisible(load)) << "the refused name closed the dialog";
    PostMessageA(load, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(vyx.DialogGone());

    // Nothing changed: the points are enabled, and each stops the program.
    ASSERT_TRUE(EveryPointEnabled(vyx, 3));
    ASSERT_TRUE(vyx.ViewShows("Control", "sample.c"));
    ASSERT_TRUE(vyx.OpenView("Backtrace", guidemo::kBacktraceCommand));
    ASSERT_TRUE(StopsOnMainThenLines30And18(vyx, "journey-failed-load-line-18.png"));
    ASSERT_TRUE(vyx.Exit());
  }

  // The session file keeps the three points enabled.
  EXPECT_EQ(SavedBreakpointStates(Session()), (std::vector<int>{0, 0, 0}));

  // The next session, started with nothing: the default session is loaded;
  // File > Recent Images > 1 brings the points back enabled.
  JourneyDebugger vyx;
  ASSERT_TRUE(vyx.Start("-nologo"));
  vyx.Command(guidemo::kFirstRecentImageCommand);
  ASSERT_TRUE(vyx.ViewShows("Control", "sample.c"));
  ASSERT_TRUE(vyx.OpenView("Breakpoints", guidemo::kBreakpointsCommand));
  ASSERT_TRUE(vyx.ViewShows("Breakpoints", "sample.c:18"));
  ASSERT_TRUE(vyx.ViewShows("Breakpoints", "sample.c:30"));
  ASSERT_TRUE(EveryPointEnabled(vyx, 3));
  ASSERT_TRUE(vyx.OpenView("Backtrace", guidemo::kBacktraceCommand));
  ASSERT_TRUE(StopsOnMainThenLines30And18(vyx, "journey-failed-load-next-session.png"));
  ASSERT_TRUE(vyx.Exit());
}

}  // namespace
}  // namespace journey_failed_load_test
