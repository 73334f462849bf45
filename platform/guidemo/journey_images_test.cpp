// A second image and files of no image, as a user meets them: vyx.exe over
// the debug engine, the default display-format control and the view
// controls (registered for the user) on the simulator, driven from this
// process through the system's window interfaces.
//
// - File > Load Image of the test kit's looping program (looping.elf, written
//   with looping.c into a folder of the test's own); Go stops on main (the
//   breakpoint every load sets); a breakpoint on line 7 of looping.c (the
//   loop's body) by a double-click in the margin.  With the Disassembly in
//   front, the point's row of the Breakpoints view chosen with Enter (as a
//   double-click): looping.c's window comes to the front.
// - File > Load Image again: the processor's line in the dialog says it has
//   looping.elf.  The sample program typed: both programs' code starts at
//   0x8000, so the debugger asks whether to unload looping.elf and load the
//   new image.  Yes: the Control view shows sample.c and no longer looping.c,
//   the Breakpoints view no point of looping.c; Go stops on sample's main
//   (line 37), and Go again runs to the program's end ("Program terminated
//   normally.") without stopping at the old point's address.  The Load Image
//   dialog's line now names sample.elf alone.
// - File > Open File of looping.c, which no loaded image names: it opens in
//   a window of no unit (titled with its path) that shows its text; F9 there
//   says why no point can be set there.  File > Open File of a file that
//   does not exist: a box names the file.
//
// Pictures go beside the demo's (demo-gui/journey-images-*.png).  Every wait
// has a bound and ends at once when the debugger shows a box it was not
// asked for, or ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "journey_debugger.h"
#include "looping_program.h"
#include "remote_windows.h"
#include "source_windows.h"
#include "window_harness.h"

namespace journey_images_test {
namespace {

const char kMainOfLooping[] = "main  looping.c  12";
const char kMainOfSample[] = "main  sample.c  37";
const char kEnded[] = "Program terminated normally.";
const char kReplaceQuestion[] = "already has these images loaded";
const char kNoUnit[] = "not associated with a running image";

class ImagesJourney : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.MakeFolder("vyx-journey-images"));
    ASSERT_EQ(testkit::sample::write_looping_program(home_.folder()), "");
  }
  void TearDown() override {
    vyx_.End();
    for (const char *name : {"looping.elf", "looping.c"}) DeleteFileA((home_.folder() + "\\" + name).c_str());
  }
  std::string Looping(const char *name) const { return home_.folder() + "\\" + name; }

  // The box the debugger shows next (a dialog other than `except`), waited
  // for: its picture kept and the button pressed; what it says ("caption:
  // text").
  std::string AnswerBox(const std::string &picture, int button, HWND except = nullptr) {
    HWND box = vyx_.OtherDialog(except);
    if (!box) return "no box";
    std::string said = guidemo::box_text(box);
    EXPECT_TRUE(vyx_.Picture(picture, box)) << picture;
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    EXPECT_TRUE(vyx_.Closed(box));
    return said;
  }

  // File > Load Image: what the dialog shows (its processor list's lines
  // among it), the dialog left open.
  HWND OpenLoadImage(std::string &shown) {
    HWND load = vyx_.CommandDialog(guidemo::kLoadImageCommand, "Load Image");
    if (!load) return nullptr;
    guidemo::wait_for([&] {
      shown = guidemo::shown_text(load, vyx_.process_id());
      return shown.find("CORVEL_A") != std::string::npos;
    });
    return load;
  }

  // The source window of no unit (its title the file's path, not a unit's
  // name and " - ") of a file, or null.
  HWND NoUnitWindow(const std::string &file) const {
    HWND client = vyx_.MdiClient();
    for (HWND child = client ? GetWindow(client, GW_CHILD) : nullptr; child; child = GetWindow(child, GW_HWNDNEXT)) {
      const std::string title = guidemo::text_of(child);
      if (guidemo::ends_with(title, "\\" + file) && title.find(" - ") == std::string::npos) return child;
    }
    return nullptr;
  }

  // The MDI child in front.
  HWND ActiveWindow() const {
    HWND client = vyx_.MdiClient();
    return client ? reinterpret_cast<HWND>(guidemo::send_to(client, WM_MDIGETACTIVE, 0, 0)) : nullptr;
  }

  // Go, and the stop whose first Backtrace frame begins with the text.
  ::testing::AssertionResult GoTo(const std::string &frame) {
    vyx_.Command(guidemo::kGoCommand);
    ::testing::AssertionResult stopped = vyx_.Await(std::string("the stop in ") + frame,
                                                    [&] { return vyx_.ViewText("Backtrace").rfind(frame, 0) == 0; });
    if (!stopped) stopped << "; the Backtrace view shows:\n" << vyx_.ViewText("Backtrace");
    return stopped;
  }

  guidemo::JourneyHome home_;
  guidemo::JourneyDebugger vyx_{"journey-images-failed.png"};
};

TEST_F(ImagesJourney, ASecondImageReplacesTheFirstAndAnyFileOpens) {
  ASSERT_TRUE(vyx_.Start("-nologo -restore_default"));
  ASSERT_TRUE(vyx_.OpenView("Backtrace", guidemo::kBacktraceCommand));
  ASSERT_TRUE(vyx_.OpenView("Breakpoints", guidemo::kBreakpointsCommand));

  // The looping program loaded and stopped on main; a point on line 7.
  std::string shown;
  HWND load = OpenLoadImage(shown);
  ASSERT_NE(load, nullptr) << "File > Load Image opened no dialog";
  EXPECT_EQ(shown.find("has image"), std::string::npos) << shown;
  ASSERT_TRUE(vyx_.ChooseFile(load, Looping("looping.elf")));
  ASSERT_TRUE(vyx_.ViewShows("Control", "looping.c"));
  ASSERT_TRUE(GoTo(kMainOfLooping));
  HWND looping_source = nullptr;
  ASSERT_TRUE(vyx_.Await("the unit's looping.c window", [&] {
    return (looping_source = vyx_.MdiWindowStarting("CORVEL_A - looping.c")) != nullptr;
  }));
  ASSERT_TRUE(vyx_.DoubleClickMargin(looping_source, 7));
  ASSERT_TRUE(vyx_.ViewShows("Breakpoints", "looping.c:7"));

  // With the Disassembly in front, the point's row of the Breakpoints view
  // chosen and Enter pressed (as a double-click goes to the source): the
  // source line's window comes to the front, not the Disassembly.
  vyx_.Command(guidemo::kDisassemblyCommand);
  ASSERT_TRUE(vyx_.Await("the Disassembly in front",
                         [&] { return guidemo::text_of(ActiveWindow()).find("Disassembly") != std::string::npos; }));
  HWND list = nullptr;
  for (HWND child : guidemo::descendants(vyx_.Bar("Breakpoints")))
    if (!list && guidemo::class_of(child) == WC_LISTVIEWA) list = child;
  ASSERT_NE(list, nullptr) << "the Breakpoints view has no list";
  int row = -1;
  std::vector<std::vector<std::string>> rows = vyx_.ListRows("Breakpoints");
  for (size_t i = 0; i < rows.size(); i++)
    if (!rows[i].empty() && rows[i][0] == "looping.c:7") row = int(i);
  ASSERT_GE(row, 0) << vyx_.ViewText("Breakpoints");
  PostMessageA(list, WM_KEYDOWN, VK_HOME, 1);
  for (int i = 0; i < row; i++) PostMessageA(list, WM_KEYDOWN, VK_DOWN, 1);
  PostMessageA(list, WM_KEYDOWN, VK_RETURN, 1);
  ASSERT_TRUE(vyx_.Await("looping.c's window in front", [&] { return ActiveWindow() == looping_source; }));

  // The sample loaded over it: the dialog says what the processor holds,
  // and the debugger asks before it unloads looping.elf.
  load = OpenLoadImage(shown);
  ASSERT_NE(load, nullptr) << "File > Load Image opened no dialog the second time";
  EXPECT_NE(shown.find("has image <" + Looping("looping.elf") + "> loaded."), std::string::npos) << shown;
  ASSERT_TRUE(vyx_.TypeFileName(load, guidemo::program_folder() + "sample.elf"));
  std::string asked = AnswerBox("journey-images-replace-question.png", IDYES, load);
  EXPECT_NE(asked.find(kReplaceQuestion), std::string::npos) << asked;
  EXPECT_NE(asked.find("looping.elf"), std::string::npos) << asked;
  ASSERT_TRUE(vyx_.DialogGone());

  // Only the sample is loaded: none of looping's points is left, and none
  // stops the sample.
  ASSERT_TRUE(vyx_.ViewShows("Control", "sample.c"));
  EXPECT_EQ(vyx_.ViewText("Control").find("looping"), std::string::npos) << vyx_.ViewText("Control");
  EXPECT_EQ(vyx_.ViewText("Breakpoints").find("looping.c"), std::string::npos) << vyx_.ViewText("Breakpoints");
  ASSERT_TRUE(GoTo(kMainOfSample));
  vyx_.Command(guidemo::kGoCommand);
  ASSERT_TRUE(vyx_.ViewShows("Output", kEnded));
  EXPECT_TRUE(vyx_.Picture("journey-images-replaced.png"));
  load = OpenLoadImage(shown);
  ASSERT_NE(load, nullptr) << "File > Load Image opened no dialog the third time";
  EXPECT_NE(shown.find("has image <" + guidemo::program_folder() + "sample.elf> loaded."), std::string::npos)
      << shown;
  EXPECT_EQ(shown.find("looping.elf"), std::string::npos) << shown;
  PostMessageA(load, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  ASSERT_TRUE(vyx_.DialogGone());

  // File > Open File of looping.c, which no loaded image names: a window of
  // no unit with its text, where F9 says why no point is set.
  vyx_.Command(guidemo::kOpenFileCommand);
  HWND open = vyx_.Dialog("Open File");
  ASSERT_NE(open, nullptr) << "File > Open File opened no dialog";
  ASSERT_TRUE(vyx_.ChooseFile(open, Looping("looping.c")));
  HWND loose = nullptr;
  ASSERT_TRUE(vyx_.Await("the window of no unit of looping.c",
                         [&] { return (loose = NoUnitWindow("looping.c")) != nullptr; }));
  HWND text = guidemo::source_text_view(loose);
  ASSERT_NE(text, nullptr) << "the looping.c window has no text view";
  EXPECT_TRUE(vyx_.Picture("journey-images-file-of-no-image.png"));
  PostMessageA(text, WM_KEYDOWN, VK_F9, 1);
  PostMessageA(text, WM_KEYUP, VK_F9, 0xC0000001);
  std::string why = AnswerBox("journey-images-no-unit-box.png", IDOK);
  EXPECT_NE(why.find(kNoUnit), std::string::npos) << why;

  // File > Open File of a file that does not exist: the box names it.
  const std::string missing = Looping("no-such-file.c");
  vyx_.Command(guidemo::kOpenFileCommand);
  open = vyx_.Dialog("Open File");
  ASSERT_NE(open, nullptr) << "File > Open File opened no dialog the second time";
  ASSERT_TRUE(vyx_.TypeFileName(open, missing));
  std::string refused = AnswerBox("journey-images-missing-file-box.png", IDOK, open);
  EXPECT_NE(refused.find(missing), std::string::npos) << refused;
  ASSERT_TRUE(vyx_.DialogGone());
  ASSERT_TRUE(vyx_.Exit());
}

}  // namespace
}  // namespace journey_images_test
