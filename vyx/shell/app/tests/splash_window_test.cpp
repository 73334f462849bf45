// The splash window over the custom library's logo (320 by 200: navy with
// an orange band across its rows 80 to 119; the 16-colour one teal), read by
// pixel probes of the window's picture, its settings and its dismissal;
// and the About box's texts.
#include <gtest/gtest.h>

#include <string>

#include "about_dlg.h"
#include "main_frame.h"
#include "splash_wnd.h"
#include "vyx_resources.h"
#include "window_harness.h"

namespace {

const testkit::Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kNavy{0, 0, 128}, kOrange{255, 128, 0},
    kTeal{0, 128, 128};

// With -1 the tests get the full-colour logo, and with 16 the low-colour one.
int g_colours = -1;
int FakeColourCount() { return g_colours; }

// The splash settings are static and outlive a test, so SetUp sets each of them again before every
// test.
class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    custom_ = LoadLibraryA("custom.dll");
    ASSERT_NE(custom_, nullptr);
    CSplashWnd::SetResourceInstance(custom_);
    CSplashWnd::SetBitmapName("SPLASHBITMAP");
    CSplashWnd::SetTitle("VYX");
    CSplashWnd::SetSubtitle("Suite");
    CSplashWnd::SetBodyText("Body");
    CSplashWnd::EnableSplashScreen(TRUE);
    g_colours = -1;
    CSplashWnd::SetColourCount(&FakeColourCount);
    // The message boxes are collected in a shared list, which is emptied so that a test compares
    // its own boxes alone.
    testkit::TestApp::boxes().clear();
  }
  // The window goes first, and the pending messages are handled, before the library that holds its
  // bitmap is freed.
  void TearDown() override {
    CSplashWnd::HideSplash();
    testkit::pump_pending();
    CSplashWnd::SetColourCount(nullptr);
    CSplashWnd::SetResourceInstance(nullptr);
    FreeLibrary(custom_);
  }
  // Shows the splash window and takes its picture.
  bool Show(testkit::Picture &picture, BOOL dismiss_on_input = FALSE) {
    CSplashWnd *splash = CSplashWnd::ShowSplashScreen(nullptr, dismiss_on_input);
    if (!splash) return false;
    // Forces the painting now; the picture could otherwise be taken before the window has drawn
    // its contents.
    splash->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    testkit::pump_pending();
    return testkit::capture_window(splash->m_hWnd, picture);
  }
  // Hands a made-up message straight to the splash window's filter without posting it. True means
  // that the filter took the message.
  static bool Press(UINT message, WPARAM wParam = 0) {
    MSG msg = {};
    msg.hwnd = CSplashWnd::GetSplashWnd() ? CSplashWnd::GetSplashWnd()->m_hWnd : nullptr;
    msg.message = message;
    msg.wParam = wParam;
    return CSplashWnd::PreTranslateAppMessage(&msg) != 0;
  }

  HMODULE custom_ = nullptr;
};

// The probes on both sides of each edge put the logo at columns 2 to 321 and rows 49 to 248. Its
// band, rows 80 to 119 of the bitmap, then falls on rows 129 to 168: 128 is navy, 168 orange and
// 169 navy again.
TEST_F(SplashTest, TheLogoSitsInTheFramedSquare) {
  testkit::Picture picture;
  ASSERT_TRUE(Show(picture));
  int height = 0;
  // The width depends on the desktop's text metrics, so it is asked for here and not fixed. The
  // height it also returns is not used.
  EXPECT_EQ(picture.width, CMainFrame::GetDesktopTextMetrics(height) == 1 ? 630 : 590);
  EXPECT_EQ(picture.height, 300);
  const struct {
    int x, y;
    testkit::Rgb colour;
  } probes[] = {
      {0, 0, kBlack},     {1, 1, kBlack},     {3, 48, kWhite},   {10, 49, kNavy},
      {10, 130, kOrange}, {10, 249, kWhite},  {321, 100, kNavy}, {322, 100, kWhite},
      {10, 128, kNavy},   {10, 168, kOrange}, {10, 169, kNavy},  {picture.width - 1, 299, kBlack},
  };
  for (const auto &p : probes) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_EQ(picture.at(p.x, p.y), p.colour);
  }
}

TEST_F(SplashTest, ALowColourDisplayGetsThe16ColourLogo) {
  g_colours = 16;
  testkit::Picture picture;
  ASSERT_TRUE(Show(picture));
  // The same point is navy in the full-colour logo.
  EXPECT_EQ(picture.at(10, 49), kTeal);
}

// The leftmost dark pixel of the title's rows right of the frame.
int TitleLeft(const testkit::Picture &picture) {
  // Goes column by column, so the first hit is the leftmost one. The rows end above the logo,
  // which starts at row 49, and the columns leave out the black frame.
  for (int x = 2; x < picture.width - 2; x++)
    for (int y = 20; y < 48; y++) {
      const testkit::Rgb &c = picture.at(x, y);
      if (c.r < 128 && c.g < 128 && c.b < 128) return x;
    }
  // No dark pixel at all gives -1, which fails both lower bounds in the test below.
  return -1;
}

TEST_F(SplashTest, ATitleWiderThanItsColumnStartsAtTheColumn) {
  CSplashWnd::SetTitle("A title far too wide for the column beside the logo of the splash window");
  testkit::Picture picture;
  ASSERT_TRUE(Show(picture));
  int left = TitleLeft(picture);
  // The range leaves a few pixels for the blank that a font may put before its first letter.
  EXPECT_GE(left, 297);
  EXPECT_LE(left, 300);
  // The first window has to be gone before the second Show, which draws the new title.
  CSplashWnd::HideSplash();
  testkit::pump_pending();
  // A short title is centred in the column.
  CSplashWnd::SetTitle("VYX");
  ASSERT_TRUE(Show(picture));
  EXPECT_GT(TitleLeft(picture), 297 + 100);
}

TEST_F(SplashTest, BitmapNamesUpTo26CharactersAreTaken) {
  const std::string name26(26, 'B'), name27(27, 'C');
  CSplashWnd::SetBitmapName(name26.c_str());
  EXPECT_EQ(std::string(CSplashWnd::GetBitmapName()), name26);
  // The suffix adds 5 characters, so a name of 26 gives 31, or 32 with the terminating null.
  EXPECT_EQ(std::string(CSplashWnd::GetLowColourBitmapName()), name26 + "16COL");
  EXPECT_TRUE(testkit::TestApp::boxes().empty());
  // A name of 27 is refused whole and not cut: the previous name stays and a box reports it.
  CSplashWnd::SetBitmapName(name27.c_str());
  EXPECT_EQ(std::string(CSplashWnd::GetBitmapName()), name26);
  EXPECT_EQ(testkit::TestApp::boxes(), std::vector<std::string>{"Bitmap name is too long"});
}

TEST_F(SplashTest, AMissingBitmapShowsItsBoxAndNoWindow) {
  CSplashWnd::SetBitmapName("NOSUCHBITMAP");
  EXPECT_EQ(CSplashWnd::ShowSplashScreen(nullptr, FALSE), nullptr);
  EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);
  EXPECT_EQ(testkit::TestApp::boxes(), std::vector<std::string>{"Could not find Bitmap Resource"});
}

TEST_F(SplashTest, DismissalByInput) {
  testkit::Picture picture;
  // At start-up any key dismisses it.
  ASSERT_TRUE(Show(picture, TRUE));
  // Dismissal is immediate, as the window is already gone when the filter returns.
  EXPECT_TRUE(Press(WM_KEYDOWN, 'A'));
  EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);
  // Shown from About: a mouse press leaves it; Escape hides it.
  ASSERT_TRUE(Show(picture, FALSE));
  // False lets the press go on to the window it was meant for.
  EXPECT_FALSE(Press(WM_LBUTTONDOWN));
  EXPECT_NE(CSplashWnd::GetSplashWnd(), nullptr);
  EXPECT_TRUE(Press(WM_KEYDOWN, VK_ESCAPE));
  EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);
  // Disabled: nothing is shown.
  CSplashWnd::EnableSplashScreen(FALSE);
  EXPECT_EQ(CSplashWnd::ShowSplashScreen(nullptr, TRUE), nullptr);
}

TEST(AboutTest, TheAboutBoxShowsTheBuildNumber) {
  testkit::DialogDriver driver;
  std::string build, title;
  // Registered before DoModal, which does not return until the dialog closes. The handler reads
  // the texts while the dialog exists and then presses OK to end it.
  driver.on_template(IDD_ABOUTBOX, [&](HWND dialog) {
    build = testkit::item_text(dialog, 1230);
    char caption[64] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    title = caption;
    testkit::click(dialog, IDOK);
  });
  CAboutDlg dialog;
  dialog.DoModal();
  // Shows that the handler ran; without it both texts would still be empty.
  EXPECT_EQ(driver.handled(), 1);
  EXPECT_EQ(title, "About VYX");
  EXPECT_EQ(build, "Build number 848");
}

}  // namespace
