// Coprocessors 0, 13 and 14 on an XSTRAL processor opened through skiv.dll:
// the banner and the state after the processor open, the accumulator through
// the execute loop, instructions refused by mode and access register (the
// undefined-instruction exception), BKPT with and without Dcsr, and a clock
// counter overflow routed by coprocessor 13 to an IRQ handler that counts in
// memory.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <vector>

#include "loop_test_support.h"
#include "skiv_state.h"

namespace xstral_cp_programs_test {

using looptest::Machine;

enum : uint32_t {
  Data = 0x9000,
  IrqVector = 0x18,
  Usr = looptest::CpsrUser,
  Svc = looptest::CpsrSupervisor,
  Abt = looptest::CpsrAbort
};

SkivState *core_of(Machine &machine) { return static_cast<SkivState *>(machine.simulator().processor_handle()); }

TEST(XStralCoprocessors, AgentOpenContinuesTheBannerAfterTheSystemControlCoprocessor) {
  skivtest::WorkingSetup setup(skivtest::processor_file("XSTRAL", {"HASMMU=TRUE"}), {{"PROCESSOR", "MYCORE"}});
  skivtest::Simulator simulator;
  ASSERT_EQ(simulator.open_agent(setup.config.tree()), 0) << simulator.host().text();
  const std::string text = simulator.host().text();
  const size_t cp15 = text.find(", CP15");
  const size_t ours = text.find(", CP0, CP14 Performance Monitors");
  ASSERT_NE(cp15, std::string::npos) << text;
  ASSERT_NE(ours, std::string::npos) << text;
  EXPECT_LT(cp15, ours) << text;
}

TEST(XStralCoprocessors, ProcessorOpenLeavesInterruptsAndBreakpointsOff) {
  Machine machine("XSTRAL");
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  SkivState *state = core_of(machine);
  // The core reset clears coprocessor 13's enables and coprocessor 14's Dcsr.
  EXPECT_EQ(state->FIQEnable, 0u);
  EXPECT_EQ(state->IRQEnable, 0u);
  EXPECT_EQ(state->Dcsr, 0u);
  EXPECT_EQ(state->DebugEnable, 0u);
  EXPECT_EQ(state->Pmnc, 0u);
  // An IRQ latched by a model does not reach the line until register 0 enables it.
  state->IRQLatch = 1;
  uint32_t enable = 2;
  EXPECT_EQ(state->CoproHandlers[CoprocessorKind_DebugWrite][13](state->CoproContext[13], 11, 8, &enable), 6);
  EXPECT_EQ(state->IRQLine, 0u) << "register 8 is the steering";
  EXPECT_EQ(state->CoproHandlers[CoprocessorKind_DebugWrite][13](state->CoproContext[13], 11, 0, &enable), 6);
  EXPECT_EQ(state->IRQLine, 1u);
}

TEST(XStralCoprocessors, DebuggerReachesTheRegistersThroughTheProcessorVector) {
  Machine machine("XSTRAL");
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  const RDI_ProcVec *vector = machine.simulator().processor_vector();
  RDI_ModuleHandle handle = machine.simulator().processor_handle();
  // The accumulator is one register of two words; 0x80_0000_0000 reads back sign-extended.
  const uint32_t accumulator[2] = {0, 0x80};
  ASSERT_EQ(vector->cp_write(handle, 0, 1, accumulator), 0);
  uint32_t read[4] = {1, 1, 1, 1};
  ASSERT_EQ(vector->cp_read(handle, 0, 1, read), 0);
  EXPECT_EQ(read[0], 0u);
  EXPECT_EQ(read[1], 0xFFFFFF80u);
  // Coprocessor 14: the clock counter, held while the monitor is stopped.
  const uint32_t clock = 1234;
  ASSERT_EQ(vector->cp_write(handle, 14, 1u << 1, &clock), 0);
  ASSERT_EQ(vector->cp_read(handle, 14, 0xF, read), 0);
  EXPECT_EQ(read[0], 0u);
  EXPECT_EQ(read[1], 1234u);
  EXPECT_EQ(read[2], 0u);
  EXPECT_EQ(read[3], 0u);
  // Coprocessor 13: control and steering written, the three registers read.
  const uint32_t interrupts[2] = {0x6, 0x1};
  ASSERT_EQ(vector->cp_write(handle, 13, 1u << 0 | 1u << 8, interrupts), 0);
  uint32_t three[3] = {9, 9, 9};
  ASSERT_EQ(vector->cp_read(handle, 13, 1u << 0 | 1u << 4 | 1u << 8, three), 0);
  EXPECT_EQ(three[0], 0x6u);
  EXPECT_EQ(three[1], 0u);
  EXPECT_EQ(three[2], 0x1u);
}

// ---- the accumulator through the loop ----

struct AccumulatorProgram {
  const char *name;
  const char *source;
  std::vector<looptest::RegisterValue> in;
  uint32_t low, high;  // r4 and r5 after MRA
};

// The programs the cases run: acc0 set by MIA or MAR, then read into r4 and r5 by MRA.
const char *const kMiaThenMra =
    ".word 0xEE202013 ; MIA acc0,r3,r2\n"
    ".word 0xEC554000 ; MRA r4,r5,acc0\n"
    "SWI 0\n";
const char *const kMarThenMra =
    ".word 0xEC476000 ; MAR acc0,r6,r7\n"
    ".word 0xEC554000 ; MRA r4,r5,acc0\n"
    "SWI 0\n";

// name, source, in, low, high
// clang-format off
const AccumulatorProgram kAccumulatorPrograms[] = {
    // 2^62: nothing of it within 40 bits.
    {"MiaMostNegativeSquared", kMiaThenMra, {{2, 0x80000000u}, {3, 0x80000000u}, {4, 0xFFFFFFFFu}, {5, 0xFFFFFFFFu}}, 0, 0},
    // 0x3FFFFFFF00000001: bits 39-32 are 0xFF, so the high word is all ones.
    {"MiaLargestSquared", kMiaThenMra, {{2, 0x7FFFFFFFu}, {3, 0x7FFFFFFFu}}, 1, 0xFFFFFFFFu},
    {"MarThenMra", kMarThenMra, {{6, 0}, {7, 0x80}}, 0, 0xFFFFFF80u},
};
// clang-format on

class AccumulatorThroughLoop : public ::testing::TestWithParam<AccumulatorProgram> {};

TEST_P(AccumulatorThroughLoop, MraDeliversBothWords) {
  const AccumulatorProgram &c = GetParam();
  Machine machine("XSTRAL");
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ(machine.load(c.source), "");
  machine.set_registers(c.in);
  machine.catch_vectors(looptest::CatchProgramExceptions);
  EXPECT_EQ(machine.execute(), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(machine.get_register(4), c.low);
  EXPECT_EQ(machine.get_register(5), c.high);
}

INSTANTIATE_TEST_SUITE_P(Cases, AccumulatorThroughLoop, ::testing::ValuesIn(kAccumulatorPrograms),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- refusals ----

struct AccessProgram {
  const char *name;
  uint32_t mode;
  uint32_t cp_access;
  uint32_t instruction;
  int stop;
};

const AccessProgram kAccessPrograms[] = {
    {"AccumulateInUserWithoutAccess", Usr, 0, 0xEE202013u, looptest::StopUndefined},
    {"AccumulateInUserWithAccess", Usr, 1, 0xEE202013u, looptest::StopSoftwareInterrupt},
    {"AccumulateInSupervisor", Svc, 0, 0xEE202013u, looptest::StopSoftwareInterrupt},
    {"MraOfSlotOne", Svc, 0, 0xEC554020u, looptest::StopUndefined},
    {"MonitorInUser", Usr, 0xFFFFFFFFu, 0xEE101E10u, looptest::StopUndefined},  // MRC p14,0,r1,c0,c0,0
    {"MonitorInSupervisor", Svc, 0, 0xEE101E10u, looptest::StopSoftwareInterrupt},
    {"MonitorWithCRm1", Svc, 0, 0xEE001E11u, looptest::StopUndefined},                    // MCR p14,0,r1,c0,c1,0
    {"MonitorDataOperation", Svc, 0, 0xEE000E00u, looptest::StopUndefined},               // CDP p14
    {"MonitorLoadOfOneWord", Svc, 0, 0xED911E00u, looptest::StopSoftwareInterrupt},       // LDC p14,c1,[r1]
    {"InterruptsWithoutAccess", Svc, 0xFFFFDFFFu, 0xEE101D10u, looptest::StopUndefined},  // MRC p13,0,r1,c0,c0,0
    {"InterruptsWithAccessInUser", Usr, 0x2000, 0xEE101D10u, looptest::StopSoftwareInterrupt},
    {"InterruptsIgnoredForm", Svc, 0x2000, 0xEE011D11u, looptest::StopSoftwareInterrupt},  // MCR p13,0,r1,c1,c1,0
    {"InterruptsPostIndexedLoad", Svc, 0x2000, 0xEC911D00u, looptest::StopUndefined},      // LDC p13,c1,[r1],#0
};

// The instruction as a ".word" line of the assembler.
std::string word_line(uint32_t instruction) {
  char text[24];
  snprintf(text, sizeof text, ".word 0x%08X\n", instruction);
  return text;
}

class CoprocessorAccess : public ::testing::TestWithParam<AccessProgram> {};

TEST_P(CoprocessorAccess, InstructionIsTakenOrUndefined) {
  const AccessProgram &c = GetParam();
  Machine machine("XSTRAL");
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ(machine.load(word_line(c.instruction) + "SWI 0\n"), "");
  core_of(machine)->CpAccess = c.cp_access;
  machine.set_registers({{1, Data}, {looptest::RegisterCPSR, c.mode}});
  machine.write_word(Data, 0x1234);
  machine.catch_vectors(looptest::CatchProgramExceptions);
  EXPECT_EQ(machine.execute(), c.stop);
  if (c.stop == looptest::StopUndefined) {
    EXPECT_EQ(machine.get_register_in(looptest::CpsrUndefined, 14), looptest::ProgramOrigin + 4u)
        << "the undefined-instruction exception returns past the refused instruction";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CoprocessorAccess, ::testing::ValuesIn(kAccessPrograms),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CoprocessorAccess, MonitorLoadMovesOneWordIntoTheRegister) {
  Machine machine("XSTRAL");
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  // LDC p14,c2,[r1]: event counter 0 (held while the monitor is stopped).
  ASSERT_EQ(machine.load(".word 0xED912E00 ; LDC p14,c2,[r1]\n.word 0xEE104E10 ; MRC p14,0,r4,c0,c0,0\n"
                         ".word 0xEE125E10 ; MRC p14,0,r5,c2,c0,0\nSWI 0\n"),
            "");
  machine.set_registers({{1, Data}});
  machine.write_word(Data, 0x55);
  machine.write_word(Data + 4, 0x66);
  machine.catch_vectors(looptest::CatchProgramExceptions);
  EXPECT_EQ(machine.execute(), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(machine.get_register(5), 0x55u);
  EXPECT_EQ(machine.get_register(4), 0u) << "the word after it did not reach the control register";
  EXPECT_EQ(machine.get_register(1), Data) << "no write-back";
}

// ---- BKPT ----

struct BreakpointCase {
  const char *name;
  uint32_t dcsr;
  int stop;
};

const BreakpointCase kBreakpointCases[] = {
    {"IgnoredWithDcsrClear", 0, looptest::StopSoftwareInterrupt},
    {"TakenWithGlobalEnable", 0x80000000u, looptest::StopPrefetchAbort},
    {"IgnoredWithOtherBits", 0x7FFFFFFFu, looptest::StopSoftwareInterrupt},
};

class Breakpoint : public ::testing::TestWithParam<BreakpointCase> {};

TEST_P(Breakpoint, DcsrBit31DecidesWhetherBkptAborts) {
  const BreakpointCase &c = GetParam();
  Machine machine("XSTRAL");
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ(machine.load("LDR r0,[r1]\n.word 0xEE0A0E10 ; MCR p14,0,r0,c10,c0,0\n.word 0xE1200070 ; BKPT\nSWI 0\n"),
            "");
  machine.set_registers({{1, Data}});
  machine.write_word(Data, c.dcsr);
  machine.catch_vectors(looptest::CatchProgramExceptions);
  EXPECT_EQ(machine.execute(), c.stop);
  if (c.stop == looptest::StopPrefetchAbort) {
    EXPECT_EQ(machine.get_register_in(Abt, 14), looptest::ProgramOrigin + 12u) << "the BKPT's address + 4";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Breakpoint, ::testing::ValuesIn(kBreakpointCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- an overflow interrupt ----

// The IRQ handler, placed at the IRQ vector: counts in memory, then clears the
// clock counter's overflow flag (writing 1 to bit 10, with E and the interrupt
// enable kept) so that the source drops.
const char kIrqHandler[] =
    "LDR r8,[r9]\n"
    "ADD r8,r8,#1\n"
    "STR r8,[r9]\n"
    "MOV r12,#0x400\n"
    "ORR r12,r12,#0x41\n"
    ".word 0xEE00CE10 ; MCR p14,0,r12,c0,c0,0\n"
    "SUBS pc,lr,#4\n";

// Opens coprocessor 13 to the program, enables the source and routes it to
// IRQ, sets the clock counter 64 counts short of overflow and starts it with
// its interrupt enabled; then waits (at most r7 rounds) for the handler's count.
const char kMain[] =
    "MOV r0,#0x2000\n"
    ".word 0xEE0F0F11 ; MCR p15,0,r0,c15,c1,0\n"
    "MOV r1,#6\n"
    ".word 0xEE001D10 ; MCR p13,0,r1,c0,c0,0\n"
    "MOV r1,#0\n"
    ".word 0xEE081D10 ; MCR p13,0,r1,c8,c0,0\n"
    "MVN r2,#0x3F\n"
    ".word 0xEE012E10 ; MCR p14,0,r2,c1,c0,0\n"
    "MOV r3,#0x41\n"
    ".word 0xEE003E10 ; MCR p14,0,r3,c0,c0,0\n"
    "wait: LDR r5,[r9]\n"
    "CMP r5,#0\n"
    "BNE done\n"
    "SUBS r7,r7,#1\n"
    "BNE wait\n"
    "done: SWI 0\n";

TEST(OverflowInterrupt, ClockCounterOverflowReachesTheIrqHandlerOnce) {
  Machine machine("XSTRAL", {"HASMMU=TRUE"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ(machine.load(kIrqHandler, IrqVector), "");
  ASSERT_EQ(machine.load(kMain), "");
  machine.write_word(Data, 0);
  machine.set_registers({{7, 1000}, {9, Data}, {looptest::RegisterCPSR, Svc}});
  machine.catch_vectors(looptest::CatchProgramExceptions);
  EXPECT_EQ(machine.execute(), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(machine.read_word(Data), 1u);
  EXPECT_EQ(machine.get_register(5), 1u);
  EXPECT_NE(machine.get_register(7), 0u) << "the count arrived before the wait ran out";
  SkivState *state = core_of(machine);
  EXPECT_EQ(state->Pmnc, 0x41u) << "the handler cleared the flag";
  EXPECT_EQ(state->SharedSource, 0u);
  EXPECT_EQ(state->IRQLine, 0u);
  EXPECT_EQ(machine.get_register(looptest::RegisterCPSR) & 0x1Fu, Svc) << "back from the handler";
}

}  // namespace xstral_cp_programs_test
