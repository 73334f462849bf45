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

#include "journey_debugger.h"
#include "remote_windows.h"
#include "window_harness.h"

namespace journey_test {
namespace {

using guidemo::JourneyDebugger;

class UserJourney : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(home_.Make("vyx-journey")); }

  guidemo::JourneyHome home_;
};

TEST_F(UserJourney, BreakpointsAndAWatchSetBeforeTheFirstRunComeBackInTheNextSession) {
  {
    JourneyDebugger vyx;
    ASSERT_TRUE(vyx.Start("-nologo -restore_default"));

    // File > Load Image, the image's name typed in the file name box, OK.
    vyx.Command(guidemo::kLoadImageCommand);
    HWND load = vyx.Dialog("Load Image");
    ASSERT_NE(load, nullptr) << "File > Load Image opened no dialog";
    HWND name_box = JourneyDebugger::FileNameBox(load);
    ASSERT_NE(name_box, nullptr) << "the Load Image dialog has no file name box";
    // The dialog may open in the folder of an earlier run: the programs'
    // folder typed first (the dialog goes there), then the image's name.
    std::string folder = guidemo::program_folder();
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
    vyx.Command(guidemo::kOpenFileCommand);
    HWND open_file = vyx.Dialog("Open File");
    ASSERT_NE(open_file, nullptr) << "File > Open File opened no dialog";
    HWND file_box = JourneyDebugger::FileNameBox(open_file);
    ASSERT_NE(file_box, nullptr) << "the Open File dialog has no file name box";
    guidemo::send_to(file_box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    guidemo::send_to(open_file, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(open_file, IDOK)));
    guidemo::send_to(file_box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("sample.c"));
    PostMessageA(open_file, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(open_file, IDOK)));
    ASSERT_TRUE(vyx.DialogGone());
    ASSERT_TRUE(
        vyx.Await("the window File > Open File opens", [&] { return vyx.MdiWindow("sample.c") != nullptr; }));

    // Processor Views > Source: the image's source files, sample.c chosen.
    vyx.Command(guidemo::kSourceCommand);
    HWND open = vyx.Dialog("Open Source");
    ASSERT_NE(open, nullptr) << "Processor Views > Source opened no dialog";
    ASSERT_TRUE(guidemo::wait_for([&] {
      return guidemo::shown_text(open, vyx.process_id()).find("sample.c") != std::string::npos;
    })) << "the Open Source dialog lists no sample.c";
    PostMessageA(open, WM_COMMAND, MAKEWPARAM(1012, BN_CLICKED), 0);  // Select All
    ASSERT_TRUE(guidemo::wait_for([&] { return IsWindowEnabled(GetDlgItem(open, IDOK)) != FALSE; }));
    PostMessageA(open, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(open, IDOK)));
    ASSERT_TRUE(vyx.DialogGone());
    HWND source = nullptr;
    ASSERT_TRUE(
        vyx.Await("the sample.c window", [&] { return (source = vyx.SourceWindow("sample.c")) != nullptr; }));
    ASSERT_TRUE(vyx.Picture("journey-source-before-the-run.png"));

    // Breakpoints on lines 18 and 30: a double-click in the margin of each
    // line (the window opened at its first line; made large enough first).
    for (int line : {18, 30}) ASSERT_TRUE(vyx.DoubleClickMargin(source, line)) << "line " << line;
    ASSERT_TRUE(vyx.OpenView("Breakpoints", guidemo::kBreakpointsCommand));
    ASSERT_TRUE(vyx.ViewShows("Breakpoints", "sample.c:18"));
    ASSERT_TRUE(vyx.ViewShows("Breakpoints", "sample.c:30"));

    // A watch on counter: the source window's Watch... command opens the
    // Add Watch dialog; the expression typed, evaluated, added to the view.
    vyx.Command(guidemo::kSourceViewWatchCommand);
    HWND add = vyx.Dialog("Add Watch");
    ASSERT_NE(add, nullptr) << "the source window's Watch... opened no dialog";
    HWND expression = nullptr;
    for (HWND child : guidemo::descendants(add))
      if (!expression && guidemo::class_of(child) == "Edit") expression = child;
    ASSERT_NE(expression, nullptr);
    guidemo::send_to(expression, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("counter"));
    guidemo::send_to(guidemo::find_titled(add, "&Evaluate"), BM_CLICK, 0, 0);
    ASSERT_TRUE(guidemo::wait_for([&] {
      return guidemo::shown_text(add, vyx.process_id()).find("counter") != std::string::npos;
    })) << "the Add Watch dialog did not evaluate counter";
    guidemo::send_to(guidemo::find_titled(add, "&Add To View"), BM_CLICK, 0, 0);
    guidemo::send_to(guidemo::find_titled(add, "Close"), BM_CLICK, 0, 0);
    ASSERT_TRUE(vyx.DialogGone());
    ASSERT_TRUE(vyx.ViewShows("Watch", "counter"));
    ASSERT_TRUE(vyx.OpenView("Backtrace", guidemo::kBacktraceCommand));
    ASSERT_TRUE(vyx.Picture("journey-points-before-the-run.png"));

    ASSERT_TRUE(vyx.Exit());
  }

  // The next session, started with nothing: the default session is loaded.
  JourneyDebugger vyx;
  ASSERT_TRUE(vyx.Start("-nologo"));
  // File > Recent Images > 1.
  vyx.Command(guidemo::kFirstRecentImageCommand);
  ASSERT_TRUE(vyx.ViewShows("Control", "sample.c"));
  ASSERT_TRUE(vyx.OpenView("Breakpoints", guidemo::kBreakpointsCommand));
  ASSERT_TRUE(vyx.ViewShows("Breakpoints", "sample.c:18"));
  ASSERT_TRUE(vyx.ViewShows("Breakpoints", "sample.c:30"));
  ASSERT_TRUE(vyx.OpenView("Backtrace", guidemo::kBacktraceCommand));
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
    vyx.Command(guidemo::kGoCommand);
    ASSERT_TRUE(vyx.Await(std::string("the stop in ") + stop.frame,
                          [&] { return vyx.ViewText("Backtrace").rfind(stop.frame, 0) == 0; }))
        << "the Backtrace view shows:\n"
        << vyx.ViewText("Backtrace");
    if (stop.picture) {
      ASSERT_TRUE(vyx.Picture(stop.picture));
    }
  }
  ASSERT_TRUE(vyx.ViewShows("Watch", "counter"));

  // The image loaded again while it is loaded (File > Recent Images > 1):
  // the debugger asks whether the loaded image goes, naming it; on Yes it is
  // replaced (one image in the Control view, every view reading the new
  // one, its breakpoints kept), no other question comes (the breakpoint the load sets on main and
  // the breakpoints restored for the image are at places where points are
  // set already), and the program starts again from its entry.
  const std::string image_path = guidemo::program_folder() + "sample.elf";
  vyx.Command(guidemo::kFirstRecentImageCommand);
  HWND question = nullptr;
  ASSERT_TRUE(guidemo::wait_for([&] { return (question = guidemo::process_dialog(vyx.process_id())) != nullptr; }))
      << "loading the loaded image again asked nothing";
  const std::string asked = guidemo::box_text(question);
  EXPECT_NE(asked.find("Processor CORVEL_A already has these images loaded:"), std::string::npos) << asked;
  EXPECT_NE(asked.find("  - " + image_path), std::string::npos) << asked;
  EXPECT_NE(asked.find("Do you want to unload them and load the new image?"), std::string::npos) << asked;
  PostMessageA(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
  ASSERT_TRUE(guidemo::wait_for([&] { return !IsWindow(question); })) << "the question stays open";
  ASSERT_TRUE(vyx.Await("the new load", [&] { return vyx.ViewText("Backtrace").rfind("_start", 0) == 0; }));
  ASSERT_TRUE(vyx.ViewShows("Breakpoints", "sample.c:18"));
  ASSERT_TRUE(vyx.ViewShows("Breakpoints", "sample.c:30"));
  vyx.Command(guidemo::kGoCommand);
  ASSERT_TRUE(vyx.Await("the stop in main after the new load",
                        [&] { return vyx.ViewText("Backtrace").rfind("main  sample.c  37", 0) == 0; }));
  ASSERT_TRUE(vyx.Picture("journey-loaded-again.png"));
  // The image's breakpoints came back as the user left them: enabled.
  vyx.Command(guidemo::kGoCommand);
  ASSERT_TRUE(vyx.Await("the stop on line 30 after the new load",
                        [&] { return vyx.ViewText("Backtrace").rfind("fill  sample.c  30", 0) == 0; }));
  // The Control view's nodes of the image: the new image's only.
  int image_nodes = 0;
  for (HWND child : guidemo::descendants(vyx.Bar("Control")))
    if (guidemo::class_of(child) == WC_TREEVIEWA)
      for (const std::string &item : guidemo::tree_texts(child, vyx.process_id()))
        image_nodes += item == image_path ? 1 : 0;
  EXPECT_EQ(image_nodes, 1) << "the Control view shows:\n" << vyx.ViewText("Control");
  const std::string output = vyx.ViewText("Output");
  std::printf("---- Output\n%s", output.c_str());
  EXPECT_EQ(output.find("No such symbol table"), std::string::npos);
  ASSERT_TRUE(vyx.Exit());
}

}  // namespace
}  // namespace journey_test
