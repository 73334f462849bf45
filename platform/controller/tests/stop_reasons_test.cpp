// The controller's table of the toolbox's stop reasons: every reason the
// toolbox gives is there once, and a reason is shown as a stop only where the
// toolbox has words for it.
#include <gtest/gtest.h>

#include <string>

#include "sample_session.h"
#include "stop_reasons.h"

namespace dbgctl {
namespace stop_reasons_test {
namespace {

// The toolbox's program states run from 0 (loaded) to 23 (deselected).
constexpr int kLastProgramState = 23;

TEST(StopReasonTable, HoldsEveryProgramStateOnceInOrder) {
  ASSERT_EQ(kStopReasonCount, size_t(kLastProgramState + 1));
  for (int state = 0; state <= kLastProgramState; ++state) {
    const StopReason *reason = find_stop_reason(state);
    ASSERT_NE(reason, nullptr) << state;
    EXPECT_EQ(reason, &kStopReasons[state]) << state;
    EXPECT_NE(std::string(reason->name), "") << state;
  }
  EXPECT_EQ(find_stop_reason(-1), nullptr);
  EXPECT_EQ(find_stop_reason(kLastProgramState + 1), nullptr);
  EXPECT_EQ(find_stop_reason(0x1030), nullptr);
}

struct OutcomeCase {
  int program_state;
  StopOutcome outcome;
};

// Worked out from what each state means: nothing has run after a load, and a
// deselected processor does not run; 22 is the toolbox's state for a target
// that answered a run with a failure of its own instead of a stop.
const OutcomeCase kOutcomeCases[] = {
    {0, StopOutcome::not_run},         {1, StopOutcome::stopped},  {3, StopOutcome::stopped},
    {4, StopOutcome::stopped},         {17, StopOutcome::stopped}, {21, StopOutcome::stopped},
    {22, StopOutcome::target_failure}, {23, StopOutcome::not_run},
};

TEST(StopReasonTable, TellsRunsFromRequestsThatDidNotRun) {
  for (const OutcomeCase &c : kOutcomeCases) {
    const StopReason *reason = find_stop_reason(c.program_state);
    ASSERT_NE(reason, nullptr) << c.program_state;
    EXPECT_EQ(reason->outcome, c.outcome) << c.program_state;
    // What did not end in a stop is said in the controller's own words.
    EXPECT_EQ(reason->words != nullptr, c.outcome != StopOutcome::stopped) << c.program_state;
  }
}

using StopReasonTexts = ControllerSession;

TEST_F(StopReasonTexts, EveryStopShownHasTheToolboxsWords) {
  // A reason shown as "Stopped: <text>" must have a text of the toolbox's
  // own, not its fallback for a number it has no words for.
  if (!session.toolbox().has(Export::Dbg_ProgramStateToChars)) return;
  for (size_t i = 0; i < kStopReasonCount; ++i) {
    const StopReason &reason = kStopReasons[i];
    std::string text = session.stop_text(reason.program_state);
    if (reason.outcome == StopOutcome::stopped) {
      EXPECT_FALSE(text.empty()) << reason.program_state;
      EXPECT_EQ(text.find("Unknown stop reason"), std::string::npos) << reason.program_state << ": " << text;
    } else {
      EXPECT_NE(std::string(reason.words), "") << reason.program_state;
    }
  }
}

}  // namespace
}  // namespace stop_reasons_test
}  // namespace dbgctl
