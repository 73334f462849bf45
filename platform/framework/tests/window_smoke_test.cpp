// The smoke program under the display: its picture probed at places its own
// metrics give, and its status pane read through the system's interfaces.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "time_limit.h"
#include "window_harness.h"

namespace window_smoke_test {

// Runs the smoke program as a separate process and checks what it drew. That program writes a PNG
// and a text file of named rectangles and colours, which read_geometry loads into this type. The
// test waits for the text file, reads the status pane from the live window, closes it, and then
// probes the picture at the named places.
struct Geometry {
  std::map<std::string, RECT> rects;
  std::map<std::string, testkit::Rgb> colors;
};

// The number of fields read tells the kind of line: a key with four numbers is a rectangle, a key
// with three is a colour, and other lines are skipped. Only a file that cannot be opened gives
// false.
bool read_geometry(const std::string &path, Geometry &g) {
  FILE *f = std::fopen(path.c_str(), "r");
  if (!f) return false;
  char key[64];
  long a, b, c, d;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    int n = std::sscanf(line, "%63s %ld %ld %ld %ld", key, &a, &b, &c, &d);
    if (n == 5)
      g.rects[key] = RECT{a, b, c, d};
    else if (n == 4)
      g.colors[key] = testkit::Rgb{uint8_t(a), uint8_t(b), uint8_t(c)};
  }
  std::fclose(f);
  return true;
}

TEST(Smoke, PictureAndStatusPaneOfTheSmokeProgram) {
  char dir[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, dir);
  std::string png = std::string(dir) + "\\framework_smoke_test.png";
  std::string txt = png + ".txt";
  // Leftovers of an earlier run must go first, since the wait below takes the text file's
  // existence as the sign that the picture is written.
  DeleteFileA(png.c_str());
  DeleteFileA(txt.c_str());
  std::string command = "framework_smoke.exe \"" + png + "\" -linger 20000";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));

  // The picture is written; the program lingers so that its status pane can
  // be read through the system.
  bool written = testkit::pump_until([&] { return GetFileAttributesA(txt.c_str()) != INVALID_FILE_ATTRIBUTES; },
                                     testkit::time_limit_ms(30000));
  HWND hFrame = FindWindowA(nullptr, "Framework Smoke");
  std::string pane;
  if (hFrame) {
    HWND hStatus = GetDlgItem(hFrame, AFX_IDW_STATUS_BAR);
    char text[128] = "";
    // The system carries WM_GETTEXT across processes, so a buffer in this process can receive the
    // text.
    SendMessageA(hStatus, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    pane = text;
    PostMessageA(hFrame, WM_CLOSE, 0, 0);
  }
  DWORD wait = WaitForSingleObject(pi.hProcess, DWORD(testkit::time_limit_ms(30000)));
  // Starts at 1 so that a failed query is not mistaken for a clean exit.
  DWORD exit_code = 1;
  GetExitCodeProcess(pi.hProcess, &exit_code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // Checked only now because a failed ASSERT returns at once, and by this point the window has
  // been told to close and the handles are released.
  ASSERT_TRUE(written);
  ASSERT_NE(hFrame, nullptr);
  EXPECT_EQ(wait, WAIT_OBJECT_0);
  EXPECT_EQ(exit_code, 0u);
  EXPECT_EQ(pane, "For Help, press F1");

  testkit::Picture picture;
  ASSERT_TRUE(testkit::read_png_file(png, picture));
  Geometry g;
  ASSERT_TRUE(read_geometry(txt, g));
  const RECT &window = g.rects["window"];
  EXPECT_EQ(picture.width, window.right - window.left);
  EXPECT_EQ(picture.height, window.bottom - window.top);
  const RECT &menu = g.rects["menu_item0"];
  EXPECT_TRUE(testkit::rect_has_color(picture, menu, g.colors["menu"]));
  EXPECT_TRUE(testkit::rect_has_color(picture, menu, g.colors["menu_text"]));
  EXPECT_TRUE(testkit::rect_is_all(picture, g.rects["below_rows"], g.colors["list_background"]));
  EXPECT_TRUE(testkit::rect_has_color(picture, g.rects["row0_label"], g.colors["list_text"]));
  EXPECT_TRUE(testkit::rect_has_color(picture, g.rects["row1_label"], g.colors["highlight"]));
  // The unselected rows carry no highlight.
  EXPECT_FALSE(testkit::rect_has_color(picture, g.rects["row2_label"], g.colors["highlight"]));
  DeleteFileA(png.c_str());
  DeleteFileA(txt.c_str());
}

}  // namespace window_smoke_test
