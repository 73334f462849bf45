// Run control of the core: the check level, the stop operation, the timed
// events with their queue order, the yield point every 512 instructions and
// the stop request that may come from another thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "bare_state.h"
#include "processor.h"
#include "rdi_info.h"
#include "sordi_target.h"

namespace run_control_test {
namespace {

using skivtest::BareState;

// One situation for the check level: arrange changes a running state with nothing masked, and
// expected is the level that Skiv_UpdateCheckLevel must then choose. The lambdas capture nothing,
// which lets them convert to the plain function pointer.
struct LevelCase {
  const char *name;
  void (*arrange)(SkivState *);
  uint32_t expected;
};

// The rows climb from level 0 to level 7. Rows that expect 0 although something is set show a
// condition that cancels the rule, such as a masked interrupt line.
const LevelCase kLevelCases[] = {
    {"NothingPending", [](SkivState *) {}, 0},
    {"EventQueued", [](SkivState *s) { s->EventQueue = reinterpret_cast<SkivEvent *>(s); }, 1},
    {"MemoryModelCheck", [](SkivState *s) { s->MemoryCheckWord = 1; }, 2},
    {"PointsSet", [](SkivState *s) { s->PointCount = 1; }, 3},
    {"Stepping", [](SkivState *s) { s->RunState = SkivRun_Step; }, 4},
    {"Stopped", [](SkivState *s) { s->RunState = SkivRun_Stopped; }, 4},
    {"BytecodeState", [](SkivState *s) { s->BytecodeState = 1; }, 5},
    {"BytecodeWithExtension",
     [](SkivState *s) {
       // The extension handles the bytecode state by itself, so the level falls back to 0. The
       // next row adds the Lisk state, and the level is 5 again in spite of the extension.
       s->BytecodeState = 1;
       s->BrisaExtensionEnabled = 1;
     },
     0},
    {"BytecodeInLiskWithExtension",
     [](SkivState *s) {
       s->BytecodeState = 1;
       s->LiskState = 1;
       s->BrisaExtensionEnabled = 1;
     },
     5},
    {"IrqUnmasked", [](SkivState *s) { s->IRQLine = 1; }, 6},
    {"IrqMasked",
     [](SkivState *s) {
       s->IRQLine = 1;
       s->InterruptMask = SkivMask_I;
     },
     0},
    {"FiqUnmasked",
     [](SkivState *s) {
       s->FIQLine = 1;
       s->InterruptMask = SkivMask_I;
     },
     6},
    {"AbortMasked",
     [](SkivState *s) {
       s->AbortLine = 1;
       s->InterruptMask = SkivMask_A;
     },
     0},
    {"ResetLineIgnoresMasks",
     [](SkivState *s) {
       // With all three mask bits set the reset line still gives 6, unlike the IRQ and abort lines
       // above.
       s->ResetLine = 1;
       s->InterruptMask = 7;
     },
     6},
    {"DebuggerCallAboveAll",
     [](SkivState *s) {
       // The hook needs to be non-null here, and the state's own address serves for that. The IRQ
       // line is raised as well, to show that 7 wins over 6.
       s->DebuggerCallHook = reinterpret_cast<CoreHookRecord *>(s);
       s->IRQLine = 1;
     },
     7},
};

class CheckLevel : public ::testing::TestWithParam<LevelCase> {};

// The mask is cleared and the state set to running first, because a set mask would hide the
// interrupt rows and a stopped or stepping state gives level 4 by itself.
TEST_P(CheckLevel, FirstRuleThatHolds) {
  BareState state;
  state->InterruptMask = 0;
  state->RunState = SkivRun_Running;
  GetParam().arrange(state.get());
  Skiv_UpdateCheckLevel(state.get());
  EXPECT_EQ(state->CheckLevel, GetParam().expected);
  // Some rows stored the state's own address in these two fields. They are cleared before the
  // state goes out of scope, so that nothing takes that address for a real event or hook record.
  state->EventQueue = nullptr;
  state->DebuggerCallHook = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckLevel, ::testing::ValuesIn(kLevelCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The level is already 4 without a call to Skiv_UpdateCheckLevel here, so Skiv_StopRun must bring
// it up to date itself.
TEST(RunControl, StopRunSetsReasonAndStopsTheLoop) {
  BareState state;
  state->RunState = SkivRun_Running;
  Skiv_StopRun(state.get(), 143);
  EXPECT_EQ(state->StopReason, 143u);
  EXPECT_EQ(state->RunState, uint32_t(SkivRun_Stopped));
  EXPECT_EQ(state->CheckLevel, 4u);
}

// ---- timed events ----

std::vector<int> ran;

// The events' argument is a small tag number carried in the pointer word, all
// the word holds; taking it back as an int loses nothing.
void record_run(void *argument) { ran.push_back(int(reinterpret_cast<intptr_t>(argument))); }

// The initialisers are positional: next, function, argument, then due time and period, each as low
// word and high word. A period of 0 makes a one-shot event.
SkivEvent event_at(int tag, uint64_t due, uint64_t period = 0) {
  return SkivEvent{nullptr,
                   record_run,
                   reinterpret_cast<void *>(intptr_t(tag)),
                   uint32_t(due),
                   uint32_t(due >> 32),
                   uint32_t(period),
                   uint32_t(period >> 32)};
}

class EventQueue : public ::testing::Test {
 protected:
  // The list of tags is shared by the whole file, so it is emptied for each test. The state must
  // be running, because a stopped one would give check level 4 and hide the event level 1.
  void SetUp() override {
    ran.clear();
    state->RunState = SkivRun_Running;
  }
  // The record is a local that dies on return. Scheduling queues a copy and writes that copy's
  // handle into the record's next field, which is what the caller gets.
  void *schedule(int tag, uint64_t due, uint64_t period = 0) {
    SkivEvent record = event_at(tag, due, period);
    EXPECT_EQ(Skiv_ScheduleEvent(state.get(), &record), 0);
    return record.next;
  }
  // Moves the clock to the cycle and runs what is due by then. The result is the due time of the
  // next queued event, or all ones when the queue is empty.
  uint64_t run_at(uint64_t cycle) {
    Skiv_SetCoreCycles(state.get(), cycle);
    return Skiv_RunDueEvents(state.get());
  }
  BareState state;
};

TEST_F(EventQueue, HandleIsTheQueuedCopy) {
  void *handle = schedule(1, 10);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(static_cast<void *>(state->EventQueue), handle);
  EXPECT_EQ(state->NextEventDue, 10u);
  EXPECT_EQ(state->CheckLevel, 1u);
}

// An event goes in ahead of those with the same due time. Tags 1 and 2 at 20 are queued as 2, 1,
// and tag 3 at 10 goes to the front, which gives 3, 2, 1.
TEST_F(EventQueue, EqualDueTimesRunNewestFirst) {
  schedule(1, 20);
  schedule(2, 20);
  schedule(3, 10);
  EXPECT_EQ(run_at(20), ~0ull);
  EXPECT_EQ(ran, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(state->CheckLevel, 0u) << "the empty queue lowers the check level";
}

TEST_F(EventQueue, OnlyDueEventsRunAndTheNextDueTimeIsReported) {
  schedule(1, 10);
  schedule(2, 30);
  EXPECT_EQ(run_at(9), 10u);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(run_at(15), 30u);
  EXPECT_EQ(ran, (std::vector<int>{1}));
  EXPECT_EQ(state->NextEventDue, 30u);
}

// At 100 tag 1 runs and is queued again for 110, ahead of tag 2, which was already waiting for
// 110. At 110 it therefore runs first and moves to 120, then tag 2 runs, and at 120 tag 1 runs
// alone.
TEST_F(EventQueue, PeriodicEventComesBackBeforeOthersDueWithIt) {
  schedule(1, 100, 10);
  schedule(2, 110);
  EXPECT_EQ(run_at(100), 110u);
  EXPECT_EQ(run_at(110), 120u);
  EXPECT_EQ(run_at(120), 130u);
  EXPECT_EQ(ran, (std::vector<int>{1, 1, 2, 1}));
}

// Descheduling a handle that is not in the queue answers 160, whether the event was removed
// earlier or was a one-shot that has run.
TEST_F(EventQueue, DescheduleRemovesQueuedEventsOnly) {
  void *kept = schedule(1, 10);
  void *removed = schedule(2, 20);
  EXPECT_EQ(Core_Descheduler(state.get(), removed), 0);
  EXPECT_EQ(Core_Descheduler(state.get(), removed), 160);
  run_at(30);
  EXPECT_EQ(ran, (std::vector<int>{1}));
  EXPECT_EQ(Core_Descheduler(state.get(), kept), 160) << "a one-shot event that ran is gone";
  EXPECT_EQ(state->NextEventDue, ~0ull);
}

// With a clock ratio of 3, due time 5 becomes 15 and period 4 becomes 12. The second event has the
// top bit of its period set, so its period stays as it is while its due time 2 still becomes 6,
// which puts it at the head of the queue.
TEST_F(EventQueue, ScaledTimesAreMemoryBusCycles) {
  state->Buses.ExternalBus.clock_ratio = 3;
  SkivEvent record = event_at(1, 5, 4);
  EXPECT_EQ(Skiv_ScheduleEventScaled(state.get(), &record), 0);
  ASSERT_NE(record.next, nullptr);
  EXPECT_EQ(Skiv_EventDue(state->EventQueue), 15u);
  EXPECT_EQ(state->EventQueue->period_low, 12u);
  SkivEvent negative = event_at(2, 2);
  negative.period_high = 0x80000000u;
  EXPECT_EQ(Skiv_ScheduleEventScaled(state.get(), &negative), 0);
  EXPECT_EQ(state->EventQueue->period_high, 0x80000000u) << "a negative period is not scaled";
  EXPECT_EQ(Skiv_EventDue(state->EventQueue), 6u);
}

TEST_F(EventQueue, SchedulerServiceReturnsTheHandle) {
  void *handle = Core_Scheduler(state.get(), record_run, reinterpret_cast<void *>(7), 50, 0, 0, 0);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(static_cast<void *>(state->EventQueue), handle);
  run_at(50);
  EXPECT_EQ(ran, (std::vector<int>{7}));
}

// ---- the yield point and the stop request ----

int yields = 0;
uint64_t count_at_yield = 0;
// The callback finds the state here because it ignores its handle argument.
SkivState *yield_state = nullptr;

void count_yield(void *) {
  ++yields;
  count_at_yield = yield_state->InstructionCount;
}

class YieldPoint : public ::testing::Test {
 protected:
  // The yield callback is registered for the whole process and not for one state, so the globals
  // are reset before each test and again after it, before the fixture's state is destroyed.
  void SetUp() override {
    Sordi_ResetGlobals();
    yields = 0;
    yield_state = state.get();
    Sordi_RegisterYieldCallback(count_yield, nullptr);
    state->RunState = SkivRun_Running;
    Skiv_UpdateCheckLevel(state.get());
  }
  void TearDown() override { Sordi_ResetGlobals(); }
  // Plays the part of the run loop: it counts instructions without executing any, which is enough
  // to reach the yield point.
  void count(int instructions) {
    for (int i = 0; i < instructions; ++i) Skiv_CountInstruction(state.get());
  }
  BareState state;
};

// The count already includes the instruction that triggers the yield, so the callback sees 512 and
// not 511. A further 1024 instructions give two more yields, the last at 1536.
TEST_F(YieldPoint, CallbackAfterEvery512thInstruction) {
  count(511);
  EXPECT_EQ(yields, 0);
  count(1);
  EXPECT_EQ(yields, 1);
  EXPECT_EQ(count_at_yield, 512u);
  count(1024);
  EXPECT_EQ(yields, 3);
  EXPECT_EQ(count_at_yield, 1536u);
}

TEST_F(YieldPoint, StopRequestFromAnotherThreadEndsTheRunWithinOneInterval) {
  count(100);
  std::thread controller([this] { Corvel_Info(state.get(), RDIInfo_Signal, nullptr, nullptr); });
  // Joining first makes sure the request has been made before counting goes on. After 100 and 411
  // instructions the count is 511 and the run goes on, and the next one reaches the yield point,
  // where the run stops with reason 147.
  controller.join();
  count(411);
  EXPECT_EQ(state->RunState, uint32_t(SkivRun_Running)) << "honoured at the yield point";
  count(1);
  EXPECT_EQ(state->RunState, uint32_t(SkivRun_Stopped));
  EXPECT_EQ(state->StopReason, 147u);
  EXPECT_EQ(state->CheckLevel, 4u);
}

// The request is made inside the callback, so the stop request has to be looked at after the
// callback returns. Looked at before, it would wait for another 512 instructions.
TEST_F(YieldPoint, StopRequestFromTheYieldCallbackStopsAtThatYield) {
  Sordi_RegisterYieldCallback([](void *handle) { Skiv_RequestStop(static_cast<SkivState *>(handle)); }, state.get());
  count(512);
  EXPECT_EQ(state->StopReason, 147u);
  EXPECT_EQ(state->RunState, uint32_t(SkivRun_Stopped));
}

// The test clears the request itself, as the start of a run does. A request left over from earlier
// would otherwise stop the new run at its first yield.
TEST_F(YieldPoint, RequestMadeBeforeTheRunIsForgottenByTheRunEntry) {
  Skiv_RequestStop(state.get());
  Skiv_ClearStopRequest(state.get());
  count(512);
  EXPECT_EQ(state->RunState, uint32_t(SkivRun_Running));
}

}  // namespace
}  // namespace run_control_test
