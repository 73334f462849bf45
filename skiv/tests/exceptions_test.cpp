// Exception entry and interrupt lines of the core: the status register, link
// register, saved status and program counter each entry leaves, vector catch,
// exception hooks, the line recomputation and the interrupt priorities.
#include <gtest/gtest.h>

#include "bare_state.h"

namespace {

using skivtest::BareState;

// One row of the entry table. In each row the saved status equals cpsr_before, so the entry has to
// copy the whole old status, flags and state bit included, before it changes anything.
struct EntryCase {
  const char *name;
  uint32_t cpsr_before;  // written through the status-register write
  uint32_t instruction;  // the executing instruction's address
  uint32_t vector;
  uint32_t cpsr_after;
  uint32_t link;
  uint32_t saved;      // the new mode's SPSR
  uint32_t r15_after;  // the vector + 4, advanced to the vector by the loop
};

// The new status keeps the flag nibble, clears bit 5 and sets the entered mode and masks. IRQ from
// 0x13 gives 0x80 + 0x12 = 0x92, while FIQ and reset set both 0x80 and 0x40. From 0xF0000010 the
// software interrupt leaves 0xF0000093. The link is the instruction + 4, or + 2 when bit 5 was set
// (0x3000 gives 0x3002), and + 8 for the data abort.
const EntryCase kEntryCases[] = {
    {"IrqFromSupervisor", 0x13, 0x1000, 0x18, 0x92, 0x1004, 0x13, 0x1C},
    {"FiqFromSupervisor", 0x13, 0x1000, 0x1C, 0xD1, 0x1004, 0x13, 0x20},
    {"SoftwareInterruptFromUser", 0xF0000010, 0x2000, 0x08, 0xF0000093, 0x2004, 0xF0000010, 0x0C},
    {"UndefinedInLiskState", 0x33, 0x3000, 0x04, 0x9B, 0x3002, 0x33, 0x08},
    {"SoftwareInterruptInLiskState", 0x30, 0x3000, 0x08, 0x93, 0x3002, 0x30, 0x0C},
    {"PrefetchAbort", 0x13, 0x4000, 0x0C, 0x97, 0x4004, 0x13, 0x10},
    {"DataAbort", 0x13, 0x4000, 0x10, 0x97, 0x4008, 0x13, 0x14},
    {"ResetSetsIFButNotA", 0x10, 0x5000, 0x00, 0xD3, 0x5004, 0x10, 0x04},
};

// Each row runs as its own test, named after the row's first field.
class ExceptionEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ExceptionEntry, StateAfterTheEntry) {
  const EntryCase &c = GetParam();
  BareState state;
  Skiv_WriteCPSR(state.get(), c.cpsr_before);
  Skiv_WritePC(state.get(), c.instruction);
  // The count starts at 10, so the single cycle charged for the entry shows as 11 below.
  Skiv_SetCoreCycles(state.get(), 10);
  Skiv_TakeException(state.get(), c.vector, 0xE7FFFFFF);
  EXPECT_EQ(Skiv_ReadCPSR(state.get()), c.cpsr_after);
  EXPECT_EQ(state->R[14], c.link);
  // The current mode is by now the one just entered, so this reads the status saved by the entry
  // and not one belonging to the old mode.
  EXPECT_EQ(Skiv_ReadSPSR(state.get(), RDIMode_Current), c.saved);
  EXPECT_EQ(state->R[15], c.r15_after);
  EXPECT_EQ(Skiv_CoreCycles(state.get()), 11u);
  // Prefetch and data abort enter the same mode, 0x17, so this counter tells them apart: only
  // vector 0x10 may raise it.
  EXPECT_EQ(state->DataAbortCount, c.vector == 0x10 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExceptionEntry, ::testing::ValuesIn(kEntryCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ExceptionEntryDetails, DebuggerAccessCountsNoCycleAndHighVectorsMove) {
  BareState state;
  // A depth above zero marks the access as the debugger's. The count then stays at 10, where the
  // table's entries reach 11.
  state->DebuggerAccessDepth = 1;
  state->HighVectors = 1;
  Skiv_SetCoreCycles(state.get(), 10);
  Skiv_TakeException(state.get(), 0x18, 0);
  EXPECT_EQ(Skiv_CoreCycles(state.get()), 10u);
  // The high vectors start at 0xFFFF0000: 0xFFFF0000 + 0x18 + 4 = 0xFFFF001C.
  EXPECT_EQ(state->R[15], 0xFFFF001Cu);
}

TEST(ExceptionEntryDetails, VectorCatchStopsAfterTheRegistersSwitched) {
  BareState state;
  state->RunState = SkivRun_Running;
  // The catch bit is the vector divided by 4: 0x18 / 4 = 6.
  state->VectorCatch = 1u << 6;
  Skiv_WriteCPSR(state.get(), 0x13);
  Skiv_TakeException(state.get(), 0x18, 0);
  // The stop reason is the same 7 that the exception hook test below receives as the code of
  // vector 0x18.
  EXPECT_EQ(state->StopReason, 7u);
  EXPECT_EQ(state->RunState, uint32_t(SkivRun_Stopped));
  // Mode 0x12 shows that the catch does not prevent the entry: the debugger finds the core already
  // in the IRQ mode.
  EXPECT_EQ(state->Mode, 0x12u);
}

TEST(ExceptionEntryDetails, ExternalAbortModeKeepsTheInterruptedRegisters) {
  BareState state;
  Skiv_WriteCPSR(state.get(), 0x13);
  state->R[8] = 0x88;
  state->R[12] = 0xCC;
  state->R[13] = 0xDD;
  Skiv_TakeException(state.get(), 0x14, 0);
  EXPECT_EQ(state->Mode, 0x16u);
  // The entered mode shows its own R8 and R12, still zero in a bare state, and not the 0x88 and
  // 0xCC written before.
  EXPECT_EQ(state->R[8], 0u);
  EXPECT_EQ(state->R[12], 0u);
  // Returning to supervisor mode by a plain status write must bring the old values back, which
  // proves that the entry put them aside and did not clear them.
  Skiv_WriteCPSR(state.get(), 0xD3);
  EXPECT_EQ(state->R[8], 0x88u);
  EXPECT_EQ(state->R[12], 0xCCu);
  EXPECT_EQ(state->R[13], 0xDDu);
}

// What one hook saw, and the answer it is to give. Each hook gets its own log through its data
// pointer, so one function can serve several hooks.
struct HookLog {
  CoreEvent record;
  int calls;
  int answer;
};

int exception_hook(void *data, const CoreEvent *record) {
  HookLog *log = static_cast<HookLog *>(data);
  // The record is copied by value, so the test can read it after the call has returned.
  log->record = *record;
  log->calls++;
  return log->answer;
}

TEST(ExceptionEntryDetails, NewestExceptionHookMayTakeTheException) {
  BareState state;
  Skiv_WriteCPSR(state.get(), 0x13);
  HookLog older = {{0, 0, 0}, 0, 0};
  HookLog newer = {{0, 0, 0}, 0, 1};
  CoreHookRecord first = {nullptr, reinterpret_cast<void *>(exception_hook), &older};
  CoreHookRecord second = {nullptr, reinterpret_cast<void *>(exception_hook), &newer};
  // The order of the two pushes matters: the hook pushed last is asked first, and its answer of 1
  // ends the search before the older one.
  ASSERT_EQ(Skiv_PushHookCopy(&state->ExceptionHooks, &first), 0);
  ASSERT_EQ(Skiv_PushHookCopy(&state->ExceptionHooks, &second), 0);
  Skiv_TakeException(state.get(), 0x18, 0x1234);
  EXPECT_EQ(newer.calls, 1);
  EXPECT_EQ(older.calls, 0);
  EXPECT_EQ(newer.record.code, 7u);
  EXPECT_EQ(newer.record.argument1, 0x18u);
  EXPECT_EQ(newer.record.argument2, 0x1234u);
  EXPECT_EQ(state->Mode, 0x13u) << "a hook that answers non-zero took the exception";
  // Reset is reported under a code of its own, 0x50002, and not in the small numbers used for
  // vector 0x18.
  Skiv_TakeException(state.get(), 0x00, 0);
  EXPECT_EQ(newer.record.code, 0x50002u);
}

TEST(InterruptLines, MaskedIrqWaitsUntilTheMaskIsCleared) {
  BareState state;
  state->RunState = SkivRun_Running;
  Skiv_WriteCPSR(state.get(), 0x93);  // I set
  Skiv_SetIRQLatch(state.get(), 1);
  EXPECT_EQ(state->IRQLine, 1u);
  EXPECT_EQ(state->CheckLevel, 0u);
  EXPECT_EQ(Skiv_TakeInterrupt(state.get()), 0);
  // The latch is not touched again: the status write alone has to re-evaluate the waiting line and
  // raise the level from 0 to 6.
  Skiv_WriteCPSR(state.get(), 0x13);
  EXPECT_EQ(state->CheckLevel, 6u);
  EXPECT_EQ(Skiv_TakeInterrupt(state.get()), 1);
  EXPECT_EQ(state->Mode, 0x12u);
}

struct PriorityCase {
  const char *name;
  uint32_t reset, abort, fiq, irq;
  uint32_t mask;
  uint32_t expected_mode;  // 0: nothing taken
};

// Each of the first four rows drops the winner of the row before, which gives the order reset,
// abort, FIQ, IRQ. With only the abort masked the FIQ behind it is taken, and mask 7 holds back
// all three maskable lines.
const PriorityCase kPriorityCases[] = {
    {"ResetFirst", 1, 1, 1, 1, 0, 0x13},
    {"AbortBeforeFiq", 0, 1, 1, 1, 0, 0x16},
    {"FiqBeforeIrq", 0, 0, 1, 1, 0, 0x11},
    {"IrqLast", 0, 0, 0, 1, 0, 0x12},
    {"MaskedAbortLetsFiqIn", 0, 1, 1, 0, SkivMask_A, 0x11},
    {"AllMasked", 0, 1, 1, 1, 7, 0},
};

class InterruptPriority : public ::testing::TestWithParam<PriorityCase> {};

TEST_P(InterruptPriority, FirstActiveUnmaskedLine) {
  const PriorityCase &c = GetParam();
  BareState state;
  // No line enters mode 0x10, so finding it unchanged at the end means that nothing was taken.
  Skiv_WriteCPSR(state.get(), 0x10);
  // The lines are set directly, without latches, so only the choice between them is under test.
  state->ResetLine = c.reset;
  state->AbortLine = c.abort;
  state->FIQLine = c.fiq;
  state->IRQLine = c.irq;
  state->InterruptMask = c.mask;
  EXPECT_EQ(Skiv_TakeInterrupt(state.get()), c.expected_mode ? 1 : 0);
  EXPECT_EQ(state->Mode, c.expected_mode ? c.expected_mode : 0x10u);
}

INSTANTIATE_TEST_SUITE_P(Cases, InterruptPriority, ::testing::ValuesIn(kPriorityCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct LineCase {
  const char *name;
  uint32_t abort_input, abort_latch, fiq_latch, irq_latch, source, enable, route;
  uint32_t abort_line, fiq_line, irq_line;
};

// The shared source counts only while enabled, and the route picks its line: 0 drives the IRQ, 1
// the FIQ. The abort line follows either its input or its latch.
const LineCase kLineCases[] = {
    {"Quiet", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},          {"AbortInput", 1, 0, 0, 0, 0, 0, 0, 1, 0, 0},
    {"AbortLatch", 0, 1, 0, 0, 0, 0, 0, 1, 0, 0},     {"Latches", 0, 0, 1, 1, 0, 0, 0, 0, 1, 1},
    {"SharedToIrq", 0, 0, 0, 0, 1, 1, 0, 0, 0, 1},    {"SharedToFiq", 0, 0, 0, 0, 1, 1, 1, 0, 1, 0},
    {"SharedDisabled", 0, 0, 0, 0, 1, 0, 1, 0, 0, 0},
};

class LineRecomputation : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRecomputation, LinesFromLatchesAndTheSharedSource) {
  const LineCase &c = GetParam();
  BareState state;
  state->AbortInput = c.abort_input;
  state->FIQLatch = c.fiq_latch;
  state->IRQLatch = c.irq_latch;
  state->SharedSource = c.source;
  state->SharedEnable = c.enable;
  state->SharedRoute = c.route;
  // The other inputs are plain fields, so this setter comes last, and in rows with a zero latch
  // too: it is the call that recomputes all three lines.
  Skiv_SetAbortLatch(state.get(), c.abort_latch);
  EXPECT_EQ(state->AbortLine, c.abort_line);
  EXPECT_EQ(state->FIQLine, c.fiq_line);
  EXPECT_EQ(state->IRQLine, c.irq_line);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineRecomputation, ::testing::ValuesIn(kLineCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StatusRegister, TwentySixBitModeIsAnInternalErrorThatStopsWith129) {
  BareState state;
  state->RunState = SkivRun_Running;
  // The modes used elsewhere in these tests have bit 4 (0x10) set; 0x03 lacks it. The field is
  // written directly, and Skiv_ApplyCPSR then has to notice.
  state->CPSR = 0x03;  // as a status restore from a corrupt SPSR would leave it
  Skiv_ApplyCPSR(state.get());
  EXPECT_EQ(state.host().text(), "Error: 26 bit mode not supported\n");
  EXPECT_EQ(state->StopReason, 129u);
  EXPECT_EQ(state->RunState, uint32_t(SkivRun_Stopped));
}

}  // namespace
