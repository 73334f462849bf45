// Setting and clearing breakpoints and watchpoints through the processor
// vector's entries: records, handles, the point count, the window set for the
// current instruction, the breakpoint test of a loop pass and the log lines.
#include <gtest/gtest.h>

#include "bare_state.h"
#include "point_lists.h"
#include "points.h"
#include "processor_state.h"
#include "run_control.h"
#include "test_support.h"

namespace {

using skivtest::BareState;

// Every test starts with the state running at pc 0x2000 and no points listed, so counts and window
// bounds follow from the test's own calls.
class PointEntries : public ::testing::Test {
 protected:
  PointEntries() {
    state_->RunState = SkivRun_Running;
    // The window tests depend on this pc: 0x2800 lies above it and becomes the upper bound, while
    // a point below 0x1000 gives the lower one.
    Skiv_WritePC(state_.get(), 0x2000);
  }
  // The body runs before state_ is destroyed, so records a test leaves listed are freed while the
  // list head still exists.
  ~PointEntries() override { Skiv_FreePoints(state_.get()); }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
  // call the test goes on with whatever the handle then holds.
  RDI_PointHandle set_break(uint32_t address, unsigned type, uint32_t bound = 0) {
    RDI_PointHandle handle = RDI_NoPointHandle;
    EXPECT_EQ(Corvel_SetBreak(state_.get(), address, type, bound, nullptr, &handle), 0);
    return handle;
  }
  // Walks the list itself instead of reading PointCount, so a test can show that the two agree.
  uint32_t breakpoints() const {
    uint32_t count = 0;
    for (const SkivBreakpoint *p = state_->BreakList; p; p = p->next) ++count;
    return count;
  }

  BareState state_;
};

TEST_F(PointEntries, SetBreakListsTheRecordAndCountsIt) {
  // 0x15 is binary 1 0101: bit 3 is already clear, so the type is stored unchanged, bit 4
  // included.
  const RDI_PointHandle handle = set_break(0x3000, 0x15, 0x40);
  SkivBreakpoint *point = Skiv_FindBreakpoint(state_.get(), handle);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->address, 0x3000u);
  EXPECT_EQ(point->type, 0x15u) << "bit 3 of the type is cleared";
  EXPECT_EQ(point->bound, 0x40u);
  EXPECT_EQ(point->kind, 0u);
  EXPECT_EQ(state_->PointCount, 1u);
  // The first point raises the check level; clearing the last one lowers it again, as the
  // replacement test below shows.
  EXPECT_EQ(state_->CheckLevel, uint32_t(SkivCheck_Points));
}

TEST_F(PointEntries, TypeWithBit3ClearedIsStored) {
  // 0x0D is binary 1101, and without bit 3 it is 0101, which is 5.
  const RDI_PointHandle handle = set_break(0x3000, 0x0D);
  EXPECT_EQ(Skiv_FindBreakpoint(state_.get(), handle)->type, 0x05u);
}

// A replacement removes the old record, so the old handle is refused while the count stays at 1.
// The refused clear must not disturb the new record, which the next clear still finds.
TEST_F(PointEntries, SettingTheSamePointAgainReplacesItWithANewHandle) {
  const RDI_PointHandle first = set_break(0x3000, 0);
  const RDI_PointHandle second = set_break(0x3000, 0);
  EXPECT_NE(second, first);
  EXPECT_EQ(breakpoints(), 1u);
  EXPECT_EQ(state_->PointCount, 1u);
  EXPECT_EQ(Corvel_ClearBreak(state_.get(), first), RDIError_NoSuchPoint);
  EXPECT_EQ(Corvel_ClearBreak(state_.get(), second), 0);
  EXPECT_EQ(breakpoints(), 0u);
  EXPECT_EQ(state_->PointCount, 0u);
  EXPECT_EQ(state_->CheckLevel, uint32_t(SkivCheck_None));
}

TEST_F(PointEntries, SameAddressWithAnotherTypeIsASecondPoint) {
  set_break(0x3000, 0);
  set_break(0x3000, 2);
  // Types 0 and 8 are one type once bit 3 is cleared.
  set_break(0x3000, 8);
  EXPECT_EQ(breakpoints(), 2u);
  EXPECT_EQ(state_->PointCount, 2u);
}

TEST_F(PointEntries, ClearingAnUnknownHandleAnswers145) {
  EXPECT_EQ(Corvel_ClearBreak(state_.get(), 0x12345678u), RDIError_NoSuchPoint);
  EXPECT_EQ(Corvel_ClearWatch(state_.get(), 0x12345678u), RDIError_NoSuchPoint);
}

// A null state is reported before anything else matters. With a state but no place for the handle
// the call is refused as a bad value, and it must leave no record that nobody could clear.
TEST_F(PointEntries, WithoutStateOrHandlePointer) {
  RDI_PointHandle handle = 0;
  EXPECT_EQ(Corvel_SetBreak(nullptr, 0, 0, 0, nullptr, &handle), RDIError_NotInitialised);
  EXPECT_EQ(Corvel_ClearBreak(nullptr, handle), RDIError_NotInitialised);
  EXPECT_EQ(Corvel_SetWatch(nullptr, 0, 0, 4, 0, nullptr, &handle), RDIError_NotInitialised);
  EXPECT_EQ(Corvel_ClearWatch(nullptr, handle), RDIError_NotInitialised);
  EXPECT_EQ(Corvel_SetBreak(state_.get(), 0, 0, 0, nullptr, nullptr), RDIError_BadValue);
  EXPECT_EQ(breakpoints(), 0u);
}

TEST_F(PointEntries, SetBreakComputesTheWindowForTheCurrentInstruction) {
  // The pc is 0x2000; a point below 0x1000 is met only at addresses below it.
  set_break(0x1000, 3);
  // Type 3 at 0x1000 matches up to 0x0FFF, so that is the nearest address below the pc that needs
  // a test. No point lies above, so the upper bound stays at the top of memory.
  EXPECT_EQ(state_->BreakGapLow, 0x0FFFu);
  EXPECT_EQ(state_->BreakGapHigh, 0xFFFFFFFFu);
  // The exact point above the pc narrows only the upper side; the lower bound from the first point
  // must survive.
  set_break(0x2800, 0);
  EXPECT_EQ(state_->BreakGapLow, 0x0FFFu);
  EXPECT_EQ(state_->BreakGapHigh, 0x2800u);
}

// A window left narrower than needed costs only extra walks of the list: a pass outside it tests
// the points, and a miss computes the window afresh.
TEST_F(PointEntries, ClearBreakLeavesTheWindow) {
  const RDI_PointHandle handle = set_break(0x2800, 0);
  ASSERT_EQ(state_->BreakGapHigh, 0x2800u);
  ASSERT_EQ(Corvel_ClearBreak(state_.get(), handle), 0);
  EXPECT_EQ(state_->BreakGapHigh, 0x2800u);
}

// Both points match 0x2000, one exactly and one as "at or above 0x1000", so the recorded handle
// shows which was looked at first.
TEST_F(PointEntries, MatchFindsTheNewestFirstAndRecordsIt) {
  set_break(0x2000, 0);
  const RDI_PointHandle newer = set_break(0x1000, 2);
  // Logging is switched on only after the points are set, so the host text holds the match line
  // alone.
  state_->RdiLogFlags = 1;
  EXPECT_EQ(Skiv_MatchBreakpoint(state_.get(), 0x2000), RDIError_BreakpointReached);
  EXPECT_EQ(state_->LastPointHit, newer);
  EXPECT_EQ(state_.host().text(), "Breakpoint reached at 00002000\n");
}

TEST_F(PointEntries, NoMatchRecomputesTheWindowForTheAddress) {
  set_break(0x3000, 0);
  state_->LastPointHit = RDI_NoPointHandle;
  // The address passed, 0x1000, differs from the pc of 0x2000; the new window is built around the
  // address. Nothing lies below it, giving 0, and the point above gives 0x3000.
  EXPECT_EQ(Skiv_MatchBreakpoint(state_.get(), 0x1000), 0);
  EXPECT_EQ(state_->LastPointHit, RDI_NoPointHandle);
  EXPECT_EQ(state_->BreakGapLow, 0u);
  EXPECT_EQ(state_->BreakGapHigh, 0x3000u);
}

// One pass of the run loop: a window planted by hand, the address tested and the reason expected,
// where 0 lets the loop go on.
struct PassCase {
  const char *name;
  uint32_t low, high;  // the window the pass finds
  uint32_t pc;
  int reason;
};

// One breakpoint at 0x3000: the pass tests it only outside the window.
const PassCase kPassCases[] = {
    {"InsideTheWindow", 0x1000, 0x4000, 0x3000, 0},
    {"AtTheHighBound", 0x1000, 0x3000, 0x3000, RDIError_BreakpointReached},
    {"AtTheLowBound", 0x3000, 0x4000, 0x3000, RDIError_BreakpointReached},
    {"ClearedBoundsAtARunStart", 0, 0, 0x3000, RDIError_BreakpointReached},
    {"OutsideButNoMatch", 0, 0, 0x2FFC, 0},
};

class PointPass : public PointEntries, public ::testing::WithParamInterface<PassCase> {};

// The first case has a matching point at the pc and still expects 0, which proves that the list is
// not consulted inside the window. An address equal to either bound counts as outside.
TEST_P(PointPass, BreakpointsAreTestedOutsideTheWindow) {
  const PassCase &c = GetParam();
  const RDI_PointHandle handle = set_break(0x3000, 0);
  // The bounds are planted after the point is set, because setting a point computes its own window
  // and would overwrite them.
  state_->BreakGapLow = c.low;
  state_->BreakGapHigh = c.high;
  state_->LastPointHit = RDI_NoPointHandle;
  EXPECT_EQ(Skiv_CheckPoints(state_.get(), c.pc), c.reason);
  EXPECT_EQ(state_->LastPointHit, c.reason ? handle : RDI_NoPointHandle);
}

// The case names become test names, which gtest requires to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PointPass, ::testing::ValuesIn(kPassCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(PointEntries, BreakpointOfAnotherKindDoesNotStop) {
  set_break(0x3000, 0);
  // Setting the point left 0x3000 as the upper bound, so the pass does reach the list; the kind
  // alone keeps it from stopping.
  state_->BreakList->kind = 1;
  state_->LastPointHit = RDI_NoPointHandle;
  EXPECT_EQ(Skiv_CheckPoints(state_.get(), 0x3000), 0);
  EXPECT_EQ(state_->LastPointHit, RDI_NoPointHandle);
}

TEST_F(PointEntries, RecountKeepsTheBreakpointsAndDropsAWatchHit) {
  set_break(0x3000, 0);
  set_break(0x4000, 0);
  // This record is on the stack and never linked into a list, so the recount must not include it;
  // it serves only as the target of the pending hit.
  SkivWatchpoint watch = {nullptr, 0x100, 0, 4, 0, 0};
  state_->PendingWatchHit.point = &watch;
  // A deliberately wrong count: the result of 2 can come only from counting the listed records
  // again.
  state_->PointCount = 7;
  Skiv_RecountPoints(state_.get());
  EXPECT_EQ(state_->PointCount, 2u);
  EXPECT_EQ(state_->PendingWatchHit.point, nullptr);
  EXPECT_EQ(state_->CheckLevel, uint32_t(SkivCheck_Points));
}

TEST_F(PointEntries, LogLinesOfTheBreakEntries) {
  state_->RdiLogFlags = 1;
  const RDI_PointHandle handle = set_break(0x3000, 5, 0x10);
  ASSERT_EQ(Corvel_ClearBreak(state_.get(), handle), 0);
  char expected[200];
  // The handle is shown whole, in eight hex digits or more.
  snprintf(expected, sizeof expected,
           "Corvel_SetBreak: address=00003000 type=5 bound=00000010\n returns %.8llx\n"
           "Corvel_ClearBreak: handle=%.8llx\n",
           (unsigned long long)handle, (unsigned long long)handle);
  EXPECT_EQ(state_.host().text(), expected);
}

// ---- through the processor vector of the simulator DLL ----

TEST(PointVector, BreakpointsThroughTheProcessorVector) {
  // Declared before the simulator and therefore destroyed after it, so the configuration outlives
  // the agent opened from it.
  skivtest::WorkingSetup setup(skivtest::processor_file("Corvel-A"));
  skivtest::Simulator simulator;
  ASSERT_EQ(simulator.open_agent(setup.config.tree()), 0);
  const RDI_ProcVec *vector = simulator.processor_vector();
  RDI_ModuleHandle module = simulator.processor_handle();
  RDI_PointHandle handle = RDI_NoPointHandle;
  ASSERT_EQ(vector->set_break(module, 0x8000, 0, 0, nullptr, &handle), 0);
  // The status request takes the whole handle word and answers every bit set
  // in it (no hardware resource).
  RDI_PointHandle asked = handle;
  uint32_t flag = 0;
  EXPECT_EQ(simulator.info(RDIInfo_PointStatus, &asked, &flag), 0);
  // A handle word may be four or eight bytes wide, so the expected value with all bits set depends
  // on its size.
  EXPECT_EQ(asked, sizeof asked == 4 ? RDI_PointHandle(0xFFFFFFFFu) : RDI_PointHandle(~uint64_t(0)));
  EXPECT_EQ(flag, 1u);
  asked = handle;
  // Breakpoint and watchpoint handles are looked up separately: a live breakpoint handle is
  // unknown to the watchpoint request.
  EXPECT_EQ(simulator.info(RDIInfo_WatchStatus, &asked, &flag), RDIError_NoSuchPoint);
  EXPECT_EQ(vector->clear_break(module, handle), 0);
  // The request overwrites the word it is given, so it is loaded with the handle again before each
  // query.
  asked = handle;
  EXPECT_EQ(simulator.info(RDIInfo_PointStatus, &asked, &flag), RDIError_NoSuchPoint);
  EXPECT_EQ(vector->clear_break(module, handle), RDIError_NoSuchPoint);
}

}  // namespace
