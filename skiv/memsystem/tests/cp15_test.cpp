// The system control coprocessor seen by programs and by the debugger:
// register reads after writes, privilege, the delayed instruction side, the
// timers, the debugger's register table, and the set/way field of a one-way
// cache.
#include <gtest/gtest.h>

#include <string>

#include "coprocessor.h"
#include "loop_test_support.h"
#include "skiv_state.h"

namespace cp15_test {

using looptest::Machine;

struct RegisterCase {
  const char *name;
  const char *source;  // leaves the value in r2
  uint32_t expected;
};

// Default Corvel geometry: 32 KB caches of 64 ways (cache type 0x0D1B21B2).
const RegisterCase kRegisterCases[] = {
    {"IdRegister", "mrc p15, 0, r2, c0, c0, 0", 0x4104A200},
    {"CacheType", "mrc p15, 0, r2, c0, c0, 1", 0x0D1B21B2},
    {"ControlWrittenZeroReadsFixedBits", "mov r0, #0\nmcr p15, 0, r0, c1, c0, 0\nmrc p15, 0, r2, c1, c0, 0", 0x78},
    {"ProcessIdKeepsTopSevenBits", "mcr p15, 0, r9, c13, c0, 0\nmrc p15, 0, r2, c13, c0, 0", 0x12000000},
    {"TranslationBaseLosesLowBits", "mcr p15, 0, r9, c2, c0, 0\nmrc p15, 0, r2, c2, c0, 0", 0x12344000},
    {"DomainAccess", "mcr p15, 0, r9, c3, c0, 0\nmrc p15, 0, r2, c3, c0, 0", 0x12345678},
    {"FaultStatusAndAddressAreWritable", "mcr p15, 0, r9, c6, c0, 0\nmrc p15, 0, r2, c6, c0, 0", 0x12345678},
    // Lockdown base 2 of a 64-way cache reads back in the top six bits.
    {"DCacheLockdownBase", "mov r0, #0x08000000\nmcr p15, 0, r0, c9, c0, 0\nmrc p15, 0, r2, c9, c0, 0", 0x08000000},
    // TLB lockdown base 3, victim 5, lock flag: limit 60, victim 58.
    {"TLBLockdown", "mcr p15, 0, r8, c10, c0, 0\nmrc p15, 0, r2, c10, c0, 0", 0x0C500001},
};

class CP15Registers : public ::testing::TestWithParam<RegisterCase> {};

TEST_P(CP15Registers, ReadBackAfterWrite) {
  const RegisterCase &c = GetParam();
  Machine machine("Corvel-B", {"HASMMU=TRUE"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  // Above the first 32 MB, which a process ID would move the program out of.
  ASSERT_EQ(machine.load(std::string(c.source) + "\nswi 0\n", 0x2008000), "");
  machine.set_registers({{9, 0x12345678}, {8, 0x0C500001}});
  machine.catch_vectors(looptest::CatchProgramExceptions);
  ASSERT_EQ(machine.execute(), looptest::StopSoftwareInterrupt) << machine.host().text();
  EXPECT_EQ(machine.get_register(2), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CP15Registers, ::testing::ValuesIn(kRegisterCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CP15Privilege, UserModeAccessIsUndefined) {
  Machine machine("Corvel-B", {"HASMMU=TRUE"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ(machine.load("msr cpsr_c, #0xD0\nmrc p15, 0, r2, c0, c0, 0\nswi 0\n"), "");
  machine.catch_vectors(looptest::CatchProgramExceptions);
  EXPECT_EQ(machine.execute(), looptest::StopUndefined);
}

TEST(CP15Absent, WithoutHasMmuCoprocessor15IsUndefined) {
  Machine machine("Corvel-B");
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ(machine.load("mrc p15, 0, r2, c0, c0, 0\nswi 0\n"), "");
  machine.catch_vectors(looptest::CatchProgramExceptions);
  EXPECT_EQ(machine.execute(), looptest::StopUndefined);
}

TEST(CP15Debugger, TranslationBaseKeepsItsLowBitsButTheWalkDoesNot) {
  Machine machine("Corvel-B", {"HASMMU=TRUE"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  const RDI_ProcVec *vector = machine.simulator().processor_vector();
  RDI_ModuleHandle handle = machine.simulator().processor_handle();
  // The table at 0x10000 given with stray low bits: the walk must read
  // 0x10000 + 4 for the second megabyte, not 0x10FFF | 4.
  uint32_t base = 0x10FFF;
  ASSERT_EQ(vector->cp_write(handle, 15, 1u << 2, &base), 0);
  uint32_t back = 0;
  ASSERT_EQ(vector->cp_read(handle, 15, 1u << 2, &back), 0);
  EXPECT_EQ(back, 0x10FFFu);
  machine.write_word(0x10000, 0x00000C02);
  machine.write_word(0x10004, 0x00300C02);
  machine.write_word(0x10FFF & ~3u, 0);
  machine.write_word(0x300010, 0x600DF00D);
  ASSERT_EQ(machine.load("mov r0, #1\nmcr p15, 0, r0, c3, c0, 0\nmcr p15, 0, r0, c1, c0, 0\nldr r2, [r3]\nswi 0\n"),
            "");
  machine.set_register(3, 0x100010);
  machine.catch_vectors(looptest::CatchProgramExceptions);
  ASSERT_EQ(machine.execute(), looptest::StopSoftwareInterrupt) << machine.host().text();
  EXPECT_EQ(machine.get_register(2), 0x600DF00Du);
}

TEST(CP15Debugger, DescriptionOfARegisterOutsideTheTableIsRefused) {
  Machine machine("Corvel-B", {"HASMMU=TRUE"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  SkivState *state = static_cast<SkivState *>(machine.simulator().processor_handle());
  CoprocessorHandler *describe = state->CoproHandlers[CoprocessorKind_Describe][15];
  void *context = state->CoproContext[15];
  EXPECT_EQ(describe(context, CoprocessorRequest_RegisterCount, 0, nullptr), 16);
  EXPECT_EQ(describe(context, CoprocessorRequest_RegisterSize, 0, nullptr), 2);
  EXPECT_EQ(describe(context, CoprocessorRequest_RegisterSize, 13, nullptr), 1);
  EXPECT_EQ(describe(context, CoprocessorRequest_RegisterSize, 16, nullptr), 139);
  EXPECT_EQ(describe(context, CoprocessorRequest_RegisterSize, 0xFFFFFFFFu, nullptr), 139);
}

// A timer write replaces what the timer's previous write scheduled: the
// FIQ asked for by the first write never comes.
struct TimerCase {
  const char *name;
  uint32_t second;  // second write of timer 0 (register 15, CRm 13, opcode2 2)
  int stop;
};

const TimerCase kTimerCases[] = {
    {"RewrittenWithoutInterruptNeverFires", 0x00000000, looptest::StopSoftwareInterrupt},
    {"RewrittenWithInterruptFires", 0x80000004, 8},  // the FIQ vector's catch: vector index 7 + 1
};

class CP15Timer : public ::testing::TestWithParam<TimerCase> {};

TEST_P(CP15Timer, OnlyTheLastWriteCounts) {
  const TimerCase &c = GetParam();
  Machine machine("Corvel-B", {"HASMMU=TRUE"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ(machine.load("msr cpsr_c, #0x13\n"  // FIQ and IRQ enabled
                         "mcr p15, 0, r8, c15, c13, 2\n"
                         "mcr p15, 0, r9, c15, c13, 2\n"
                         "mov r0, #40\n"
                         "wait: subs r0, r0, #1\n"
                         "bne wait\n"
                         "swi 0\n"),
            "");
  machine.set_registers({{8, 0x80000008}, {9, c.second}});
  machine.catch_vectors(looptest::CatchProgramExceptions | (1u << 7));
  EXPECT_EQ(machine.execute(), c.stop) << machine.host().text();
}

INSTANTIATE_TEST_SUITE_P(Cases, CP15Timer, ::testing::ValuesIn(kTimerCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CP15OneWayCache, SetWayOperationsUseWayZero) {
  Machine machine("Corvel-B", {"HASMMU=TRUE", "DCACHE_LINES=4", "DCACHE_ASSOCIATIVITY=1"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  looptest::ScriptedRegion device(machine, 0x40000000, 0x4000FFFF);
  machine.write_word(0x10000, 0x00000C0E);
  machine.write_word(0x10000 + 0x400 * 4, 0x40000C0E);
  // A dirty line in set 0 cleaned by set/way with every way bit set: a
  // one-way cache has only way 0.  The lockdown base reads back as 0.
  ASSERT_EQ(machine.load("mov r0, #0x10000\nmcr p15, 0, r0, c2, c0, 0\nmov r0, #1\nmcr p15, 0, r0, c3, c0, 0\n"
                         "mov r0, #5\nmcr p15, 0, r0, c1, c0, 0\n"
                         "ldr r2, [r3]\nstr r2, [r3]\n"
                         "mov r0, #0xF8000000\nmcr p15, 0, r0, c7, c10, 2\n"
                         "mcr p15, 0, r0, c9, c0, 0\nmrc p15, 0, r5, c9, c0, 0\nswi 0\n"),
            "");
  machine.set_register(3, 0x40000000);
  machine.catch_vectors(looptest::CatchProgramExceptions);
  ASSERT_EQ(machine.execute(), looptest::StopSoftwareInterrupt) << machine.host().text();
  EXPECT_EQ(device.log().size(), 12u);
  EXPECT_EQ(machine.get_register(5), 0u);
}

}  // namespace cp15_test

namespace cp15_delayed_test {

using looptest::Machine;

// The control write takes the data side at once; the instruction side
// waits while the core runs on sequentially and follows at a branch.
TEST(CP15DelayedInstructionSide, DataSideAtOnceInstructionSideAfterABranch) {
  Machine machine("Corvel-B", {"HASMMU=TRUE"});
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  machine.write_word(0x10000, 0x00000C02);
  ASSERT_EQ(machine.load("mov r0, #0x10000\n"
                         "mcr p15, 0, r0, c2, c0, 0\n"
                         "mov r0, #1\n"
                         "mcr p15, 0, r0, c3, c0, 0\n"
                         "mcr p15, 0, r0, c1, c0, 0\n"
                         "b there\n"
                         "nop\n"
                         "there: nop\n"
                         "swi 0\n"),
            "");
  SkivState *state = static_cast<SkivState *>(machine.simulator().processor_handle());
  for (int i = 0; i < 5; ++i) ASSERT_EQ(machine.step(), 0) << i;
  EXPECT_EQ(state->DataMMUOn, 1u);
  EXPECT_EQ(state->InstrMMUOn, 0u);
  machine.catch_vectors(looptest::CatchProgramExceptions);
  ASSERT_EQ(machine.execute(), looptest::StopSoftwareInterrupt) << machine.host().text();
  EXPECT_EQ(state->InstrMMUOn, 1u);
}

}  // namespace cp15_delayed_test
