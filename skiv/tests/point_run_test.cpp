// Points met by running programs: breakpoints of every type stop before the
// instruction (also where a narrow window would run past, after a replacement
// and across a reset); watchpoints stop after the access they watch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop_test_support.h"

namespace {

using looptest::Machine;

// r0 counts to 10 in a loop at 0x8004-0x800C; `done` is 0x8010.
const char *const kCountingProgram =
    "        MOV r0,#0\n"
    "loop:   ADD r0,r0,#1\n"
    "        CMP r0,#10\n"
    "        BNE loop\n"
    "done:   MOV r1,#5\n"
    "        SWI 0\n";

// From 0x8000 the program branches down to 0x1000.
const char *const kDownwardProgram =
    "        MOV r0,#1\n"
    "        B low\n"
    "        .section low, 0x1000, x\n"
    "low:    MOV r2,#7\n"
    "        SWI 0\n";

// From 0x8000 the program branches up to 0x9010 and runs 0x9010-0x901C.
const char *const kForwardProgram =
    "        B far\n"
    "        .section far, 0x9010, x\n"
    "far:    MOV r0,#1\n"
    "        MOV r1,#2\n"
    "        MOV r2,#3\n"
    "        SWI 0\n";

// Lisk code: r0 counts 0, 1, 2 at 0x8000-0x8004; the SWI is at 0x8006.
const char *const kLiskProgram =
    "        MOV r0,#0\n"
    "        ADD r0,#1\n"
    "        ADD r0,#1\n"
    "        SWI 0\n";

// One program, one breakpoint and the state expected at the stop. The registers show how far the
// program got, which the pc alone cannot tell inside a loop.
struct RunCase {
  const char *name;
  const char *program;
  unsigned type;
  uint32_t address;
  uint32_t bound;
  uint32_t stop_pc;                                // where the run stops at the breakpoint
  std::vector<looptest::RegisterValue> registers;  // registers there
  // The default lets the rows for Qor code leave this field out.
  bool lisk = false;
};

// Each run must stop at the first matching address in execution order, not the lowest. Above
// 0x800C the first is 0x8010, reached only when the loop ends with r0 at 10. Outside excludes
// 0x7FF0 to 0x800C (0x7FF0 + 0x1C), so it stops there too. In MaskedWithGaps, 0x9018 AND 0xF00C is
// 0x9008, while 0x9010, 0x9014 and 0x901C give 0x9000, 0x9004 and 0x900C. The last row's point at
// 0x8005 is between two Lisk instructions, so the stop comes at 0x8006.
const RunCase kRunCases[] = {
    {"ExactAtTheEnd", kCountingProgram, 0, 0x8010, 0, 0x8010, {{0, 10}, {1, 0}}},
    {"ExactInTheLoop", kCountingProgram, 0, 0x8004, 0, 0x8004, {{0, 0}}},
    {"ExactAtTheFirstInstruction", kCountingProgram, 0, 0x8000, 0, 0x8000, {{0, 0xFFFF}}},
    {"Above", kCountingProgram, 1, 0x800C, 0, 0x8010, {{0, 10}}},
    {"AtOrAbove", kCountingProgram, 2, 0x8010, 0, 0x8010, {{0, 10}}},
    {"Inside", kCountingProgram, 5, 0x800C, 4, 0x800C, {{0, 1}}},
    {"Outside", kCountingProgram, 6, 0x7FF0, 0x1C, 0x8010, {{0, 10}}},
    {"MaskedContiguous", kCountingProgram, 7, 0x8010, 0xFFFFFFF0u, 0x8010, {{0, 10}}},
    // The program starts above the point and later comes below it.
    {"BelowReachedFromAbove", kDownwardProgram, 3, 0x2000, 0, 0x1000, {{0, 1}, {2, 0}}},
    {"AtOrBelowReachedFromAbove", kDownwardProgram, 4, 0x1000, 0, 0x1000, {{0, 1}, {2, 0}}},
    // Mask 0xF00C, value 0x9008: of 0x9010-0x901C only 0x9018 matches.
    {"MaskedWithGaps", kForwardProgram, 7, 0x9008, 0xF00C, 0x9018, {{0, 1}, {1, 2}, {2, 0}}},
    {"LiskFlagOnQorCodeIsExact", kCountingProgram, 16, 0x8010, 0, 0x8010, {{0, 10}}},
    {"LiskCode", kLiskProgram, 16, 0x8004, 0, 0x8004, {{0, 1}}, true},
    {"LiskCodeAtOrAbove", kLiskProgram, 16 + 2, 0x8005, 0, 0x8006, {{0, 2}}, true},
};

class BreakpointRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(BreakpointRun, RunStopsBeforeTheInstructionAtThePoint) {
  const RunCase &c = GetParam();
  Machine machine;
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  // The load answers with an error text, so an empty string means success and anything else is
  // shown in the failure.
  ASSERT_EQ(machine.load(c.program, looptest::ProgramOrigin, c.lisk), "");
  // 0xFFFF is a value the programs never put in r0, so a stop at the first instruction can be told
  // from one after it. The zeros in r1 and r2 show in the same way that later moves have not run.
  machine.set_registers({{0, 0xFFFF}, {1, 0}, {2, 0}});
  // A run that misses its point then ends at the SWI with a different stop reason and fails the
  // comparison below.
  machine.catch_vectors(looptest::CatchProgramExceptions);
  RDI_PointHandle handle = RDI_NoPointHandle;
  skivtest::Simulator &simulator = machine.simulator();
  ASSERT_EQ(simulator.processor_vector()->set_break(simulator.processor_handle(), c.address, c.type, c.bound,
                                                    nullptr, &handle),
            0);
  EXPECT_EQ(machine.execute(), RDIError_BreakpointReached);
  EXPECT_EQ(machine.last_point(), handle);
  EXPECT_EQ(machine.get_register(looptest::RegisterPC), c.stop_pc);
  for (const looptest::RegisterValue &value : c.registers)
    EXPECT_EQ(machine.get_register(value.first), value.second) << "register " << value.first;
}

INSTANTIATE_TEST_SUITE_P(Cases, BreakpointRun, ::testing::ValuesIn(kRunCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Holds a machine loaded with the counting program; the tests differ in which points they set and
// in what they do between runs.
class BreakpointRunning : public ::testing::Test {
 protected:
  BreakpointRunning() {
    // ASSERT cannot be used in a constructor, so the outcome is kept in loaded_ and each test
    // asserts it first. The load is skipped when the machine did not open.
    loaded_ = machine_.opened() && machine_.load(kCountingProgram) == "";
    machine_.catch_vectors(looptest::CatchProgramExceptions);
  }
  // Sets an exact point, type 0, through the processor vector, as a debugger would.
  RDI_PointHandle set_break(uint32_t address) {
    RDI_PointHandle handle = RDI_NoPointHandle;
    skivtest::Simulator &simulator = machine_.simulator();
    EXPECT_EQ(simulator.processor_vector()->set_break(simulator.processor_handle(), address, 0, 0, nullptr, &handle),
              0);
    return handle;
  }

  Machine machine_;
  bool loaded_ = false;
};

// The baseline for the tests below: with no point the program reaches its SWI, and r1 = 5 shows
// that the code after the loop ran.
TEST_F(BreakpointRunning, WithoutPointsTheProgramRunsToItsEnd) {
  ASSERT_TRUE(loaded_) << machine_.host().text();
  EXPECT_EQ(machine_.execute(), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(machine_.last_point(), RDI_NoPointHandle);
  EXPECT_EQ(machine_.get_register(1), 5u);
}

// 0x8008 follows the ADD, so on the first stop r0 is 1. After the step over the CMP the next run
// takes the branch, adds again and returns to 0x8008 with r0 at 2, and so on.
TEST_F(BreakpointRunning, EveryPassOverThePointStops) {
  ASSERT_TRUE(loaded_) << machine_.host().text();
  skivtest::Simulator &simulator = machine_.simulator();
  for (uint32_t count = 1; count <= 3; ++count) {
    // The point is set afresh on each turn because it was cleared for the step, so each stop must
    // report the handle of that turn.
    const RDI_PointHandle handle = set_break(0x8008);
    EXPECT_EQ(machine_.execute(), RDIError_BreakpointReached);
    EXPECT_EQ(machine_.last_point(), handle);
    EXPECT_EQ(machine_.get_register(looptest::RegisterPC), 0x8008u);
    EXPECT_EQ(machine_.get_register(0), count);
    // A run that starts at a point stops there at once: the point is lifted
    // for one step, as a debugger does.
    ASSERT_EQ(simulator.processor_vector()->clear_break(simulator.processor_handle(), handle), 0);
    ASSERT_EQ(machine_.step(), 0);
    EXPECT_EQ(machine_.get_register(looptest::RegisterPC), 0x800Cu);
  }
}

// The run must report the handle of the replacement; the first handle went with the record it
// named.
TEST_F(BreakpointRunning, ReplacedPointStopsWithItsNewHandle) {
  ASSERT_TRUE(loaded_) << machine_.host().text();
  const RDI_PointHandle first = set_break(0x8010);
  const RDI_PointHandle second = set_break(0x8010);
  ASSERT_NE(first, second);
  EXPECT_EQ(machine_.execute(), RDIError_BreakpointReached);
  EXPECT_EQ(machine_.last_point(), second);
}

TEST_F(BreakpointRunning, ClearedPointNoLongerStops) {
  ASSERT_TRUE(loaded_) << machine_.host().text();
  const RDI_PointHandle handle = set_break(0x8010);
  skivtest::Simulator &simulator = machine_.simulator();
  ASSERT_EQ(simulator.processor_vector()->clear_break(simulator.processor_handle(), handle), 0);
  EXPECT_EQ(machine_.execute(), looptest::StopSoftwareInterrupt);
}

TEST_F(BreakpointRunning, PointsKeptAcrossAProcessorResetStillStop) {
  ASSERT_TRUE(loaded_) << machine_.host().text();
  const RDI_PointHandle handle = set_break(0x8010);
  // A processor open resets the core; the breakpoint list stays.
  ASSERT_EQ(machine_.simulator().open_processor(1), 240);
  // Only the program and the catches are set up again. The point is not, so the stop below and its
  // old handle prove that the record was kept.
  ASSERT_EQ(machine_.load(kCountingProgram), "");
  machine_.catch_vectors(looptest::CatchProgramExceptions);
  EXPECT_EQ(machine_.execute(), RDIError_BreakpointReached);
  EXPECT_EQ(machine_.last_point(), handle);
  EXPECT_EQ(machine_.get_register(looptest::RegisterPC), 0x8010u);
}

// Stores and loads around 0x9000: STR at 0x8008, LDR at 0x8010, STRB at 0x8018.
const char *const kAccessProgram =
    "        MOV r0,#0x9000\n"
    "        MOV r1,#0x55\n"
    "        STR r1,[r0]\n"
    "        MOV r2,#1\n"
    "        LDR r3,[r0,#4]\n"
    "        MOV r4,#2\n"
    "        STRB r1,[r0,#9]\n"
    "        MOV r5,#3\n"
    "        SWI 0\n";

// One watchpoint on the access program, with the stop expected and the registers that show which
// instructions had finished by then.
struct WatchRunCase {
  const char *name;
  unsigned type;
  uint32_t address;
  unsigned data_type;
  int stop;          // 144, or the SWI's stop when nothing fires
  uint32_t stop_pc;  // the instruction after the access, when 144
  std::vector<looptest::RegisterValue> registers;
};

// The pc at a stop is four past the access: the STR at 0x8008 stops at 0x800C. AboveTheStoredWord
// lets two accesses pass, since neither 0x9000 nor 0x9004 is above 0x9004, and fires on the byte
// at 0x9009. In the lane rows 0x08 admits byte writes and the added bit picks the lane, so both
// rows admit the access and only the lane decides.
const WatchRunCase kWatchRunCases[] = {
    {"WordWrite", 0, 0x9000, 0x20, RDIError_WatchpointAccessed, 0x800C, {{1, 0x55}, {2, 0}}},
    {"WordRead", 0, 0x9004, 0x04, RDIError_WatchpointAccessed, 0x8014, {{3, 0x1234}, {4, 0}}},
    {"ReadNotWatchedForWrites", 0, 0x9004, 0x20, looptest::StopSoftwareInterrupt, 0x8024, {{5, 3}}},
    {"ByteWriteInTheWord", 0, 0x9008, 0x08, RDIError_WatchpointAccessed, 0x801C, {{5, 0}}},
    {"ByteWriteNotWatchedForWords", 0, 0x9008, 0x20, looptest::StopSoftwareInterrupt, 0x8024, {{5, 3}}},
    // Type 8: lane 1 (data-type bit 6) is the byte at 0x9009, lane 0 (bit 5) is not.
    {"LaneOfTheByte", 8, 0x9008, 0x08 | 0x40, RDIError_WatchpointAccessed, 0x801C, {{5, 0}}},
    {"OtherLane", 8, 0x9008, 0x08 | 0x20, looptest::StopSoftwareInterrupt, 0x8024, {{5, 3}}},
    {"AboveTheStoredWord", 1, 0x9004, 0x3F, RDIError_WatchpointAccessed, 0x801C, {{5, 0}}},
    {"RangeOverTheLoad", 5, 0x9004, 0x3F, RDIError_WatchpointAccessed, 0x8014, {{4, 0}}},
};

class WatchpointRun : public ::testing::TestWithParam<WatchRunCase> {};

TEST_P(WatchpointRun, RunStopsAfterTheWatchedAccess) {
  const WatchRunCase &c = GetParam();
  Machine machine;
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ(machine.load(kAccessProgram), "");
  // Gives the LDR a value of its own: r3 = 0x1234 at the stop shows that the load had completed,
  // not merely started.
  machine.write_word(0x9004, 0x1234);
  // Cleared so that a zero in the register set by the instruction after the access proves that
  // this instruction did not run.
  machine.set_registers({{2, 0}, {3, 0}, {4, 0}, {5, 0}});
  machine.catch_vectors(looptest::CatchProgramExceptions);
  skivtest::Simulator &simulator = machine.simulator();
  RDI_PointHandle handle = RDI_NoPointHandle;
  // The bound is 0 for every row, so the range of type 5 covers nothing past 0x9004 itself.
  ASSERT_EQ(simulator.processor_vector()->set_watch(simulator.processor_handle(), c.address, c.type, c.data_type, 0,
                                                    nullptr, &handle),
            0);
  EXPECT_EQ(machine.execute(), c.stop);
  EXPECT_EQ(machine.last_point(), c.stop == RDIError_WatchpointAccessed ? handle : RDI_NoPointHandle);
  // The pc is compared only after a watchpoint stop, so stop_pc has no effect in the rows that end
  // at the SWI.
  if (c.stop == RDIError_WatchpointAccessed) {
    EXPECT_EQ(machine.get_register(looptest::RegisterPC), c.stop_pc);
  }
  for (const looptest::RegisterValue &value : c.registers)
    EXPECT_EQ(machine.get_register(value.first), value.second) << "register " << value.first;
}

INSTANTIATE_TEST_SUITE_P(Cases, WatchpointRun, ::testing::ValuesIn(kWatchRunCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The mask 0x3F watches reads and writes of every size, so only the origin of the two accesses can
// keep the point quiet.
TEST(WatchpointRunning, DebuggerAccessesNeverFire) {
  Machine machine;
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ(machine.load(kCountingProgram), "");
  machine.catch_vectors(looptest::CatchProgramExceptions);
  skivtest::Simulator &simulator = machine.simulator();
  RDI_PointHandle handle = RDI_NoPointHandle;
  ASSERT_EQ(simulator.processor_vector()->set_watch(simulator.processor_handle(), 0x9000, 0, 0x3F, 0, nullptr,
                                                    &handle),
            0);
  // The program itself never touches 0x9000. If either of these accesses left a hit pending, the
  // run below would end with the watchpoint reason instead of the SWI.
  machine.write_word(0x9000, 1);
  EXPECT_EQ(machine.read_word(0x9000), 1u);
  EXPECT_EQ(machine.execute(), looptest::StopSoftwareInterrupt);
}

TEST(WatchpointRunning, OneAccessStopsWithTheNewerOfTwoPoints) {
  Machine machine;
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ(machine.load(kAccessProgram), "");
  machine.catch_vectors(looptest::CatchProgramExceptions);
  skivtest::Simulator &simulator = machine.simulator();
  RDI_PointHandle older = RDI_NoPointHandle, newer = RDI_NoPointHandle;
  ASSERT_EQ(simulator.processor_vector()->set_watch(simulator.processor_handle(), 0x9000, 0, 0x20, 0, nullptr,
                                                    &older),
            0);
  // The range 0x8FF0 to 0x9010 contains 0x9000, so the STR meets both points with the same data
  // type. A single stop follows, and it carries the handle set last, the same newest-first order
  // as for breakpoints.
  ASSERT_EQ(simulator.processor_vector()->set_watch(simulator.processor_handle(), 0x8FF0, 5, 0x20, 0x20, nullptr,
                                                    &newer),
            0);
  EXPECT_EQ(machine.execute(), RDIError_WatchpointAccessed);
  EXPECT_EQ(machine.last_point(), newer);
}

}  // namespace
