// The XSTRAL execute loop: hand-encoded programs run on an XSTRAL processor
// with counting hooks on the kinds the loop raises, checked against the
// registers, the core cycle count and the hook counts worked out by hand.
//
// Timing (MCCFG 1, 32-bit buses, flat memory without wait states, no CP15):
// the run starts at core cycle 0 with the memory bus at 0.  The XSTRAL core
// fetches an uncached line through a fill buffer: the first fetch of a line
// reads its eight words on the memory bus, the critical one first, so the
// instruction starts at the later of the core and the memory bus and the
// memory bus ends eight cycles past that; every later fetch from the line
// costs nothing.  Each program here fits in one line (0x8000-0x801F), so the
// first fetch leaves the memory bus at 8 and the core at 0, and an instruction
// of k core cycles costs k.  A data read waits for the memory bus: it
// completes one cycle after the later of the bus and the load/store unit (the
// first read after the fill at 9), and the XSTRAL core has the loaded register
// one cycle after the completion.  An instruction whose cycles pass the memory
// bus moves the bus to one past the core at the end of its pass.  The SWI that
// ends each program costs 1 (the exception entry); the count is read there.
//
// XSTRAL rules used: a branch is 1 cycle when the buffer predicted it and
// 1 + 4 when not; a skipped branch the buffer expected taken is 5, any other
// skipped instruction 1; a PC write is 4 (a register move to the PC no
// cheaper), BX adds 1 before it; a block transfer starts with 2 cycles; a swap
// spends 5 after its operands and SWP 5 more before its read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coprocessor.h"
#include "core_bus.h"
#include "core_info.h"
#include "core_requests.h"
#include "loop_test_support.h"
#include "skiv_state.h"

namespace xstral_loop_test {
namespace {

using looptest::Machine;
using looptest::ProgramCase;
using looptest::run_program_case_on;

enum : uint32_t {
  SPSR = looptest::RegisterSPSR,
  CPSR = looptest::RegisterCPSR,
  Usr = looptest::CpsrUser,
  Sys = looptest::CpsrSystem,
  Svc = looptest::CpsrSupervisor,
  T = looptest::CpsrLisk,
  Data = 0x9000
};

SkivState *core_of(Machine &machine) { return static_cast<SkivState *>(machine.simulator().processor_handle()); }

// The counts of the five kinds the loop raises.
struct Counts {
  uint32_t stalls;        // kind 2, in cycles
  uint32_t branches;      // kind 5
  uint32_t mispredicted;  // kind 6
  uint32_t instructions;  // kind 7
  uint32_t pc_writes;     // kind 13
  bool operator==(const Counts &other) const {
    return stalls == other.stalls && branches == other.branches && mispredicted == other.mispredicted &&
           instructions == other.instructions && pc_writes == other.pc_writes;
  }
};

std::ostream &operator<<(std::ostream &out, const Counts &counts) {
  return out << "{stalls " << counts.stalls << ", branches " << counts.branches << ", mispredicted "
             << counts.mispredicted << ", instructions " << counts.instructions << ", pc writes " << counts.pc_writes
             << "}";
}

const uint32_t kKinds[5] = {2, 5, 6, 7, 13};

// One counting hook on each kind, added and removed through the core's hook
// request as a plug-in adds its own.
class LoopHooks {
 public:
  explicit LoopHooks(SkivState *state) : state_(state) {
    for (int i = 0; i < 5; ++i) {
      hooks_[i] = CountingHook{nullptr, nullptr, state, 0, uint32_t(i)};
      uint32_t request[2] = {CoreHook_KindList, kKinds[i]};
      EXPECT_EQ(Skiv_AddCoreHook(state_, request, &hooks_[i]), 0);
    }
  }
  ~LoopHooks() {
    for (int i = 0; i < 5; ++i) {
      uint32_t request[2] = {CoreHook_KindList, kKinds[i]};
      Skiv_RemoveCoreHook(state_, request, &hooks_[i]);
    }
  }
  Counts counts() const {
    return Counts{hooks_[0].count, hooks_[1].count, hooks_[2].count, hooks_[3].count, hooks_[4].count};
  }
  CountingHook &hook(int index) { return hooks_[index]; }

 private:
  SkivState *state_;
  CountingHook hooks_[5];
};

struct XStralCase {
  ProgramCase program;
  uint32_t buffer;  // BtbEnabled
  Counts counts;
};

class XStralLoop : public ::testing::TestWithParam<XStralCase> {};

TEST_P(XStralLoop, CyclesHookCountsAndRegisters) {
  const XStralCase &c = GetParam();
  Machine machine("XSTRAL");
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  SkivState *state = core_of(machine);
  EXPECT_EQ(state->BtbEnabled, 1u) << "the core reset puts the buffer in use";
  state->BtbEnabled = c.buffer;
  LoopHooks hooks(state);
  run_program_case_on(machine, c.program);
  EXPECT_EQ(hooks.counts(), c.counts);
}

// Branches and PC writes.  Every program counts its SWI as an instruction.
const XStralCase kBranchCases[] = {
    // B without the buffer: 1 + 4 cycles, a branch and a misprediction; SWI 1.
    {{"TakenBranchWithoutBuffer", "B over\nMOV r0,#1\nover: SWI 0\n", {}, {}, {{0, 0}}, {}, 6}, 0, {0, 1, 1, 2, 0}},
    // With the buffer the first execution finds no entry: the same cost.
    {{"TakenBranchFirstSeenByBuffer", "B over\nMOV r0,#1\nover: SWI 0\n", {}, {}, {{0, 0}}, {}, 6},
     1,
     {0, 1, 1, 2, 0}},
    // MOV 1; SUBS 1, BNE taken and unknown 5 (to 7); twice SUBS 1 and BNE
    // taken and predicted 1 (to 11); SUBS 1, BNE skipped but expected taken 5
    // (to 17); SWI 1.
    {{"LoopClosingBranch", "MOV r0,#4\nloop: SUBS r0,r0,#1\nBNE loop\nSWI 0\n", {}, {}, {{0, 0}}, {}, 18},
     1,
     {0, 3, 2, 10, 0}},
    // Without the buffer every taken execution is mispredicted and the
    // skipped one costs 1: 1 + 3 x (1 + 5) + (1 + 1) + 1.
    {{"LoopClosingBranchWithoutBuffer",
      "MOV r0,#4\nloop: SUBS r0,r0,#1\nBNE loop\nSWI 0\n",
      {},
      {},
      {{0, 0}},
      {},
      22},
     0,
     {0, 3, 3, 10, 0}},
    // A skipped B the buffer knows nothing of costs 1: MOVS 1, BNE 1, SWI 1.
    {{"SkippedBranch", "MOVS r0,#0\nBNE away\nSWI 0\naway: MOV r1,#1\nSWI 0\n", {}, {}, {{1, 0}}, {}, 3},
     1,
     {0, 0, 0, 3, 0}},
    // A skipped BL costs 1 and leaves R14 (copied before the SWI takes it).
    {{"SkippedBranchWithLink",
      "MOVS r0,#0\nBLNE away\nMOV r2,lr\nSWI 0\naway: MOV r1,#1\nSWI 0\n",
      {{14, 0x1234}},
      {},
      {{2, 0x1234}, {1, 0}},
      {},
      4},
     1,
     {0, 0, 0, 4, 0}},
    // MOV 1; SUBS 1; BLNE taken, unknown 5 (to 7); MOV 1; MOV PC,LR 1 + 4
    // (to 13); BNE taken, unknown 5 (to 18); SUBS 1; BLNE skipped, expected
    // taken 5 (to 24); BNE skipped, expected taken 5 (to 29); SWI 1.
    {{"SkippedBranchWithLinkTheBufferExpected",
      "MOV r0,#2\nloop: SUBS r0,r0,#1\nBLNE sub\nBNE loop\nSWI 0\nsub: MOV r3,lr\nMOV pc,lr\n",
      {},
      {},
      {{0, 0}, {3, 0x800C}},
      {},
      30},
     1,
     {0, 2, 4, 10, 1}},
    // MOV PC,LR: 1 + 4 cycles and the PC-write event.
    {{"MoveToPCFromLink", "MOV pc,lr\nMOV r0,#1\nSWI 0\n", {{14, 0x8008}}, {}, {{0, 0}}, {}, 6}, 1, {0, 0, 0, 2, 1}},
    // BX: a cycle before the PC write: 1 + 4.
    {{"BranchExchange", "BX r2\nMOV r0,#1\nSWI 0\n", {{2, 0x8008}}, {}, {{0, 0}}, {}, 6}, 1, {0, 0, 0, 2, 1}},
    // LDR PC: the load's cycle, the PC write's 4 and the loaded-PC cycle; the
    // new PC does not wait for the read.
    {{"LoadToPC", "LDR pc,[r1]\nMOV r0,#1\nSWI 0\n", {{1, Data}}, {{Data, 0x8008}}, {{0, 0}}, {}, 7},
     1,
     {0, 0, 0, 2, 1}},
    // In Lisk state a refill is a cycle longer: B 1 + 5, MOV PC,LR 1 + 5.
    {{"LiskTakenBranchWithoutBuffer",
      "B over\nMOV r0,#1\nover: SWI 0\n",
      {},
      {},
      {{0, 0}, {SPSR, Svc | T}},
      {},
      7,
      true},
     0,
     {0, 1, 1, 2, 0}},
    {{"LiskMoveToPCFromLink",
      "MOV pc,lr\nMOV r0,#1\nSWI 0\n",
      {{14, 0x8004}},
      {},
      {{0, 0}, {SPSR, Svc | T}},
      {},
      7,
      true},
     1,
     {0, 0, 0, 2, 1}},
    // BLX to Lisk code (0xFA000000: the halfword at +8): the branch event, a
    // cycle, then the PC write in the new state, 5; SWI 1.
    {{"BranchLinkExchangeImmediate",
      ".word 0xFA000000\nMOV r0,#1\n.lisk\nSWI 0\n",
      {},
      {},
      {{0, 0}, {SPSR, Svc | T}},
      {},
      7},
     1,
     {0, 1, 0, 2, 1}},
};

INSTANTIATE_TEST_SUITE_P(Branches, XStralLoop, ::testing::ValuesIn(kBranchCases),
                         [](const auto &info) { return std::string(info.param.program.name); });

// Result readiness, load latency and the early-operand rule.
const XStralCase kOperandCases[] = {
    // LDR 1 (its read completes at 9, the register ready at 10); ADD at 1
    // waits 9 and is 1 more (to 11); SWI 1.  The stall is counted.
    {{"LoadThenUse", "LDR r0,[r1]\nADD r2,r0,r0\nSWI 0\n", {{1, Data}}, {{Data, 21}}, {{0, 21}, {2, 42}}, {}, 12},
     1,
     {9, 0, 0, 3, 0}},
    // LDMIA 2, its words read at 9 and 10 (r2 ready at 11); ADD at 2 waits 9
    // (to 12); SWI 1.
    {{"LoadMultipleThenUse",
      "LDMIA r1,{r0,r2}\nADD r3,r2,r2\nSWI 0\n",
      {{1, Data}},
      {{Data, 1}, {Data + 4, 2}},
      {{0, 1}, {2, 2}, {3, 4}},
      {},
      13},
     1,
     {9, 0, 0, 3, 0}},
    // An ADD result used shifted at once: the early operand waits 1: 1 + 2 + 1.
    {{"ShiftedUseOfTheLastResult",
      "ADD r0,r1,r2\nADD r3,r4,r0,LSL #2\nSWI 0\n",
      {{1, 1}, {2, 2}, {4, 10}},
      {},
      {{0, 3}, {3, 22}},
      {},
      4},
     1,
     {1, 0, 0, 3, 0}},
    // Unshifted, the same result costs nothing: 1 + 1 + 1.
    {{"UnshiftedUseOfTheLastResult",
      "ADD r0,r1,r2\nADD r3,r4,r0\nSWI 0\n",
      {{1, 1}, {2, 2}, {4, 10}},
      {},
      {{0, 3}, {3, 13}},
      {},
      3},
     1,
     {0, 0, 0, 3, 0}},
    // One instruction between: the result is old enough.
    {{"ShiftedUseOneInstructionLater",
      "ADD r0,r1,r2\nMOV r5,#0\nADD r3,r4,r0,LSL #2\nSWI 0\n",
      {{1, 1}, {2, 2}, {4, 10}},
      {},
      {{3, 22}},
      {},
      4},
     1,
     {0, 0, 0, 4, 0}},
    // A loaded register used shifted waits only for the load (ready at 10,
    // no extra cycle): LDR 1, ADD 9 + 1, SWI 1.
    {{"ShiftedUseOfALoad",
      "LDR r0,[r1]\nADD r3,r4,r0,LSL #2\nSWI 0\n",
      {{1, Data}, {4, 10}},
      {{Data, 3}},
      {{3, 22}},
      {},
      12},
     1,
     {9, 0, 0, 3, 0}},
    // QDADD doubles Rn (here r1, written just before): the early operand
    // waits 1: 1 + 2 + 1.
    {{"DoubledOperandOfTheLastResult",
      "ADD r1,r2,r3\nQDADD r0,r4,r1\nSWI 0\n",
      {{2, 1}, {3, 2}, {4, 100}},
      {},
      {{1, 3}, {0, 106}},
      {},
      4},
     1,
     {1, 0, 0, 3, 0}},
    // QDADD's other operand is read in time: 1 + 1 + 1.
    {{"UndoubledOperandOfTheLastResult",
      "ADD r4,r2,r3\nQDADD r0,r4,r1\nSWI 0\n",
      {{1, 5}, {2, 1}, {3, 2}},
      {},
      {{4, 3}, {0, 13}},
      {},
      3},
     1,
     {0, 0, 0, 3, 0}},
    // MUL's result is ready at once: MUL 1, ADD 1 without a stall, SWI 1.
    {{"MultiplyThenUse", "MUL r0,r1,r2\nADD r3,r0,r0\nSWI 0\n", {{1, 6}, {2, 7}}, {}, {{0, 42}, {3, 84}}, {}, 3},
     1,
     {0, 0, 0, 3, 0}},
    // A multiplier above 16 bits adds its cycle: MUL 2, ADD 1, SWI 1.
    {{"LongMultiplierThenUse",
      "MUL r0,r1,r2\nADD r3,r0,r0\nSWI 0\n",
      {{1, 2}, {2, 0x10000}},
      {},
      {{0, 0x20000}, {3, 0x40000}},
      {},
      4},
     1,
     {0, 0, 0, 3, 0}},
};

INSTANTIATE_TEST_SUITE_P(Operands, XStralLoop, ::testing::ValuesIn(kOperandCases),
                         [](const auto &info) { return std::string(info.param.program.name); });

// Status writes and the longer transfers.
const XStralCase kOtherCases[] = {
    // MSR to the control field asks for User mode and the Lisk state: the
    // mode changes, the state stays 32-bit (the SWI runs as a 32-bit
    // instruction and saves a CPSR without the Lisk bit).
    {{"StatusWriteKeepsThe32BitState", "MSR CPSR_c,#0x30\nSWI 0\n", {}, {}, {{SPSR, Usr}}, {}, 2},
     1,
     {0, 0, 0, 2, 0}},
    {{"StatusWriteFromRegisterKeepsThe32BitState", "MSR CPSR_c,r0\nSWI 0\n", {{0, 0x3F}}, {}, {{SPSR, Sys}}, {}, 2},
     1,
     {0, 0, 0, 2, 0}},
    // The flags still change with the state kept.
    {{"StatusWriteOfFlagsAndControl",
      "MSR CPSR_fc,r0\nSWI 0\n",
      {{0, 0xF0000033u}},
      {},
      {{SPSR, 0xF0000013u}},
      {},
      2},
     1,
     {0, 0, 0, 2, 0}},
    // STMIA: 2 cycles before the write, which is not waited for; SWI 1.
    {{"StoreMultiple", "STMIA r1,{r0}\nSWI 0\n", {{0, 77}, {1, Data}}, {}, {}, {{Data, 77}}, 3}, 1, {0, 0, 0, 2, 0}},
    // SWP: 5 cycles after the operands and 5 more before its read (to 10);
    // the read completes at 9 and the write at 10, which the core waits for
    // less one; SWI 1.
    {{"Swap", "SWP r0,r1,[r2]\nSWI 0\n", {{1, 9}, {2, Data}}, {{Data, 4}}, {{0, 4}}, {{Data, 9}}, 11},
     1,
     {0, 0, 0, 2, 0}},
    // SWPB: only the first 5; the write completing at 10 holds the core to 9.
    {{"SwapByte", "SWPB r0,r1,[r2]\nSWI 0\n", {{1, 9}, {2, Data}}, {{Data, 0x104}}, {{0, 4}}, {{Data, 0x109}}, 10},
     1,
     {0, 0, 0, 2, 0}},
};

INSTANTIATE_TEST_SUITE_P(Others, XStralLoop, ::testing::ValuesIn(kOtherCases),
                         [](const auto &info) { return std::string(info.param.program.name); });

// The same program on the timed loop (a Corvel-B core) keeps its own rules:
// the load is ready at its completion, the register move to the PC is a
// cycle cheaper, and nothing is counted on the hook lists.
TEST(XStralLoop, TimedLoopKeepsItsOwnRules) {
  Machine machine("Corvel-B");
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  LoopHooks hooks(core_of(machine));
  // LDR 2, ADD 1 (no wait), MOV PC,LR 1 + 4 - 1 (cost 5), SWI 1.
  run_program_case_on(machine, {"TimedRules",
                                "LDR r0,[r1]\nADD r2,r0,r0\nMOV pc,lr\nMOV r3,#1\nSWI 0\n",
                                {{1, Data}, {14, 0x8010}},
                                {{Data, 5}},
                                {{2, 10}, {3, 0}},
                                {},
                                9});
  EXPECT_EQ(hooks.counts(), (Counts{0, 0, 0, 0, 0}));
}

// ACCURACY picks no other loop for XSTRAL.
TEST(XStralLoop, EveryAccuracyRunsTheXStralLoop) {
  for (const char *accuracy : {"0", "49", "100"}) {
    Machine machine("XSTRAL", {}, {{"ACCURACY", accuracy}});
    ASSERT_TRUE(machine.opened()) << machine.host().text();
    LoopHooks hooks(core_of(machine));
    run_program_case_on(
        machine,
        {"AnyAccuracy", "LDR r0,[r1]\nADD r2,r0,r0\nSWI 0\n", {{1, Data}}, {{Data, 21}}, {{2, 42}}, {}, 12});
    EXPECT_EQ(hooks.counts(), (Counts{9, 0, 0, 3, 0})) << "ACCURACY=" << accuracy;
  }
}

// A breakpoint stops the XSTRAL loop before the instruction at the point.
TEST(XStralLoop, BreakpointStopsBeforeItsInstruction) {
  Machine machine("XSTRAL");
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ(machine.load("MOV r0,#1\nMOV r1,#2\nMOV r2,#3\nSWI 0\n"), "");
  machine.catch_vectors(looptest::CatchProgramExceptions);
  RDI_PointHandle handle = RDI_NoPointHandle;
  skivtest::Simulator &simulator = machine.simulator();
  ASSERT_EQ(simulator.processor_vector()->set_break(simulator.processor_handle(), 0x8008, 0, 0, nullptr, &handle),
            0);
  EXPECT_EQ(machine.execute(), RDIError_BreakpointReached);
  EXPECT_EQ(machine.get_register(looptest::RegisterPC), 0x8008u);
  EXPECT_EQ(machine.get_register(1), 2u);
  EXPECT_EQ(machine.get_register(2), 0u);
}

// A coprocessor on number 5 whose MRRC answers done with two words.
int two_words(void *, unsigned, uint32_t, uint32_t *data) {
  if (data) {
    data[0] = 0x11;
    data[1] = 0x22;
  }
  return CoprocessorResult_Done;
}

// MRRC calls its handler without waiting for the load/store unit: after LDR
// (core at 1, the unit at its read's completion, 9) MRRC is its one cycle
// (to 2) and the SWI 1.  Waiting for the unit would make it 10.
TEST(XStralLoop, TwoRegisterReadDoesNotWaitForTheLoadStoreUnit) {
  Machine machine("XSTRAL");
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  static const CoprocessorHandlerPair table[] = {{CoprocessorTag_MRRC, two_words}, {0, nullptr}};
  CoprocessorInstallRecord record = {0, 5, nullptr, table};
  CoreHookRequest request = {CoreHook_InstallCoprocessor, 0};
  ASSERT_EQ(machine.info(RDIInfo_AddCoreHook, &request, &record), 0);
  run_program_case_on(machine, {"MRRCAfterLoad",
                                "LDR r0,[r1]\nMRRC p5,0,r4,r5,c0\nSWI 0\n",
                                {{1, Data}},
                                {{Data, 3}},
                                {{0, 3}, {4, 0x11}, {5, 0x22}},
                                {},
                                3});
}

// A count that wraps calls the hook's callback with the hook, whose user
// word is still its own; the count goes on from 0.
CountingHook *g_wrapped = nullptr;
int g_wraps = 0;
void on_wrap(CountingHook *hook) {
  g_wrapped = hook;
  ++g_wraps;
}

TEST(XStralLoop, WrappingCountCallsTheHookWithItsRecord) {
  Machine machine("XSTRAL");
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  SkivState *state = core_of(machine);
  CountingHook instructions{nullptr, reinterpret_cast<void *>(on_wrap), state, 0xFFFFFFFEu, 0x5A5A};
  CountingHook stalls{nullptr, reinterpret_cast<void *>(on_wrap), state, 0xFFFFFFFFu, 0xA5A5};
  uint32_t on_instructions[2] = {CoreHook_KindList, 7}, on_stalls[2] = {CoreHook_KindList, 2};
  ASSERT_EQ(Skiv_AddCoreHook(state, on_instructions, &instructions), 0);
  ASSERT_EQ(Skiv_AddCoreHook(state, on_stalls, &stalls), 0);
  g_wrapped = nullptr;
  g_wraps = 0;
  // LDR; ADD, the second instruction, wraps the instruction count from
  // 0xFFFFFFFE and then its stall of 9 wraps the stall count to 8; SWI.
  run_program_case_on(machine,
                      {"Wraps", "LDR r0,[r1]\nADD r2,r0,r0\nSWI 0\n", {{1, Data}}, {{Data, 1}}, {}, {}, 12});
  EXPECT_EQ(g_wraps, 2);
  EXPECT_EQ(stalls.count, 8u);
  EXPECT_EQ(instructions.count, 1u);
  EXPECT_EQ(g_wrapped, &stalls) << "the ADD counts itself, then its stall";
  EXPECT_EQ(instructions.user, 0x5A5Au);
  EXPECT_EQ(stalls.user, 0xA5A5u);
  Skiv_RemoveCoreHook(state, on_instructions, &instructions);
  Skiv_RemoveCoreHook(state, on_stalls, &stalls);
}

}  // namespace
}  // namespace xstral_loop_test
