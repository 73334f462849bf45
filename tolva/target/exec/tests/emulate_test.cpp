// Instructions the toolbox carries out itself when they load their own address
// and the module cannot single-step: the registers go to the target without a
// run, and a failed write fails the step.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "dbg_errors.h"
#include "target_records.h"
#include "tolva/execution.h"
#include "exec_control.h"
#include "exec_session.h"
#include "step_vector.h"

namespace emulate_test {
namespace {

// Checks instructions that load the pc with their own address, first through the prediction of the
// next pc and then through whole steps. Each case assembles one instruction at 0x8000 and places
// that address in the memory it loads from. If the instruction also changes a register in a way
// the toolbox can carry out, the new values must appear at the agent; otherwise the answer is an
// infinite loop and the registers stay as they were. The step tests also require that the agent's
// log shows neither a step nor a run.
enum : uint32_t { Pc = 0x8000 };

struct EmulationCase {
  const char *name;
  const char *code;
  std::vector<std::pair<unsigned, uint32_t>> registers;
  std::vector<std::pair<uint32_t, uint32_t>> words;
  int answer;
  std::vector<std::pair<unsigned, uint32_t>> after;  // registers at the target afterwards
};

class Emulation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session.start());
    session.state()->program_state = DbgState_StepDone;
  }

  // Sets up one case completely, so that cases can share a session. The CPSR has to match the
  // instruction set the code was assembled for, which the directive in front of the source
  // selects.
  void prepare(const char *code, bool lisk, const std::vector<std::pair<unsigned, uint32_t>> &registers,
               const std::vector<std::pair<uint32_t, uint32_t>> &words) {
    ASSERT_TRUE(session.load(std::string(lisk ? ".lisk\n" : "") + code, Pc)) << session.errors;
    for (unsigned reg = 0; reg < 15; ++reg) session.set_register(reg, 0x100 * reg);
    // After the defaults, because the case's own values replace some of them.
    for (const auto &reg : registers) session.set_register(reg.first, reg.second);
    for (const auto &word : words) session.agent().store_word(word.first, word.second);
    session.set_cpsr(lisk ? LiskCpsr : QorCpsr);
    session.set_pc(Pc);
  }

  ExecSession session;
};

// An instruction that returns to itself makes progress only if it changes a register. With r0 at
// 0x7000, the post-indexed LDR loads 0x8000 from 0x7000 and leaves r0 at 0x7004, so the next pass
// reads another word. LDMDB with three registers starts 12 bytes below 0x7010, at 0x7004, loads
// r1, r2 and pc upward from there and writes 0x7004 back to r0. In the looping cases r1 keeps its
// 0x100, which shows that nothing was half done.
TEST_F(Emulation, LoadsOfTheirOwnAddressThatChangeARegisterAreCarriedOut) {
  // name, code, registers, words, answer, after
  // clang-format off
  const EmulationCase cases[] = {
      {"LDR post-indexed adds the offset to the base", "LDR pc, [r0], #4", {{0, 0x7000}}, {{0x7000, Pc}}, 4223, {{0, 0x7004}}},
      {"LDR pre-indexed with write-back sets the base", "LDR pc, [r0, #4]!", {{0, 0x7000}}, {{0x7004, Pc}}, 4223, {{0, 0x7004}}},
      {"LDR without a change of the base loops", "LDR pc, [r0]", {{0, 0x7000}}, {{0x7000, Pc}}, ErrMess_InfiniteLoop, {{0, 0x7000}}},
      {"LDR pre-indexed without write-back loops", "LDR pc, [r0, #4]", {{0, 0x7000}}, {{0x7004, Pc}}, ErrMess_InfiniteLoop, {{0, 0x7000}}},
      {"LDMIA with write-back", "LDMIA r0!, {r1, pc}", {{0, 0x7000}}, {{0x7000, 0x11}, {0x7004, Pc}}, 4223, {{0, 0x7008}, {1, 0x11}}},
      {"LDMIA loading its base", "LDMIA r0, {r0, pc}", {{0, 0x7000}}, {{0x7000, 0x55}, {0x7004, Pc}}, 4223, {{0, 0x55}}},
      {"LDMDB with write-back", "LDMDB r0!, {r1, r2, pc}", {{0, 0x7010}}, {{0x7004, 0x21}, {0x7008, 0x22}, {0x700C, Pc}}, 4223, {{0, 0x7004}, {1, 0x21}, {2, 0x22}}},
      {"LDMIA that changes no base loops", "LDMIA r0, {r1, pc}", {{0, 0x7000}}, {{0x7000, 0x11}, {0x7004, Pc}}, ErrMess_InfiniteLoop, {{0, 0x7000}, {1, 0x100}}},
      {"LDMIA with write-back of a listed base loops", "LDMIA r0!, {r0, pc}", {{0, 0x7000}}, {{0x7000, 0x11}, {0x7004, Pc}}, ErrMess_InfiniteLoop, {{0, 0x7000}}},
      {"LDMIA restoring CPSR loops", "LDMIA r0!, {r1, pc}^", {{0, 0x7000}}, {{0x7000, 0x11}, {0x7004, Pc}}, ErrMess_InfiniteLoop, {{0, 0x7000}, {1, 0x100}}},
  };
  // clang-format on
  for (const EmulationCase &c : cases) {
    SCOPED_TRACE(c.name);
    prepare(c.code, false, c.registers, c.words);
    int single_step = 0;
    DbgCallWatch watch = {0, 0, 0};
    uint32_t next = 0;
    int code_kind = 0;
    // The prediction itself carries the instruction out: the registers are already changed at the
    // target when it returns, without a step request.
    EXPECT_EQ(c.answer, dbg_predict_next_pc(session.state(), 0, 0, &single_step, &watch, &next, &code_kind, 1));
    for (const auto &reg : c.after) EXPECT_EQ(reg.second, session.target_register(reg.first)) << "r" << reg.first;
  }
}

TEST_F(Emulation, AStepOfAnEmulatedInstructionDoesNotRunTheTarget) {
  prepare("LDR pc, [r0], #4", false, {{0, 0x7000}}, {{0x7000, Pc}});
  int32_t stop = -1;
  EXPECT_EQ(0, Dbg_Step(session.state(), 1, DbgRequest_Instruction, &stop));
  EXPECT_EQ(DbgState_StepDone, stop);
  EXPECT_EQ(0x7004u, session.target_register(0));
  EXPECT_TRUE(session.calls("RDI_Step").empty());
  EXPECT_TRUE(session.calls("RDI_Execute").empty());
  // No breakpoint either, so the step was not replaced by a run to the next instruction.
  EXPECT_TRUE(session.calls("RDI_SetBreak").empty());
}

TEST_F(Emulation, ALiskPopOfItsOwnAddressLoadsTheRegistersAndMovesTheStack) {
  // The loaded pc is 0x8001, with the low bit set for Lisk code, and still counts as the
  // instruction's own address 0x8000. r4 comes from 0x7000, and the two words popped move the
  // stack pointer to 0x7008.
  prepare("POP {r4, pc}", true, {{13, 0x7000}}, {{0x7000, 0x44}, {0x7004, Pc | 1}});
  int32_t stop = -1;
  EXPECT_EQ(0, Dbg_Step(session.state(), 1, DbgRequest_Instruction, &stop));
  EXPECT_EQ(DbgState_StepDone, stop);
  EXPECT_EQ(0x44u, session.target_register(4));
  EXPECT_EQ(0x7008u, session.target_register(13));
  EXPECT_TRUE(session.calls("RDI_Step").empty());
  EXPECT_TRUE(session.calls("RDI_Execute").empty());
}

TEST_F(Emulation, ALoopThatCannotBeCarriedOutFailsTheStep) {
  prepare("LDR pc, [r0]", false, {{0, 0x7000}}, {{0x7000, Pc}});
  int32_t stop = -1;
  EXPECT_EQ(ErrMess_InfiniteLoop, Dbg_Step(session.state(), 1, DbgRequest_Instruction, &stop));
  // A failed step must not leave its request open in the execution state.
  EXPECT_EQ(0, session.state()->exec.request_kind);
  EXPECT_TRUE(session.calls("RDI_Step").empty());
  EXPECT_TRUE(session.calls("RDI_Execute").empty());
}

// The registers of an emulated instruction that cannot be written leave the
// instruction undone, and the step fails with the write's answer.
TEST_F(Emulation, AFailedRegisterWriteFailsTheStep) {
  struct WriteCase {
    const char *name;
    const char *code;
    bool lisk;
    std::vector<std::pair<unsigned, uint32_t>> registers;
    std::vector<std::pair<uint32_t, uint32_t>> words;
    // Both the loaded registers and the base or stack pointer are listed where the instruction
    // changes both, so a partly applied instruction is noticed.
    std::vector<std::pair<unsigned, uint32_t>> unchanged;
  };
  // name, code, lisk, registers, words, unchanged
  // clang-format off
  const WriteCase cases[] = {
      {"LDR", "LDR pc, [r0], #4", false, {{0, 0x7000}}, {{0x7000, Pc}}, {{0, 0x7000}}},
      {"LDM", "LDMIA r0!, {r1, pc}", false, {{0, 0x7000}}, {{0x7000, 0x11}, {0x7004, Pc}}, {{0, 0x7000}, {1, 0x100}}},
      {"POP", "POP {r4, pc}", true, {{13, 0x7000}}, {{0x7000, 0x44}, {0x7004, Pc | 1}}, {{4, 0x400}, {13, 0x7000}}},
  };
  // clang-format on
  for (const WriteCase &c : cases) {
    SCOPED_TRACE(c.name);
    prepare(c.code, c.lisk, c.registers, c.words);
    // SetUp does this once for the whole test, while every case needs a stopped processor to step
    // from.
    session.state()->program_state = DbgState_StepDone;
    // Armed after the case is set up, so that it meets the register write made by the step. That
    // write's code must be the answer of Dbg_Step.
    session.agent().refuse_next(RDIEntry_CPUWrite, RDIError_NotInitialised);
    int32_t stop = -1;
    EXPECT_EQ(RDIError_NotInitialised, Dbg_Step(session.state(), 1, DbgRequest_Instruction, &stop));
    for (const auto &reg : c.unchanged) {
      EXPECT_EQ(reg.second, session.target_register(reg.first)) << "r" << reg.first;
      // The cache does not keep the values that never reached the target.
      uint32_t block[18] = {};
      // Read through the processor's operations and not from the agent, as this is the path on
      // which a wrongly kept value would appear. The block is indexed by register number.
      ASSERT_EQ(0, session.state()->ops.read_registers(session.state(), block, 255, 255));
      EXPECT_EQ(reg.second, block[reg.first]) << "r" << reg.first;
    }
    EXPECT_TRUE(session.calls("RDI_Step").empty());
    EXPECT_TRUE(session.calls("RDI_Execute").empty());
  }
}

}  // namespace
}  // namespace emulate_test
