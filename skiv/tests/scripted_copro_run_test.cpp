// Coprocessor instructions of running programs against the scripted library
// loaded through META_: the calls its handlers see and what the core makes of
// the answers busy, done, cannot, more data and last data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coprocessor.h"
#include "loop_test_support.h"
#include "scripted_copro_protocol.h"

namespace {

using looptest::Machine;

// Runs short Qor programs that begin with an instruction for coprocessor 10 and checks both sides
// of the exchange: what the scripted model's handlers were given, and what the core made of their
// answers. A test queues answers and data with script(), sets up registers or memory, calls run(),
// then reads the model's log back through calls() or expect_calls(), in that order. The scripts
// and the log live in the loaded library and are reached only through the module record that
// ScriptedMachine looks up when it is built, so a test must see ready() hold before it scripts
// anything.
enum : uint32_t { DataArea = 0x9000, Filler = 0xEEEEEEEEu };

// The expected form of one handler call; data words are compared only when
// `data_words` says so.
struct Call {
  uint32_t kind;
  uint32_t phase;
  // How many words of data to compare: 0 also skips the check that the handler had a data pointer,
  // and 1 leaves data[1] unchecked.
  uint32_t data_words;
  uint32_t data[2];
  // The answer as the model logs it: a scripted Scripted_BusyRaisingIrq (-4) is expected here as
  // plain 4.
  int32_t answer;
};

// A processor with the scripted library loaded through a META_ instance, and
// the model's module record, through which its private requests go.
class ScriptedMachine {
 public:
  // SCRIPTED_MODULES=1 has the model report one module, so together with the entry ahead of it the
  // list has two and the model is modules[1]. If the machine does not open, the request fails or
  // the count differs, model_ stays zeroed and ready() answers false.
  ScriptedMachine()
      : machine_("Corvel-B",
                 {"{ META_COPRO=SCRIPTED", "MODEL_DLL_FILENAME=skivtest_copro", "SCRIPTED_MODULES=1", "}"}) {
    if (!machine_.opened()) return;
    skivtest::Simulator &simulator = machine_.simulator();
    // Starts as the room in the array and is tested again after the call, so that a list of
    // another length is not taken for the expected pair.
    uint32_t count = 2;
    RDIModuleEntry modules[2];
    if (simulator.agent_vector()->info(simulator.agent(), RDIInfo_Modules, &count, modules) == 0 && count == 2)
      model_ = modules[1];
  }

  bool ready() const { return machine_.opened() && model_.rdi != nullptr; }
  // Goes straight to the model through its own vector and handle, past the core. Only valid once
  // ready() holds, because model_.rdi is null until then.
  int model_info(unsigned code, void *argument1, void *argument2) {
    return model_.rdi->info(model_.handle, code, argument1, argument2);
  }
  // Both lists may have at most Scripted_MaximumAnswers (16) entries, the size of the arrays they
  // are copied into. The ASSERT returns from this helper only, so after a refused script the test
  // still carries on, with the failure recorded.
  void script(CoprocessorKind kind, std::vector<int32_t> answers, std::vector<uint32_t> data = {}) {
    ScriptedScript s = {};
    s.kind = kind;
    s.answer_count = uint32_t(answers.size());
    for (size_t i = 0; i < answers.size(); ++i) s.answers[i] = answers[i];
    s.data_count = uint32_t(data.size());
    for (size_t i = 0; i < data.size(); ++i) s.data[i] = data[i];
    ASSERT_EQ(model_info(Scripted_SetScript, &s, nullptr), 0);
  }
  // Asks for the count, then copies the records one by one, the index travelling by value inside
  // the pointer argument. Reading leaves the log as it is, so a test can call this again after
  // expect_calls().
  std::vector<ScriptedCall> calls() {
    uint32_t count = 0;
    model_info(Scripted_CallCount, &count, nullptr);
    std::vector<ScriptedCall> seen(count);
    for (uint32_t i = 0; i < count; ++i) model_info(Scripted_Call, reinterpret_cast<void *>(uintptr_t(i)), &seen[i]);
    return seen;
  }
  // Runs the program (Qor, at 0x8000) until its SWI or an exception it raises.
  int run(const std::string &program) {
    EXPECT_EQ(machine_.load(program), "");
    // The interrupt test needs run() to come back with StopIRQ, so the vectors caught here must
    // cover more than the exceptions a program raises itself.
    machine_.catch_vectors(looptest::CatchProgramExceptions | (1u << 6));
    return machine_.execute();
  }
  // Compares the log with the expected calls one to one. Each logged instruction is held against
  // the single word at ProgramOrigin, so this suits programs whose only coprocessor instruction
  // comes first.
  void expect_calls(const std::vector<Call> &expected) {
    const std::vector<ScriptedCall> seen = calls();
    // Leaves the function when the counts differ, which keeps seen[i] in range in the loop below.
    ASSERT_EQ(seen.size(), expected.size());
    const uint32_t instruction = machine_.read_word(looptest::ProgramOrigin);
    for (size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE("call " + std::to_string(i));
      EXPECT_EQ(seen[i].kind, expected[i].kind);
      EXPECT_EQ(seen[i].phase, expected[i].phase);
      EXPECT_EQ(seen[i].instruction, instruction);
      EXPECT_EQ(seen[i].answer, expected[i].answer);
      if (expected[i].data_words == 0) continue;
      ASSERT_EQ(seen[i].data_present, 1u);
      for (uint32_t w = 0; w < expected[i].data_words; ++w) EXPECT_EQ(seen[i].data[w], expected[i].data[w]);
    }
  }

  Machine machine_;
  RDIModuleEntry model_ = {};
};

// Googletest builds a new fixture for each test, so the machine is opened and the model's record
// looked up afresh every time.
class ScriptedRun : public ::testing::Test, protected ScriptedMachine {};

const char *const kMcrProgram = "MCR p10,0,r1,c2,c3,4\nSWI 0\n";

// Three busy answers and a done make four calls: one in phase First, then three in phase Repeat,
// each of them given the word from r1 again.
TEST_F(ScriptedRun, McrIsCalledAgainAfterEachBusyAnswer) {
  ASSERT_TRUE(ready()) << machine_.host().text();
  script(CoprocessorKind_MCR, {4, 4, 4, 6});
  machine_.set_register(1, 0x1234);
  EXPECT_EQ(run(kMcrProgram), looptest::StopSoftwareInterrupt);
  // Pins the encoding too: c2, r1 and p10 show as the digits 2, 1 and A, the 4 shifted left by
  // five plus the fixed bit 4 gives 9, and c3 is the last digit.
  EXPECT_EQ(machine_.read_word(looptest::ProgramOrigin), 0xEE021A93u) << "MCR p10,0,r1,c2,c3,4";
  expect_calls({{CoprocessorKind_MCR, CoprocessorPhase_First, 1, {0x1234, 0}, 4},
                {CoprocessorKind_MCR, CoprocessorPhase_Repeat, 1, {0x1234, 0}, 4},
                {CoprocessorKind_MCR, CoprocessorPhase_Repeat, 1, {0x1234, 0}, 4},
                {CoprocessorKind_MCR, CoprocessorPhase_Repeat, 1, {0x1234, 0}, 6}});
}

// The counts are compared with that of the first call, so cycles spent before it do not matter: if
// it reads n, the next three must read n+1, n+2 and n+3.
TEST_F(ScriptedRun, EachBusyAnswerCostsOneStallCycle) {
  ASSERT_TRUE(ready()) << machine_.host().text();
  script(CoprocessorKind_CDP, {4, 4, 4, 6});
  EXPECT_EQ(run("CDP p10,1,c1,c2,c3,0\nSWI 0\n"), looptest::StopSoftwareInterrupt);
  // The coprocessor bus count, as the handler reads it at each call.
  const std::vector<ScriptedCall> seen = calls();
  ASSERT_EQ(seen.size(), 4u);
  for (uint32_t i = 1; i < 4; ++i) EXPECT_EQ(seen[i].bus_cycles, seen[0].bus_cycles + i) << "call " << i;
}

TEST_F(ScriptedRun, MrcValueGoesToTheDestinationRegister) {
  ASSERT_TRUE(ready()) << machine_.host().text();
  // A busy answer hands out no data, so the only word leaves with the 6 of the second call. r2 is
  // cleared first to show that the value came from the model.
  script(CoprocessorKind_MRC, {4, 6}, {0xCAFEF00Du});
  machine_.set_register(2, 0);
  EXPECT_EQ(run("MRC p10,0,r2,c2,c3,4\nSWI 0\n"), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(machine_.get_register(2), 0xCAFEF00Du);
  expect_calls({{CoprocessorKind_MRC, CoprocessorPhase_First, 0, {0, 0}, 4},
                {CoprocessorKind_MRC, CoprocessorPhase_Repeat, 0, {0, 0}, 6}});
}

// With r15 as the destination the top four bits of the word become the flags N, Z, C and V; 0xA is
// binary 1010. The mask drops the other SPSR bits, which this transfer does not decide.
TEST_F(ScriptedRun, MrcToR15SetsTheFlags) {
  ASSERT_TRUE(ready()) << machine_.host().text();
  script(CoprocessorKind_MRC, {6}, {0xA0000000u});
  EXPECT_EQ(run("MRC p10,0,r15,c0,c0,0\nSWI 0\n"), looptest::StopSoftwareInterrupt);
  // N and C set, Z and V clear; the SWI keeps them in the SPSR.
  EXPECT_EQ(machine_.get_register(looptest::RegisterSPSR) & 0xF0000000u, 0xA0000000u);
}

// Scripts are held per handler kind, so the second one does not displace the first. r4 and r5
// arrive as data[0] and data[1], and the two words 7 and 8 come back in r6 and r7.
TEST_F(ScriptedRun, McrrPassesTwoRegistersAndMrrcReceivesTwo) {
  ASSERT_TRUE(ready()) << machine_.host().text();
  script(CoprocessorKind_MCRR, {6});
  script(CoprocessorKind_MRRC, {6}, {7, 8});
  machine_.set_registers({{4, 0x44}, {5, 0x55}});
  EXPECT_EQ(run("MCRR p10,1,r4,r5,c6\nMRRC p10,1,r6,r7,c6\nSWI 0\n"), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(machine_.get_register(6), 7u);
  EXPECT_EQ(machine_.get_register(7), 8u);
  const std::vector<ScriptedCall> seen = calls();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, uint32_t(CoprocessorKind_MCRR));
  EXPECT_EQ(seen[0].data[0], 0x44u);
  EXPECT_EQ(seen[0].data[1], 0x55u);
  EXPECT_EQ(seen[1].kind, uint32_t(CoprocessorKind_MRRC));
}

struct CannotCase {
  const char *name;
  const char *program;
  CoprocessorKind kind;
};

// The kind must be that of the program's first instruction, or the answer 7 would be queued for a
// handler that is not called.
const CannotCase kCannotCases[] = {
    {"Cdp", "CDP p10,1,c1,c2,c3,0\nSWI 0\n", CoprocessorKind_CDP},
    {"Mcr", "MCR p10,0,r1,c2,c3,4\nSWI 0\n", CoprocessorKind_MCR},
    {"Mrc", "MRC p10,0,r2,c2,c3,4\nSWI 0\n", CoprocessorKind_MRC},
    {"Ldc", "LDC p10,c1,[r3]\nSWI 0\n", CoprocessorKind_LDC},
    {"Stc", "STC p10,c1,[r3]\nSWI 0\n", CoprocessorKind_STC},
};

class ScriptedCannot : public ScriptedRun, public ::testing::WithParamInterface<CannotCase> {};

// One call in phase First must be all: the core neither repeats it nor gets as far as the SWI. r3
// is set in every case, though only LDC and STC use it as an address.
TEST_P(ScriptedCannot, CannotMakesTheInstructionUndefined) {
  const CannotCase &c = GetParam();
  ASSERT_TRUE(ready()) << machine_.host().text();
  script(c.kind, {7});
  machine_.set_register(3, DataArea);
  EXPECT_EQ(run(c.program), looptest::StopUndefined);
  const std::vector<ScriptedCall> seen = calls();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, uint32_t(c.kind));
  EXPECT_EQ(seen[0].phase, uint32_t(CoprocessorPhase_First));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptedCannot, ::testing::ValuesIn(kCannotCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ScriptedRun, LdcReadsAWordForEachMoreDataAnswer) {
  ASSERT_TRUE(ready()) << machine_.host().text();
  for (uint32_t i = 0; i < 4; ++i) machine_.write_word(DataArea + 4 * i, 0x11u * (i + 1));
  // The first 6 accepts the instruction with no data and the second answers LoadStart. Then 0x11
  // is answered 8, 0x22 is answered 8 and 0x33 is answered 6, which ends the transfer, so the
  // fourth word, 0x44, is not passed on.
  script(CoprocessorKind_LDC, {6, 6, 8, 8, 6});
  machine_.set_register(3, DataArea);
  EXPECT_EQ(run("LDC p10,c1,[r3]\nSWI 0\n"), looptest::StopSoftwareInterrupt);
  const std::vector<ScriptedCall> seen = calls();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].phase, uint32_t(CoprocessorPhase_First));
  EXPECT_EQ(seen[0].data_present, 0u);
  EXPECT_EQ(seen[1].phase, uint32_t(CoprocessorPhase_LoadStart));
  const uint32_t words[3] = {0x11, 0x22, 0x33};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(seen[2 + i].phase, uint32_t(CoprocessorPhase_Data));
    EXPECT_EQ(seen[2 + i].data[0], words[i]) << "word " << i;
  }
}

TEST_F(ScriptedRun, StcStoresAWordPerCallWhileMoreOrLastDataIsAnswered) {
  ASSERT_TRUE(ready()) << machine_.host().text();
  for (uint32_t i = 0; i < 4; ++i) machine_.write_word(DataArea + 4 * i, Filler);
  // The first call has no data pointer, so it uses up no data word. The next three store 0xA1,
  // 0xA2 and 0xA3 with the answers 8, 9 and 6: a 9 still brings one more call, and the word given
  // with the final 6 is stored too. The fourth word in memory must keep its Filler.
  script(CoprocessorKind_STC, {6, 8, 9, 6}, {0xA1, 0xA2, 0xA3});
  machine_.set_register(3, DataArea);
  EXPECT_EQ(run("STC p10,c1,[r3]\nSWI 0\n"), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(machine_.read_word(DataArea), 0xA1u);
  EXPECT_EQ(machine_.read_word(DataArea + 4), 0xA2u);
  EXPECT_EQ(machine_.read_word(DataArea + 8), 0xA3u);
  EXPECT_EQ(machine_.read_word(DataArea + 12), Filler);
  const std::vector<ScriptedCall> seen = calls();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].phase, uint32_t(CoprocessorPhase_First));
  EXPECT_EQ(seen[0].data_present, 0u);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(seen[i].phase, uint32_t(CoprocessorPhase_Data)) << "call " << i;
}

TEST_F(ScriptedRun, InterruptWhileBusyAbandonsTheInstruction) {
  ASSERT_TRUE(ready()) << machine_.host().text();
  // Busy, and the interrupt arrives during the wait: the handler hears phase
  // 3 with no data, the interrupt is taken, and the CDP is not tried again.
  script(CoprocessorKind_CDP, {Scripted_BusyRaisingIrq, 6});
  EXPECT_EQ(run("CDP p10,1,c1,c2,c3,0\nSWI 0\n"), looptest::StopIRQ);
  expect_calls({{CoprocessorKind_CDP, CoprocessorPhase_First, 0, {0, 0}, 4},
                {CoprocessorKind_CDP, CoprocessorPhase_Abandon, 0, {0, 0}, 6}});
  // The log is read again because expect_calls() does not look at data_present when data_words is
  // 0.
  const std::vector<ScriptedCall> seen = calls();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].data_present, 0u);
}

}  // namespace
