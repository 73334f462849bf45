// The dialog base under a display: the Help button asks the application for
// the help of the dialog's template, and the host hook of the base serves no
// request.
#include <gtest/gtest.h>

#include "helpers.h"
#include "window_harness.h"

namespace helpers_window_test {

const UINT kDialogId = 300;  // IDD_HELPERS_DIALOG of helpers_window_tests.rc

testkit::TestApp the_app("HelpersWindowTests");

class WindowEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { testkit::init_window_tests(); }
};
::testing::Environment *const window_environment = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);

TEST(TEV3DialogTest, HelpButtonShowsTheTemplatesHelp) {
  CWinApp *app = AfxGetApp();
  int before = app->m_nHelpCalls;
  CTEV3Dialog dialog(kDialogId);
  testkit::DialogDriver driver;
  driver.on_template(kDialogId, [](HWND hDlg) {
    testkit::click(hDlg, IDHELP);
    testkit::click(hDlg, IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(driver.handled(), 1);
  EXPECT_EQ(app->m_nHelpCalls, before + 1);
  EXPECT_EQ(app->m_dwLastHelpData, DWORD_PTR(0x20000 + kDialogId));
  EXPECT_EQ(app->m_nLastHelpCommand, UINT(HELP_CONTEXT));
  long block[4] = {0, 1, 2, 0};
  EXPECT_EQ(dialog.FireControlEvent(TARGETS_Router, 92, reinterpret_cast<LONG_PTR>(block), 0), 266UL);
}

TEST(TEV3DialogTest, HelpKeyIsTakenAndOtherKeysAreNot) {
  CWinApp *app = AfxGetApp();
  int before = app->m_nHelpCalls;
  MSG f1 = {};
  f1.message = WM_KEYDOWN;
  f1.wParam = VK_F1;
  MSG other = f1;
  other.wParam = VK_F2;
  MSG up = f1;
  up.message = WM_KEYUP;
  EXPECT_TRUE(IsHelpKey(&f1));
  EXPECT_FALSE(IsHelpKey(&other));
  EXPECT_FALSE(IsHelpKey(&up));
  EXPECT_EQ(app->m_nHelpCalls, before + 1);
}

}  // namespace helpers_window_test
