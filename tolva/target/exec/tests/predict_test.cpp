// Next-pc prediction of Qor and Lisk instructions: branches, conditions,
// writes of the pc, loads of the pc, branches with exchange, calls stepped
// over or followed, the counting stub, the run-ahead and the semihosting exit.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "dbg_errors.h"
#include "exec_session.h"
#include "rdi_info.h"
#include "step_vector.h"

namespace predict_test {
namespace {

// Checks where execution goes after one instruction by assembling it at 0x8000, setting flags,
// registers and memory, and asking for the prediction; no stop is scripted. Two entries are
// tested: the slot in the processor's operations, which clients use, and dbg_predict_next_pc,
// which also takes the run-ahead, the single-step flag and the call watch. The cases of one test
// share a session, so each must set again whatever it depends on. The pc is set after the code is
// loaded and the other registers are in place.
enum : uint32_t { Pc = 0x8000 };
enum { Qor = StepCode_Qor, Lisk = StepCode_Lisk };

struct PredictCase {
  const char *name;
  const char *code;  // at 0x8000
  bool lisk;
  // Or-ed into the mode's CPSR value; the four flags are bits 28 to 31, so mode and code state
  // stay as they are.
  uint32_t flags;  // N, Z, C, V of CPSR
  std::vector<std::pair<unsigned, uint32_t>> registers;
  // Address and value pairs, mostly the memory that a load of the pc reads.
  std::vector<std::pair<uint32_t, uint32_t>> words;
  // 1 predicts the address after a call, 0 the first instruction of the routine called.
  int step_over;
  // 0 or the expected error; next and code_kind count only with 0.
  int answer;
  uint32_t next;
  int code_kind;
  // Last and with a default, so that just the exception returns need to give it: 0x30 has the Lisk
  // bit (0x20) set, 0x10 has it clear.
  uint32_t spsr = 0x10;
};

class Predict : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.start()); }

  // Brings the agent to the state of one case. A failed assembly ends only this helper, so the
  // caller goes on to its prediction after the failure is reported.
  void prepare(const PredictCase &c) {
    std::string source = std::string(c.lisk ? ".lisk\n" : "") + c.code + "\n";
    ASSERT_TRUE(session.load(source, Pc)) << session.errors;
    // Stored after the program, so a word of the case wins where both use the same address.
    for (const auto &word : c.words) session.agent().store_word(word.first, word.second);
    // Every case starts from the same registers: r14 never marks a call
    // unless the case says so.
    for (unsigned reg = 0; reg < 15; ++reg) session.set_register(reg, 0x100 * reg);
    // Applied over the defaults. Without an entry r14 holds 0xE00; the call cases put 0x8004
    // there, the address after the instruction.
    for (const auto &reg : c.registers) session.set_register(reg.first, reg.second);
    // Mode 0x13 is the one in the low five bits of both QorCpsr and LiskCpsr, so this is the SPSR
    // that an exception return in the current mode reads.
    session.agent().set_register(0, 0x13, testkit::AgentReg_SPSR, c.spsr);
    session.set_cpsr((c.lisk ? LiskCpsr : QorCpsr) | c.flags);
    session.set_pc(Pc);
  }

  ExecSession session;
};

// Operands are worked out as the processor would, then the low two bits are dropped for Qor code.
// SBC with C clear gives 0x9009 - 1 - 1 = 0x9007, so 0x9004. SUB with r2 = 4 shifted left by 2
// gives 0x9000 - 16 = 0x8FF0. ASR by 32 of 0x80000000 fills the word with ones, which leaves
// 0xFFFFFFFC. In a load of several registers the pc takes the highest address: LDMDB of four
// registers from 0x7010 starts at 0x7000 and finds the pc at 0x700C.
TEST_F(Predict, QorInstructionsThroughTheProcessorsPredictionSlot) {
  // name, code, lisk, flags, registers, words, step_over, answer, next, code_kind, spsr (0x10 when left out)
  // clang-format off
  const PredictCase cases[] = {
      {"B forward", "B 0x8100", false, 0, {}, {}, 1, 0, 0x8100, Qor},
      {"B backward", "B 0x7F00", false, 0, {}, {}, 1, 0, 0x7F00, Qor},
      {"B to itself is predicted when a single step serves", "B 0x8000", false, 0, {}, {}, 1, 0, 0x8000, Qor},
      {"BL followed", "BL 0x8100", false, 0, {}, {}, 0, 0, 0x8100, Qor},
      {"BL stepped over", "BL 0x8100", false, 0, {}, {}, 1, 0, 0x8004, Qor},
      {"BEQ with Z clear", "BEQ 0x8100", false, 0, {}, {}, 1, 0, 0x8004, Qor},
      {"BEQ with Z set", "BEQ 0x8100", false, FlagZ, {}, {}, 1, 0, 0x8100, Qor},
      {"BGT with N and not V", "BGT 0x8100", false, FlagN, {}, {}, 1, 0, 0x8004, Qor},
      {"BGE with N and V", "BGE 0x8100", false, FlagN | FlagV, {}, {}, 1, 0, 0x8100, Qor},
      {"BLE with Z", "BLE 0x8100", false, FlagZ, {}, {}, 1, 0, 0x8100, Qor},
      {"BHI with C", "BHI 0x8100", false, FlagC, {}, {}, 1, 0, 0x8100, Qor},
      {"BLS with C", "BLS 0x8100", false, FlagC, {}, {}, 1, 0, 0x8004, Qor},
      {"BMI with N", "BMI 0x8100", false, FlagN, {}, {}, 1, 0, 0x8100, Qor},
      {"BVC with V", "BVC 0x8100", false, FlagV, {}, {}, 1, 0, 0x8004, Qor},
      {"MOV pc, r2", "MOV pc, r2", false, 0, {{2, 0x9000}}, {}, 1, 0, 0x9000, Qor},
      {"MOV pc, r2 after r14 = pc + 4 is a call stepped over", "MOV pc, r2", false, 0, {{2, 0x9000}, {14, 0x8004}}, {}, 1, 0, 0x8004, Qor},
      {"MOV pc, r2 after r14 = pc + 4 is a call followed", "MOV pc, r2", false, 0, {{2, 0x9000}, {14, 0x8004}}, {}, 0, 0, 0x9000, Qor},
      {"ADD pc, pc, #8 reads the pc as pc + 8", "ADD pc, pc, #8", false, 0, {}, {}, 1, 0, 0x8010, Qor},
      {"SUB pc, r1, r2, LSL #2", "SUB pc, r1, r2, LSL #2", false, 0, {{1, 0x9000}, {2, 4}}, {}, 1, 0, 0x8FF0, Qor},
      {"SBC with C clear subtracts one more", "SBC pc, r1, r2", false, 0, {{1, 0x9009}, {2, 1}}, {}, 1, 0, 0x9004, Qor},
      {"SBC with C set", "SBC pc, r1, r2", false, FlagC, {{1, 0x9009}, {2, 1}}, {}, 1, 0, 0x9008, Qor},
      {"RSB", "RSB pc, r1, r2", false, 0, {{1, 0x100}, {2, 0x9100}}, {}, 1, 0, 0x9000, Qor},
      {"ORR", "ORR pc, r1, #0x9000", false, 0, {{1, 0x0104}}, {}, 1, 0, 0x9104, Qor},
      {"BIC", "BIC pc, r1, #0xFF", false, 0, {{1, 0x91FF}}, {}, 1, 0, 0x9100, Qor},
      {"MVN", "MVN pc, r1", false, 0, {{1, 0xFFFF6FFF}}, {}, 1, 0, 0x9000, Qor},
      {"ROR by a register holding 32 leaves the operand", "MOV pc, r1, ROR r2", false, 0, {{1, 0x9000}, {2, 32}}, {}, 1, 0, 0x9000, Qor},
      {"ROR by a register holding 16", "MOV pc, r1, ROR r2", false, 0, {{1, 0x9000}, {2, 16}}, {}, 1, 0, 0x90000000, Qor},
      {"LSL by a register holding 32 gives 0", "MOV pc, r1, LSL r2", false, 0, {{1, 0x9000}, {2, 32}}, {}, 1, 0, 0, Qor},
      {"LSR by the immediate 0 (32) gives 0", "MOV pc, r1, LSR #32", false, 0, {{1, 0x9000}}, {}, 1, 0, 0, Qor},
      {"ASR by the immediate 0 copies bit 31", "MOV pc, r1, ASR #32", false, 0, {{1, 0x80000000}}, {}, 1, 0, 0xFFFFFFFC, Qor},
      {"RRX brings C into bit 31", "MOV pc, r1, RRX", false, FlagC, {{1, 0x9000}}, {}, 1, 0, 0x80004800, Qor},
      {"TST into the pc (no write) is the default", "DCI 0xE11FF001", false, 0, {}, {}, 1, 0, 0x8004, Qor},
      {"LDR pc, [r0]", "LDR pc, [r0]", false, 0, {{0, 0x9000}}, {{0x9000, 0xA000}}, 1, 0, 0xA000, Qor},
      {"LDR pc, [r0, #-4]", "LDR pc, [r0, #-4]", false, 0, {{0, 0x9004}}, {{0x9000, 0xA100}}, 1, 0, 0xA100, Qor},
      {"LDR pc, [r0, r1, LSL #2]", "LDR pc, [r0, r1, LSL #2]", false, 0, {{0, 0x9000}, {1, 2}}, {{0x9008, 0xA200}}, 1, 0, 0xA200, Qor},
      {"LDR pc, [r0], #4 loads at r0", "LDR pc, [r0], #4", false, 0, {{0, 0x9000}}, {{0x9000, 0xA000}}, 1, 0, 0xA000, Qor},
      {"LDR of an odd address stays Qor", "LDR pc, [r0]", false, 0, {{0, 0x9000}}, {{0x9000, 0xA001}}, 1, 0, 0xA000, Qor},
      {"LDMIA r13!, {r4, pc}", "LDMIA r13!, {r4, pc}", false, 0, {{13, 0x7000}}, {{0x7004, 0xB000}}, 1, 0, 0xB000, Qor},
      {"LDMIB r0, {r1, r2, pc}", "LDMIB r0, {r1, r2, pc}", false, 0, {{0, 0x7000}}, {{0x700C, 0xB100}}, 1, 0, 0xB100, Qor},
      {"LDMDB r11, {r4, r11, r13, pc}", "LDMDB r11, {r4, r11, r13, pc}", false, 0, {{11, 0x7010}}, {{0x700C, 0xB200}}, 1, 0, 0xB200, Qor},
      {"LDMDA r0, {r1, pc}", "LDMDA r0, {r1, pc}", false, 0, {{0, 0x7010}}, {{0x7010, 0xB300}}, 1, 0, 0xB300, Qor},
      {"BX r3 to Lisk code", "BX r3", false, 0, {{3, 0x9001}}, {}, 1, 0, 0x9000, Lisk},
      {"BX r3 to Qor code", "BX r3", false, 0, {{3, 0x9000}}, {}, 1, 0, 0x9000, Qor},
      {"BLX r3 followed", "BLX r3", false, 0, {{3, 0x9001}}, {}, 0, 0, 0x9000, Lisk},
      {"BLX r3 stepped over", "BLX r3", false, 0, {{3, 0x9001}}, {}, 1, 0, 0x8004, Qor},
      {"BLX to Lisk code followed", "BLX 0x8102", false, 0, {}, {}, 0, 0, 0x8102, Lisk},
      {"BLX to Lisk code stepped over", "BLX 0x8102", false, 0, {}, {}, 1, 0, 0x8004, Qor},
      {"SUBS pc, lr, #4 takes the Lisk state of SPSR", "SUBS pc, lr, #4", false, 0, {{14, 0x9005}}, {}, 1, 0, 0x9000, Lisk, 0x30},
      {"SUBS pc, lr, #4 takes the Qor state of SPSR", "SUBS pc, lr, #4", false, 0, {{14, 0x9005}}, {}, 1, 0, 0x9000, Qor, 0x10},
      {"MSR CPSR_c writing the Lisk bit", "MSR CPSR_c, #0x33", false, 0, {}, {}, 1, 0, 0x8004, Lisk},
      {"MSR CPSR_f leaves the state", "MSR CPSR_f, #0xF0000000", false, 0, {}, {}, 1, 0, 0x8004, Qor},
      {"SWI", "SWI 0x10", false, 0, {}, {}, 1, 0, 0x8004, Qor},
      {"coprocessor instruction", "MCR p15, 0, r0, c1, c0, 0", false, 0, {}, {}, 1, 0, 0x8004, Qor},
      {"store", "STR r0, [r1]", false, 0, {}, {}, 1, 0, 0x8004, Qor},
      {"BXB is not supported", "DCI 0xE12FFF23", false, 0, {}, {}, 1, ErrMess_NoSupportForBXB, 0, Qor},
      {"LDRH into the pc", "LDRH pc, [r0]", false, 0, {{0, 0x9000}}, {}, 1, ErrMess_BadPCWriteInstruction, 0, Qor},
      {"LDRB into the pc", "LDRB pc, [r0]", false, 0, {{0, 0x9000}}, {}, 1, ErrMess_BadPCWriteInstruction, 0, Qor},
      {"a multiply into the pc", "DCI 0xE022F190", false, 0, {}, {}, 1, ErrMess_BadPCWriteInstruction, 0, Qor},
  };
  // clang-format on
  for (const PredictCase &c : cases) {
    SCOPED_TRACE(c.name);
    prepare(c);
    // No case expects this value, so a prediction that succeeds without writing the address is
    // caught.
    uint32_t next = 0xDEAD;
    int code_kind = 0;
    DbgProcessorState *state = session.state();
    EXPECT_EQ(c.answer, state->ops.predict_next_pc(state, c.step_over, &next, &code_kind, 1));
    // A refused instruction has no next address to compare.
    if (c.answer != 0) continue;
    EXPECT_EQ(c.next, next);
    EXPECT_EQ(c.code_kind, code_kind);
  }
}

// Lisk instructions take two bytes, so the default is 0x8002, while a link pair stepped over ends
// at 0x8004. A second half met alone adds its offset to r14: 0xF801 gives 0x9000 + 2, and 0xE803
// gives 0x9000 + 6 = 0x9006, cut to 0x9004 because it changes to Qor code. POP takes the code
// state from bit 0 of the loaded word: 0x8101 means Lisk code at 0x8100.
TEST_F(Predict, LiskInstructionsThroughTheProcessorsPredictionSlot) {
  const PredictCase cases[] = {
      {"B forward", "B 0x8100", true, 0, {}, {}, 1, 0, 0x8100, Lisk},
      {"BEQ with Z clear", "BEQ 0x8020", true, 0, {}, {}, 1, 0, 0x8002, Lisk},
      {"BEQ with Z set", "BEQ 0x8020", true, FlagZ, {}, {}, 1, 0, 0x8020, Lisk},
      {"BNE backward with Z clear", "BNE 0x7FF0", true, 0, {}, {}, 1, 0, 0x7FF0, Lisk},
      {"BL pair followed", "BL 0x9000", true, 0, {}, {}, 0, 0, 0x9000, Lisk},
      {"BL pair stepped over", "BL 0x9000", true, 0, {}, {}, 1, 0, 0x8004, Lisk},
      {"BLX pair followed", "BLX 0x9000", true, 0, {}, {}, 0, 0, 0x9000, Qor},
      {"BLX pair stepped over", "BLX 0x9000", true, 0, {}, {}, 1, 0, 0x8004, Lisk},
      {"BX r3 to Qor code", "BX r3", true, 0, {{3, 0x9000}}, {}, 1, 0, 0x9000, Qor},
      {"BX r3 to Lisk code", "BX r3", true, 0, {{3, 0x9001}}, {}, 1, 0, 0x9000, Lisk},
      {"BLX r3 followed", "BLX r3", true, 0, {{3, 0x9001}}, {}, 0, 0, 0x9000, Lisk},
      {"BLX r3 stepped over", "BLX r3", true, 0, {{3, 0x9001}}, {}, 1, 0, 0x8002, Lisk},
      {"POP {r4, pc}", "POP {r4, pc}", true, 0, {{13, 0x7000}}, {{0x7004, 0x8101}}, 1, 0, 0x8100, Lisk},
      {"MOV pc, r2", "MOV pc, r2", true, 0, {{2, 0x9001}}, {}, 1, 0, 0x9000, Lisk},
      {"ADD pc, r2 reads the pc as pc + 4", "ADD pc, r2", true, 0, {{2, 0x10}}, {}, 1, 0, 0x8014, Lisk},
      {"SWI", "SWI 5", true, 0, {}, {}, 1, 0, 0x8002, Lisk},
      {"second half of a link pair met alone", "DCI 0xF801", true, 0, {{14, 0x9000}}, {}, 0, 0, 0x9002, Lisk},
      {"second half of an exchanging pair met alone", "DCI 0xE803", true, 0, {{14, 0x9000}}, {}, 0, 0, 0x9004, Qor},
      {"an ordinary instruction", "ADD r0, #1", true, 0, {}, {}, 1, 0, 0x8002, Lisk},
  };
  for (const PredictCase &c : cases) {
    SCOPED_TRACE(c.name);
    prepare(c);
    uint32_t next = 0xDEAD;
    int code_kind = 0;
    DbgProcessorState *state = session.state();
    EXPECT_EQ(c.answer, state->ops.predict_next_pc(state, c.step_over, &next, &code_kind, 1));
    // Compared without a condition, since each case in this table expects the answer 0.
    EXPECT_EQ(c.next, next);
    EXPECT_EQ(c.code_kind, code_kind);
  }
}

// A stub that returns past data words would leave a step over its call waiting at the wrong
// address. The prediction therefore reads the stub: where the last word adds 8 to the return
// address, the call at 0x8000 comes back at 0x8004 + 8 = 0x800C.
TEST_F(Predict, ACallToTheCountingStubReturnsPastItsDataWords) {
  struct StubCase {
    const char *name;
    // The one word that differs between cases; the other four are the same, so a stub with another
    // last word must fall back to 0x8004.
    uint32_t last_stub_word;
    // The call then goes to 0x8200, where a branch leads on to the stub, and the prediction has to
    // look through that branch.
    bool through_branch;
    int step_over;
    uint32_t next;
  };
  const StubCase cases[] = {
      {"one data word", 0xE28EF004, false, 1, 0x8008},
      {"two data words", 0xE28EF008, false, 1, 0x800C},
      {"two data words through a branch", 0xE28EF008, true, 1, 0x800C},
      {"a stub that returns otherwise", 0xE1A0F00E, false, 1, 0x8004},
      {"followed", 0xE28EF008, false, 0, 0x8100},
  };
  for (const StubCase &c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t stub[5] = {0xE3CEE3FF, 0xE59EC000, 0xE28CC001, 0xE58EC000, c.last_stub_word};
    // The stub fills 0x8100 to 0x8113; the program loaded next writes only at 0x8000 and 0x8200,
    // so it stays whole.
    for (uint32_t i = 0; i < 5; ++i) session.agent().store_word(0x8100 + 4 * i, stub[i]);
    ASSERT_TRUE(
        session.load(c.through_branch ? "BL 0x8200\n.section far, 0x8200, x\nB 0x8100\n" : "BL 0x8100\n", Pc));
    session.set_cpsr(QorCpsr);
    session.set_pc(Pc);
    uint32_t next = 0;
    int code_kind = 0;
    DbgProcessorState *state = session.state();
    EXPECT_EQ(0, state->ops.predict_next_pc(state, c.step_over, &next, &code_kind, 1));
    EXPECT_EQ(c.next, next);
  }
}

// The prediction itself: the single-step flag it leaves, the infinite loop
// and the run-ahead.
struct FlowCase {
  const char *name;
  const char *code;
  bool lisk;
  uint32_t flags;
  // With 1 the predicted address may lie several instructions ahead, so that one pass covers them
  // all.
  int run_ahead;
  // What the caller hands in: 1 when the module can step one instruction.
  int single_step_in;
  int answer;
  uint32_t next;
  // What the prediction leaves: 1 when one step still serves, 0 when the pass must run to the
  // predicted address instead.
  int single_step_out;
};

// The run-ahead stops before an instruction that may branch, so ADD, ADD, B gives 0x8008, the
// branch itself. A flag setter may end the stretch but nothing after it is taken in: ADD, ADDS,
// ADD also gives 0x8008, and a leading ADDS gives 0x8004. With Z clear, MOVEQ, ADDEQ and STREQ all
// fail, so the first address past that group is 0x800C. Passing more than one instruction clears
// the single-step flag.
TEST_F(Predict, SingleStepFlagInfiniteLoopAndRunAhead) {
  const FlowCase cases[] = {
      {"B to itself without single steps", "B 0x8000", false, 0, 0, 0, ErrMess_InfiniteLoop, 0, 0},
      {"B to itself with single steps", "B 0x8000", false, 0, 0, 1, 0, 0x8000, 1},
      {"a plain instruction keeps the single step", "ADD r0, r0, #1", false, 0, 0, 1, 0, 0x8004, 1},
      {"SWI clears it", "SWI 0x10", false, 0, 0, 1, 0, 0x8004, 0},
      {"a coprocessor instruction clears it", "MCR p15, 0, r0, c1, c0, 0", false, 0, 0, 1, 0, 0x8004, 0},
      {"a Lisk link pair clears it", "BL 0x9000", true, 0, 0, 1, 0, 0x9000, 0},
      {"failed condition, next word of another condition", "MOVEQ r0, r1\nMOVNE r1, r2\n", false, 0, 1, 1, 0, 0x8004,
       1},
      {"failed condition, a store after one more word",
       "MOVEQ r0, r1\nADDEQ r2, r2, #1\nSTREQ r2, [r3]\nMOV r0, r0\n", false, 0, 1, 1, 0, 0x800C, 0},
      {"failed condition without the run-ahead", "MOVEQ r0, r1\nADDEQ r2, r2, #1\nSTREQ r2, [r3]\n", false, 0, 0, 1,
       0, 0x8004, 1},
      {"run-ahead stops before a branch", "ADD r0, r0, #1\nADD r1, r1, #1\nB 0x9000\n", false, 0, 1, 1, 0, 0x8008,
       0},
      {"run-ahead takes a flag setter in", "ADD r0, r0, #1\nADDS r1, r1, #1\nADD r2, r2, #2\n", false, 0, 1, 1, 0,
       0x8008, 0},
      {"run-ahead stops before a load of the pc", "LDR r0, [r1]\nLDR pc, [r1]\n", false, 0, 1, 1, 0, 0x8004, 1},
      {"a load without the pc runs ahead", "LDR r0, [r1]\nLDR r2, [r1]\nSTR r2, [r1]\nB 0x8000\n", false, 0, 1, 1, 0,
       0x800C, 0},
      {"no run-ahead after a flag setter", "ADDS r0, r0, #1\nADD r1, r1, #1\n", false, 0, 1, 1, 0, 0x8004, 1},
  };
  for (const FlowCase &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(session.load(std::string(c.lisk ? ".lisk\n" : "") + c.code, Pc)) << session.errors;
    // The base address of the loads and stores in the table.
    session.set_register(1, 0x7000);
    session.set_cpsr((c.lisk ? LiskCpsr : QorCpsr) | c.flags);
    session.set_pc(Pc);
    // A copy, because the prediction both reads and changes the flag through the pointer.
    int single_step = c.single_step_in;
    // With all fields 0, calls are not followed on behalf of watchpoints.
    DbgCallWatch watch = {0, 0, 0};
    uint32_t next = 0;
    int code_kind = 0;
    EXPECT_EQ(c.answer,
              dbg_predict_next_pc(session.state(), 0, c.run_ahead, &single_step, &watch, &next, &code_kind, 1));
    if (c.answer == 0) {
      EXPECT_EQ(c.next, next);
    }
    // Checked for the failing case too, where the flag has to stay 0.
    EXPECT_EQ(c.single_step_out, single_step);
  }
}

// With software watchpoints the inside of a call must be watched as well, so a step over is
// predicted into the routine and the watch remembers where the call returns.
TEST_F(Predict, ACallStepOverFollowedForWatchpointsRecordsItsReturn) {
  ASSERT_TRUE(session.load("BL 0x8100\n", Pc));
  session.set_pc(Pc);
  // The middle field asks for calls to be followed. It wins over the step-over argument, which is
  // 1 in both predictions below.
  DbgCallWatch watch = {0, 1, 0};
  int single_step = 1;
  uint32_t next = 0;
  int code_kind = 0;
  EXPECT_EQ(0, dbg_predict_next_pc(session.state(), 1, 0, &single_step, &watch, &next, &code_kind, 1));
  EXPECT_EQ(0x8100u, next);
  EXPECT_EQ(1, watch.in_call);
  // The address after the BL at 0x8000; reaching it ends the call.
  EXPECT_EQ(0x8004u, watch.return_address);
  EXPECT_EQ(1, single_step);
  // While the call is followed, a further call is followed too.
  ASSERT_TRUE(session.load("BL 0x8200\n", 0x8100));
  // The same watch is handed on. The return address must stay 0x8004 and not become 0x8104, since
  // the return of the outer call is what ends the step.
  session.set_pc(0x8100);
  EXPECT_EQ(0, dbg_predict_next_pc(session.state(), 1, 0, &single_step, &watch, &next, &code_kind, 1));
  EXPECT_EQ(0x8200u, next);
  EXPECT_EQ(0x8004u, watch.return_address);
}

// The exit is recognised by three things together: the SWI number the agent gives for the code
// state, 0x18 in r0 and 0x20026 in r1. Changing r1 to 0x20023, or the instruction to another SWI,
// makes it an ordinary SWI with the answer 0.
TEST_F(Predict, TheSemihostingExitEndsTheProgram) {
  struct ExitCase {
    const char *name;
    const char *code;
    bool lisk;
    // Qor and Lisk code ask the agent under different codes, so each case answers the one its code
    // state uses.
    unsigned info_code;
    uint32_t number;
    uint32_t r1;
    // 163 is also a stop code: a go that ends with it reports program state 5.
    int answer;
  };
  const ExitCase cases[] = {
      {"Qor exit", "SWI 0x123456", false, RDIInfo_GetQorSwi, 0x123456, 0x20026, 163},
      {"Qor exit of another report", "SWI 0x123456", false, RDIInfo_GetQorSwi, 0x123456, 0x20023, 0},
      {"another SWI number", "SWI 0x12", false, RDIInfo_GetQorSwi, 0x123456, 0x20026, 0},
      {"Lisk exit", "SWI 0xAB", true, RDIInfo_GetLiskSwi, 0xAB, 0x20026, 163},
  };
  for (const ExitCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The number is the agent's to give and must be in place before the prediction asks for it.
    session.agent().answer_info(c.info_code, 0, {c.number});
    ASSERT_TRUE(session.load(std::string(c.lisk ? ".lisk\n" : "") + c.code, Pc)) << session.errors;
    // Kept the same throughout, so that r1 and the SWI number decide the outcome.
    session.set_register(0, 0x18);
    session.set_register(1, c.r1);
    session.set_cpsr(c.lisk ? LiskCpsr : QorCpsr);
    session.set_pc(Pc);
    int single_step = 1;
    DbgCallWatch watch = {0, 0, 0};
    uint32_t next = 0;
    int code_kind = 0;
    EXPECT_EQ(c.answer, dbg_predict_next_pc(session.state(), 0, 0, &single_step, &watch, &next, &code_kind, 1));
    // The clients' prediction never reports the exit as a failure.
    DbgProcessorState *state = session.state();
    EXPECT_EQ(0, state->ops.predict_next_pc(state, 1, &next, &code_kind, 1));
  }
}

}  // namespace
}  // namespace predict_test
