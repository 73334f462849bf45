// The fast execute loop against the timed one: each program of the table runs
// from the same state on a machine at ACCURACY 100 (the timed loop) and on
// one at ACCURACY 49 (the fast loop), and both must end with the same
// registers of every mode, flags, memory, stop reasons and instruction count.
// Then the fast loop's own cycle counts, worked out by hand from its rules:
// no load-use wait, the store's latency, one cycle for a block store, busy
// coprocessor answers, no trace; and the run-time switch between the loops.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "loop_test_support.h"
#include "rdi.h"

namespace fast_loop_test {
namespace {

using looptest::Machine;
using looptest::MemoryWord;
using looptest::RegisterValue;
using looptest::ScriptedRegion;

enum : uint32_t {
  PC = looptest::RegisterPC,
  CPSR = looptest::RegisterCPSR,
  SPSR = looptest::RegisterSPSR,
  Svc = looptest::CpsrSupervisor,
  Data = 0x9000,
  Peripheral = 0x40000000u,
  AccuracyInfo = 110  // the processor's accuracy among the core values
};

// A plug-in's peripheral that patches code: a write to its register makes it
// write the word it was given over the instruction at the code address,
// through the core's cached memory interface, as a plug-in writes memory.
class CodePatchingRegion {
 public:
  CodePatchingRegion(Machine &machine, uint32_t code_address, uint32_t word)
      : code_address_(code_address), word_(word) {
    uint32_t which = 1;
    machine.info(RDIInfo_GetMemoryInterface, &which, &memory_);
    machine.info(RDIInfo_GetBus, const_cast<char *>("A"), &bus_);
    if (!bus_ || !bus_->request || !memory_) return;
    storage_.assign(sizeof(BusRegion), 0);
    BusRegion *region = reinterpret_cast<BusRegion *>(storage_.data());
    region->handler = handle;
    region->handler_state = this;
    region->bus = bus_;
    region->criteria_count = 1;
    region->criteria[0] = BusCriterion{0xFFFFFFFFu, Peripheral, Peripheral + 0xFFFF};
    bus_->request(BusRequest_Register, region);
    uint32_t enabled = 1;
    machine.simulator().info_value(RDIInfo_WriteCoreValue, RDIWriteCore_MemoryServices, &enabled);
  }
  ~CodePatchingRegion() {
    if (!storage_.empty()) bus_->request(BusRequest_Remove, reinterpret_cast<BusRegion *>(storage_.data()));
  }

 private:
  static int handle(void *state, BusTransaction *transaction) {
    CodePatchingRegion *self = static_cast<CodePatchingRegion *>(state);
    if (transaction->kind & MemAccess_Write) {
      uint32_t word = self->word_;
      self->memory_->access(self->memory_->state, self->code_address_, &word,
                            MemAccess_Word | MemAccess_Write | MemAccess_DataSide);
    } else {
      transaction->data[0] = 0;
    }
    return MemAccess_Done;
  }
  uint32_t code_address_, word_;
  MemoryInterface *memory_ = nullptr;
  CoreBus *bus_ = nullptr;
  std::vector<uint8_t> storage_;
};

// What the program's run leaves behind, for comparing the loops.
struct Outcome {
  std::vector<int> stops;
  std::vector<uint32_t> registers;
  std::vector<uint32_t> memory;
  uint64_t instructions = 0;
  uint64_t cycles = 0;
};

// The machine of one run and what a case may attach to it.
struct Attached {
  explicit Attached(Machine &on) : machine(on) {}
  Machine &machine;
  RDI_PointHandle point = 0;
  std::unique_ptr<ScriptedRegion> region;
  std::unique_ptr<CodePatchingRegion> patcher;
};

typedef std::function<void(Attached &)> RunStep;

struct DifferentialCase {
  const char *name;
  std::string source;
  bool lisk;
  std::vector<RegisterValue> registers_in;
  std::vector<MemoryWord> memory_in;
  std::vector<int> stops;      // the stop reason of each run, worked out by hand
  RunStep prepare = nullptr;   // before the first run
  RunStep between = nullptr;   // between two runs
  const char *line = nullptr;  // one more line of the processor's configuration
  // Register values worked out by hand that both loops must end with, so
  // that both agreeing on a stale instruction shows too.
  std::vector<RegisterValue> expected = {};
};

const RDI_ProcVec *vector_of(Machine &machine) { return machine.simulator().processor_vector(); }

void set_break(Attached &run, uint32_t address) {
  ASSERT_EQ(vector_of(run.machine)
                ->set_break(run.machine.simulator().processor_handle(), address, RDIPoint_Exact, 0, 0, &run.point),
            0);
}

void clear_point(Attached &run) {
  EXPECT_EQ(vector_of(run.machine)->clear_break(run.machine.simulator().processor_handle(), run.point), 0);
}

Outcome run_case(const DifferentialCase &test, const char *accuracy) {
  std::unique_ptr<Machine> made(test.line ? new Machine("Corvel-B", {test.line}, {{"ACCURACY", accuracy}})
                                          : new Machine("Corvel-B", {}, {{"ACCURACY", accuracy}}));
  Machine &machine = *made;
  Outcome outcome;
  EXPECT_TRUE(machine.opened()) << machine.host().text();
  if (!machine.opened()) return outcome;
  EXPECT_EQ(machine.load(test.source, looptest::ProgramOrigin, test.lisk), "");
  for (const MemoryWord &word : test.memory_in) machine.write_word(word.first, word.second);
  machine.set_registers(test.registers_in);
  machine.catch_vectors(looptest::CatchProgramExceptions);
  Attached run(machine);
  if (test.prepare) test.prepare(run);
  for (size_t i = 0; i < test.stops.size(); ++i) {
    if (i > 0 && test.between) test.between(run);
    outcome.stops.push_back(machine.execute());
  }
  for (unsigned reg = 0; reg <= 15; ++reg) outcome.registers.push_back(machine.get_register(reg));
  outcome.registers.push_back(machine.get_register(CPSR));
  // The banked registers and SPSR of every exception mode.
  for (unsigned mode : {looptest::CpsrFIQ, looptest::CpsrIRQ, looptest::CpsrSupervisor, looptest::CpsrAbort,
                        looptest::CpsrUndefined}) {
    for (unsigned reg : {8u, 12u, 13u, 14u, unsigned(SPSR)})
      outcome.registers.push_back(machine.get_register_in(mode, reg));
  }
  for (uint32_t address : {0x0u, 0x8000u, uint32_t(Data)})
    for (uint32_t offset = 0; offset < 0x100; offset += 4)
      outcome.memory.push_back(machine.read_word(address + offset));
  outcome.instructions = machine.instructions();
  outcome.cycles = machine.cycles();
  return outcome;
}

void PrintTo(const DifferentialCase &test, std::ostream *out) { *out << test.name; }

class BothLoops : public ::testing::TestWithParam<DifferentialCase> {};

TEST_P(BothLoops, EndInTheSameState) {
  const DifferentialCase &test = GetParam();
  const Outcome timed = run_case(test, "100");
  const Outcome fast = run_case(test, "49");
  EXPECT_EQ(timed.stops, test.stops);
  EXPECT_EQ(fast.stops, test.stops);
  EXPECT_EQ(fast.registers, timed.registers);
  EXPECT_EQ(fast.memory, timed.memory);
  EXPECT_EQ(fast.instructions, timed.instructions);
  EXPECT_GT(fast.instructions, 0u);
  for (const RegisterValue &value : test.expected) {
    ASSERT_LT(value.first, timed.registers.size());
    EXPECT_EQ(timed.registers[value.first], value.second) << "r" << value.first << " on the timed loop";
    EXPECT_EQ(fast.registers[value.first], value.second) << "r" << value.first << " on the fast loop";
  }
}

const int Undefined = looptest::StopUndefined, SoftwareInterrupt = looptest::StopSoftwareInterrupt,
          PrefetchAbort = looptest::StopPrefetchAbort, DataAbort = looptest::StopDataAbort,
          Breakpoint = RDIError_BreakpointReached, Watchpoint = RDIError_WatchpointAccessed;

void aborting_region(Attached &run) {
  run.region.reset(new ScriptedRegion(run.machine, Peripheral, Peripheral + 0xFFFF));
  run.region->answer(0, -1);
}

void waiting_region(Attached &run) {
  run.region.reset(new ScriptedRegion(run.machine, Peripheral, Peripheral + 0xFFFF));
  run.region->answer(2, 1, 0x5A5A);
}

// The steps the cases take before the first run and between two runs.
void catch_undefined(Attached &run) { run.machine.catch_vectors(1u << 1); }

void break_at_800C(Attached &run) { set_break(run, 0x800C); }

// Writes ADD r2,r2,#16 over the instruction at 0x8004 once the breakpoint is gone.
void rewrite_add_at_8004(Attached &run) {
  clear_point(run);
  run.machine.write_word(0x8004, 0xE2822010u);
}

void set_write_watch(Attached &run, uint32_t address) {
  ASSERT_EQ(vector_of(run.machine)
                ->set_watch(run.machine.simulator().processor_handle(), address, RDIPoint_Exact, RDIWatch_DataWrites,
                            0, 0, &run.point),
            0);
}

void watch_data_4(Attached &run) { set_write_watch(run, Data + 4); }

void watch_data_80(Attached &run) { set_write_watch(run, Data + 0x80); }

void clear_watch(Attached &run) {
  EXPECT_EQ(vector_of(run.machine)->clear_watch(run.machine.simulator().processor_handle(), run.point), 0);
}

void attach_code_patcher(Attached &run) {
  run.patcher.reset(new CodePatchingRegion(run.machine, 0x800C, 0xE3A0102Au));
}

// A loop whose second pass runs the instruction at 0x800C as rewritten
// during the first (r0 is the new word, r2 where the store goes).
const char *const kRewriteLoop =
    "MOV r3,#0\nMOV r4,#0\nloop: ADD r3,r3,#1\nMOV r1,#1\nADD r4,r4,r1\nSTR r0,[r2]\nCMP r3,#2\nBNE loop\nSWI 0\n";

// name, source, lisk, registers in, memory in, stops, prepare, between, line, expected
// clang-format off
const DifferentialCase kCases[] = {
    {"DataProcessing", "ADDS r1,r0,r0,LSL #24\nADC r2,r1,#3\nSUBS r3,r0,#0x100\nSBC r4,r3,r0\nRSC r5,r0,#7\nRSB r6,r0,r0,ROR #4\nEOR r7,r0,r2,ASR r8\nORR r9,r7,r2,LSR r8\nBIC r10,r9,#0xF0\nMVNS r11,r10\nANDS r12,r11,r0,LSL r8\nTST r11,#1\nTEQ r0,r0\nCMP r1,r2\nCMN r1,r2\nMOVS r12,r0,RRX\nMOVS r13,r2,ROR r8\nMOV r14,pc,LSL r8\nSWI 0\n", false, {{0, 0xFF}, {8, 40}}, {}, {SoftwareInterrupt}},
    {"MultiplyAndMiscellaneous", "MUL r4,r0,r1\nMLA r5,r0,r1,r2\nUMULL r6,r7,r0,r1\nSMLAL r6,r7,r2,r3\nUMLAL r6,r7,r0,r0\nSMULL r8,r9,r3,r1\nCLZ r10,r0\nQADD r11,r3,r3\nQSUB r12,r11,r3\nQDADD r11,r0,r3\nSMULBB r4,r3,r1\nSMLATB r5,r0,r1,r2\nSMLAWB r8,r0,r1,r2\nSMULWT r9,r1,r0\nSMLALBB r6,r7,r0,r1\nMRS r10,CPSR\nMSR CPSR_f,#0xF0000000\nMRS r12,CPSR\nUMULLS r0,r1,r2,r3\nSWI 0\n", false, {{0, 0x12345678}, {1, 0xFFFF8001}, {2, 77}, {3, 0x7FFF0000}}, {}, {SoftwareInterrupt}},
    {"LoadsAndStores", "LDR r0,[r1]\nLDR r2,[r1,#4]!\nLDRB r3,[r1,#-3]\nLDRSB r4,[r1,#1]\nLDRH r5,[r1,#2]\nLDRSH r6,[r1,#-2]\nSTRB r0,[r1,#20]\nSTRH r0,[r1,#22]\nSTR r2,[r1],#8\nLDRD r8,[r1,#-8]\nSTRD r8,[r1,#24]\nLDR r7,[r1,r0,LSL #2]\nLDR r10,[r1,#1]\nSTR r0,[r1,#3]\nSWP r11,r0,[r1]\nSWPB r12,r2,[r1]\nSTMIA r1!,{r0,r2-r4}\nLDMDB r1,{r5-r8}\nSTMFD sp!,{r0-r3,lr}\nLDMFD sp!,{r4-r7,r9}\nSWI 0\n", false, {{0, 3}, {1, Data}, {13, Data + 0xF0}}, {{Data, 0x80FF7F01}, {Data + 4, 0x8001C3D2}, {Data + 8, 0x11223344}, {Data + 20, 0x55667788}, {Data + 24, 0x99AABBCC}}, {SoftwareInterrupt}},
    // A counting loop of 600 passes through a subroutine: backward and
    // forward branches, BL and the return, and more than one yield interval.
    {"BranchesAndCallsInALoop", "MOV r0,#0\nMOV r1,#0\nloop: BL sub\nADD r0,r0,#1\nCMP r0,#600\nBLT loop\nBEQ done\nSWI 1\ndone: LDR r3,[r4]\nMOV pc,r5\nsub: ADD r1,r1,r0\nTST r0,#1\nADDNE r2,r2,#1\nMOV pc,lr\n", false, {{2, 0}, {4, Data}, {5, 0x8100}}, {{Data, 0xE1A00000}, {0x8100, 0xEF000000}}, {SoftwareInterrupt}},
    {"LiskInstructions", "MOV r0,#0\nMOV r1,#10\nloop: ADD r0,r0,r1\nSUB r1,#1\nBNE loop\nLDR r2,[r3,#4]\nSTR r0,[r3,#8]\nLSL r4,r2,#3\nPUSH {r0,r2,lr}\nPOP {r5,r6}\nSTRH r4,[r3,#12]\nLDRB r7,[r3,#5]\nBL sub\nSWI 0\nsub: MUL r0,r2\nBX lr\n", true, {{3, Data}, {13, Data + 0xF0}}, {{Data + 4, 0x11223344}}, {SoftwareInterrupt}},
    {"InterworkingBranches", "MOV r3,#2\nBLX sub\nADD r3,r3,#1\nBX r6\n.lisk\nsub: ADD r3,#5\nBX lr\n", false, {{6, 0x8100}}, {{0x8100, 0xEF000000}}, {SoftwareInterrupt}},
    // The SWI handler at 0x8 returns with MOVS pc,lr; the undefined
    // instruction that follows ends the run.
    {"ExceptionsThroughHandlers", "MSR CPSR_c,#0x10\nMOV r0,#1\nSWI 5\nADD r0,r0,#2\n.word 0xE7F000F0\n", false, {}, {{0x8, 0xE1B0F00E}}, {Undefined}, catch_undefined},
    {"DataAbort", "MOV r0,#7\nLDR r1,[r2],#4\nMOV r0,#8\n", false, {{2, Peripheral}}, {}, {DataAbort}, aborting_region},
    {"PrefetchAbort", "MOV r0,#7\nMOV pc,r2\n", false, {{2, Peripheral}}, {}, {PrefetchAbort}, aborting_region},
    {"WaitStates", "LDR r0,[r2]\nSTR r0,[r2,#4]\nSWP r1,r0,[r2]\nLDMIA r2,{r3-r5}\nSWI 0\n", false, {{2, Peripheral}}, {}, {SoftwareInterrupt}, waiting_region},
    {"CoprocessorFifteen", "MRC p15,0,r0,c0,c0,0\nMRC p15,0,r1,c1,c0,0\nORR r2,r1,#0x800\nMCR p15,0,r2,c1,c0,0\nMRC p15,0,r3,c1,c0,0\nSWI 0\n", false, {}, {}, {SoftwareInterrupt}, nullptr, nullptr, "HASMMU=TRUE"},
    // A breakpoint inside the loop stops it; the run goes on once it is gone.
    {"BreakpointThenGoOn", "MOV r0,#0\nloop: ADD r0,r0,#1\nCMP r0,#5\nADDEQ r1,r0,#0\nBNE loop\nSWI 0\n", false, {}, {}, {Breakpoint, SoftwareInterrupt}, break_at_800C, clear_point},
    {"WatchpointThenGoOn", "MOV r0,#3\nSTR r0,[r1]\nSTR r0,[r1,#4]\nMOV r2,#1\nSWI 0\n", false, {{1, Data}}, {}, {Watchpoint, SoftwareInterrupt}, watch_data_4, clear_watch},
    // The loop rewrites an instruction it has already run (MOV r1,#1 at
    // 0x8008 becomes MOV r1,#42); the second pass runs the new one.
    {"SelfModifyingCode", "MOV r3,#0\nloop: ADD r3,r3,#1\nMOV r1,#1\nSTR r0,[r2]\nCMP r3,#2\nBNE loop\nSWI 0\n", false, {{0, 0xE3A0102A}, {2, 0x8008}}, {}, {SoftwareInterrupt}, nullptr, nullptr, nullptr, {{1, 42}, {3, 2}}},
    // The debugger writes ADD r2,r2,#16 over ADD r2,r2,#1 while the run is
    // stopped at the breakpoint after the instruction has run once.
    {"DebuggerWriteIntoCodeBetweenRuns", "MOV r0,#0\nloop: ADD r2,r2,#1\nADD r0,r0,#1\nCMP r0,#3\nBNE loop\nSWI 0\n", false, {{2, 0}}, {}, {Breakpoint, SoftwareInterrupt}, break_at_800C, rewrite_add_at_8004, nullptr, {{0, 3}, {2, 33}}},
    // The instruction MOV r1,#1 at 0x800C runs once, a store rewrites it as
    // MOV r1,#42 and the second pass runs that: r4 = 1 + 42.  The store goes
    // on the plain path (no memory system, nothing watching).
    {"StoreRewritesAnInstructionOnThePlainPath", kRewriteLoop, false, {{0, 0xE3A0102A}, {2, 0x800C}}, {}, {SoftwareInterrupt}, nullptr, nullptr, nullptr, {{3, 2}, {4, 43}}},
    // The same with a watchpoint elsewhere, which sends every data access
    // through the full path and the bus access's direct path into flat RAM.
    {"StoreRewritesAnInstructionThroughTheBus", kRewriteLoop, false, {{0, 0xE3A0102A}, {2, 0x800C}}, {}, {SoftwareInterrupt}, watch_data_80, nullptr, nullptr, {{3, 2}, {4, 43}}},
    // The same in the Lisk state: STRH writes MOV r1,#42 (0x212A) over
    // MOV r1,#1 at 0x8006.
    {"StoreRewritesALiskInstruction", "MOV r3,#0\nMOV r4,#0\nloop: ADD r3,#1\nMOV r1,#1\nADD r4,r4,r1\nSTRH r0,[r2,#0]\nCMP r3,#2\nBNE loop\nSWI 0\n", true, {{0, 0x212A}, {2, 0x8006}}, {}, {SoftwareInterrupt}, nullptr, nullptr, nullptr, {{3, 2}, {4, 43}}},
    // A plug-in's peripheral writes MOV r1,#42 over the instruction at 0x800C
    // when the program writes to it.
    {"PlugInRewritesAnInstruction", kRewriteLoop, false, {{0, 0}, {2, Peripheral}}, {}, {SoftwareInterrupt}, attach_code_patcher, nullptr, nullptr, {{3, 2}, {4, 43}}},
    // Three calls from one place in the Lisk state: each first half of the
    // long branch sets R14 anew, so each call reaches the subroutine.
    {"LiskCallsInALoop", "MOV r0,#0\nMOV r1,#0\nloop: BL sub\nADD r0,#1\nCMP r0,#3\nBNE loop\nSWI 0\nsub: ADD r1,#2\nBX lr\n", true, {}, {}, {SoftwareInterrupt}, nullptr, nullptr, nullptr, {{0, 3}, {1, 6}}},
    // One word run in both instruction sets.  At 0x802C, 0x00002105 is ANDEQ
    // r2,r0,r5,LSL #2 in the 32-bit state (skipped: Z is clear) and the
    // halfwords MOV r1,#5 and LSL r0,r0,#0 in the Lisk state; the next word,
    // MOV r4,r0,ROR r7 in the 32-bit state, starts with BX lr in the Lisk
    // state.  The subroutine runs in the 32-bit state, then in the Lisk state
    // (r1 = 5, kept in r8), then in the 32-bit state again (r1 stays 0).
    {"OneAddressInBothInstructionSets", "MOV r1,#0\nMOV r0,#3\nMOV r7,#0\nCMP r0,#0\nBL shared\nMOV lr,pc\nBX r6\nMOV r8,r1\nMOV r1,#0\nBL shared\nSWI 0\nshared: .word 0x00002105\n.word 0xE1A04770\nMOV pc,lr\n", false, {{6, 0x802D}}, {}, {SoftwareInterrupt}, nullptr, nullptr, nullptr, {{0, 3}, {1, 0}, {4, 3}, {8, 5}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Programs, BothLoops, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

const DifferentialCase &find_case(const char *name) {
  for (const DifferentialCase &test : kCases)
    if (std::string(test.name) == name) return test;
  ADD_FAILURE() << "no case " << name;
  return kCases[0];
}

// The hand-worked results of three of the programs, so that both loops
// agreeing on a wrong answer shows too.
TEST(FastLoop, ProgramsComputeTheExpectedValues) {
  Machine machine("Corvel-B", {}, {{"ACCURACY", "49"}});
  const DifferentialCase &calls = find_case("BranchesAndCallsInALoop");
  ASSERT_EQ(machine.load(calls.source), "");
  machine.set_registers(calls.registers_in);
  for (const MemoryWord &word : calls.memory_in) machine.write_word(word.first, word.second);
  machine.catch_vectors(looptest::CatchProgramExceptions);
  EXPECT_EQ(machine.execute(), SoftwareInterrupt);
  // r1 = 0 + 1 + ... + 599 (the sum before each increment), r2 the odd counts.
  EXPECT_EQ(machine.get_register(0), 600u);
  EXPECT_EQ(machine.get_register(1), 599u * 600u / 2u);
  EXPECT_EQ(machine.get_register(2), 300u);
  EXPECT_EQ(machine.get_register(3), 0xE1A00000u);
  // 2 + 600 x (BL, 4 in sub, ADD, CMP, BLT) - 1 (the last BLT falls through,
  // still counted) + BEQ + LDR + MOV pc = 2 + 600 x 8 + 3; the SWI too.
  EXPECT_EQ(machine.instructions(), 2u + 600u * 8u + 3u + 1u);

  Machine modifying("Corvel-B", {}, {{"ACCURACY", "49"}});
  const DifferentialCase &modifying_case = find_case("SelfModifyingCode");
  ASSERT_EQ(modifying.load(modifying_case.source), "");
  modifying.set_registers(modifying_case.registers_in);
  modifying.catch_vectors(looptest::CatchProgramExceptions);
  EXPECT_EQ(modifying.execute(), SoftwareInterrupt);
  EXPECT_EQ(modifying.get_register(1), 42u);
  EXPECT_EQ(modifying.get_register(3), 2u);

  Machine written("Corvel-B", {}, {{"ACCURACY", "49"}});
  ASSERT_EQ(written.load(find_case("DebuggerWriteIntoCodeBetweenRuns").source), "");
  written.set_register(2, 0);
  Attached run(written);
  set_break(run, 0x800C);
  EXPECT_EQ(written.execute(), Breakpoint);
  EXPECT_EQ(written.get_register(2), 1u);
  clear_point(run);
  written.write_word(0x8004, 0xE2822010u);
  written.catch_vectors(looptest::CatchProgramExceptions);
  EXPECT_EQ(written.execute(), SoftwareInterrupt);
  EXPECT_EQ(written.get_register(2), 1u + 16u + 16u);
}

// ---- the fast loop's own cycle counts ----

// The loaded register used at once costs no wait in the fast loop.  With
// the 64-bit fetch buffer: LDR fetched (memory 0 to 1), 0 after the fetch's
// less-one, 1 after its cycle, its read at 1 ends at 2; ADD from the buffer
// 1, then 2 with no wait (the timed loop waits to 2 and ends at 3); the
// memory clock is already at 2; the SWI's fetch 2 to 3, less one, its cycle: 3.
TEST(FastLoopCycles, LoadedRegisterUsedAtOnceCostsNoWait) {
  Machine machine("Corvel-B", {"PFU_WIDTH=64"}, {{"ACCURACY", "49"}});
  looptest::run_program_case_on(
      machine,
      {"UsesLoadedRegister", "LDR r0,[r1]\nADD r2,r0,r0\nSWI 0\n", {{1, Data}}, {{Data, 4}}, {{2, 8}}, {}, 3});
}

// Cycle counts at a breakpoint on the instruction after the one measured:
// the fetch (memory 0 to 1) less one is 0 before the instruction's own cycles.
struct CycleCase {
  const char *name;
  std::string source;
  std::vector<RegisterValue> registers_in;
  uint32_t stop_at;
  uint64_t cycles;
  bool waits;  // the peripheral window answers with two wait cycles
};

class FastLoopCyclesAtBreak : public ::testing::TestWithParam<CycleCase> {};

TEST_P(FastLoopCyclesAtBreak, CountsTheInstruction) {
  const CycleCase &test = GetParam();
  Machine machine("Corvel-B", {}, {{"ACCURACY", "49"}});
  Attached run(machine);
  if (test.waits) waiting_region(run);
  ASSERT_EQ(machine.load(test.source), "");
  machine.set_registers(test.registers_in);
  set_break(run, test.stop_at);
  EXPECT_EQ(machine.execute(), Breakpoint);
  EXPECT_EQ(machine.cycles(), test.cycles);
}

// name, source, registers in, stop at, cycles, waits
const CycleCase kCycleCases[] = {
    // STM of one register or of eight: one cycle beyond the fetch.
    {"StoreMultipleOfOne", "STMIA r0,{r1}\nSWI 0\n", {{0, Data}}, 0x8004, 1, false},
    {"StoreMultipleOfEight", "STMIA r0,{r1-r8}\nSWI 0\n", {{0, Data}}, 0x8004, 1, false},
    // STR costs its write: its cycle makes 1, the write from 1 takes one
    // memory cycle and two waits, done at 4; the core goes to 4 - 1.
    {"StoreWaitsForItsWrite", "STR r0,[r2]\nSWI 0\n", {{2, Peripheral}}, 0x8004, 3, true},
    // A load does not: its cycle makes 1, however long the read takes.
    {"LoadDoesNotWait", "LDR r0,[r2]\nSWI 0\n", {{2, Peripheral}}, 0x8004, 1, true},
    // Swap: 2 + 2 cycles make 4; the accesses come after them: read 4 to 7,
    // write 7 to 10, the core at 10 - 1.
    {"SwapWaitsForItsWrite", "SWP r0,r1,[r2]\nSWI 0\n", {{2, Peripheral}}, 0x8004, 9, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, FastLoopCyclesAtBreak, ::testing::ValuesIn(kCycleCases),
                         [](const auto &info) { return std::string(info.param.name); });

// RDI_LOG bit 2 traces every instruction of the timed loop; the fast loop
// calls no trace.
TEST(FastLoop, CallsNoInstructionTrace) {
  Machine machine("Corvel-B", {}, {{"ACCURACY", "49"}});
  ASSERT_EQ(machine.load("MOV r0,#1\nSWI 0\n"), "");
  uint32_t flags = 4;
  machine.info(RDIInfo_SetLog, &flags, nullptr);
  machine.catch_vectors(looptest::CatchSoftwareInterrupt);
  machine.host().clear();
  EXPECT_EQ(machine.execute(), SoftwareInterrupt);
  EXPECT_EQ(machine.get_register(0), 1u);
  EXPECT_EQ(machine.host().text(), "");
}

// ACCURACY 49 and 50 on one program with loads used at once (the LDR at
// 0x8008 and the ADD after it share a line of the 64-bit fetch buffer, so
// the ADD comes before the data):
// the same results; only the timed loop waits for the loads.
TEST(FastLoop, Accuracy49And50DifferOnlyInCycles) {
  const DifferentialCase test = {
      "LoadUse",
      "MOV r0,#0\nMOV r4,#0\nloop: LDR r1,[r2],#4\nADD r0,r0,r1\nCMP r2,r3\nBNE loop\nSWI 0\n",
      false,
      {{2, Data}, {3, Data + 64}},
      {},
      {SoftwareInterrupt},
      nullptr,
      nullptr,
      "PFU_WIDTH=64"};
  const Outcome timed = run_case(test, "50");
  const Outcome fast = run_case(test, "49");
  EXPECT_EQ(fast.registers, timed.registers);
  EXPECT_EQ(fast.memory, timed.memory);
  EXPECT_EQ(fast.instructions, 2u + 16u * 4u + 1u);
  EXPECT_EQ(timed.instructions, fast.instructions);
  EXPECT_LT(fast.cycles, timed.cycles);
}

// The accuracy written while stopped selects the loop of the next run: the
// run that goes on at 49 after a breakpoint at 100 ends like a timed run.
TEST(FastLoop, AccuracyWrittenBetweenRunsSwitchesTheLoop) {
  const char *source = "MOV r0,#0\nloop: LDR r1,[r2],#4\nADD r0,r0,r1\nCMP r2,r3\nBNE loop\nSWI 0\n";
  Machine machine;
  ASSERT_EQ(machine.load(source), "");
  for (uint32_t i = 0; i < 16; ++i) machine.write_word(Data + 4 * i, i + 1);
  machine.set_registers({{2, Data}, {3, Data + 64}});
  machine.catch_vectors(looptest::CatchProgramExceptions);
  Attached run(machine);
  set_break(run, 0x8010);
  EXPECT_EQ(machine.execute(), Breakpoint);
  clear_point(run);
  const uint64_t at_break = machine.cycles();
  uint32_t accuracy = 49;
  EXPECT_EQ(machine.simulator().info_value(RDIInfo_WriteCoreValue, AccuracyInfo, &accuracy), 0);
  uint32_t read[2] = {0, 0};
  EXPECT_EQ(machine.simulator().info_value(RDIInfo_ReadCoreValue, AccuracyInfo, read), 0);
  EXPECT_EQ(read[0], 49u);
  EXPECT_EQ(machine.execute(), SoftwareInterrupt);
  EXPECT_EQ(machine.get_register(0), 16u * 17u / 2u);
  EXPECT_EQ(machine.instructions(), 1u + 16u * 4u + 1u);
  EXPECT_GT(machine.cycles(), at_break);
}

// ---- run control on the fast loop ----

Machine *yielding = nullptr;
int yields = 0;

void request_stop(void *) {
  ++yields;
  yielding->info(RDIInfo_Signal, nullptr, nullptr);
}

// The yield callback comes before the 512th instruction; the stop it asks
// for ends an endless loop there, the PC at the next instruction.
TEST(FastLoopRunControl, StopRequestFromTheYieldEndsTheRun) {
  Machine machine("Corvel-B", {}, {{"ACCURACY", "49"}});
  const SORDIVector *sordi = machine.simulator().sordi();
  ASSERT_TRUE(sordi && sordi->RegisterYieldCallback);
  yielding = &machine;
  yields = 0;
  sordi->RegisterYieldCallback(request_stop, nullptr);
  ASSERT_EQ(machine.load("here: B here\n"), "");
  EXPECT_EQ(machine.execute(), int(RDIError_UserInterrupt));
  sordi->RegisterYieldCallback(nullptr, nullptr);
  yielding = nullptr;
  EXPECT_EQ(yields, 1);
  EXPECT_EQ(machine.instructions(), 512u);
  EXPECT_EQ(machine.get_register(PC), 0x8000u);
}

// With the IRQ line active and I clear a step takes the interrupt and runs
// the handler's first instruction (MOV r5,#7 at 0x18); single steps go one
// instruction at a time.
TEST(FastLoopRunControl, StepsAndInterrupts) {
  Machine machine("Corvel-B", {}, {{"ACCURACY", "49"}});
  ASSERT_EQ(machine.load("MOV r0,#1\nMOV r1,#2\n"), "");
  EXPECT_EQ(machine.step(), 0);
  EXPECT_EQ(machine.get_register(0), 1u);
  EXPECT_EQ(machine.get_register(PC), 0x8004u);
  machine.write_word(0x18, 0xE3A05007u);
  uint32_t one = 1;
  machine.simulator().info_value(RDIInfo_WriteCoreValue, 206, &one);
  EXPECT_EQ(machine.step(), 0);
  EXPECT_EQ(machine.get_register(5), 7u);
  EXPECT_EQ(machine.get_register(CPSR) & 0x1Fu, uint32_t(looptest::CpsrIRQ));
  EXPECT_EQ(machine.get_register(14), 0x8008u);
}

}  // namespace
}  // namespace fast_loop_test
