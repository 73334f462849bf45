// The journeys over the test kit's looping program: a folder of the run's
// own holding the program and its source (looping.elf, looping.c), where
// main calls spin, whose loop (line 6 "for (;;)" around line 7 "ticks =
// ticks + 1;") never ends; vyx.exe started there and waited for until the
// simulator's banner is in the Output view; the program loaded by File >
// Load Image with its full path typed; what the status bar, the Backtrace
// and the Command Line Interface show and take.
#ifndef QOR_GUIDEMO_LOOPING_JOURNEY_H
#define QOR_GUIDEMO_LOOPING_JOURNEY_H

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "journey_debugger.h"
#include "looping_program.h"
#include "remote_windows.h"

namespace guidemo {

class LoopingJourney : public ::testing::Test {
 protected:
  // The status bar's panes: the message, the operation (the busy indicator
  // names what the debugger waits for) and the loaded image's name
  // ("<No Image>" before a load).
  static constexpr int kMessagePane = 0, kOperationPane = 1, kImagePane = 7;

  // `folder`: the name of the run's folder; `failure_picture`: the picture
  // a failed wait writes.
  LoopingJourney(std::string folder, std::string failure_picture)
      : folder_(std::move(folder)), vyx_(std::move(failure_picture)) {}

  void SetUp() override {
    ASSERT_TRUE(home_.MakeFolder(folder_));
    ASSERT_EQ(testkit::sample::write_looping_program(home_.folder()), "");
    ASSERT_TRUE(vyx_.Launch("-nologo -restore_default"));
    ASSERT_TRUE(vyx_.Await("the start-up",
                           [this] { return vyx_.ViewText("Output").find("Simulator") != std::string::npos; }));
    vyx_.InputIdle();
  }

  void TearDown() override {
    vyx_.End();
    for (const char *name : {"looping.elf", "looping.c"}) DeleteFileA((home_.folder() + "\\" + name).c_str());
  }

  // File > Load Image, the image's full path typed into the file-name box;
  // loaded once the image's name is in the status bar.
  void LoadLooping() {
    vyx_.Command(kLoadImageCommand);
    HWND load = vyx_.Dialog("Load Image");
    ASSERT_NE(load, nullptr) << "File > Load Image showed no dialog";
    ASSERT_TRUE(vyx_.ChooseFile(load, home_.folder() + "\\looping.elf"));
    ASSERT_TRUE(vyx_.Await("the image loaded", [&] {
      const std::string image = StatusPane(kImagePane);
      return !image.empty() && image != "<No Image>";
    }));
  }

  std::string StatusPane(int pane) const {
    return status_pane_text(GetDlgItem(vyx_.frame(), kStatusBarId), pane, vyx_.process_id());
  }

  // The line of looping.c the Backtrace's first row names in spin, 0 when
  // it names none there.
  int SpinLine() const {
    const std::string text = vyx_.ViewText("Backtrace");
    const std::string spin = "spin  looping.c  ";
    if (text.compare(0, spin.size(), spin) != 0) return 0;
    return std::atoi(text.c_str() + spin.size());
  }

  // Types a line into the Command Line Interface's input line and presses
  // Enter.
  void TypeCommand(const std::string &line) {
    HWND input = input_line(vyx_.Bar("Command Line Interface"));
    if (input)
      type_line(input, line);
    else
      ADD_FAILURE() << "the Command Line Interface has no input line";
  }

  void Picture(const std::string &name) { EXPECT_TRUE(vyx_.Picture(name)) << name; }

  std::string folder_;
  JourneyHome home_;
  JourneyDebugger vyx_;
};

}  // namespace guidemo

#endif
