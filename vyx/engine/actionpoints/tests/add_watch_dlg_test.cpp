// The Add Watch dialog's plain rules, without its window: where the list's
// requests go.
#include <gtest/gtest.h>

#include "add_watch_dlg.h"

namespace actionpoints_test {

TEST(AddWatchDlgTest, RequestsForATargetOtherThanTheSiteManagerOrTheRouterAnswerTheTargetLessTwo) {
  CAddWatchDlg dialog(nullptr, nullptr);
  struct {
    long target;
    unsigned long answer;
  } cases[] = {{5, 3}, {3, 1}, {7, 5}};
  for (const auto &c : cases)
    EXPECT_EQ(c.answer, dialog.FireControlEvent(static_cast<tagTARGETS>(c.target), 0, 0, 0)) << c.target;
}

}  // namespace actionpoints_test
