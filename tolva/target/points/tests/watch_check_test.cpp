// Watchpoints after a stop: changes found and judged (values waited for,
// counts, hit conditions), watches whose frame has gone, and the calls that
// list, number, replace and delete watchpoints.
#include <gtest/gtest.h>

#include <string.h>

#include "dbg_errors.h"
#include "points_session.h"
#include "rdi_info.h"
#include "type_records.h"

namespace watch_check_test {
namespace {

// The fixture starts the session with a points word of 0, so plain memory items are watched in
// software and a change shows up only when a check compares the item with the kept copy. The tests
// follow one rhythm: set a watch, store a value at the agent, then judge or check as after a stop.
class Watchpoints : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can use state without
  // testing it for null again.
  void SetUp() override {
    points.start();
    ASSERT_NE(nullptr, points.state());
    state = points.state();
  }
  // Returns the new watchpoint's number, or the negated error code. One ASSERT_EQ on the expected
  // number therefore also catches a failed set and prints the code.
  int watch(uint32_t address, int count = 1, const Dbg_Value *wait = nullptr, const char *condition = nullptr) {
    Dbg_Value item = points.memory_value(address, DbgPrim_Int);
    int number = 0;
    int result = dbg_set_watchpoint(state, "counter", &item, wait ? "wanted" : nullptr, wait, count, condition,
                                    nullptr, nullptr, &number);
    return result == 0 ? number : -result;
  }
  // The answer uses the scale of ChangeCase::judged. The kind starts at 0 for each call, so
  // last_kind never carries over from an earlier stop.
  int judge() {
    int kind = 0;
    int answer = dbg_judge_watch_hits(state, &kind);
    last_kind = kind;
    return answer;
  }

  PointsSession points;
  DbgProcessorState *state = nullptr;
  int last_kind = 0;
};

// One stop in a sequence. The rows of a table share one watchpoint, so what a row expects depends
// on the values and counts the rows before it left behind; reordering them changes the answers.
struct ChangeCase {
  uint32_t new_value;
  int judged;  // 0 nothing hit, 1 hits that do not count, 2 a hit that counts
};

// The changes to 3 and 4 are passed over because neither is the wanted 5. The last row stores 5
// again: the item equals the wanted value but did not change since the previous stop, so it is not
// a second hit.
TEST_F(Watchpoints, WithAValueToWaitForOnlyTheChangeToItIsAHit) {
  Dbg_Value five = PointsSession::int_value(5);
  ASSERT_EQ(1, watch(0x9000, 1, &five));
  const ChangeCase changes[] = {{3, 0}, {4, 0}, {4, 0}, {5, 2}, {5, 0}};
  for (const ChangeCase &c : changes) {
    SCOPED_TRACE(c.new_value);
    points.agent().store_word(0x9000, c.new_value);
    EXPECT_EQ(c.judged, judge());
  }
}

// The first change uses up one of the two counts and is judged 1, and storing 1 again is no change
// and uses up nothing. The change to 2 is the second and counts. The count then starts afresh, so
// 3 is ignored and 4 counts.
TEST_F(Watchpoints, AWatchpointOfCountTwoCountsEverySecondChange) {
  ASSERT_EQ(1, watch(0x9000, 2));
  const ChangeCase changes[] = {{1, 1}, {1, 0}, {2, 2}, {3, 1}, {4, 2}};
  for (const ChangeCase &c : changes) {
    SCOPED_TRACE(c.new_value);
    points.agent().store_word(0x9000, c.new_value);
    EXPECT_EQ(c.judged, judge());
    // The hit list is looked at only after a change. An uncounted hit is on the list too, marked
    // by ignored_hit 1, where a counted one has 0.
    if (c.judged != 0) {
      ASSERT_NE(nullptr, state->task->points.watch_hits);
      EXPECT_EQ(c.judged == 2 ? 0 : 1, state->task->points.watch_hits->ignored_hit);
      EXPECT_EQ(DbgWatchKind_Changed, last_kind);
    }
  }
}

// count_after is the watchpoint's current_count after the judgement. From a count of 1 it stays 1
// when the condition ignores the hit and falls to 0 when the hit counts.
struct ConditionCase {
  const char *condition;
  int judged;
  int32_t count_after;
};

// Only a condition that evaluates to zero holds a hit back. 1/0 has no value, and the hit counts
// all the same. 0x100000000LL has 32 zero low bits, so a test cut down to 32 bits would wrongly
// take it for zero.
TEST_F(Watchpoints, AHitConditionOfZeroIgnoresTheHitUncounted) {
  const ConditionCase cases[] = {
      {"0", 1, 1},
      {"1", 2, 0},
      {"1/0", 2, 0},
      {"0x100000000LL", 2, 0},
  };
  // Grows through all the rows. A watch set in a later row takes the previous row's value as its
  // old value, so storing the same number again would be no change and would be judged 0.
  uint32_t value = 0;
  for (const ConditionCase &c : cases) {
    SCOPED_TRACE(c.condition);
    ASSERT_EQ(1, watch(0x9000, 1, nullptr, c.condition));
    points.agent().store_word(0x9000, ++value);
    EXPECT_EQ(c.judged, judge());
    EXPECT_EQ(c.count_after, state->controller->points.watchpoints->current_count);
    // Emptying the list gives the next row number 1 again and keeps its watchpoint at the head,
    // where current_count is read.
    EXPECT_EQ(0, Dbg_DeleteAllWatchPoints(state));
  }
}

// Hands back the int that arg points to, so the test chooses the answer. It also checks that the
// procedure is given the watched location itself.
int refusing_proc(DbgProcessorState *, void *arg, Dbg_Value *location) {
  EXPECT_EQ(0x9000u, location->location[0]);
  return *static_cast<int *>(arg);
}

TEST_F(Watchpoints, AClientProcedureAnsweringZeroIgnoresTheHit) {
  for (int answer : {0, 1}) {
    SCOPED_TRACE(answer);
    Dbg_Value item = points.memory_value(0x9000, DbgPrim_Int);
    ASSERT_EQ(0,
              dbg_set_watchpoint(state, "g", &item, nullptr, nullptr, 1, nullptr, refusing_proc, &answer, nullptr));
    // Stores 10 in the first round and 11 in the second, so each round has a real change for the
    // procedure to be asked about.
    points.agent().store_word(0x9000, 10u + uint32_t(answer));
    EXPECT_EQ(answer ? 2 : 1, judge());
    EXPECT_EQ(0, Dbg_DeleteAllWatchPoints(state));
  }
}

TEST_F(Watchpoints, AStopWithoutAChangeFindsNothing) {
  ASSERT_EQ(1, watch(0x9000));
  EXPECT_EQ(0, judge());
  EXPECT_EQ(nullptr, state->task->points.watch_hits);
}

// Watchpoints 1 and 3 change and 2 does not. Each hit goes to the front of the list, so a walk in
// number order leaves 3 before 1.
TEST_F(Watchpoints, TheHitListHoldsEveryChangedWatchpointLastFoundFirst) {
  ASSERT_EQ(1, watch(0x9000));
  ASSERT_EQ(2, watch(0x9004));
  ASSERT_EQ(3, watch(0x9008));
  points.agent().store_word(0x9000, 1);
  points.agent().store_word(0x9008, 1);
  int kind = 0;
  // This call answers the other way round from judge(): 0 means that something was found, 1 that
  // nothing was.
  EXPECT_EQ(0, dbg_check_watchpoints(state, &kind));
  std::vector<int> hits;
  for (DbgWatchpoint *hit = state->task->points.watch_hits; hit; hit = dbg_next_hit(hit))
    hits.push_back(dbg_watch_of_hit(hit)->number);
  EXPECT_EQ((std::vector<int>{3, 1}), hits);
  // A watchpoint that goes leaves the hit list.
  EXPECT_EQ(0, Dbgcpp_DeleteWatchPoint_VH(state, 3));
  ASSERT_NE(nullptr, state->task->points.watch_hits);
  EXPECT_EQ(1, state->task->points.watch_hits->number);
  EXPECT_EQ(nullptr, state->task->points.watch_hits->next_hit);
}

// Keeps the number rather than the pointer, because the watchpoint is being removed and the test
// reads the record afterwards.
void record_removal(void *arg, DbgWatchpoint *watchpoint) {
  static_cast<std::vector<int> *>(arg)->push_back(watchpoint->number);
}

// checked is the answer of dbg_check_watchpoints, where 0 reports a find. A lost watch is thus a
// find when reporting is on; with it off the stop finds nothing and the watchpoint stays.
struct LostCase {
  const char *what;
  int control;
  int checked;
  int kind;
  size_t watchpoints_left;
};

// A register of a frame that has gone.
TEST_F(Watchpoints, AWatchWhoseFrameHasGoneIsRemovedWhenLostWatchesAreReported) {
  const LostCase cases[] = {
      {"reported", 1, 0, DbgWatchKind_Lost, 0},
      {"not reported", 0, 1, DbgWatchKind_Changed, 1},
  };
  for (const LostCase &c : cases) {
    SCOPED_TRACE(c.what);
    Dbgcpp_LostWatchControl(state, c.control);
    std::vector<int> removed;
    ASSERT_EQ(0, Dbg_RegisterWPRemovalProc(state, record_removal, &removed));
    // live_stack_base is static and the round before left it at 0x7200, so it has to go back below
    // 0x7100 before a watch on that frame can be set.
    PointsSession::live_stack_base = 0x7000;
    Dbg_Value r0 = points.register_value(0, 0x7100);
    ASSERT_EQ(0, dbg_set_watchpoint(state, "r0", &r0, nullptr, nullptr, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(1, state->controller->points.software_watchpoints);
    EXPECT_EQ(1, state->controller->points.special_watchpoints);
    // Drops the notice of the set, so that the comparison below sees just what the check caused.
    points.watch_notices.clear();
    PointsSession::live_stack_base = 0x7200;  // the frame at 0x7100 has gone
    points.set_r0(0x4242);
    int kind = 0;
    EXPECT_EQ(c.checked, dbg_check_watchpoints(state, &kind));
    EXPECT_EQ(c.kind, kind);
    EXPECT_EQ(c.watchpoints_left, points.watch_numbers().size());
    if (c.control) {
      EXPECT_EQ((std::vector<int>{1}), removed);
      // The same way out as a deletion: counters lowered, clients told.
      EXPECT_EQ(0, state->controller->points.software_watchpoints);
      EXPECT_EQ(0, state->controller->points.special_watchpoints);
      std::vector<WatchNotice> told = {{DbgValue_Register, 0, 0}};
      EXPECT_EQ(told, points.watch_notices);
    } else {
      EXPECT_TRUE(removed.empty());
      EXPECT_TRUE(points.watch_notices.empty());
    }
    EXPECT_EQ(0, Dbg_DeleteAllWatchPoints(state));
  }
}

// Frame address 0 means the current frame. The register holds 7 before the watch is set, so 7 is
// the old value and the first stop finds nothing. The change to 8 is found once, as the copy then
// holds 8.
TEST_F(Watchpoints, ARegisterOfTheCurrentFrameIsComparedAsAWord) {
  points.set_r0(7);
  Dbg_Value r0 = points.register_value(0, 0);
  ASSERT_EQ(0, dbg_set_watchpoint(state, "r0", &r0, nullptr, nullptr, 1, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(0, judge());
  points.set_r0(8);
  EXPECT_EQ(2, judge());
  EXPECT_EQ(0, judge());
}

// The frame at 0x7100 is still live, so the watch is not lost, but the agent's r0 belongs to the
// current frame. The 8 must neither be a hit nor replace the 7 kept for the watched frame.
TEST_F(Watchpoints, ARegisterOfAnotherFrameIsNotTakenAsChangedWhileThatFrameIsNotCurrent) {
  PointsSession::live_stack_base = 0x7000;
  points.set_r0(7);
  Dbg_Value r0 = points.register_value(0, 0x7100);
  ASSERT_EQ(0, dbg_set_watchpoint(state, "r0", &r0, nullptr, nullptr, 1, nullptr, nullptr, nullptr, nullptr));
  points.set_r0(8);
  EXPECT_EQ(0, judge());
  uint32_t old_value = 0;
  memcpy(&old_value, state->controller->points.watchpoints->old_value.bytes, sizeof old_value);
  EXPECT_EQ(7u, old_value);
}

// The second set finds the watchpoint already at 0x9000 and replaces it: the number stays 1, the
// count becomes 3, and clients see set, cleared, set. The number form does not look for an
// existing one, so the same item gets a second watchpoint.
TEST_F(Watchpoints, SettingThroughTheLocationFormReplacesAndTheNumberFormAdds) {
  Dbg_Value item = points.memory_value(0x9000, DbgPrim_Int);
  ASSERT_EQ(0, Dbg_SetWatchPoint_V(state, "g", &item, nullptr, nullptr, 1, nullptr, nullptr, nullptr));
  ASSERT_EQ(0, Dbg_SetWatchPoint_V(state, "g", &item, nullptr, nullptr, 3, nullptr, nullptr, nullptr));
  EXPECT_EQ((std::vector<int>{1}), points.watch_numbers());
  EXPECT_EQ(3, state->controller->points.watchpoints->initial_count);
  std::vector<WatchNotice> told = {{DbgValue_TargetMemory, 0x9000, 1},
                                   {DbgValue_TargetMemory, 0x9000, 0},
                                   {DbgValue_TargetMemory, 0x9000, 1}};
  EXPECT_EQ(told, points.watch_notices);
  int number = 0;
  ASSERT_EQ(0, Dbgcpp_SetWatchPoint_VH(state, "g", &item, nullptr, nullptr, 1, nullptr, nullptr, nullptr, &number));
  EXPECT_EQ(2, number);
  EXPECT_EQ((std::vector<int>{1, 2}), points.watch_numbers());
}

// Deleting 2 leaves a gap between 1 and 3, which the next watch fills. The list stays in number
// order, so the new watchpoint at 0x900C is the second node and not the last.
TEST_F(Watchpoints, ANewWatchpointTakesTheLowestFreeNumber) {
  ASSERT_EQ(1, watch(0x9000));
  ASSERT_EQ(2, watch(0x9004));
  ASSERT_EQ(3, watch(0x9008));
  EXPECT_EQ(0, Dbgcpp_DeleteWatchPoint_VH(state, 2));
  EXPECT_EQ(ErrMess_NoSuchWatchPoint, Dbgcpp_DeleteWatchPoint_VH(state, 2));
  ASSERT_EQ(2, watch(0x900C));
  EXPECT_EQ((std::vector<int>{1, 2, 3}), points.watch_numbers());
  EXPECT_EQ(0x900Cu, state->controller->points.watchpoints->next->location.location[0]);
}

// An int constant is taken as the address of one word to watch. Lookup ignores the two low bits,
// so 0x9002 finds the watchpoint set at 0x9000.
TEST_F(Watchpoints, ANumberAddressIsFoundByItsWordAddress) {
  Dbg_Value number = PointsSession::number_value(0x9000);
  ASSERT_EQ(0, Dbg_SetWatchPoint_V(state, "0x9000", &number, nullptr, nullptr, 1, nullptr, nullptr, nullptr));
  DbgWatchpoint *watchpoint = state->controller->points.watchpoints;
  EXPECT_TRUE(watchpoint->placement & DbgWatchPlace_Words);
  EXPECT_EQ(1, watchpoint->compare_count);
  Dbg_Value same_word = PointsSession::number_value(0x9002);
  EXPECT_EQ(0, Dbg_DeleteWatchPoint_V(state, &same_word));
  EXPECT_TRUE(points.watch_numbers().empty());
}

TEST_F(Watchpoints, DeletingAllTellsTheClientsOfEachAndEmptiesTheCounters) {
  ASSERT_EQ(1, watch(0x9000));
  ASSERT_EQ(2, watch(0x9004));
  points.watch_notices.clear();
  EXPECT_EQ(0, Dbg_DeleteAllWatchPoints(state));
  std::vector<WatchNotice> told = {{DbgValue_TargetMemory, 0x9000, 0}, {DbgValue_TargetMemory, 0x9004, 0}};
  EXPECT_EQ(told, points.watch_notices);
  EXPECT_TRUE(points.watch_numbers().empty());
  EXPECT_EQ(0, state->controller->points.software_watchpoints);
}

// A number that does not exist gives an error and leaves valid as it was, which the 5 put there
// beforehand shows. For a software watchpoint the hardware flag is 0 and the resource -1.
TEST_F(Watchpoints, TheNumberFormsAnswerForExistingNumbersOnly) {
  ASSERT_EQ(1, watch(0x9000, 3));
  int valid = 0;
  EXPECT_EQ(0, Dbgcpp_IsWatchPointValid_H(state, 1, &valid));
  EXPECT_EQ(1, valid);
  valid = 5;
  EXPECT_EQ(ErrMess_NoSuchWatchPoint, Dbgcpp_IsWatchPointValid_H(state, 2, &valid));
  EXPECT_EQ(5, valid);
  int hardware = 7, resource = 7, count = 7;
  EXPECT_EQ(0, Dbgcpp_GetWatchPointStatus_H(state, 1, &hardware, &resource, &count));
  EXPECT_EQ(0, hardware);
  EXPECT_EQ(-1, resource);
  EXPECT_EQ(3, count);
  EXPECT_EQ(ErrMess_NoSuchWatchPoint, Dbgcpp_GetWatchPointStatus_H(state, 2, &hardware, &resource, &count));
  Dbg_Value item = points.memory_value(0x9000, DbgPrim_Int);
  EXPECT_EQ(0, Dbgcpp_HitValidWP(state, &item));
  // Dbgcpp_HitValidWP answers 1 when the item's watchpoint has no count left. Writing 0 here
  // brings that about without running through three changes.
  state->controller->points.watchpoints->current_count = 0;
  EXPECT_EQ(1, Dbgcpp_HitValidWP(state, &item));
  Dbg_Value other = points.memory_value(0x9004, DbgPrim_Int);
  EXPECT_EQ(0, Dbgcpp_HitValidWP(state, &other));
}

TEST_F(Watchpoints, EnumerationWalksInNumberOrderUntilAnAnswer) {
  ASSERT_EQ(1, watch(0x9000, 4));
  ASSERT_EQ(2, watch(0x9004, 5));
  ASSERT_EQ(3, watch(0x9008, 6));
  struct Seen {
    std::vector<std::pair<int, int>> numbers_and_counts;
  } seen;
  // The lambda captures nothing so that it can be passed as a plain function pointer; the record
  // travels through arg. The 9 returned at number 2 ends the walk and becomes the result, so
  // number 3 is not visited.
  auto proc = [](DbgProcessorState *, Dbg_WatchStatus *status, void *arg) {
    static_cast<Seen *>(arg)->numbers_and_counts.push_back({status->number, status->initial_count});
    return status->number == 2 ? 9 : 0;
  };
  EXPECT_EQ(9, Dbg_EnumerateWatchPoints(state, proc, &seen));
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 4}, {2, 5}}), seen.numbers_and_counts);
}

// points_word is given to the module at start. info_result, resource_out and hardware_out are the
// agent's scripted reply to the status request, and the last three fields are what the toolbox
// must make of them.
struct WatchStatusCase {
  const char *what;
  uint32_t points_word;
  int info_result;
  uint32_t resource_out;
  uint32_t hardware_out;
  int status;
  int hardware;
  int resource;
};

// The agent's resource number is passed on only when it also says the watch is in hardware: a
// reply of 3 and 1 gives resource 3, while 0 and 0 gives -1. A failed request ends in the same
// status 1 as the row without 0x1000, and the status calls still return 0.
TEST(WatchStatus, AHardwareWatchpointsStatusIsAskedOfTheAgent) {
  const WatchStatusCase cases[] = {
      {"software", 0, 0, 0, 0, 0, 0, -1},
      {"hardware, no status", 0xE0 | 0x100, 0, 0, 0, 1, 0, -1},
      {"set by other means", 0xE0 | 0x100 | 0x1000, 0, 0, 0, 2, 0, -1},
      {"in hardware", 0xE0 | 0x100 | 0x1000, 0, 3, 1, 3, 1, 3},
      {"request fails", 0xE0 | 0x100 | 0x1000, RDIError_UnimplementedMessage, 0, 0, 1, 0, -1},
  };
  for (const WatchStatusCase &c : cases) {
    SCOPED_TRACE(c.what);
    PointsSession points;
    points.agent().answer_info(RDIInfo_WatchStatus, c.info_result, {c.resource_out}, {c.hardware_out});
    points.start(c.points_word);
    Dbg_Value item = points.memory_value(0x9000, DbgPrim_Int);
    ASSERT_EQ(0, Dbg_SetWatchPoint_V(points.state(), "g", &item, nullptr, nullptr, 1, nullptr, nullptr, nullptr));
    Dbg_WatchStatus status = {};
    EXPECT_EQ(0, Dbg_WatchPointStatus(points.state(), &item, &status));
    EXPECT_EQ(c.status, status.status);
    int hardware = 7, resource = 7, count = 7;
    EXPECT_EQ(0, Dbgcpp_GetWatchPointStatus(points.state(), &item, &hardware, &resource, &count));
    EXPECT_EQ(c.hardware, hardware);
    EXPECT_EQ(c.resource, resource);
    EXPECT_EQ(1, count);
  }
}

}  // namespace
}  // namespace watch_check_test
