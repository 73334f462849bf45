// Setting, replacing, deleting, suspending and listing breakpoints at
// addresses, over the scripted agent's points.
#include <gtest/gtest.h>

#include "break_temp.h"
#include "core_kind.h"
#include "dbg_errors.h"
#include "points_session.h"
#include "rdi_info.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

using Position = DbgBreakPosition;

// Fixture over a freshly started session with no symbols read. Googletest builds a new fixture
// object for each test, so numbering starts at 1 again and no breakpoint is carried over from one
// test to the next.
class Breakpoints : public ::testing::Test {
 protected:
  void SetUp() override {
    // The state exists only once the session has started. A failed assertion here keeps the test
    // body from running, so the bodies use state without checking it.
    points.start();
    ASSERT_NE(nullptr, points.state());
    state = points.state();
  }
  // Hands back the raw result so that a test can expect an error code as easily as 0. Setting at
  // an address already in use is allowed and goes down the replacement path.
  int set(uint32_t address, int count = 1, const char *condition = nullptr, int instruction_set = 32) {
    Position position = PointsSession::address_position(address);
    return dbg_set_breakpoint(state, &position, count, condition, nullptr, nullptr, instruction_set);
  }
  int remove(uint32_t address) {
    Position position = PointsSession::address_position(address);
    return Dbg_DeleteBreakPoint(state, &position);
  }
  // The record is zeroed first and the lookup is a non-fatal check: if no breakpoint is found, the
  // test fails here but goes on.
  Dbg_BreakStatus status(uint32_t address) {
    Position position = PointsSession::address_position(address);
    Dbg_BreakStatus out = {};
    EXPECT_EQ(0, Dbg_BreakPointStatus(state, &position, &out));
    return out;
  }
  // Counts what the agent's log holds since it was last cleared. Tests that want the calls of one
  // step clear the log just before that step.
  size_t calls(const char *entry) const { return points.session.agent.log().count_of(entry); }

  PointsSession points;
  DbgProcessorState *state = nullptr;
};

// Numbers 1, 2 and 3 go to the first three breakpoints. Deleting 0x8004 frees 2, and 0x800C gets
// that number rather than 4.
TEST_F(Breakpoints, ANewBreakpointTakesTheLowestFreeNumber) {
  ASSERT_EQ(0, set(0x8000));
  ASSERT_EQ(0, set(0x8004));
  ASSERT_EQ(0, set(0x8008));
  ASSERT_EQ(0, remove(0x8004));
  ASSERT_EQ(0, set(0x800C));
  std::vector<std::pair<int, uint32_t>> expected = {{1, 0x8000}, {2, 0x800C}, {3, 0x8008}};
  EXPECT_EQ(expected, points.breakpoints());
  // The breakpoint list runs by number, while the agent's list runs in the order its points were
  // set. So 0x800C is second in the one and last in the other.
  std::vector<AgentBreak> at_agent = {{0x8000, 0}, {0x8008, 0}, {0x800C, 0}};
  EXPECT_EQ(at_agent, points.agent_breaks());
}

// One row: what is asked for, the result code, and what the agent must then hold.
struct AlignmentCase {
  uint32_t address;
  // 32 asks for Qor code and 16 for Lisk code; 0 leaves the choice to the symbols.
  int instruction_set;
  int result;
  unsigned agent_type;  // the point type set at the agent when accepted
};

// With 32 the address must be a multiple of 4, with 16 a multiple of 2. So 0x8002 is refused for
// 32 and accepted for 16. With 0 it is accepted too and set as type 0, although an explicit 32 is
// refused there. The odd address 0x8001 is refused in all three forms.
TEST_F(Breakpoints, AddressesAreAcceptedByTheirAlignmentAndInstructionSet) {
  const AlignmentCase cases[] = {
      {0x8000, 32, 0, 0},
      {0x8000, 16, 0, 16},
      {0x8002, 32, ErrMess_BPBadAlignment, 0},
      {0x8002, 16, 0, 16},
      {0x8002, 0, 0, 0},  // no symbols call the address Lisk code
      {0x8001, 32, ErrMess_BPBadAlignment, 0},
      {0x8001, 16, ErrMess_BPBadAlignment, 0},
      {0x8001, 0, ErrMess_BPBadAlignment, 0},
  };
  for (const AlignmentCase &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address << " set " << std::dec << c.instruction_set);
    EXPECT_EQ(c.result, set(c.address, 1, nullptr, c.instruction_set));
    std::vector<AgentBreak> expected;
    // A refused set must leave nothing at the agent, so the expected list stays empty for the
    // error rows.
    if (c.result == 0) expected.push_back({c.address, c.agent_type});
    EXPECT_EQ(expected, points.agent_breaks());
    // The rows reuse the same addresses. Without this a later row would replace the breakpoint of
    // an earlier one instead of setting a new one.
    EXPECT_EQ(0, Dbg_DeleteAllBreakPoints(state));
  }
}

// ErrMess_BadCount does not mean that nothing was set: the breakpoint exists afterwards with both
// counts at 1. A caller that treats this result as a failure would leave a breakpoint behind.
TEST_F(Breakpoints, ACountBelowOneIsTakenAsOneWithAWarning) {
  for (int count : {0, -3}) {
    SCOPED_TRACE(count);
    EXPECT_EQ(ErrMess_BadCount, set(0x8000, count));
    Dbg_BreakStatus out = status(0x8000);
    EXPECT_EQ(1, out.initial_count);
    EXPECT_EQ(1, out.current_count);
  }
}

// Blank text counts as no condition, whether it has no characters or just spaces. Neither the text
// nor a parsed form is kept, so nothing is left to evaluate at a hit.
TEST_F(Breakpoints, AnEmptyConditionIsDropped) {
  for (const char *condition : {"", "   "}) {
    EXPECT_EQ(0, set(0x8000, 1, condition));
    EXPECT_EQ(nullptr, status(0x8000).condition);
    // The second round replaces the breakpoint of the first, so the head of the controller's list
    // is the one just set.
    EXPECT_EQ(nullptr, state->controller->points.breakpoints->parsed_condition);
  }
}

// A second set at 0x8004 keeps number 2 and its place in the list; the new count of 5 is what
// changes.
TEST_F(Breakpoints, SettingAtAnAddressThatHasOneReplacesItInPlace) {
  ASSERT_EQ(0, set(0x8000));
  ASSERT_EQ(0, set(0x8004));
  ASSERT_EQ(0, set(0x8008));
  // The three sets above have left notices and log entries of their own. Both are emptied so that
  // the checks below see the replacement alone.
  points.break_notices.clear();
  points.session.agent.log().clear();
  ASSERT_EQ(0, set(0x8004, 5));
  std::vector<std::pair<int, uint32_t>> expected = {{1, 0x8000}, {2, 0x8004}, {3, 0x8008}};
  EXPECT_EQ(expected, points.breakpoints());
  EXPECT_EQ(5, status(0x8004).initial_count);
  // The agent's point serves the new breakpoint as it is.
  EXPECT_EQ(0u, calls("RDI_SetBreak"));
  EXPECT_EQ(0u, calls("RDI_ClearBreak"));
  // In a notice, 0 says that the breakpoint has gone and 1 that it has been set. Clients hear of a
  // replacement as the two in that order, even though the agent hears nothing.
  std::vector<BreakNotice> told = {{0x8004, 0, DbgBreak_Address}, {0x8004, 1, DbgBreak_Address}};
  EXPECT_EQ(told, points.break_notices);
}

// The agent's point has a type, 0 for Qor code and 16 for Lisk code, so a change of instruction
// set cannot reuse it. One point of the new type must remain, not one of each.
TEST_F(Breakpoints, ReplacingInTheOtherInstructionSetSetsTheAgentPointAgain) {
  ASSERT_EQ(0, set(0x8000, 1, nullptr, 32));
  points.break_notices.clear();
  ASSERT_EQ(0, set(0x8000, 1, nullptr, 16));
  std::vector<AgentBreak> expected = {{0x8000, 16}};
  EXPECT_EQ(expected, points.agent_breaks());
  std::vector<BreakNotice> told = {{0x8000, 0, DbgBreak_Address}, {0x8000, 1, DbgBreak_Address}};
  EXPECT_EQ(told, points.break_notices);
}

// One row: an earlier breakpoint that is accepted, then a replacement at the same address that
// must fail with the given result.
struct FailedReplacementCase {
  const char *what;
  uint32_t address;
  int earlier_set;  // instruction set of the earlier breakpoint
  const char *condition;
  int instruction_set;
  // Makes the agent turn down the next RDI_SetBreak, for the row in which the request itself has
  // nothing wrong with it.
  bool agent_refuses;
  int result;
};

// A replacement that cannot be made leaves the earlier breakpoint as it was:
// its number, its count and its point at the agent.
TEST_F(Breakpoints, AReplacementThatCannotBeMadeKeepsTheEarlierBreakpoint) {
  // The rows fail at different stages: in the condition, in the alignment and at the agent. In the
  // third, 0x8002 suits the earlier Lisk breakpoint but is not a multiple of 4, as Qor code needs.
  const FailedReplacementCase cases[] = {
      {"unbalanced condition", 0x8000, 32, "(1", 32, false, ErrMess_Brackets},
      {"incomplete condition", 0x8000, 32, "1 +", 32, false, ErrMess_ExprIncomplete},
      {"misaligned for Qor code", 0x8002, 16, nullptr, 32, false, ErrMess_BPBadAlignment},
      {"agent refuses the new form", 0x8000, 32, nullptr, 16, true, ErrMess_TooManyBreakPoints},
  };
  for (const FailedReplacementCase &c : cases) {
    SCOPED_TRACE(c.what);
    // The earlier count of 7 differs from the 2 of the replacement, so the status below tells
    // which of the two survived.
    ASSERT_EQ(0, set(c.address, 7, nullptr, c.earlier_set));
    points.break_notices.clear();
    // Armed after the earlier breakpoint is in place, so the refusal meets the replacement. That
    // row goes from 32 to 16, which needs a new point at the agent; with the instruction set
    // unchanged there would be no request to refuse.
    if (c.agent_refuses) points.session.agent.refuse_next(RDIEntry_SetBreak, RDIError_CantSetPoint);
    EXPECT_EQ(c.result, set(c.address, 2, c.condition, c.instruction_set));
    Dbg_BreakStatus out = status(c.address);
    EXPECT_EQ(1, out.number);
    EXPECT_EQ(7, out.initial_count);
    std::vector<AgentBreak> expected = {{c.address, c.earlier_set == 16 ? 16u : 0u}};
    EXPECT_EQ(expected, points.agent_breaks());
    // Clients must not hear that the earlier breakpoint has gone before the replacement is
    // certain, because nothing would later tell them that it is still there.
    EXPECT_TRUE(points.break_notices.empty());
    EXPECT_EQ(0, Dbg_DeleteAllBreakPoints(state));
  }
}

// The agent's RDIError_CantSetPoint reaches the caller as ErrMess_TooManyBreakPoints. The failed
// breakpoint is not listed, and clients are told neither of a set nor of a deletion.
TEST_F(Breakpoints, AnAgentOutOfPointsMakesNoBreakpoint) {
  points.session.agent.refuse_point_at(0x8000, RDIError_CantSetPoint);
  EXPECT_EQ(ErrMess_TooManyBreakPoints, set(0x8000));
  EXPECT_TRUE(points.breakpoints().empty());
  EXPECT_TRUE(points.break_notices.empty());
}

// Both deletes name the same address, yet one notice is expected: the failed one tells the clients
// nothing. The call that takes a bare address gives the same error as the one that takes a
// position.
TEST_F(Breakpoints, DeletingTellsTheClientsAndAMissingOneIsNoSuchBreakpoint) {
  ASSERT_EQ(0, set(0x8000));
  points.break_notices.clear();
  EXPECT_EQ(0, remove(0x8000));
  EXPECT_EQ(ErrMess_NoSuchBreakPoint, remove(0x8000));
  std::vector<BreakNotice> told = {{0x8000, 0, DbgBreak_Address}};
  EXPECT_EQ(told, points.break_notices);
  EXPECT_TRUE(points.agent_breaks().empty());
  EXPECT_EQ(ErrMess_NoSuchBreakPoint, Dbgcpp_RemoveBreakPoint(state, 0x8000));
}

TEST_F(Breakpoints, DeletingAllTellsTheClientsOfEach) {
  ASSERT_EQ(0, set(0x8000));
  ASSERT_EQ(0, set(0x8010));
  points.break_notices.clear();
  EXPECT_EQ(0, Dbg_DeleteAllBreakPoints(state));
  // One notice for each breakpoint, in number order, rather than a single one for the whole list.
  std::vector<BreakNotice> told = {{0x8000, 0, DbgBreak_Address}, {0x8010, 0, DbgBreak_Address}};
  EXPECT_EQ(told, points.break_notices);
  EXPECT_TRUE(points.breakpoints().empty());
  EXPECT_TRUE(points.agent_breaks().empty());
}

// Suspensions are counted. Two of them raise the count to 2, the first reinstatement brings it to
// 1 with the agent still empty, and the second brings it to 0 and sets the point again.
TEST_F(Breakpoints, SuspendingTwiceNeedsTwoReinstatements) {
  ASSERT_EQ(0, set(0x8000));
  Position position = PointsSession::address_position(0x8000);
  EXPECT_EQ(0, Dbg_SuspendBreakPoint(state, &position));
  EXPECT_EQ(0, Dbg_SuspendBreakPoint(state, &position));
  EXPECT_TRUE(points.agent_breaks().empty());
  EXPECT_EQ(0, Dbg_ReinstateBreakPoint(state, &position));
  EXPECT_TRUE(points.agent_breaks().empty());
  EXPECT_EQ(0, Dbg_ReinstateBreakPoint(state, &position));
  std::vector<AgentBreak> expected = {{0x8000, 0}};
  EXPECT_EQ(expected, points.agent_breaks());
  // With the count back at 0 there is no suspension left to undo, so a third reinstatement is an
  // error and not a silent success.
  EXPECT_EQ(ErrMess_Internal, Dbg_ReinstateBreakPoint(state, &position));
  // An address without a breakpoint gets a different error from an unbalanced reinstatement.
  Position missing = PointsSession::address_position(0x9000);
  EXPECT_EQ(ErrMess_NoSuchBreakPoint, Dbg_SuspendBreakPoint(state, &missing));
  EXPECT_EQ(ErrMess_NoSuchBreakPoint, Dbg_ReinstateBreakPoint(state, &missing));
}

TEST_F(Breakpoints, DeletingTheBreakpointStoppedAtMakesTheStateInterrupted) {
  ASSERT_EQ(0, set(0x8000));
  DbgPointInstance *instance = dbg_find_point_at(state, 0x8000);
  ASSERT_NE(nullptr, instance);
  // Puts the state by hand into what a stop at this breakpoint looks like: program state 1, with
  // the task's stop instance naming the point.
  state->program_state = 1;
  state->task->points.stop_instance = instance;
  Position position = PointsSession::address_position(0x8000);
  EXPECT_EQ(1, Dbg_StoppedAtBreakPoint(state, &position));
  EXPECT_EQ(0, remove(0x8000));
  // Program state 1 claims a stop at a breakpoint. Once that breakpoint is deleted the claim no
  // longer holds, so the state has to change along with it.
  EXPECT_EQ(DbgState_Interrupted, state->program_state);
  // The instance went back to the free list: nothing names it any more.
  EXPECT_EQ(nullptr, state->task->points.stop_instance);
}

struct StoppedAtCase {
  const char *what;
  int program_state;
  uint32_t pc;
  int result;
};

// Both parts are needed. At pc 0x8004 the state fits but the address does not; after a step, state
// 3, the pc fits but the state does not. Either way the answer is 0.
TEST_F(Breakpoints, StoppedAtBreakpointNeedsTheBreakpointStateAndThePc) {
  ASSERT_EQ(0, set(0x8000));
  const StoppedAtCase cases[] = {
      {"at it", 1, 0x8000, 1},
      {"elsewhere", 1, 0x8004, 0},
      {"after a step", 3, 0x8000, 0},
  };
  Position position = PointsSession::address_position(0x8000);
  for (const StoppedAtCase &c : cases) {
    SCOPED_TRACE(c.what);
    qor_cache(state)->pc = c.pc;  // as the stop processing reads it
    state->program_state = c.program_state;
    EXPECT_EQ(c.result, Dbg_StoppedAtBreakPoint(state, &position));
  }
  // The pc is still 0x8000 from the last row and the state is 1 again, so the missing breakpoint
  // alone decides this. The answer is a plain 0, not an error code.
  Position missing = PointsSession::address_position(0x9000);
  state->program_state = 1;
  EXPECT_EQ(0, Dbg_StoppedAtBreakPoint(state, &missing));
}

// One row: what the agent offers and answers, then what the two status calls must make of it.
struct StatusCase {
  const char *what;
  // Given to the session at its start. It is 0 in the row without point status and 0x1000 in the
  // rows where the agent is asked.
  uint32_t points_word;
  int info_result;
  uint32_t handle_word_out;
  uint32_t hardware_out;
  int status;
  int hardware;
  int resource;
};

// An answered request gives status 2, or 3 when the agent reports hardware, and then the handle
// word becomes the resource: 5 in the third row. Without hardware the resource is -1. A failed
// request is no error for the caller: it gives the same 1, 0 and -1 as an agent that reports no
// point status.
TEST_F(Breakpoints, StatusIsAskedOfTheAgentWhenItReportsPointStatus) {
  const StatusCase cases[] = {
      {"no point status", 0, 0, 0, 0, 1, 0, -1},
      {"set by other means", 0x1000, 0, 0, 0, 2, 0, -1},
      {"in hardware", 0x1000, 0, 5, 1, 3, 1, 5},
      {"request fails", 0x1000, RDIError_UnimplementedMessage, 0, 0, 1, 0, -1},
  };
  for (const StatusCase &c : cases) {
    SCOPED_TRACE(c.what);
    // Each row needs its own session, because the points word is fixed when the session starts.
    PointsSession fresh;
    fresh.session.agent.answer_info(RDIInfo_PointStatus, c.info_result, {c.handle_word_out}, {c.hardware_out});
    fresh.start(c.points_word);
    ASSERT_NE(nullptr, fresh.state());
    ASSERT_EQ(0, Dbgcpp_SetBreakPoint(fresh.state(), 0x8000, 4, nullptr, 32));
    // No row expects a 7, so an output that the call leaves unwritten shows up as a mismatch.
    int hardware = 7, resource = 7, count = 7;
    EXPECT_EQ(0, Dbgcpp_GetBreakPointStatus(fresh.state(), 0x8000, &hardware, &resource, &count));
    EXPECT_EQ(c.hardware, hardware);
    EXPECT_EQ(c.resource, resource);
    // The count is the 4 given at the set, whatever the agent answers about the point.
    EXPECT_EQ(4, count);
    Position position = PointsSession::address_position(0x8000);
    Dbg_BreakStatus out = {};
    EXPECT_EQ(0, Dbg_BreakPointStatus(fresh.state(), &position, &out));
    EXPECT_EQ(c.status, out.status);
  }
  int hardware = 7, resource = 7, count = 7;
  EXPECT_EQ(ErrMess_NoSuchBreakPoint, Dbgcpp_GetBreakPointStatus(state, 0x9000, &hardware, &resource, &count));
}

// Numbers 1 and 2 go to 0x8008 and 0x8000; deleting 0x8008 frees 1, which 0x8010 takes. The walk
// therefore meets count 4 before count 3, although the breakpoint with count 3 was set earlier.
TEST_F(Breakpoints, EnumerationWalksInNumberOrderUntilAnAnswer) {
  ASSERT_EQ(0, set(0x8008, 2));
  ASSERT_EQ(0, set(0x8000, 3));
  ASSERT_EQ(0, remove(0x8008));
  ASSERT_EQ(0, set(0x8010, 4));
  struct Seen {
    std::vector<std::pair<int, int>> numbers_and_counts;
    int stop_at;
  } seen{{}, 2};
  // The callback is passed as a plain function, so the lambda can capture nothing and reaches its
  // record through the argument pointer. Returning 0 goes on with the walk; another value ends it
  // and becomes the result of the enumeration.
  auto proc = [](DbgProcessorState *, Dbg_BreakStatus *status, void *arg) {
    Seen *s = static_cast<Seen *>(arg);
    s->numbers_and_counts.push_back({status->number, status->initial_count});
    return status->number == s->stop_at ? 42 : 0;
  };
  EXPECT_EQ(42, Dbg_EnumerateBreakPoints(state, proc, &seen));
  std::vector<std::pair<int, int>> expected = {{1, 4}, {2, 3}};
  EXPECT_EQ(expected, seen.numbers_and_counts);
}

// An instruction set that is neither 16 nor 32, here 5, behaves like 0 above: 0x8022 is accepted
// at a halfword address and set as type 0. An explicit 32 at 0x8032 is refused, since that is not
// a multiple of 4.
TEST_F(Breakpoints, TheClientsAddressFormsSetByInstructionSet) {
  EXPECT_EQ(0, Dbgcpp_SetBreakPoint(state, 0x8000, 1, nullptr, 16));
  EXPECT_EQ(0, Dbgcpp_SetBreakPoint(state, 0x8010, 1, nullptr, 32));
  EXPECT_EQ(0, Dbgcpp_SetBreakPoint(state, 0x8022, 1, nullptr, 5));
  EXPECT_EQ(ErrMess_BPBadAlignment, Dbgcpp_SetBreakPoint(state, 0x8032, 1, nullptr, 32));
  std::vector<AgentBreak> expected = {{0x8000, 16}, {0x8010, 0}, {0x8022, 0}};
  EXPECT_EQ(expected, points.agent_breaks());
}

// ---- One breakpoint at several addresses (every place a procedure's code
// starts) ----

TEST_F(Breakpoints, ABreakpointAtSeveralAddressesIsOneBreakpointAtEach) {
  // The three addresses share one number, one count and one suspension state, but each has its own
  // point at the agent.
  const uint32_t places[] = {0x8000, 0x8010, 0x8020};
  ASSERT_EQ(0, Dbgcpp_SetBreakPointAtAddresses(state, places, 3, 2, nullptr, 32));
  // The list shows such a breakpoint once, by the first address given.
  std::vector<std::pair<int, uint32_t>> one = {{1, 0x8000}};
  EXPECT_EQ(one, points.breakpoints());
  std::vector<AgentBreak> at_agent = {{0x8000, 0}, {0x8010, 0}, {0x8020, 0}};
  EXPECT_EQ(at_agent, points.agent_breaks());
  // Each of its addresses names it.
  for (uint32_t address : places) {
    EXPECT_EQ(1, status(address).number) << address;
    EXPECT_EQ(2, status(address).initial_count) << address;
  }
  std::vector<BreakNotice> told = {{0x8000, 1, DbgBreak_Address}};
  EXPECT_EQ(told, points.break_notices);
  // Suspended and reinstated at all of them, by any of them.
  Position middle = PointsSession::address_position(0x8010);
  ASSERT_EQ(0, Dbg_SuspendBreakPoint(state, &middle));
  EXPECT_TRUE(points.agent_breaks().empty());
  ASSERT_EQ(0, Dbg_ReinstateBreakPoint(state, &middle));
  EXPECT_EQ(3u, points.agent_breaks().size());
  // Deleted as one, by any of them.
  points.break_notices.clear();
  EXPECT_EQ(0, Dbgcpp_RemoveBreakPoint(state, 0x8020));
  EXPECT_TRUE(points.breakpoints().empty());
  EXPECT_TRUE(points.agent_breaks().empty());
  // The delete named 0x8020, yet the notice carries 0x8000, the address under which the clients
  // were told of the set.
  told = {{0x8000, 0, DbgBreak_Address}};
  EXPECT_EQ(told, points.break_notices);
  EXPECT_EQ(ErrMess_NoSuchBreakPoint, Dbgcpp_RemoveBreakPoint(state, 0x8010));
}

TEST_F(Breakpoints, ABreakpointAtSeveralAddressesNeedsEachOfThemAcceptable) {
  // 0x8012 is a multiple of 2 but not of 4, so it fits Lisk code and not Qor code. One such
  // address refuses the whole set, and 0x8000 is not set on its own.
  const uint32_t halfword[] = {0x8000, 0x8012};
  EXPECT_EQ(ErrMess_BPBadAlignment, Dbgcpp_SetBreakPointAtAddresses(state, halfword, 2, 1, nullptr, 32));
  // A list of no addresses is refused with the same error, since there would be nothing to set.
  EXPECT_EQ(ErrMess_BPBadAlignment, Dbgcpp_SetBreakPointAtAddresses(state, halfword, 0, 1, nullptr, 32));
  EXPECT_TRUE(points.breakpoints().empty());
  EXPECT_TRUE(points.agent_breaks().empty());
  EXPECT_EQ(0, Dbgcpp_SetBreakPointAtAddresses(state, halfword, 2, 1, nullptr, 16));
  std::vector<AgentBreak> lisk = {{0x8000, 16}, {0x8012, 16}};
  EXPECT_EQ(lisk, points.agent_breaks());
}

TEST_F(Breakpoints, ABreakpointAtOneOfTheAddressesHoldsItWhileItExists) {
  const uint32_t places[] = {0x8000, 0x8010, 0x8020};
  ASSERT_EQ(0, Dbgcpp_SetBreakPointAtAddresses(state, places, 3, 1, nullptr, 32));
  points.break_notices.clear();
  // An address breakpoint at one of them holds that one; the first stays
  // listed and keeps the others.
  ASSERT_EQ(0, set(0x8010, 4));
  EXPECT_EQ(2u, points.breakpoints().size());
  EXPECT_EQ(2, status(0x8010).number);
  EXPECT_EQ(4, status(0x8010).initial_count);
  EXPECT_EQ(1, status(0x8020).number);
  // One notice, for the new breakpoint. The first has lost 0x8010 but still exists, so clients are
  // not told that it has gone.
  std::vector<BreakNotice> told = {{0x8010, 1, DbgBreak_Address}};
  EXPECT_EQ(told, points.break_notices);
  // One at its first address does not replace it either.
  ASSERT_EQ(0, set(0x8000, 5));
  // Number 3 shows that a new breakpoint was made. Had the set replaced number 1, 0x8020 would
  // have lost its breakpoint as well.
  EXPECT_EQ(3, status(0x8000).number);
  EXPECT_EQ(1, status(0x8020).number);
  std::vector<AgentBreak> three = {{0x8000, 0}, {0x8010, 0}, {0x8020, 0}};
  EXPECT_EQ(three, points.agent_breaks());
  // Cleared, each gives its address back: the first breakpoint holds all
  // three again, set at the target all along.
  ASSERT_EQ(0, remove(0x8010));
  ASSERT_EQ(0, remove(0x8000));
  for (uint32_t address : places) {
    EXPECT_EQ(1, status(address).number) << address;
    EXPECT_EQ(1, status(address).initial_count) << address;
  }
  EXPECT_EQ(three, points.agent_breaks());
  // Deleted by its addresses, it goes from all of them.
  ASSERT_EQ(0, Dbgcpp_RemoveBreakPointAtAddresses(state, places, 3));
  EXPECT_TRUE(points.breakpoints().empty());
  EXPECT_TRUE(points.agent_breaks().empty());
  // The breakpoint was found by its whole address list, and with it gone the same list names
  // nothing.
  EXPECT_EQ(ErrMess_NoSuchBreakPoint, Dbgcpp_RemoveBreakPointAtAddresses(state, places, 3));
}

TEST_F(Breakpoints, ABreakpointAtSeveralAddressesIsDeletedByThemWhileAnotherHoldsItsFirst) {
  const uint32_t places[] = {0x8000, 0x8010};
  ASSERT_EQ(0, Dbgcpp_SetBreakPointAtAddresses(state, places, 2, 1, nullptr, 32));
  // From here 0x8000 names breakpoint 2, while breakpoint 1 is left holding 0x8010.
  ASSERT_EQ(0, set(0x8000, 3));
  points.break_notices.clear();
  // The address names the breakpoint that holds it; the addresses together
  // name the one set at all of them.
  ASSERT_EQ(0, Dbgcpp_RemoveBreakPointAtAddresses(state, places, 2));
  std::vector<std::pair<int, uint32_t>> left = {{2, 0x8000}};
  EXPECT_EQ(left, points.breakpoints());
  EXPECT_EQ(3, status(0x8000).initial_count);
  std::vector<AgentBreak> at_agent = {{0x8000, 0}};
  EXPECT_EQ(at_agent, points.agent_breaks());
  // The notice carries 0x8010, not 0x8000, because the first address now belongs to the breakpoint
  // that stays.
  std::vector<BreakNotice> told = {{0x8010, 0, DbgBreak_Address}};
  EXPECT_EQ(told, points.break_notices);
}

TEST_F(Breakpoints, BreakpointsAtSeveralAddressesShareWhereTheyOverlap) {
  const uint32_t first[] = {0x8000, 0x8010};
  // The two lists overlap at 0x8010 but begin at different addresses, so the second set is a new
  // breakpoint and not a replacement of the first.
  const uint32_t second[] = {0x8020, 0x8010};
  ASSERT_EQ(0, Dbgcpp_SetBreakPointAtAddresses(state, first, 2, 1, nullptr, 32));
  ASSERT_EQ(0, Dbgcpp_SetBreakPointAtAddresses(state, second, 2, 2, nullptr, 32));
  EXPECT_EQ(1, status(0x8000).number);
  EXPECT_EQ(2, status(0x8010).number);
  EXPECT_EQ(2, status(0x8020).number);
  // The second goes: the first holds 0x8010 again.
  ASSERT_EQ(0, Dbgcpp_RemoveBreakPointAtAddresses(state, second, 2));
  EXPECT_EQ(1, status(0x8010).number);
  std::vector<AgentBreak> at_agent = {{0x8000, 0}, {0x8010, 0}};
  EXPECT_EQ(at_agent, points.agent_breaks());
  // Set again from the same first address, it replaces itself.
  const uint32_t again[] = {0x8000, 0x8030};
  ASSERT_EQ(0, Dbgcpp_SetBreakPointAtAddresses(state, again, 2, 4, nullptr, 32));
  // Number 1 is kept and 0x8030 comes in. 0x8010 is not in the new list, so nothing is left there,
  // neither a breakpoint nor a point at the agent.
  std::vector<std::pair<int, uint32_t>> one = {{1, 0x8000}};
  EXPECT_EQ(one, points.breakpoints());
  EXPECT_EQ(4, status(0x8030).initial_count);
  Position dropped = PointsSession::address_position(0x8010);
  EXPECT_EQ(ErrMess_NoSuchBreakPoint, Dbg_BreakPointStatus(state, &dropped, nullptr));
  at_agent = {{0x8000, 0}, {0x8030, 0}};
  EXPECT_EQ(at_agent, points.agent_breaks());
}

TEST_F(Breakpoints, ABreakpointThatHeldAnAddressAloneGoesWhenOneAtSeveralTakesIt) {
  // Breakpoint 1 has this one address. When the new breakpoint takes it, nothing remains for 1 to
  // hold and it goes, unlike a breakpoint with other addresses left, which stays listed.
  ASSERT_EQ(0, set(0x8040));
  const uint32_t over[] = {0x8050, 0x8040};
  ASSERT_EQ(0, Dbgcpp_SetBreakPointAtAddresses(state, over, 2, 1, nullptr, 32));
  // The new one is numbered before the one it takes the address from goes.
  std::vector<std::pair<int, uint32_t>> expected = {{2, 0x8050}};
  EXPECT_EQ(expected, points.breakpoints());
  EXPECT_EQ(2, status(0x8040).number);
}

// What the target can refuse is asked for first: a set that fails leaves
// every breakpoint, its count, its addresses and its state at the target as
// they were.
TEST_F(Breakpoints, ASetThatFailsLeavesEveryBreakpointAsItWas) {
  ASSERT_EQ(0, set(0x8010, 3));
  const uint32_t held[] = {0x8040, 0x8044};
  ASSERT_EQ(0, Dbgcpp_SetBreakPointAtAddresses(state, held, 2, 2, nullptr, 32));
  points.agent().refuse_point_at(0x8020, RDIError_CantSetPoint);
  points.break_notices.clear();
  // The refused address comes last, behind a free one, one held by breakpoint 1 and the second
  // address of breakpoint 2. A set that took addresses over as it went would have disturbed all of
  // these before it met the refusal.
  const uint32_t wanted[] = {0x8000, 0x8010, 0x8044, 0x8020};
  EXPECT_EQ(ErrMess_TooManyBreakPoints, Dbgcpp_SetBreakPointAtAddresses(state, wanted, 4, 1, nullptr, 32));
  std::vector<std::pair<int, uint32_t>> listed = {{1, 0x8010}, {2, 0x8040}};
  EXPECT_EQ(listed, points.breakpoints());
  EXPECT_EQ(3, status(0x8010).initial_count);
  EXPECT_EQ(2, status(0x8044).number);
  // 0x8000 was acceptable to the agent but must not be left set there, as no breakpoint would own
  // it.
  std::vector<AgentBreak> at_agent = {{0x8010, 0}, {0x8040, 0}, {0x8044, 0}};
  EXPECT_EQ(at_agent, points.agent_breaks());
  EXPECT_TRUE(points.break_notices.empty());
}

TEST_F(Breakpoints, ASetThatFailsLeavesASuspendedBreakpointSuspended) {
  const uint32_t held[] = {0x8040, 0x8044};
  ASSERT_EQ(0, Dbgcpp_SetBreakPointAtAddresses(state, held, 2, 2, nullptr, 32));
  Position first = PointsSession::address_position(0x8040);
  ASSERT_EQ(0, Dbg_SuspendBreakPoint(state, &first));
  // Taking 0x8040 over would set it at the target again: refused there.
  points.agent().refuse_point_at(0x8040, RDIError_CantSetPoint);
  const uint32_t wanted[] = {0x8000, 0x8040};
  EXPECT_EQ(ErrMess_TooManyBreakPoints, Dbgcpp_SetBreakPointAtAddresses(state, wanted, 2, 1, nullptr, 32));
  // A set at the single address meets the same refusal and must be just as harmless to the
  // suspended breakpoint.
  EXPECT_EQ(ErrMess_TooManyBreakPoints, set(0x8040));
  std::vector<std::pair<int, uint32_t>> listed = {{1, 0x8040}};
  EXPECT_EQ(listed, points.breakpoints());
  EXPECT_TRUE(points.agent_breaks().empty());
  // Still suspended once at both addresses.
  for (uint32_t address : held) {
    DbgPointInstance *instance = dbg_find_point_at(state, address);
    ASSERT_NE(nullptr, instance) << address;
    // A count of 0 would mean that the failed sets had reinstated the point, and 2 that they had
    // suspended it once more. Either would upset the next reinstatement.
    EXPECT_EQ(1, instance->lift_count) << address;
    EXPECT_EQ(1, status(address).number) << address;
  }
}

TEST_F(Breakpoints, ATemporaryBreakGivesWayToABreakpointAndTakesTheAddressBack) {
  DbgTempBreak *temp = nullptr;
  ASSERT_EQ(0, Dbgcpp_SetTempBreak(state, 0x8000, DbgTempBreak_Qor, &temp));
  ASSERT_NE(nullptr, temp);
  EXPECT_EQ(1, Dbgcpp_IsValidTempBreak(state, temp));
  // The lookup by address also finds the break from 0x8001, one byte past where it was set.
  EXPECT_EQ(temp, dbgcpp_find_temp_break(state, 0x8001));
  EXPECT_EQ(1, dbgcpp_temp_break_set_with_handle(state, temp->handle));

  ASSERT_EQ(0, set(0x8000));
  // The temporary break still exists and its pointer can still be used, but it has no point of its
  // own while the breakpoint holds the address. That is why it is not valid and has no handle.
  EXPECT_EQ(0, Dbgcpp_IsValidTempBreak(state, temp));
  EXPECT_EQ(RDI_NoPointHandle, temp->handle);
  std::vector<AgentBreak> one = {{0x8000, 0}};
  EXPECT_EQ(one, points.agent_breaks());

  ASSERT_EQ(0, remove(0x8000));
  EXPECT_EQ(1, Dbgcpp_IsValidTempBreak(state, temp));
  // There is one point at the address throughout: first for the temporary break, then for the
  // breakpoint, and now for the temporary break again.
  EXPECT_EQ(one, points.agent_breaks());
  EXPECT_EQ(0, Dbgcpp_ClearTempBreak(state, temp));
  EXPECT_TRUE(points.agent_breaks().empty());
  EXPECT_EQ(nullptr, dbgcpp_find_temp_break(state, 0x8000));
}

TEST_F(Breakpoints, ATemporaryBreakAtABreakpointSetsNothingUntilTheBreakpointGoes) {
  ASSERT_EQ(0, set(0x8000));
  points.session.agent.log().clear();
  DbgTempBreak *temp = nullptr;
  ASSERT_EQ(0, Dbgcpp_SetTempBreak(state, 0x8000, DbgTempBreak_Lisk, &temp));
  // The call above succeeded, yet nothing was set for this break. A result of 0 therefore does not
  // mean that the break is valid; that has to be asked separately.
  EXPECT_EQ(0, Dbgcpp_IsValidTempBreak(state, temp));
  EXPECT_EQ(0u, calls("RDI_SetBreak"));
  ASSERT_EQ(0, remove(0x8000));
  EXPECT_EQ(1, Dbgcpp_IsValidTempBreak(state, temp));
  // Set again in the form of the breakpoint's instance (Qor code).
  std::vector<AgentBreak> qor_form = {{0x8000, 0}};
  EXPECT_EQ(qor_form, points.agent_breaks());
  EXPECT_EQ(0, Dbgcpp_ClearTempBreak(state, temp));
}

TEST_F(Breakpoints, ATemporaryBreakThatCannotBeSetLeavesNothingBehind) {
  points.session.agent.refuse_next(RDIEntry_SetBreak, RDIError_NoMorePoints);
  // A pointer that is not null and is not used as a break, so the check below proves that a failed
  // call writes null to it.
  DbgTempBreak *temp = reinterpret_cast<DbgTempBreak *>(this);
  EXPECT_EQ(ErrMess_TooManyBreakPoints, Dbgcpp_SetTempBreak(state, 0x8000, DbgTempBreak_Qor, &temp));
  EXPECT_EQ(nullptr, temp);
  EXPECT_EQ(nullptr, dbgcpp_find_temp_break(state, 0x8000));
  // A breakpoint set and deleted there later sets no temporary break.
  ASSERT_EQ(0, set(0x8000));
  ASSERT_EQ(0, remove(0x8000));
  EXPECT_TRUE(points.agent_breaks().empty());
}

TEST_F(Breakpoints, ABreakpointThatCannotBeSetLeavesTheTemporaryBreakSet) {
  DbgTempBreak *temp = nullptr;
  ASSERT_EQ(0, Dbgcpp_SetTempBreak(state, 0x8000, DbgTempBreak_Qor, &temp));
  // The refusal meets the breakpoint's own request, after the temporary break is in place. That
  // break must come out of the failure valid and with its point at the agent, or whoever set it
  // would wait for a stop that cannot come.
  points.session.agent.refuse_next(RDIEntry_SetBreak, RDIError_CantSetPoint);
  EXPECT_EQ(ErrMess_TooManyBreakPoints, set(0x8000));
  EXPECT_EQ(1, Dbgcpp_IsValidTempBreak(state, temp));
  std::vector<AgentBreak> expected = {{0x8000, 0}};
  EXPECT_EQ(expected, points.agent_breaks());
  EXPECT_EQ(0, Dbgcpp_ClearTempBreak(state, temp));
}

}  // namespace
