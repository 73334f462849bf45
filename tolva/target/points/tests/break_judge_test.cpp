// The judgement of a breakpoint hit: counts, conditions read by their type,
// the hit procedure, and the instruction condition tests.
#include <gtest/gtest.h>

#include <vector>

#include "dbg_errors.h"
#include "points_session.h"

namespace break_judge_test {
namespace {

// Each test judges hits by calling the judgement directly, with no program run: set() places a Qor
// breakpoint (32) and hands back its instance, hit() judges that instance, and the test then reads
// the breakpoint's count and the task's stop instance.
class BreakJudge : public ::testing::Test {
 protected:
  void SetUp() override {
    points.start();
    // A fatal failure here makes gtest skip the test body, so no test runs with a null state.
    ASSERT_NE(nullptr, points.state());
    state = points.state();
  }
  // Setting again at the same address replaces the breakpoint there, so the table tests get a full
  // count in each round. The result is null when no instance lies at the address; callers check it
  // before reading the owner.
  DbgPointInstance *set(uint32_t address, int count, const char *condition = nullptr,
                        Dbg_BreakHitProc *proc = nullptr, void *arg = nullptr) {
    DbgBreakPosition position = PointsSession::address_position(address);
    EXPECT_EQ(0, dbg_set_breakpoint(state, &position, count, condition, proc, arg, 32));
    return dbg_find_point_at(state, address);
  }
  int hit(DbgPointInstance *instance, int skip_conditional = 0) {
    return dbg_judge_break_hit(state, instance, failing_condition, skip_conditional);
  }

  // The instruction condition test of these tests: words whose top nibble is
  // 0 (EQ) fail, all others pass.
  static int failing_condition(DbgProcessorState *, uint32_t word) { return (word >> 28) == 0 ? 0 : 1; }

  PointsSession points;
  DbgProcessorState *state = nullptr;
};

TEST_F(BreakJudge, ABreakpointOfCountThreeStopsAtEveryThirdHit) {
  DbgPointInstance *instance = set(0x8000, 3);
  ASSERT_NE(nullptr, instance);
  // The count runs 3, 2, 1, 0 and the hit that reaches 0 stops. It stays at 0 until the next hit,
  // which starts again from 3 and leaves 2.
  const int stops[] = {0, 0, 1, 0, 0, 1, 0};
  const int counts_after[] = {2, 1, 0, 2, 1, 0, 2};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i + 1);
    // Cleared before each hit, so the check below shows that this very hit recorded the instance,
    // even when it was passed over.
    state->task->points.stop_instance = nullptr;
    EXPECT_EQ(stops[i], hit(instance));
    EXPECT_EQ(counts_after[i], instance->owner->current_count);
    EXPECT_EQ(instance, state->task->points.stop_instance);
  }
}

TEST_F(BreakJudge, ABreakpointAtSeveralAddressesCountsItsHitsAtAllOfThem) {
  const uint32_t places[] = {0x8000, 0x8010};
  ASSERT_EQ(0, Dbgcpp_SetBreakPointAtAddresses(state, places, 2, 2, nullptr, 32));
  DbgPointInstance *first = dbg_find_point_at(state, 0x8000);
  DbgPointInstance *second = dbg_find_point_at(state, 0x8010);
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(first->owner, second->owner);
  // Hits at 0x8000, 0x8010, 0x8010, 0x8000: the second and the fourth stop.
  DbgPointInstance *hits[] = {first, second, second, first};
  const int stops[] = {0, 1, 0, 1};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(stops[i], hit(hits[i]));
    EXPECT_EQ(hits[i], state->task->points.stop_instance);
  }
}

TEST_F(BreakJudge, AnAddressTakenOverCountsForItsHolderAndComesBackWithTheCountGoingOn) {
  const uint32_t places[] = {0x8000, 0x8010};
  ASSERT_EQ(0, Dbgcpp_SetBreakPointAtAddresses(state, places, 2, 2, nullptr, 32));
  // This breakpoint of one address takes 0x8010 over from the one above, which keeps it as a
  // place.
  ASSERT_EQ(0, Dbgcpp_SetBreakPoint(state, 0x8010, 1, nullptr, 32));
  DbgPointInstance *first = dbg_find_point_at(state, 0x8000);
  DbgPointInstance *second = dbg_find_point_at(state, 0x8010);
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  // Hits at 0x8010 are the address breakpoint's (count 1: each stops); the
  // one at 0x8000 is the first of the two the other stops at.
  EXPECT_EQ(1, hit(second));
  // Brings the count of the breakpoint at two addresses from 2 to 1; the hit at 0x8010 that
  // follows must leave that 1 alone.
  EXPECT_EQ(0, hit(first));
  EXPECT_EQ(1, hit(second));
  // Cleared, it gives 0x8010 back: its next hit is the other's second.
  ASSERT_EQ(0, Dbgcpp_RemoveBreakPoint(state, 0x8010));
  // The same instance record must still be there after the removal, since its owner is read and it
  // is hit again below.
  ASSERT_EQ(second, dbg_find_point_at(state, 0x8010));
  EXPECT_EQ(first->owner, second->owner);
  EXPECT_EQ(1, hit(second));
}

// Takes one answer from the front of the vector per call, so the vector must hold at least as many
// answers as there are calls.
int answering_proc(DbgProcessorState *, void *arg, DbgBreakPosition *position) {
  std::vector<int> *answers = static_cast<std::vector<int> *>(arg);
  EXPECT_EQ(DbgBreak_Address, position->kind);
  int answer = answers->front();
  answers->erase(answers->begin());
  return answer;
}

TEST_F(BreakJudge, AHitProcedureAnsweringZeroPassesTheHitOverUntilAnotherFullCount) {
  std::vector<int> answers = {0, 1};
  DbgPointInstance *instance = set(0x8000, 2, nullptr, answering_proc, &answers);
  // Hit 2 runs the count out and gets the answer 0, so counting starts again from 2; hit 4 runs it
  // out again and gets 1.
  const int stops[] = {0, 0, 0, 1};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(stops[i], hit(instance));
  }
  EXPECT_TRUE(answers.empty());
}

struct ConditionCase {
  const char *condition;
  int stops;
};

// A condition is read by its type: every byte of an integer, a floating
// value against 0.0.  One that cannot be evaluated counts as holding.
TEST_F(BreakJudge, AConditionThatReadsAsFalsePassesTheHitOverUncounted) {
  state->capabilities.features |= DbgFeature_Semihosting;  // the parser's floating literals
  // 0x100000000LL has a zero low word, so it holds only if all eight bytes are read. -0.0 has its
  // sign bit set yet equals 0.0. 1/0 parses but has no value.
  const ConditionCase cases[] = {
      {"0", 0},   {"1", 1},   {"2 > 3", 0}, {"3 > 2", 1}, {"0x100000000LL", 1},
      {"0LL", 0}, {"0.5", 1}, {"0.0", 0},   {"-0.0", 0},  {"1/0", 1},
  };
  for (const ConditionCase &c : cases) {
    SCOPED_TRACE(c.condition);
    DbgPointInstance *instance = set(0x8000, 2, c.condition);
    ASSERT_NE(nullptr, instance);
    EXPECT_NE(nullptr, instance->owner->parsed_condition);
    // With a count of 2 the first hit passes over either way; the count left, 1 or 2, tells
    // whether the condition let it be counted.
    EXPECT_EQ(0, hit(instance));
    EXPECT_EQ(c.stops ? 1 : 2, instance->owner->current_count);
    EXPECT_EQ(c.stops, hit(instance));
  }
}

struct SkipCase {
  const char *what;
  uint32_t word;
  int skip_conditional;
  int stops;
};

TEST_F(BreakJudge, TheSkipConditionalOptionPassesOverAConditionalWordThatFails) {
  // The top nibble decides: 0x01A00000 gives 0 and fails, while 0xE1A00000 and 0xF1A00000 give 14
  // and 15 and pass.
  const SkipCase cases[] = {
      {"failing, option off", 0x01A00000, 0, 1},
      {"failing, option on", 0x01A00000, 1, 0},
      {"passing, option on", 0xE1A00000, 1, 1},
      {"unconditional space, option on", 0xF1A00000, 1, 1},
  };
  for (const SkipCase &c : cases) {
    SCOPED_TRACE(c.what);
    points.agent().store_word(0x8000, c.word);
    DbgPointInstance *instance = set(0x8000, 1);
    EXPECT_EQ(c.stops, hit(instance, c.skip_conditional));
    // A hit passed over for its instruction's condition leaves the count at 1.
    EXPECT_EQ(c.stops ? 0 : 1, instance->owner->current_count);
  }
}

TEST_F(BreakJudge, ALiskInstanceIsNeverTestedForAnInstructionCondition) {
  points.agent().store_word(0x8000, 0x01A00000);
  DbgBreakPosition position = PointsSession::address_position(0x8000);
  // Set directly because set() always asks for Qor; the word and the option are those that pass a
  // Qor hit over.
  ASSERT_EQ(0, dbg_set_breakpoint(state, &position, 1, nullptr, nullptr, nullptr, 16));
  DbgPointInstance *instance = dbg_find_point_at(state, 0x8000);
  ASSERT_NE(nullptr, instance);
  EXPECT_EQ(1, hit(instance, 1));
}

TEST_F(BreakJudge, TheAccessorsReadTheInstanceAndItsBreakpoint) {
  DbgPointInstance *instance = set(0x8010, 1);
  ASSERT_NE(nullptr, instance);
  EXPECT_EQ(0x8010u, dbg_point_address(instance));
  // With one breakpoint set, the head of the controller's list must be the instance's owner.
  EXPECT_EQ(state->controller->points.breakpoints, dbg_point_owner(instance));
  EXPECT_EQ(0, dbg_point_is_lisk(instance));
  EXPECT_EQ(1, *dbg_breakpoint_number_address(dbg_point_owner(instance)));
  EXPECT_EQ(0, dbg_is_exit_breakpoint(dbg_point_owner(instance)));
}

}  // namespace
}  // namespace break_judge_test
