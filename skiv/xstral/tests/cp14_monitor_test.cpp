// Coprocessor 14, the performance monitor and debug control: control-write
// sequences with the clock counter and the held event counters, the divide
// option, the overflow event and its interrupt, the event counters on the
// counting hooks (a selection past the 32 lists counts nothing), the privilege
// rule, one-word LDC, Dcsr and the reset on the core's reset event.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "bus_access.h"
#include "cp_test_state.h"
#include "event_queue.h"

namespace xstral_cp14_test {

using xstral_cp_test::CpState;

// The numbers go into different instruction fields: mcr and mrc put them in bits 16-19, ldc and
// stc in bits 12-15. They also serve unshifted as the register argument of debug_read and
// debug_write.
enum : uint32_t { Control = 0, Clock = 1, Event0 = 2, Event1 = 3, DebugControl = 10 };

// The core register is fixed at r1 because the tests pass the value through the pointer given to
// state.call. For example, mcr(Event0) is 0xEE021E10, and a nonzero crm lands in bits 0-3, which
// the refusal cases use.
uint32_t mcr(uint32_t reg, uint32_t crm = 0) { return 0xEE000E10u | reg << 16 | 1u << 12 | crm; }
uint32_t mrc(uint32_t reg, uint32_t crm = 0) { return 0xEE100E10u | reg << 16 | 1u << 12 | crm; }
// LDC and STC p14, cN, [R0]: pre-indexed, up, no write-back.
uint32_t ldc(uint32_t reg) { return 0xED900E00u | reg << 12; }
// Differs from ldc only in bit 20, which is clear for a store: stc(Clock) is 0xED801E00,
// ldc(Clock) 0xED901E00.
uint32_t stc(uint32_t reg) { return 0xED800E00u | reg << 12; }

// ASSERT_EQ returns from this helper only, so a refused write is recorded as a failure while the
// calling test runs on.
void write(CpState &state, uint32_t reg, uint32_t value) {
  ASSERT_EQ(state.call(CoprocessorKind_MCR, 0, mcr(reg), &value), CoprocessorResult_Done);
}

// Uses EXPECT_EQ because the fatal ASSERT form needs a function returning void.
uint32_t read(CpState &state, uint32_t reg) {
  // The fill value shows up in the caller's comparison if the handler answers Done without
  // delivering a word; starting from 0 would pass for a cleared register.
  uint32_t value = 0xDEADBEEFu;
  EXPECT_EQ(state.call(CoprocessorKind_MRC, 0, mrc(reg), &value), CoprocessorResult_Done);
  return value;
}

// ---- control-write sequences ----

struct Step {
  // Absolute cycle count, not a distance from the previous step; within a case it never goes
  // backwards.
  uint64_t cycle;
  bool is_write;
  uint32_t reg;
  uint32_t value;  // written, or expected
};

struct SequenceCase {
  // Becomes the suffix of the test name, so it must be unique in its table and made of characters
  // googletest accepts there, such as letters and digits.
  const char *name;
  std::vector<Step> steps;
};

// W and R build the two kinds of step: the value is what W writes and what R expects to read.
const Step W(uint64_t cycle, uint32_t reg, uint32_t value) { return {cycle, true, reg, value}; }
const Step R(uint64_t cycle, uint32_t reg, uint32_t value) { return {cycle, false, reg, value}; }

// Event counters 5 and 9 and clock counter 40, written while the monitor is stopped.
const std::vector<Step> kHeld = {W(100, Event0, 5), W(100, Event1, 9), W(100, Clock, 40)};

// Works on a copy, so kHeld stays as it is for the next case. kHeld has to be defined above
// kSequences: both are filled at start-up in order of definition, and building the table calls
// this function.
std::vector<Step> held_then(std::vector<Step> steps) {
  std::vector<Step> all = kHeld;
  all.insert(all.end(), steps.begin(), steps.end());
  return all;
}

// Control bits used here: 1 is E, 2 is P, 4 is C and 8 is D; the event selections start at bits 12
// and 20, so 0x00B07001 selects kinds 7 and 11. Expected clock values are the held 40 plus the
// cycles spent counting: enabled at 200 and read at 250 gives 90. In the freeze case 40 + 100 =
// 140 is held from 300 to 600, and ten more cycles give 150.
const SequenceCase kSequences[] = {
    {"StoppedCountersHoldWhatIsWritten", held_then({R(500, Clock, 40), R(500, Event0, 5), R(500, Event1, 9)})},
    {"EnableWithBothResetsStartsAllAtZero",
     held_then({W(200, Control, 7), R(250, Clock, 50), R(250, Event0, 0), R(250, Event1, 0), R(250, Control, 7)})},
    {"EnableAloneContinuesFromHeldValues",
     held_then({W(200, Control, 1), R(250, Clock, 90), R(250, Event0, 5), R(250, Event1, 9)})},
    {"ClearingEFreezesAndSettingItContinues", held_then({W(200, Control, 1), W(300, Control, 0), R(500, Clock, 140),
                                                         W(600, Control, 1), R(610, Clock, 150)})},
    // 40 counts = 2560 cycles before 200: at 391 (2751 cycles) 42, at 392 43.
    {"DivideCountsEvery64thCycle", held_then({W(200, Control, 9), R(391, Clock, 42), R(392, Clock, 43)})},
    // The value at the change carries over under the new rate, both ways.
    {"ChangingDWhileCountingKeepsTheValue",
     {W(200, Control, 1), R(264, Clock, 64), W(264, Control, 9), R(327, Clock, 64), R(328, Clock, 65),
      W(400, Control, 1), R(400, Clock, 66), R(410, Clock, 76)}},
    {"PZeroesTheEventCountersOnly", held_then({W(200, Control, 1), W(210, Control, 3), R(210, Event0, 0),
                                               R(210, Event1, 0), R(210, Clock, 50), R(210, Control, 3)})},
    {"CZeroesTheClockCounterOnly",
     held_then({W(200, Control, 1), W(300, Control, 5), R(350, Clock, 50), R(350, Event0, 5), R(350, Event1, 9)})},
    {"PTogetherWithANewSelectionStillZeroes",
     held_then({W(200, Control, 1), W(300, Control, 0x7003), R(300, Event0, 0), R(300, Event1, 0)})},
    {"NewSelectionKeepsTheCounts",
     held_then({W(200, Control, 1), W(300, Control, 0x00B07001), R(300, Event0, 5), R(300, Event1, 9)})},
    {"ClockCounterWrittenWhileCounting", {W(200, Control, 1), W(300, Clock, 1000), R(310, Clock, 1010)}},
};

class ControlSequence : public ::testing::TestWithParam<SequenceCase> {};

// All steps of a case share one CpState, so each read depends on the writes before it. The loop
// runs no due events; a case that lets the clock counter wrap belongs with the ClockOverflow
// tests.
TEST_P(ControlSequence, CountersReadAsWorkedOut) {
  CpState state;
  for (const Step &step : GetParam().steps) {
    // The time has to be set before the access, since both the counter's value and the starting
    // point of a control write depend on the current cycle.
    state.set_cycles(step.cycle);
    if (step.is_write)
      write(state, step.reg, step.value);
    else
      EXPECT_EQ(read(state, step.reg), step.value) << "register " << step.reg << " at cycle " << step.cycle;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlSequence, ::testing::ValuesIn(kSequences),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- the clock counter's overflow ----

uint64_t due_of(const SkivEvent *event) { return Skiv_EventDue(event); }
// The high word is widened before the shift, because shifting a 32-bit value by 32 is undefined.
uint64_t period_of(const SkivEvent *event) { return uint64_t(event->period_high) << 32 | event->period_low; }

TEST(ClockOverflow, EventIsDueWhenTheCounterWrapsAndRecurs) {
  CpState state;
  state.set_cycles(1000);
  // 0xFFFFFFF0 is 16 counts short of wrapping, so an enable at cycle 1000 makes the event due at
  // 1016.
  write(state, Clock, 0xFFFFFFF0u);
  EXPECT_EQ(state->EventQueue, nullptr) << "no event while stopped";
  write(state, Control, 1);
  ASSERT_NE(state->EventQueue, nullptr);
  EXPECT_EQ(state->EventQueue, state->CcntOverflowEvent);
  EXPECT_EQ(due_of(state->EventQueue), 1016u);
  EXPECT_EQ(period_of(state->EventQueue), 1ull << 32);
  state.set_cycles(1016);
  // Running the event sets the overflow flag, bit 10, so the control register reads 0x400 + E =
  // 0x401.
  Skiv_RunDueEvents(state.get());
  EXPECT_EQ(read(state, Clock), 0u);
  EXPECT_EQ(read(state, Control), 0x401u);
  ASSERT_EQ(state->EventQueue, state->CcntOverflowEvent) << "the same event, queued again";
  EXPECT_EQ(due_of(state->EventQueue), 1016u + (1ull << 32));
  // Clearing E takes the event away.
  write(state, Control, 0);
  EXPECT_EQ(state->EventQueue, nullptr);
  // The instance's own pointer must be dropped along with the queue entry, or it would go on
  // naming an event that is no longer queued.
  EXPECT_EQ(state->CcntOverflowEvent, nullptr);
}

TEST(ClockOverflow, WithDTheEventIs64CyclesPerCount) {
  CpState state;
  state.set_cycles(1000);
  write(state, Clock, 0xFFFFFFF0u);
  write(state, Control, 9);
  ASSERT_NE(state->EventQueue, nullptr);
  // 16 counts at 64 cycles each are 1024 cycles, so the event is due at 2024.
  EXPECT_EQ(due_of(state->EventQueue), 1000u + 64u * 16u);
  EXPECT_EQ(period_of(state->EventQueue), 64ull << 32);
  // A counter of 0 is a full 2^32 counts away; one event only.
  write(state, Control, 0xD);  // C with D kept
  ASSERT_NE(state->EventQueue, nullptr);
  // A control write while an event is pending has to replace it; a second entry here would mean
  // the one due at 2024 was left behind.
  EXPECT_EQ(state->EventQueue->next, nullptr);
  EXPECT_EQ(due_of(state->EventQueue), 1000u + (64ull << 32));
}

TEST(ClockOverflow, FlagDrivesTheInterruptWhileEnabledAndWritingOneClearsIt) {
  CpState state;
  state->SharedEnable = 1;  // coprocessor 13: the source enabled, routed to IRQ
  state.set_cycles(1000);
  // One count short of wrapping, so a single cycle after the enable sets the flag.
  write(state, Clock, 0xFFFFFFFFu);
  write(state, Control, 1);  // interrupt of the clock counter not enabled
  state.set_cycles(1001);
  Skiv_RunDueEvents(state.get());
  EXPECT_EQ(read(state, Control), 0x401u);
  EXPECT_EQ(state->SharedSource, 0u);
  // Enabling the interrupt with the flag already set raises the source.
  write(state, Control, 0x41);
  EXPECT_EQ(read(state, Control), 0x441u) << "writing 0 keeps the flag";
  // The source needs both the flag (bit 10) and the interrupt enable (bit 6): it is 0 with 0x401,
  // 1 with 0x441, and 0 again at 0x41.
  EXPECT_EQ(state->SharedSource, 1u);
  EXPECT_EQ(state->IRQLine, 1u);
  EXPECT_EQ(state->FIQLine, 0u);
  // The flags are cleared by writing 1, so writing back a value just read clears each flag that
  // was set in it. Code that only wants to change other bits must write the flags as 0.
  write(state, Control, 0x441);
  EXPECT_EQ(read(state, Control), 0x41u) << "writing 1 clears it";
  EXPECT_EQ(state->SharedSource, 0u);
  EXPECT_EQ(state->IRQLine, 0u);
}

// ---- the event counters ----

TEST(EventCounters, CountTheirKindsAndOverflowIntoTheirOwnFlags) {
  CpState state;
  state->SharedEnable = 1;
  // Two counts short of wrapping, while counter 1 below is one short; this lets the two overflow
  // at different moments.
  write(state, Event0, 0xFFFFFFFEu);
  write(state, Event1, 0xFFFFFFFFu);
  // Counter 0 counts kind 7, counter 1 kind 5; only counter 1's interrupt is enabled.
  write(state, Control, 1 | 7u << 12 | 5u << 20 | 0x20);
  // The mask has one bit for each kind that some counter is listening to.
  EXPECT_EQ(state->HookKindMask, 1u << 7 | 1u << 5);
  // The records on the lists are the counters' own, with the counter index as
  // their user word and the instance as their state.
  ASSERT_EQ(reinterpret_cast<CountingHook *>(state->HookLists[7]), state->PmnHook[0]);
  // The list head has another pointer type, so the cast is there only to compare it with the
  // counter's record.
  ASSERT_EQ(reinterpret_cast<CountingHook *>(state->HookLists[5]), state->PmnHook[1]);
  EXPECT_EQ(state->PmnHook[0]->user, 0u);
  EXPECT_EQ(state->PmnHook[1]->user, 1u);
  EXPECT_EQ(state->PmnHook[1]->state, state.get());
  Skiv_CountHookEvent(state.get(), 6, 10);  // a kind nobody counts
  Skiv_CountHookEvent(state.get(), 7, 1);
  EXPECT_EQ(read(state, Event0), 0xFFFFFFFFu);
  EXPECT_EQ(read(state, Control) & 0x700u, 0u);
  Skiv_CountHookEvent(state.get(), 5, 2);
  // The count of 2 is added in one go and the remainder survives the wrap: 0xFFFFFFFF + 2 gives 1.
  EXPECT_EQ(read(state, Event1), 1u);
  EXPECT_EQ(read(state, Control) & 0x700u, 0x200u) << "counter 1 sets bit 9";
  EXPECT_EQ(state->SharedSource, 1u);
  Skiv_CountHookEvent(state.get(), 7, 1);
  EXPECT_EQ(read(state, Event0), 0u);
  EXPECT_EQ(read(state, Control) & 0x700u, 0x300u) << "counter 0 sets bit 8";
  // Clearing counter 1's flag leaves counter 0's, whose interrupt is disabled.
  write(state, Control, 1 | 7u << 12 | 5u << 20 | 0x20 | 0x200);
  // Bit 9 was written as 1 and is cleared; bit 8 was written as 0 and stays.
  EXPECT_EQ(read(state, Control) & 0x700u, 0x100u);
  EXPECT_EQ(state->SharedSource, 0u);
}

// Both records hang on the list of kind 11, so one event has to reach every record there, not just
// the first.
TEST(EventCounters, BothCountersMayCountOneKind) {
  CpState state;
  write(state, Control, 1 | 11u << 12 | 11u << 20);
  Skiv_CountHookEvent(state.get(), 11, 3);
  EXPECT_EQ(read(state, Event0), 3u);
  EXPECT_EQ(read(state, Event1), 3u);
}

TEST(EventCounters, StoppingTakesTheHooksOffAndHoldsTheValues) {
  CpState state;
  write(state, Control, 1 | 2u << 12 | 4u << 20);
  Skiv_CountHookEvent(state.get(), 2, 4);
  Skiv_CountHookEvent(state.get(), 4, 1);
  // Only E is dropped and the selections stay, which shows that stopping alone takes the records
  // off the lists.
  write(state, Control, 2u << 12 | 4u << 20);
  EXPECT_EQ(state->HookKindMask, 0u);
  EXPECT_EQ(state->HookLists[2], nullptr);
  EXPECT_EQ(state->HookLists[4], nullptr);
  EXPECT_EQ(state->PmnHook[0], nullptr);
  Skiv_CountHookEvent(state.get(), 2, 4);
  EXPECT_EQ(read(state, Event0), 4u);
  EXPECT_EQ(read(state, Event1), 1u);
  // A new selection moves the count to the new kind's list.
  write(state, Control, 1 | 3u << 12 | 4u << 20);
  Skiv_CountHookEvent(state.get(), 2, 1);
  Skiv_CountHookEvent(state.get(), 3, 1);
  // The held 4 plus the single event of kind 3; the event of kind 2 no longer counts.
  EXPECT_EQ(read(state, Event0), 5u);
}

struct FarSelection {
  const char *name;
  uint32_t selection;
};

// 32 is the first number past the lists, and 255 the largest that fits the eight bits below
// counter 1's selection at bit 20.
const FarSelection kFarSelections[] = {{"Kind32", 32}, {"Kind40", 40}, {"Kind255", 255}};

class SelectionPastTheLists : public ::testing::TestWithParam<FarSelection> {};

TEST_P(SelectionPastTheLists, CountsNothingAndTouchesNoOtherState) {
  CpState state;
  write(state, Event0, 12);
  // Neighbouring hook state is remembered here, because using the selection unchecked as an index
  // would reach beyond HookLists.
  SkivKeyedHookNode *keyed = state->KeyedHooks;
  CoreHookRecord *listeners = state->EventListeners;
  write(state, Control, 1 | GetParam().selection << 12 | 7u << 20);
  EXPECT_EQ(state->PmnHook[0], nullptr);
  // An unchecked 32-bit shift by 32 or 40 is undefined and on common processors wraps to bit 0 or
  // 8, which this exact comparison would show.
  EXPECT_EQ(state->HookKindMask, 1u << 7) << "only counter 1's list";
  for (uint32_t kind = 0; kind < Skiv_HookKindCount; ++kind) {
    if (kind != 7) {
      EXPECT_EQ(state->HookLists[kind], nullptr) << kind;
    }
  }
  EXPECT_EQ(state->KeyedHooks, keyed);
  EXPECT_EQ(state->EventListeners, listeners);
  // Offers one event of each valid kind: counter 0 must stay at 12, and counter 1 sees only kind 7
  // and reaches 1.
  for (uint32_t kind = 0; kind < Skiv_HookKindCount; ++kind) Skiv_CountHookEvent(state.get(), kind, 1);
  EXPECT_EQ(read(state, Event0), 12u);
  EXPECT_EQ(read(state, Event1), 1u);
  // A counter without a record still takes and returns written values while the monitor runs.
  write(state, Event0, 20);
  EXPECT_EQ(read(state, Event0), 20u);
  EXPECT_EQ(read(state, Control) & 0x700u, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SelectionPastTheLists, ::testing::ValuesIn(kFarSelections),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- access, transfers and the debug control register ----

struct RefusalCase {
  const char *name;
  uint32_t mode;
  CoprocessorKind kind;
  uint32_t instruction;
};

// Two separate grounds for refusal: User mode for each kind of transfer, and a nonzero CRm even in
// Supervisor mode.
const RefusalCase kRefusals[] = {
    {"UserMcr", xstral_cp_test::ModeUser, CoprocessorKind_MCR, mcr(Control)},
    {"UserMrc", xstral_cp_test::ModeUser, CoprocessorKind_MRC, mrc(Control)},
    {"UserLdc", xstral_cp_test::ModeUser, CoprocessorKind_LDC, ldc(Control)},
    {"UserStc", xstral_cp_test::ModeUser, CoprocessorKind_STC, stc(Control)},
    {"McrWithCRm1", xstral_cp_test::ModeSupervisor, CoprocessorKind_MCR, mcr(Control, 1)},
    {"MrcWithCRm1", xstral_cp_test::ModeSupervisor, CoprocessorKind_MRC, mrc(Control, 1)},
};

class Cp14Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Cp14Refusal, InstructionIsUndefinedAndChangesNothing) {
  const RefusalCase &c = GetParam();
  CpState state;
  state->CpAccess = 0xFFFFFFFFu;  // the access register does not open coprocessor 14
  state.set_mode(c.mode);
  // The 1 exposes acceptance in either direction: a write that got through would set Pmnc to 1,
  // and a read would replace the word with the register's 0.
  uint32_t word = 1;
  EXPECT_EQ(state.call(c.kind, 0, c.instruction, &word), CoprocessorResult_Cannot);
  EXPECT_EQ(word, 1u);
  EXPECT_EQ(state->Pmnc, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Cp14Refusal, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Cp14Registers, NumbersWithoutARegisterAreLeftAlone) {
  CpState state;
  // A pattern rather than 0, so that "answered Done but left the word alone" can be told from
  // "read as zero".
  uint32_t word = 0x5555u;
  EXPECT_EQ(state.call(CoprocessorKind_MRC, 0, mrc(5), &word), CoprocessorResult_Done);
  EXPECT_EQ(word, 0x5555u);
  EXPECT_EQ(state.call(CoprocessorKind_MCR, 0, mcr(5), &word), CoprocessorResult_Done);
  EXPECT_EQ(state.debug_read(14, 5, &word), CoprocessorResult_Done);
  EXPECT_EQ(word, 0x5555u);
  // The debugger reaches the same registers.
  uint32_t value = 77;
  EXPECT_EQ(state.debug_write(14, Event1, &value), CoprocessorResult_Done);
  EXPECT_EQ(read(state, Event1), 77u);
}

TEST(Cp14Transfers, LdcMovesOneWordAndStcSuppliesTheRegister) {
  CpState state;
  // The calls of an LDC as the loops make them: first, load start, one data word.
  EXPECT_EQ(state.call(CoprocessorKind_LDC, CoprocessorPhase_First, ldc(Clock), nullptr), 0);
  // Both calls before the data word pass a null pointer, so the handler must not touch the word
  // until the data phase.
  EXPECT_EQ(state.call(CoprocessorKind_LDC, CoprocessorPhase_LoadStart, ldc(Clock), nullptr), 0);
  EXPECT_EQ(read(state, Clock), 0u) << "nothing is written before the data word";
  uint32_t word = 0x1234u;
  const int answer = state.call(CoprocessorKind_LDC, CoprocessorPhase_Data, ldc(Clock), &word);
  EXPECT_EQ(answer, 0) << "neither 8 nor 9: no second word";
  EXPECT_EQ(read(state, Clock), 0x1234u);
  EXPECT_EQ(state.call(CoprocessorKind_STC, CoprocessorPhase_First, stc(Clock), nullptr), CoprocessorResult_Done);
  uint32_t stored = 0;
  EXPECT_EQ(state.call(CoprocessorKind_STC, CoprocessorPhase_Data, stc(Clock), &stored), CoprocessorResult_Done);
  EXPECT_EQ(stored, 0x1234u);
}

TEST(DebugControl, BitThirtyOneEnablesBreakpointsThroughTheHighWord) {
  CpState state;
  EXPECT_EQ(state->Dcsr, 0u);
  EXPECT_EQ(state->DebugEnable, 0u) << "BKPT is ignored until Dcsr enables it";
  write(state, DebugControl, 0x80000001u);
  // Dcsr is held sign-extended to 64 bits, so its high word is nonzero exactly when bit 31 was
  // written as 1; reading returns the low word.
  EXPECT_EQ(state->Dcsr, 0xFFFFFFFF80000001ull);
  EXPECT_NE(state->DebugEnable, 0u);
  EXPECT_EQ(read(state, DebugControl), 0x80000001u);
  // Every bit except 31 is set, proving that none of the others enables breakpoints.
  write(state, DebugControl, 0x7FFFFFFFu);
  EXPECT_EQ(state->Dcsr, 0x7FFFFFFFull);
  EXPECT_EQ(state->DebugEnable, 0u);
}

TEST(Cp14Reset, CoreResetEventClearsDcsrTheClockAndStopsTheMonitor) {
  CpState state;
  state.set_cycles(100);
  write(state, DebugControl, 0x80000000u);
  write(state, Event1, 3);
  // Starts the monitor with counter 1 on kind 7 and the clock interrupt enabled, giving the reset
  // an event, a hook and a flag to deal with.
  write(state, Control, 1 | 7u << 20 | 0x40);
  write(state, Clock, 0xFFFFFFFFu);
  state.set_cycles(101);
  Skiv_RunDueEvents(state.get());
  // Has to hold before the reset, otherwise the later check that the flag survives would prove
  // nothing.
  ASSERT_EQ(read(state, Control) & 0x400u, 0x400u);
  Skiv_CountHookEvent(state.get(), 7, 2);

  const CoreEvent other = {CoreEvent_ModeChange, 0, 0};
  Skiv_BroadcastEvent(state.get(), &other);
  EXPECT_NE(state->Dcsr, 0u) << "other events are ignored";

  const CoreEvent reset = {CoreEvent_Reset, 0, 0};
  Skiv_BroadcastEvent(state.get(), &reset);
  EXPECT_EQ(state->Dcsr, 0u);
  EXPECT_EQ(state->DebugEnable, 0u);
  // The exact value matters: E, the interrupt enable and the selection are gone, while the flag
  // stays because it was written as 0.
  EXPECT_EQ(read(state, Control), 0x400u) << "a control write of 0 keeps the flags";
  EXPECT_EQ(read(state, Clock), 0u);
  // The 3 written at the start plus the 2 events counted before the reset.
  EXPECT_EQ(read(state, Event1), 5u) << "the event counters are held, not cleared";
  EXPECT_EQ(state->HookKindMask, 0u);
  // The overflow had queued the event again for the next wrap, so stopping must remove that entry
  // too.
  EXPECT_EQ(state->EventQueue, nullptr);
}

TEST(Cp14Banner, CoprocessorsZeroAndFourteenContinueTheBanner) {
  CpState state;
  // The leading comma is part of the text, since it is appended to a banner line already begun.
  EXPECT_EQ(state.host().text(), ", CP0, CP14 Performance Monitors");
}

}  // namespace xstral_cp14_test
