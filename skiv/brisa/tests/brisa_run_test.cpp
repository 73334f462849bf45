// Bytecode run on a processor with the Brisa stage, opened through skiv.dll:
// Qor start-up code sets up R5, R6 and R7, enables the stage through
// coprocessor 14 and enters with BXB; the bytecode computes with constants,
// locals, int arithmetic and a branch and leaves through a software handler,
// or meets a null reference and reaches entry 256.  Also the control path of
// coprocessor 14 as the loops run it, and the fetch's optional log line.
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "loop_test_support.h"
#include "rdi_info.h"

namespace brisa_run_test {

using looptest::Machine;

enum : uint32_t {
  HandlerTable = 0x9000,
  Locals = 0xA000,
  Stack = 0xB000,
  Bytecode = 0xC000,
  ReturnHandler = 0x8200,  // software handler of bytecode 0xB1 (return)
  NullHandler = 0x8300,    // entry 256
  EntryHandler = 0x8400,   // entries 259 and 260
  IndexHandler = 0x8500,   // entry 257
  BytecodeReturn = 0xB1,
  StateMask = 0x1F,
  CpsrJ = 1u << 24
};

// Start-up code: handler table, locals and stack, the configuration made
// valid (OS control bit 1) and the stage enabled, then BXB to R14.
const char *const kStartUp =
    "MOV R5, #0x9000\n"
    "MOV R7, #0xA000\n"
    "MOV R6, #0xB000\n"
    "MOV R0, #2\n"
    "MCR p14, 7, R0, c1, c0, 0\n"
    "MOV R0, #1\n"
    "MCR p14, 7, R0, c2, c0, 0\n"
    "MOV R14, #0xC000\n"
    "BXB R0\n"
    "SWI 0x99\n";

// The processor with the stage, on the timed loop or (ACCURACY below 50) the fast one.
std::unique_ptr<Machine> make_machine(bool fast) {
  if (fast)
    return std::make_unique<Machine>("Corvel-B", std::initializer_list<const char *>{"QORJAVAV1EXTENSIONS=TRUE"},
                                     std::initializer_list<std::pair<const char *, const char *>>{
                                         {"ACCURACY", "10"}});
  return std::make_unique<Machine>("Corvel-B", std::initializer_list<const char *>{"QORJAVAV1EXTENSIONS=TRUE"});
}

class BrisaMachine : public ::testing::Test {
 protected:
  explicit BrisaMachine(bool fast = false) : owned_(make_machine(fast)), machine_(*owned_) {}

  void SetUp() override {
    ASSERT_TRUE(machine_.opened()) << machine_.host().text();
    // Each handler keeps the IP the bytecode state left in R14, says which
    // handler it is in R10, then stops.
    ASSERT_EQ(machine_.load("MOV R9, R14\nMOV R10, #1\nSWI 0x11\n", ReturnHandler), "");
    ASSERT_EQ(machine_.load("MOV R9, R14\nMOV R10, #2\nSWI 0x12\n", NullHandler), "");
    ASSERT_EQ(machine_.load("MOV R9, R14\nMOV R10, #3\nSWI 0x13\n", EntryHandler), "");
    ASSERT_EQ(machine_.load("MOV R9, R14\nMOV R10, #4\nSWI 0x14\n", IndexHandler), "");
    machine_.write_word(HandlerTable + 4 * BytecodeReturn, ReturnHandler);
    machine_.write_word(HandlerTable + 4 * 256, NullHandler);
    machine_.write_word(HandlerTable + 4 * 257, IndexHandler);
    machine_.write_word(HandlerTable + 4 * 259, EntryHandler);
    machine_.write_word(HandlerTable + 4 * 260, EntryHandler);
    machine_.catch_vectors(looptest::CatchProgramExceptions);
  }

  int run(const std::vector<uint8_t> &bytecode, const char *start_up = kStartUp) {
    machine_.write_bytes(Bytecode, bytecode);
    EXPECT_EQ(machine_.load(start_up), "");
    return machine_.execute();
  }

  std::unique_ptr<Machine> owned_;
  Machine &machine_;
};

class BrisaFastMachine : public BrisaMachine {
 protected:
  BrisaFastMachine() : BrisaMachine(true) {}
};

// bipush 7, istore_1, iload_1, iconst_1, iadd, istore_2, iload_2, bipush 8,
// if_icmpeq +5 (taken: skips iconst_3, istore_0), iconst_5, istore_3,
// iconst_2 (left on the stack), return.
const std::vector<uint8_t> kProgram = {
    0x10, 0x07,        // 0xC000 bipush 7
    0x3C,              // 0xC002 istore_1
    0x1B,              // 0xC003 iload_1
    0x04,              // 0xC004 iconst_1
    0x60,              // 0xC005 iadd
    0x3D,              // 0xC006 istore_2
    0x1C,              // 0xC007 iload_2
    0x10, 0x08,        // 0xC008 bipush 8
    0x9F, 0x00, 0x05,  // 0xC00A if_icmpeq 0xC00F
    0x06,              // 0xC00D iconst_3 (skipped)
    0x3B,              // 0xC00E istore_0 (skipped)
    0x08,              // 0xC00F iconst_5
    0x3E,              // 0xC010 istore_3
    0x05,              // 0xC011 iconst_2
    0xB1,              // 0xC012 return: to its software handler
};

TEST_F(BrisaMachine, BytecodeComputesAndLeavesThroughItsSoftwareHandler) {
  machine_.write_word(Locals, 0x55);
  EXPECT_EQ(run(kProgram), looptest::StopSoftwareInterrupt);
  // The handler saw the IP of the return bytecode.
  EXPECT_EQ(machine_.get_register(10), 1u);
  EXPECT_EQ(machine_.get_register(9), 0xC012u);
  EXPECT_EQ(machine_.read_word(Locals + 4), 7u);
  EXPECT_EQ(machine_.read_word(Locals + 8), 8u);
  EXPECT_EQ(machine_.read_word(Locals + 12), 5u);
  // The branch was taken: local 0 untouched, and R4 reloaded from it.
  EXPECT_EQ(machine_.read_word(Locals), 0x55u);
  EXPECT_EQ(machine_.get_register(4), 0x55u);
  // The entry flushed the cached 2 to the memory stack; the cache is empty
  // and R5 carries that state (0) below the handler table base.
  EXPECT_EQ(machine_.read_word(Stack), 2u);
  EXPECT_EQ(machine_.get_register(6), Stack + 4);
  EXPECT_EQ(machine_.get_register(5), uint32_t(HandlerTable));
  EXPECT_EQ(machine_.get_register(looptest::RegisterSPSR) & CpsrJ, 0u);
}

// The fast loop runs the same handlers: the same program, the same results.
TEST_F(BrisaFastMachine, BytecodeComputesAndLeavesThroughItsSoftwareHandler) {
  EXPECT_EQ(run(kProgram), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(machine_.get_register(10), 1u);
  EXPECT_EQ(machine_.get_register(9), 0xC012u);
  EXPECT_EQ(machine_.read_word(Locals + 4), 7u);
  EXPECT_EQ(machine_.read_word(Locals + 8), 8u);
  EXPECT_EQ(machine_.read_word(Locals + 12), 5u);
  EXPECT_EQ(machine_.read_word(Stack), 2u);
  EXPECT_EQ(machine_.get_register(5), uint32_t(HandlerTable));
}

TEST_F(BrisaFastMachine, NullReferenceReachesEntry256) {
  EXPECT_EQ(run({0x01, 0xBE}), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(machine_.get_register(10), 2u);
  EXPECT_EQ(machine_.get_register(9), 0xC001u);
}

TEST_F(BrisaMachine, NullReferenceReachesEntry256) {
  // aconst_null, arraylength: the length load checks its reference.
  EXPECT_EQ(run({0x01, 0xBE}), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(machine_.get_register(10), 2u);
  EXPECT_EQ(machine_.get_register(9), 0xC001u);
  // aconst_null's state (one entry, top in R0) went back into R5.
  EXPECT_EQ(machine_.get_register(5) & StateMask, 4u);
  EXPECT_EQ(machine_.get_register(5) & ~StateMask, uint32_t(HandlerTable));
  EXPECT_EQ(machine_.get_register(0), 0u);
}

// An int array at 0xD000 with the layout c = 1 (data pointer in word 1) and
// d = 2 (length in word 2): 3 elements at 0xD100.  aload_1 (the array),
// iconst_n, iaload, istore_2, return.
struct ArrayCase {
  const char *name;
  uint8_t index_bytecode;  // iconst_n
  uint32_t handler;        // R10 of the handler reached
  uint32_t ip;             // R9: the IP it saw
  uint32_t local2;
};

const ArrayCase kArrayCases[] = {
    {"LastElement", 0x05, 1, 0xC004, 0x3333},   // iconst_2: the return handler
    {"PastTheEnd", 0x06, 4, 0xC002, 0x5555},    // iconst_3: entry 257 at the iaload
    {"FirstElement", 0x03, 1, 0xC004, 0x1111},  // iconst_0
};

class BrisaArrayRun : public BrisaMachine, public ::testing::WithParamInterface<ArrayCase> {};

TEST_P(BrisaArrayRun, IndexIsCheckedAgainstTheLengthWord) {
  const ArrayCase &c = GetParam();
  const char *start_up =
      "MOV R5, #0x9000\n"
      "MOV R7, #0xA000\n"
      "MOV R6, #0xB000\n"
      "MOV R0, #2\n"
      "MCR p14, 7, R0, c1, c0, 0\n"
      "MOV R0, #0x2100\n"
      "MCR p14, 7, R0, c3, c0, 0\n"
      "MOV R0, #1\n"
      "MCR p14, 7, R0, c2, c0, 0\n"
      "MOV R14, #0xC000\n"
      "BXB R0\n"
      "SWI 0x99\n";
  machine_.write_word(Locals + 4, 0xD000);
  machine_.write_word(Locals + 8, 0x5555);
  machine_.write_word(0xD004, 0xD100);
  machine_.write_word(0xD008, 3);
  machine_.write_word(0xD100, 0x1111);
  machine_.write_word(0xD104, 0x2222);
  machine_.write_word(0xD108, 0x3333);
  machine_.write_word(0xD10C, 0x4444);
  EXPECT_EQ(run({0x2B, c.index_bytecode, 0x2E, 0x3D, 0xB1}, start_up), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(machine_.get_register(10), c.handler);
  EXPECT_EQ(machine_.get_register(9), c.ip);
  EXPECT_EQ(machine_.read_word(Locals + 8), c.local2);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrisaArrayRun, ::testing::ValuesIn(kArrayCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A generated load that takes a data abort: the exception leaves the
// bytecode state with the state of the last completed instruction in R5, and
// R14 of the abort mode is the bytecode's IP + 8.
TEST_F(BrisaMachine, DataAbortKeepsTheStateBeforeTheAbortedInstruction) {
  looptest::ScriptedRegion region(machine_, 0x40000000u, 0x4000FFFFu);
  region.answer(0, -1);
  // aload_1 (a reference into the aborting region; state 4), arraylength:
  // its length load aborts.
  machine_.write_word(Locals + 4, 0x40000000u);
  EXPECT_EQ(run({0x2B, 0xBE}), looptest::StopDataAbort);
  EXPECT_EQ(machine_.get_register(5), uint32_t(HandlerTable) | 4u);
  EXPECT_EQ(machine_.get_register(14), 0xC001u + 8);
  EXPECT_EQ(machine_.get_register(looptest::RegisterSPSR) & CpsrJ, uint32_t(CpsrJ));
  EXPECT_EQ(machine_.get_register(0), 0x40000000u);
}

TEST_F(BrisaMachine, EnteringWithoutAValidConfigurationRunsEntry260) {
  const char *start_up =
      "MOV R5, #0x9000\n"
      "MOV R0, #1\n"
      "MCR p14, 7, R0, c2, c0, 0\n"
      "MOV R14, #0xC000\n"
      "BXB R0\n"
      "SWI 0x99\n";
  EXPECT_EQ(run({0x00}, start_up), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(machine_.get_register(10), 3u);
  EXPECT_EQ(machine_.get_register(9), uint32_t(Bytecode));
  // Taking the entry's call made the configuration valid.
  ASSERT_EQ(machine_.load("MRC p14, 7, R1, c1, c0, 0\nSWI 0x20\n", 0x8800), "");
  EXPECT_EQ(machine_.execute(), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(machine_.get_register(1), 2u);
}

TEST_F(BrisaMachine, BxbWithTheStageDisabledActsAsBx) {
  const char *start_up =
      "MOV R14, #0xC000\n"
      "MOV R0, #0x8000\n"
      "ADD R0, R0, #0x14\n"
      "BXB R0\n"
      "SWI 0x99\n"
      "SWI 0x21\n";
  EXPECT_EQ(run({0x00}, start_up), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(machine_.get_register(14), 0x8018u);  // the second SWI (0x8014) + 4
}

TEST_F(BrisaMachine, ControlRegistersAnswerThroughCoprocessor14) {
  ASSERT_EQ(machine_.load("MRC p14, 7, R1, c0, c0, 0\n"
                          "MOV R0, #0x40000000\n"
                          "ORR R0, R0, #1\n"
                          "MCR p14, 7, R0, c2, c0, 0\n"
                          "MRC p14, 7, R2, c2, c0, 0\n"
                          "SWI 0x20\n"),
            "");
  EXPECT_EQ(machine_.execute(), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(machine_.get_register(1), 0x64100004u);
  EXPECT_EQ(machine_.get_register(2), 0x00000001u);
}

TEST_F(BrisaMachine, UserModeReadOfOsControlGoesToTheOrdinaryCoprocessorPath) {
  // Without a coprocessor 14 model the refused transfer is undefined.
  ASSERT_EQ(machine_.load("MSR CPSR_c, #0x10\nMRC p14, 7, R1, c1, c0, 0\nSWI 0x20\n"), "");
  EXPECT_EQ(machine_.execute(), looptest::StopUndefined);
}

// A write to register 5 takes three calls of the stage, one to register 0
// one; each call is a cycle.
TEST_F(BrisaMachine, MultiCallWriteCostsACyclePerCall) {
  uint64_t cycles[2];
  const char *sources[2] = {"MCR p14, 7, R0, c0, c0, 0\nSWI 0x20\n", "MCR p14, 7, R0, c5, c0, 0\nSWI 0x20\n"};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(machine_.load(sources[i]), "");
    const uint64_t before = machine_.cycles();
    EXPECT_EQ(machine_.execute(), looptest::StopSoftwareInterrupt);
    cycles[i] = machine_.cycles() - before;
  }
  EXPECT_EQ(cycles[1] - cycles[0], 2u);
}

TEST_F(BrisaMachine, FetchLogLineOnlyWhenRdiLogAsksAndNeverOnStandardOutput) {
  machine_.host().clear();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(run(kProgram), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(machine_.host().text().find("JFLAG"), std::string::npos);

  uint32_t flags = 4;
  machine_.info(RDIInfo_SetLog, &flags, nullptr);
  machine_.host().clear();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(run(kProgram), looptest::StopSoftwareInterrupt);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  // bipush 7: MOV R0, #7 at IP 0xC000, right after the reload of local 0.
  const std::string text = machine_.host().text();
  EXPECT_NE(text.find("JFLAG SET : real_instr:00000106 qor_instr:e5974000 imm:00000000 R15->c000\n"),
            std::string::npos)
      << text.substr(0, 2000);
  EXPECT_NE(text.find("JFLAG SET : real_instr:00000106 qor_instr:e3a00007 imm:00000000 R15->c000\n"),
            std::string::npos);
  // The branch's offset reaches the core as its immediate.
  EXPECT_NE(text.find("qor_instr:028ff005 imm:00000000 R15->c00a\n"), std::string::npos);
}

}  // namespace brisa_run_test
