// The Add Watch dialog's plain rules, without its window: where the list's
// requests go, and an evaluation the command availability refuses.
#include <gtest/gtest.h>

#include "add_watch_dlg.h"
#include "site_fixture.h"
#include "test_doubles.h"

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

class AddWatchDlgRulesTest : public siteman_test::SiteFixture {};

TEST_F(AddWatchDlgRulesTest, AnEvaluationTheCommandStateRefusesAnswers11WithoutABox) {
  CUnit *unit = OwnUnit(AddProcessor("core"));
  command_state_.answer = 0;
  CAddWatchDlg dialog(site_, nullptr);
  testkit::MessageBoxSink boxes;  // any box fails the test
  CDBE_Value stale;
  CDBE_Value *value = &stale;  // overwritten
  EXPECT_EQ(11u, dialog.CreateExpression(unit->GetEngineThread(), "x", value));
  EXPECT_EQ(nullptr, value);
  // Adding by name without the dialog shown: refused the same way, silently.
  dialog.SetInitialExpression("x");
  dialog.AddWatches(unit, TRUE, nullptr, nullptr);
  EXPECT_TRUE(boxes.boxes().empty());
  ASSERT_FALSE(command_state_.calls.empty());
  EXPECT_EQ(GUI_CreateExpression, command_state_.calls.back().action);
  command_state_.answer = 1;
}

}  // namespace actionpoints_test
