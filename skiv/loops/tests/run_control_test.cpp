// The timed loop under run control: single steps, the interrupt taken by a
// step, the yield callback every 512 instructions with the stop request it
// may make, debugger calls in both instruction sets, breakpoints and
// watchpoints stopping a run, and the trace output of RDI_LOG bit 2.
#include <gtest/gtest.h>

#include <string>

#include "disasm.h"
#include "loop_test_support.h"
#include "rdi.h"
#include "skiv_state.h"

namespace run_control_test {
namespace {

using looptest::Machine;

enum : uint32_t {
  PC = looptest::RegisterPC,
  CPSR = looptest::RegisterCPSR,
  Svc = looptest::CpsrSupervisor,
  Data = 0x9000
};

TEST(Step, ExecutesOneInstructionAtATime) {
  Machine machine;
  ASSERT_EQ(machine.load("MOV r0,#1\nMOV r1,#2\nSWI 0\n"), "");
  machine.set_register(1, 0);
  EXPECT_EQ(machine.step(), 0);
  EXPECT_EQ(machine.get_register(0), 1u);
  EXPECT_EQ(machine.get_register(1), 0u);
  EXPECT_EQ(machine.get_register(PC), 0x8004u);
  EXPECT_EQ(machine.cycles(), 1u);
  EXPECT_EQ(machine.step(), 0);
  EXPECT_EQ(machine.get_register(1), 2u);
  EXPECT_EQ(machine.get_register(PC), 0x8008u);
  EXPECT_EQ(machine.cycles(), 2u);
}

TEST(Step, SoftwareInterruptStopsAtTheVector) {
  Machine machine;
  ASSERT_EQ(machine.load("SWI 0\n"), "");
  EXPECT_EQ(machine.step(), 0);
  EXPECT_EQ(machine.get_register(PC), 0x8u);
  EXPECT_EQ(machine.get_register(14), 0x8004u);
  EXPECT_EQ(machine.get_register(CPSR), 0x93u);
}

// With the IRQ line active and I clear, a step takes the interrupt and then
// runs the first instruction of the handler (MOV r5,#7 at 0x18).
TEST(Step, TakesAnActiveInterruptAndRunsTheHandlersFirstInstruction) {
  Machine machine;
  ASSERT_EQ(machine.load("MOV r0,#1\n"), "");
  machine.write_word(0x18, 0xE3A05007u);
  uint32_t one = 1;
  machine.simulator().info_value(RDIInfo_WriteCoreValue, 206, &one);
  EXPECT_EQ(machine.step(), 0);
  EXPECT_EQ(machine.get_register(5), 7u);
  EXPECT_EQ(machine.get_register(0), 0u);
  EXPECT_EQ(machine.get_register(PC), 0x1Cu);
  EXPECT_EQ(machine.get_register(CPSR) & 0x1Fu, uint32_t(looptest::CpsrIRQ));
  EXPECT_EQ(machine.get_register(14), 0x8004u);
}

// ---- the yield callback ----

Machine *yield_machine = nullptr;
std::vector<std::pair<uint32_t, uint32_t>> yield_points;  // PC and r0 at each call
bool yield_requests_stop = false;

void note_yield(void *) {
  yield_points.push_back({yield_machine->get_register(PC), yield_machine->get_register(0)});
  if (yield_requests_stop) yield_machine->info(RDIInfo_Signal, nullptr, nullptr);
}

class YieldCallback : public ::testing::Test {
 protected:
  void SetUp() override {
    yield_machine = &machine;
    yield_points.clear();
    yield_requests_stop = false;
    sordi = machine.simulator().sordi();
    ASSERT_TRUE(sordi && sordi->RegisterYieldCallback);
    sordi->RegisterYieldCallback(note_yield, nullptr);
  }
  void TearDown() override {
    if (sordi && sordi->RegisterYieldCallback) sordi->RegisterYieldCallback(nullptr, nullptr);
    yield_machine = nullptr;
  }
  Machine machine;
  const SORDIVector *sordi = nullptr;
};

// 256 passes of SUBS and BNE: the 512th instruction is the last BNE at 0x8004;
// the callback runs before it executes (r0 is already 0), and once only: the
// SWI is the 513th.
TEST_F(YieldCallback, RunsBeforeEvery512thInstruction) {
  ASSERT_EQ(machine.load("loop: SUBS r0,r0,#1\nBNE loop\nSWI 0\n"), "");
  machine.set_register(0, 256);
  machine.catch_vectors(looptest::CatchSoftwareInterrupt);
  EXPECT_EQ(machine.execute(), int(looptest::StopSoftwareInterrupt));
  ASSERT_EQ(yield_points.size(), 1u);
  EXPECT_EQ(yield_points[0].first, 0x8004u);
  EXPECT_EQ(yield_points[0].second, 0u);
  EXPECT_EQ(machine.instructions(), 513u);
}

// A stop requested from the callback ends an endless loop after the
// instruction the callback came before; the PC is at the next one.
TEST_F(YieldCallback, StopRequestEndsTheRun) {
  ASSERT_EQ(machine.load("here: B here\n"), "");
  yield_requests_stop = true;
  EXPECT_EQ(machine.execute(), int(RDIError_UserInterrupt));
  EXPECT_EQ(machine.instructions(), 512u);
  EXPECT_EQ(machine.get_register(PC), 0x8000u);
}

// A stop asked for after the controller began its request but before the run
// started is not lost: the endless loop ends at the first yield point.  A
// request the run has honoured is gone for the next run.
TEST_F(YieldCallback, StopRequestMadeBeforeTheRunEndsIt) {
  ASSERT_EQ(machine.load("here: B here\nSWI 0\n"), "");
  EXPECT_EQ(machine.info(RDIInfo_Signal, nullptr, nullptr), 0);
  EXPECT_EQ(machine.execute(), int(RDIError_UserInterrupt));
  EXPECT_EQ(machine.instructions(), 512u);
  machine.set_register(PC, 0x8004);
  machine.catch_vectors(looptest::CatchSoftwareInterrupt);
  EXPECT_EQ(machine.execute(), int(looptest::StopSoftwareInterrupt));
}

// ---- debugger calls ----

// The debugger call runs the instructions it is given with R0 upwards loaded
// from the inputs, hands back R0 upwards and restores registers, counters
// and the PC.
class DebuggerCallRun : public ::testing::TestWithParam<bool> {};

TEST_P(DebuggerCallRun, RunsTheInstructionsAndRestoresTheRegisters) {
  const bool lisk = GetParam();
  Machine machine;
  ASSERT_EQ(machine.load("SWI 0\n"), "");
  machine.set_register(0, 0x77);
  const uint64_t cycles = machine.cycles();
  const uint32_t qor[2] = {0xE0800001u, 0xE3A02009u};  // ADD r0,r0,r1; MOV r2,#9
  const uint16_t halfwords[2] = {0x1840u, 0x2209u};    // ADD r0,r0,r1; MOV r2,#9
  const uint32_t inputs[2] = {2, 3};
  uint32_t outputs[3] = {0, 0, 0};
  SkivDebuggerCallRequest request = {};
  request.flags = lisk ? 1u : 0u;
  request.mode = Svc;
  request.input_count = 2;
  request.output_count = 3;
  request.instruction_count = 2;
  request.inputs = inputs;
  request.outputs = outputs;
  request.instructions = lisk ? static_cast<const void *>(halfwords) : static_cast<const void *>(qor);
  request.call_flags = 1;
  EXPECT_EQ(machine.info(RDIInfo_DebuggerCall, &request, nullptr), 0);
  EXPECT_EQ(outputs[0], 5u);
  EXPECT_EQ(outputs[1], 3u);
  EXPECT_EQ(outputs[2], 9u);
  EXPECT_EQ(machine.get_register(0), 0x77u);
  EXPECT_EQ(machine.get_register(PC), 0x8000u);
  EXPECT_EQ(machine.get_register(CPSR), uint32_t(Svc));
  EXPECT_EQ(machine.cycles(), cycles);
}

INSTANTIATE_TEST_SUITE_P(BothInstructionSets, DebuggerCallRun, ::testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "Lisk" : "Qor"); });

// ---- points ----

// A breakpoint at the next instruction stops the run before it executes,
// with the PC at it and the point's handle handed back.
TEST(Points, BreakpointStopsBeforeTheInstruction) {
  Machine machine;
  ASSERT_EQ(machine.load("MOV r0,#1\nMOV r1,#2\nSWI 0\n"), "");
  machine.set_register(1, 0);
  RDI_PointHandle handle = 0;
  const RDI_ProcVec *vector = machine.simulator().processor_vector();
  ASSERT_EQ(vector->set_break(machine.simulator().processor_handle(), 0x8004, RDIPoint_Exact, 0, 0, &handle), 0);
  machine.catch_vectors(looptest::CatchProgramExceptions);
  EXPECT_EQ(machine.execute(), int(RDIError_BreakpointReached));
  EXPECT_EQ(machine.last_point(), handle);
  EXPECT_EQ(machine.get_register(PC), 0x8004u);
  EXPECT_EQ(machine.get_register(0), 1u);
  EXPECT_EQ(machine.get_register(1), 0u);
  EXPECT_EQ(machine.cycles(), 1u);
}

// A word-write watchpoint stops the run after the store, before the next
// instruction runs.
TEST(Points, WatchpointStopsAfterTheAccess) {
  Machine machine;
  ASSERT_EQ(machine.load("STR r0,[r1]\nMOV r2,#1\nSWI 0\n"), "");
  machine.set_register(1, Data);
  machine.set_register(2, 0);
  RDI_PointHandle handle = 0;
  const RDI_ProcVec *vector = machine.simulator().processor_vector();
  ASSERT_EQ(vector->set_watch(machine.simulator().processor_handle(), Data, RDIPoint_Exact, RDIWatch_DataWrites, 0,
                              0, &handle),
            0);
  machine.catch_vectors(looptest::CatchProgramExceptions);
  EXPECT_EQ(machine.execute(), int(RDIError_WatchpointAccessed));
  EXPECT_EQ(machine.last_point(), handle);
  EXPECT_EQ(machine.get_register(PC), 0x8004u);
  EXPECT_EQ(machine.get_register(2), 0u);
}

// ---- trace output ----

// RDI_LOG bit 2 writes one trace line per instruction through the host.
TEST(Trace, LogBit2WritesATraceLinePerInstruction) {
  Machine machine;
  ASSERT_EQ(machine.load("MOV r0,#1\nSWI 0\n"), "");
  uint32_t flags = 4;
  machine.info(RDIInfo_SetLog, &flags, nullptr);
  machine.catch_vectors(looptest::CatchSoftwareInterrupt);
  machine.host().clear();
  EXPECT_EQ(machine.execute(), int(looptest::StopSoftwareInterrupt));
  char first[128], second[128];
  disasm_qor(0xE3A00001u, 0x8000, first, sizeof first, nullptr, nullptr, 1);
  disasm_qor(0xEF000000u, 0x8004, second, sizeof second, nullptr, nullptr, 1);
  EXPECT_EQ(machine.host().text(), std::string("0x00008000: 0xe3a00001 .... ") + first + "\n" +
                                       "0x00008004: 0xef000000 .... " + second + "\n");
}

TEST(Trace, NoTraceWithoutTheBit) {
  Machine machine;
  ASSERT_EQ(machine.load("MOV r0,#1\nSWI 0\n"), "");
  machine.catch_vectors(looptest::CatchSoftwareInterrupt);
  machine.host().clear();
  EXPECT_EQ(machine.execute(), int(looptest::StopSoftwareInterrupt));
  EXPECT_EQ(machine.host().text(), "");
}

}  // namespace
}  // namespace run_control_test
