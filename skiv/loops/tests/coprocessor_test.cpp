// Coprocessor instructions on the timed loop with a scripted coprocessor
// installed through the core's hook request: the handler calls and phases,
// busy stalls, the undefined answer, register and block transfers, the
// abandon on an interrupt or a stop request, and the cap on long transfers.
//
// Timing as in data_processing_test.cpp; a coprocessor instruction costs one
// cycle, each busy answer one stall cycle on both counters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "coprocessor.h"
#include "core_bus.h"
#include "loop_test_support.h"

namespace coprocessor_test {
namespace {

using looptest::Machine;
using looptest::ProgramCase;
using looptest::run_program_case_on;

enum : uint32_t {
  PC = looptest::RegisterPC,
  SPSR = looptest::RegisterSPSR,
  Svc = looptest::CpsrSupervisor,
  Data = 0x9000,
  Number = 5
};

enum {
  Busy = CoprocessorResult_Busy,
  Done = CoprocessorResult_Done,
  Cannot = CoprocessorResult_Cannot,
  More = CoprocessorResult_MoreData,
  Last = CoprocessorResult_LastData
};

// One call the coprocessor saw: its phase and the data words it was given.
struct Call {
  unsigned phase;
  bool has_data;
  uint32_t word0;
  uint32_t word1;
};

// Answers each instruction call (phases 0, 2 and 4) from a list whose last
// answer repeats; hands out `supply` words to the core when it answers other
// than busy (one per call, two for MRRC).
class ScriptedCoprocessor {
 public:
  ScriptedCoprocessor(Machine &machine, std::vector<int> answers, std::vector<uint32_t> supply = {})
      : machine_(machine), answers_(std::move(answers)), supply_(std::move(supply)) {
    static const CoprocessorHandlerPair table[] = {
        {CoprocessorTag_CDP, handle},  {CoprocessorTag_MCR, handle},
        {CoprocessorTag_MRC, handle},  {CoprocessorTag_MCRR, handle},
        {CoprocessorTag_MRRC, handle}, {CoprocessorTag_LDC, handle},
        {CoprocessorTag_STC, handle},  {0, nullptr},
    };
    CoprocessorInstallRecord record = {0, Number, this, table};
    CoreHookRequest request = {CoreHook_InstallCoprocessor, 0};
    installed_ = machine.info(RDIInfo_AddCoreHook, &request, &record) == RDIError_NoError;
  }
  bool installed() const { return installed_; }
  const std::vector<Call> &calls() const { return calls_; }
  std::vector<unsigned> phases() const {
    std::vector<unsigned> result;
    for (const Call &call : calls_) result.push_back(call.phase);
    return result;
  }
  // Asserts the IRQ line during the call with this index.
  void raise_irq_at(size_t call) { irq_call_ = call; }
  void set_answers(std::vector<int> answers) {
    answers_ = std::move(answers);
    next_ = 0;
  }

 private:
  static int handle(void *context, unsigned phase, uint32_t instruction, uint32_t *data) {
    ScriptedCoprocessor *self = static_cast<ScriptedCoprocessor *>(context);
    const bool two_words = (instruction & 0x0FF00000u) == 0x0C400000u || (instruction & 0x0FF00000u) == 0x0C500000u;
    self->calls_.push_back({phase, data != nullptr, data ? data[0] : 0, data && two_words ? data[1] : 0});
    if (self->calls_.size() == self->irq_call_) {
      uint32_t one = 1;
      self->machine_.simulator().info_value(RDIInfo_WriteCoreValue, 206, &one);
    }
    if (phase == CoprocessorPhase_Abandon || phase == CoprocessorPhase_LoadStart) return 0;
    const int answer = self->answers_[self->next_ < self->answers_.size() ? self->next_ : self->answers_.size() - 1];
    ++self->next_;
    if (answer != Busy && data && self->supplied_ < self->supply_.size()) {
      data[0] = self->supply_[self->supplied_++];
      if (two_words && self->supplied_ < self->supply_.size()) data[1] = self->supply_[self->supplied_++];
    }
    return answer;
  }

  Machine &machine_;
  std::vector<int> answers_;
  std::vector<uint32_t> supply_;
  size_t next_ = 0, supplied_ = 0, irq_call_ = 0;
  std::vector<Call> calls_;
  bool installed_ = false;
};

// Three busy answers stall three cycles on both counters: CDP ends at 4
// instead of 1, the idle catch-up and the SWI make 6.
TEST(Coprocessor, BusyAnswersStallTheCore) {
  Machine machine;
  ScriptedCoprocessor coprocessor(machine, {Busy, Busy, Busy, Done});
  ASSERT_TRUE(coprocessor.installed());
  run_program_case_on(machine, {"BusyThreeTimes", "CDP p5,0,c0,c0,c0,0\nSWI 0\n", {}, {}, {}, {}, 6});
  EXPECT_EQ(coprocessor.phases(), (std::vector<unsigned>{0, 4, 4, 4}));
}

TEST(Coprocessor, ReadyAtOnceCostsOneCycle) {
  Machine machine;
  ScriptedCoprocessor coprocessor(machine, {Done});
  run_program_case_on(machine, {"Ready", "CDP p5,0,c0,c0,c0,0\nSWI 0\n", {}, {}, {}, {}, 2});
  EXPECT_EQ(coprocessor.phases(), (std::vector<unsigned>{0}));
}

TEST(Coprocessor, CannotMakesTheInstructionUndefined) {
  Machine machine;
  ScriptedCoprocessor coprocessor(machine, {Cannot});
  run_program_case_on(
      machine,
      {"Cannot", "CDP p5,0,c0,c0,c0,0\n", {}, {}, {{14, 0x8004}, {PC, 0x4}}, {}, 2, false, looptest::StopUndefined});
}

// A coprocessor number with nothing installed answers 7 too.
TEST(Coprocessor, UninstalledNumberIsUndefined) {
  Machine machine;
  run_program_case_on(
      machine,
      {"Uninstalled", "MRC p9,0,r0,c0,c0,0\n", {}, {}, {{14, 0x8004}}, {}, 2, false, looptest::StopUndefined});
}

// MRC to R15 copies the word's top four bits into N, Z, C and V.
TEST(Coprocessor, ReadToPCSetsTheFlags) {
  Machine machine;
  ScriptedCoprocessor coprocessor(machine, {Done}, {0xA0000000u});
  run_program_case_on(machine, {"ReadToPC",
                                "MRC p5,0,pc,c0,c0,0\nSWI 0\n",
                                {},
                                {},
                                {{SPSR, looptest::CpsrN | looptest::CpsrC | Svc}},
                                {},
                                2});
}

TEST(Coprocessor, ReadAndWriteRegisters) {
  Machine machine;
  ScriptedCoprocessor coprocessor(machine, {Done}, {0x1234u});
  run_program_case_on(
      machine,
      {"ReadWrite", "MRC p5,0,r3,c0,c0,0\nMCR p5,0,r2,c0,c0,0\nSWI 0\n", {{2, 0xBEEF}}, {}, {{3, 0x1234}}, {}, 3});
  ASSERT_EQ(coprocessor.calls().size(), 2u);
  EXPECT_EQ(coprocessor.calls()[1].word0, 0xBEEFu);
}

// MCRR hands over {Rd, Rn}; MRRC fills Rd with word 0 and Rn with word 1.
TEST(Coprocessor, TwoRegisterTransfers) {
  Machine machine;
  ScriptedCoprocessor coprocessor(machine, {Done}, {0x11u, 0x22u});
  run_program_case_on(machine, {"TwoRegisters",
                                "MRRC p5,0,r4,r5,c0\nMCRR p5,0,r2,r3,c0\nSWI 0\n",
                                {{2, 0xA}, {3, 0xB}},
                                {},
                                {{4, 0x11}, {5, 0x22}},
                                {},
                                3});
  ASSERT_EQ(coprocessor.calls().size(), 2u);
  EXPECT_EQ(coprocessor.calls()[1].word0, 0xAu);
  EXPECT_EQ(coprocessor.calls()[1].word1, 0xBu);
}

TEST(Coprocessor, TwoRegisterReadOfPCIsUndefined) {
  Machine machine;
  ScriptedCoprocessor coprocessor(machine, {Done}, {0x11u, 0x22u});
  run_program_case_on(machine, {"ReadIntoPC",
                                ".word 0xEC5F4500 ; MRRC p5,0,r4,pc,c0\n",
                                {},
                                {},
                                {{14, 0x8004}},
                                {},
                                1,
                                false,
                                looptest::StopUndefined});
  EXPECT_TRUE(coprocessor.calls().empty());
}

// LDC answering 8, 8, 6 reads three words: phase 0, the start (1), then one
// data call (2) per word.  The second word of an eight-byte pair comes a
// cycle sooner on the unit; the words take memory cycles 2, 3 and 4, the
// core stays at 1, the SWI starts at 4: 5 in all.  Post-indexed: the base
// moves on by 12.
TEST(Coprocessor, LoadTransfersWordsWhileTheCoprocessorAsks) {
  Machine machine;
  ScriptedCoprocessor coprocessor(machine, {Done, More, More, Done});
  run_program_case_on(machine, {"LoadThreeWords",
                                "LDC p5,c0,[r1],#12\nSWI 0\n",
                                {{1, Data}},
                                {{Data, 1}, {Data + 4, 2}, {Data + 8, 3}},
                                {{1, Data + 12}},
                                {},
                                5});
  ASSERT_EQ(coprocessor.phases(), (std::vector<unsigned>{0, 1, 2, 2, 2}));
  EXPECT_EQ(coprocessor.calls()[2].word0, 1u);
  EXPECT_EQ(coprocessor.calls()[3].word0, 2u);
  EXPECT_EQ(coprocessor.calls()[4].word0, 3u);
}

// STC: the first data call supplies the first word; answer 9 asks for one
// more like 8.  Two writes (memory cycles 2 and 3), the SWI starts at 3.
TEST(Coprocessor, StoreWritesTheWordsTheCoprocessorSupplies) {
  Machine machine;
  ScriptedCoprocessor coprocessor(machine, {Done, Last, Done}, {0xA, 0xB});
  run_program_case_on(
      machine,
      {"StoreTwoWords", "STC p5,c0,[r1]\nSWI 0\n", {{1, Data}}, {}, {{1, Data}}, {{Data, 0xA}, {Data + 4, 0xB}}, 4});
  EXPECT_EQ(coprocessor.phases(), (std::vector<unsigned>{0, 2, 2}));
}

// A coprocessor that keeps asking for more is cut off after 256 words.
TEST(Coprocessor, LongTransfersAreCapped) {
  Machine machine;
  ScriptedCoprocessor coprocessor(machine, {Done, More});
  machine.load("LDC p5,c0,[r1]\nSWI 0\n");
  machine.set_register(1, Data);
  machine.catch_vectors(looptest::CatchProgramExceptions);
  EXPECT_EQ(machine.execute(), int(looptest::StopSoftwareInterrupt));
  size_t data_calls = 0;
  for (const Call &call : coprocessor.calls()) data_calls += call.phase == CoprocessorPhase_Data;
  EXPECT_EQ(data_calls, 256u);
  EXPECT_EQ(machine.get_register(1), uint32_t(Data));
}

// An IRQ raised while the coprocessor is busy: the wait ends with the abandon
// call (phase 3), the interrupt is taken at once (the vector catch stops
// there) and returns to the coprocessor instruction.  CDP 1, two stall
// cycles, the entry's cycle: 4.
TEST(Coprocessor, InterruptAbandonsABusyInstruction) {
  Machine machine;
  ScriptedCoprocessor coprocessor(machine, {Busy});
  coprocessor.raise_irq_at(2);
  ASSERT_EQ(machine.load("CDP p5,0,c0,c0,c0,0\nSWI 0\n"), "");
  machine.catch_vectors(1u << 6);
  EXPECT_EQ(machine.execute(), int(looptest::StopIRQ));
  EXPECT_EQ(coprocessor.phases(), (std::vector<unsigned>{0, 4, 3}));
  EXPECT_FALSE(coprocessor.calls()[2].has_data);
  EXPECT_EQ(machine.get_register(looptest::RegisterCPSR) & 0x1Fu, uint32_t(looptest::CpsrIRQ));
  EXPECT_EQ(machine.get_register(14), 0x8004u);
  EXPECT_EQ(machine.cycles(), 4u);
}

// ---- a coprocessor that never stops being busy ----

int yield_calls = 0;
Machine *yielding_machine = nullptr;

void request_stop(void *) {
  ++yield_calls;
  if (yielding_machine) yielding_machine->info(RDIInfo_Signal, nullptr, nullptr);
}

// The wait gives the host its yield callback every 512 stall cycles; a stop
// requested there ends the wait: the coprocessor is told (phase 3), the run
// stops with 147 and the PC stays at the instruction, which runs again when
// the run resumes.
TEST(Coprocessor, StopRequestEndsAnEndlessBusyWait) {
  Machine machine;
  ScriptedCoprocessor coprocessor(machine, {Busy});
  ASSERT_EQ(machine.load("CDP p5,0,c0,c0,c0,0\nSWI 0\n"), "");
  machine.catch_vectors(looptest::CatchProgramExceptions);
  const SORDIVector *sordi = machine.simulator().sordi();
  ASSERT_TRUE(sordi && sordi->RegisterYieldCallback);
  yield_calls = 0;
  yielding_machine = &machine;
  sordi->RegisterYieldCallback(request_stop, nullptr);
  const int reason = machine.execute();
  sordi->RegisterYieldCallback(nullptr, nullptr);
  yielding_machine = nullptr;

  EXPECT_EQ(reason, int(RDIError_UserInterrupt));
  EXPECT_EQ(yield_calls, 1);
  EXPECT_EQ(coprocessor.phases().size(), 513u);  // phase 0, 511 repeats, the abandon
  EXPECT_EQ(coprocessor.phases().back(), unsigned(CoprocessorPhase_Abandon));
  EXPECT_EQ(machine.get_register(PC), 0x8000u);
  EXPECT_EQ(machine.cycles(), 513u);  // 1 + 512 stall cycles
  EXPECT_EQ(machine.instructions(), 0u);

  coprocessor.set_answers({Done});
  EXPECT_EQ(machine.execute(), int(looptest::StopSoftwareInterrupt));
  EXPECT_EQ(coprocessor.phases().size(), 514u);
}

// An aborted word of LDC takes the data abort and leaves the base.
TEST(Coprocessor, AbortedLoadTakesTheDataAbort) {
  Machine machine;
  looptest::ScriptedRegion region(machine, 0x40000000u, 0x4000FFFFu);
  region.answer(0, -1);
  ScriptedCoprocessor coprocessor(machine, {Done, Done});
  run_program_case_on(machine, {"AbortedLoad",
                                "LDC p5,c0,[r1],#4\n",
                                {{1, 0x40000000}},
                                {},
                                {{1, 0x40000000}},
                                {},
                                2,
                                false,
                                looptest::StopDataAbort});
}

// Every answer but busy (4) and cannot (7) ends an instruction as done: a
// handler answering 0 (or any other such number) has its instruction
// completed, and an LDC or STC whose data call answers so moves exactly one
// word.  Each program is the instruction and the SWI; the costs are those of
// the tests above (1 each, an LDC or STC word one memory cycle more).
struct DoneAnswerCase {
  const char *name;
  const char *source;
  int answer;
  std::vector<unsigned> phases;
  std::vector<looptest::RegisterValue> registers_out;
  std::vector<looptest::MemoryWord> memory_out;
  uint64_t cycles;
};

class DoneAnswers : public ::testing::TestWithParam<DoneAnswerCase> {};

TEST_P(DoneAnswers, EndTheInstructionAsDone) {
  const DoneAnswerCase &c = GetParam();
  Machine machine;
  ScriptedCoprocessor coprocessor(machine, {c.answer}, {0x11u, 0x22u});
  ASSERT_TRUE(coprocessor.installed());
  run_program_case_on(
      machine,
      {c.name, c.source, {{1, Data}}, {{Data, 0x77}, {Data + 4, 0x88}}, c.registers_out, c.memory_out, c.cycles});
  EXPECT_EQ(coprocessor.phases(), c.phases);
}

const DoneAnswerCase kDoneAnswerCases[] = {
    {"CDP", "CDP p5,0,c0,c0,c0,0\nSWI 0\n", 0, {0}, {}, {}, 2},
    {"MCR", "MCR p5,0,r2,c0,c0,0\nSWI 0\n", 0, {0}, {}, {}, 2},
    {"MRC", "MRC p5,0,r3,c0,c0,0\nSWI 0\n", 0, {0}, {{3, 0x11}}, {}, 2},
    {"MCRR", "MCRR p5,0,r2,r3,c0\nSWI 0\n", 0, {0}, {}, {}, 2},
    {"MRRC", "MRRC p5,0,r4,r5,c0\nSWI 0\n", 0, {0}, {{4, 0x11}, {5, 0x22}}, {}, 2},
    // One word read (memory cycle 2), the base moved on by 4.
    {"LDCMovesOneWord", "LDC p5,c0,[r1],#4\nSWI 0\n", 0, {0, 1, 2}, {{1, Data + 4}}, {}, 3},
    {"STCMovesOneWord", "STC p5,c0,[r1]\nSWI 0\n", 0, {0, 2}, {}, {{Data, 0x11}, {Data + 4, 0x88}}, 3},
    {"AnswerFiveIsDone", "MRC p5,0,r3,c0,c0,0\nSWI 0\n", 5, {0}, {{3, 0x11}}, {}, 2},
    {"AnswerOneEndsAnLDC", "LDC p5,c0,[r1]\nSWI 0\n", 1, {0, 1, 2}, {{1, Data}}, {}, 3},
};

INSTANTIATE_TEST_SUITE_P(Cases, DoneAnswers, ::testing::ValuesIn(kDoneAnswerCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- the fast loop (ACCURACY below 50) ----

Machine *fast_machine(std::initializer_list<const char *> lines = {}) {
  return new Machine("Corvel-B", lines, {{"ACCURACY", "49"}});
}

// The same protocol and, where the load/store unit is idle, the same counts
// as the timed loop: CDP 1 and three busy cycles make 4, the idle catch-up
// and the SWI 6; LDC and STC move their words as above (5 and 4).
TEST(FastLoopCoprocessor, KeepsTheProtocol) {
  {
    std::unique_ptr<Machine> machine(fast_machine());
    ScriptedCoprocessor coprocessor(*machine, {Busy, Busy, Busy, Done});
    run_program_case_on(*machine, {"BusyThreeTimes", "CDP p5,0,c0,c0,c0,0\nSWI 0\n", {}, {}, {}, {}, 6});
    EXPECT_EQ(coprocessor.phases(), (std::vector<unsigned>{0, 4, 4, 4}));
  }
  {
    std::unique_ptr<Machine> machine(fast_machine());
    ScriptedCoprocessor coprocessor(*machine, {Done, More, More, Done});
    run_program_case_on(*machine, {"LoadThreeWords",
                                   "LDC p5,c0,[r1],#12\nSWI 0\n",
                                   {{1, Data}},
                                   {{Data, 1}, {Data + 4, 2}, {Data + 8, 3}},
                                   {{1, Data + 12}},
                                   {},
                                   5});
    ASSERT_EQ(coprocessor.phases(), (std::vector<unsigned>{0, 1, 2, 2, 2}));
    EXPECT_EQ(coprocessor.calls()[4].word0, 3u);
  }
  {
    std::unique_ptr<Machine> machine(fast_machine());
    ScriptedCoprocessor coprocessor(*machine, {Done, Last, Done}, {0xA, 0xB});
    run_program_case_on(*machine, {"StoreTwoWords",
                                   "STC p5,c0,[r1]\nSWI 0\n",
                                   {{1, Data}},
                                   {},
                                   {{1, Data}},
                                   {{Data, 0xA}, {Data + 4, 0xB}},
                                   4});
    EXPECT_EQ(coprocessor.phases(), (std::vector<unsigned>{0, 2, 2}));
  }
}

// With the load/store unit still busy from an STM the fast loop's CDP does
// not wait for it.  64-bit fetch buffer: STM fetched (memory 0 to 1), 0, its
// cycle 1, its four writes take memory cycles 2 to 5; CDP from the buffer at
// 1, its cycle 2, three busy answers 5; the breakpoint on the SWI sees 5
// (the timed loop would start the CDP at the unit's 5 and stand at 8).
TEST(FastLoopCoprocessor, BusyAnswersCountOnTheCoreAlone) {
  std::unique_ptr<Machine> machine(fast_machine({"PFU_WIDTH=64"}));
  ScriptedCoprocessor coprocessor(*machine, {Busy, Busy, Busy, Done});
  ASSERT_EQ(machine->load("STMIA r0,{r1-r4}\nCDP p5,0,c0,c0,c0,0\nSWI 0\n"), "");
  machine->set_register(0, Data);
  RDI_PointHandle point = 0;
  ASSERT_EQ(machine->simulator().processor_vector()->set_break(machine->simulator().processor_handle(), 0x8008,
                                                               RDIPoint_Exact, 0, 0, &point),
            0);
  EXPECT_EQ(machine->execute(), int(RDIError_BreakpointReached));
  EXPECT_EQ(machine->cycles(), 5u);
  EXPECT_EQ(coprocessor.phases(), (std::vector<unsigned>{0, 4, 4, 4}));
}

}  // namespace
}  // namespace coprocessor_test
