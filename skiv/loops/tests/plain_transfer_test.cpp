// Single loads and stores in the plain pass, which serves those over plain
// RAM in line and leaves the rest to the loop's handler: each program runs on
// the timed and on the fast loop, once plain and once with a watchpoint on an
// address it never touches (every access then takes the full path from the
// start).  Both runs must end with the registers and memory worked out by
// hand, and with the same cycles and instruction count.  The cases are the
// edges of the in-line path: the base as the stored or loaded register with
// write-back, a load into the PC, unaligned words and halfwords, the first
// store to a page without memory of its own, an instruction stored over on
// the page being executed, and a process ID that moves the data while the
// program runs.  The cases after those mix the transfers with what the
// plain pass runs without leaving it: data processing (the PC as an operand
// too), multiplies, calls, branches taken and skipped, and skipped
// instructions; and a store over the instruction just ahead, which the pass
// has already decoded on an earlier pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop_test_support.h"

namespace plain_transfer_test {
namespace {

using looptest::Machine;
using looptest::MemoryWord;
using looptest::RegisterValue;

enum : uint32_t {
  Data = 0x9000,
  Fresh = 0x300000,  // a page nothing has written
  Unwatched = 0x9F00,
  Moved = 0x02000000  // process ID 1: the first 32 MB of its addresses
};

struct TransferCase {
  const char *name;
  std::string source;
  std::vector<RegisterValue> registers_in;
  std::vector<MemoryWord> memory_in;
  std::vector<RegisterValue> registers_out;
  std::vector<MemoryWord> memory_out;
  uint32_t copy_at = 0;  // a second copy of the program there, when nonzero
};

// The program runs an ADD twice: the first pass stores ADD r0,r0,#16 over it.
const char *const kStoredOver =
    "        MOV r0,#0\n"
    "        MOV r2,#2\n"
    "loop:   ADD r0,r0,#1\n"
    "        LDR r3,patch\n"
    "        STR r3,loop\n"
    "        SUBS r2,r2,#1\n"
    "        BNE loop\n"
    "        SWI 0\n"
    "patch:  ADD r0,r0,#16\n";

// Three passes: a call at the top of each, a second call while r0 is not 3,
// a forward branch skipped twice and then taken, a backward branch taken,
// then a skipped backward branch, a skipped data-processing instruction and
// a forward branch over one instruction; R14 is kept in r6 before the SWI,
// whose exception leaves R14 of the supervisor mode in view.
const char *const kBranchesAndSkips =
    "        MOV r0,#0\n"
    "        MOV r1,#0\n"
    "loop:   BL sub\n"
    "        ADD r0,r0,#1\n"
    "        CMP r0,#3\n"
    "        BLNE sub\n"
    "        BEQ out\n"
    "        B loop\n"
    "out:    BNE loop\n"
    "        MOVNE r5,#1\n"
    "        B end\n"
    "        MOV r5,#2\n"
    "end:    MOV r6,lr\n"
    "        SWI 0\n"
    "sub:    ADD r1,r1,r0\n"
    "        MOV pc,lr\n";

// Each pass loads a word and stores it over the instruction after the
// store, which that pass then runs: MOV r1,#1 on the first, MOV r1,#7 on
// the second, which replaces the entry made on the first.
const char *const kStoredJustAhead =
    "        MOV r0,#0\n"
    "        MOV r2,#2\n"
    "loop:   LDR r3,[r4],#4\n"
    "        STR r3,next\n"
    "next:   MOV r1,#1\n"
    "        ADD r0,r0,r1\n"
    "        SUBS r2,r2,#1\n"
    "        BNE loop\n"
    "        SWI 0\n";

// The same loads before and after the process ID becomes 1, which sends the
// data addresses below 32 MB to the copy 32 MB up; the program has a copy
// there too, so its fetches find it either way.
const char *const kProcessMoved =
    "        LDR r0,[r1]\n"
    "        LDRB r4,[r1,#1]\n"
    "        MCR p15,0,r2,c13,c0,0\n"
    "        MOV r5,r5\n"
    "        MOV r5,r5\n"
    "        MOV r5,r5\n"
    "        LDR r3,[r1]\n"
    "        LDRB r6,[r1,#1]\n"
    "        SWI 0\n";

const TransferCase kCases[] = {
    // The stored register is the base: its value before the write-back.
    {"StoreOfTheBaseWithWriteBack",
     "STR r1,[r1,#4]!\nSWI 0\n",
     {{1, Data}},
     {},
     {{1, Data + 4}},
     {{Data + 4, Data}}},
    // A load into the base wins over the write-back.
    {"LoadIntoTheBasePostIndexed", "LDR r1,[r1],#4\nSWI 0\n", {{1, Data}}, {{Data, 0x77}}, {{1, 0x77}}, {}},
    // The loaded word is the next PC: MOV r0,#1 is passed over.
    {"LoadIntoThePc",
     "LDR pc,[r1]\nMOV r0,#1\nSWI 0\nMOV r0,#2\nSWI 0\n",
     {{1, Data}},
     {{Data, 0x800C}},
     {{0, 2}},
     {}},
    // An unaligned word: the aligned word rotated right by 8.
    {"UnalignedWordRotates", "LDR r0,[r1,#1]\nSWI 0\n", {{1, Data}}, {{Data, 0x44332211}}, {{0, 0x11443322}}, {}},
    // Base and offset both unaligned, their sum aligned: the word there unrotated.
    {"UnalignedBaseAlignedAddress",
     "LDR r0,[r1,#3]!\nSWI 0\n",
     {{1, Data + 1}},
     {{Data + 4, 0xA1B2C3D4}},
     {{0, 0xA1B2C3D4}, {1, Data + 4}},
     {}},
    // An odd halfword: the aligned halfword with its bytes exchanged.
    {"OddHalfwordSwapsItsBytes", "LDRH r0,[r1,#1]\nSWI 0\n", {{1, Data}}, {{Data, 0x44332211}}, {{0, 0x1122}}, {}},
    // The upper halfword 0x8001, sign-extended; the base moves down by 2.
    {"SignedHalfwordNegativeOffsetWriteBack",
     "LDRSH r0,[r1,#-2]!\nSWI 0\n",
     {{1, Data + 4}},
     {{Data, 0x8001FFFF}},
     {{0, 0xFFFF8001}, {1, Data + 2}},
     {}},
    // Byte 2 of the word, 0x80, sign-extended; the base moves on by the register.
    {"SignedBytePostIndexedRegister",
     "LDRSB r0,[r1],r2\nSWI 0\n",
     {{1, Data + 2}, {2, 6}},
     {{Data, 0x00801234}},
     {{0, 0xFFFFFF80}, {1, Data + 8}},
     {}},
    // Word 1 of the array (offset 1 << 2) takes the low byte 0xAB.
    {"ScaledRegisterOffsetByteStore",
     "STRB r0,[r1,r2,LSL #2]\nSWI 0\n",
     {{0, 0x1AB}, {1, Data}, {2, 1}},
     {{Data + 4, 0x11111111}},
     {},
     {{Data + 4, 0x111111AB}}},
    // The halfword at Data + 2 from the base below it, the base moved back.
    {"HalfwordStorePostIndexedDown",
     "STRH r0,[r1],#-8\nSWI 0\n",
     {{0, 0xCAFEBEEF}, {1, Data + 2}},
     {{Data, 0x11111111}},
     {{1, Data - 6}},
     {{Data, 0xBEEF1111}}},
    // The first store gives the page its memory, the second and the load are in line.
    {"StoresToAFreshPage",
     "STR r0,[r1]\nSTR r0,[r1,#4]\nLDR r2,[r1,#4]\nSWI 0\n",
     {{0, 0x5A5A1234}, {1, Fresh}},
     {},
     {{2, 0x5A5A1234}},
     {{Fresh, 0x5A5A1234}, {Fresh + 4, 0x5A5A1234}}},
    // 1 on the first pass, then 16 from the instruction stored over it.
    {"InstructionStoredOverOnItsPage", kStoredOver, {}, {}, {{0, 17}, {2, 0}}, {}},
    // Word 0x44332211 and its byte 1 in process 0, then 0x88776655 and 0x66.
    {"ProcessIdMovesTheData",
     kProcessMoved,
     {{1, Data}, {2, Moved}},
     {{Data, 0x44332211}, {Moved + Data, 0x88776655}},
     {{0, 0x44332211}, {4, 0x22}, {3, 0x88776655}, {6, 0x66}},
     {},
     Moved + looptest::ProgramOrigin},
    // r1 = 0 + 1, then 1 + 2, then 2 + 3 from the calls; R14 from the last
    // call, at 0x8008.
    {"BranchesAndSkippedInstructions", kBranchesAndSkips, {{5, 0}}, {}, {{0, 3}, {1, 6}, {5, 0}, {6, 0x800C}}, {}},
    // With r0 = 3 and r1 = 0x10000 (the multiplier takes its extra cycle):
    // 0x30000, 0x30000 + 0x30000, the long product 0x30000 and 0x30000 plus
    // 1 << 32; the PC reads 0x8018 at ADD and 0x801C at MOV, and the load
    // from 0x8020 - 4 finds the SWI.
    {"MultipliesAndThePcAsAnOperand",
     "MUL r2,r0,r1\nMLA r3,r0,r1,r2\nUMULL r4,r5,r0,r1\nSMLAL r4,r5,r1,r1\nADD r6,pc,#4\nMOV r7,pc,LSL #1\n"
     "LDR r8,[pc,#-4]\nSWI 0\n",
     {{0, 3}, {1, 0x10000}},
     {},
     {{2, 0x30000}, {3, 0x60000}, {4, 0x30000}, {5, 1}, {6, 0x801C}, {7, 0x10038}, {8, 0xEF000000}},
     {}},
    // 1 from the first pass, 7 from the second; the base moves on by two words.
    {"StoreOverTheInstructionJustAhead",
     kStoredJustAhead,
     {{4, Data}},
     {{Data, 0xE3A01001}, {Data + 4, 0xE3A01007}},
     {{0, 8}, {1, 7}, {2, 0}, {4, Data + 8}},
     {{0x8010, 0xE3A01007}}},
    // Bytes 2, 0 and 1 pick table words 0x3000, 0x10 and 0x200.
    {"ByteLoadsIndexTableWords",
     "MOV r0,#0\nMOV r2,#3\nloop: LDRB r12,[r1],#1\nLDR r12,[r3,r12,LSL #2]\nADD r0,r0,r12\nSUBS r2,r2,#1\n"
     "BNE loop\nSWI 0\n",
     {{1, Data}, {3, Data + 0x40}},
     {{Data, 0x00010002}, {Data + 0x40, 0x10}, {Data + 0x44, 0x200}, {Data + 0x48, 0x3000}},
     {{0, 0x3210}, {1, Data + 3}, {2, 0}},
     {}},
};

struct Outcome {
  int stop = 0;
  std::vector<uint32_t> registers, memory;
  uint64_t cycles = 0, instructions = 0;
};

Outcome run(const TransferCase &test, const char *accuracy, bool watched) {
  Outcome outcome;
  Machine machine("Corvel-B", {"HASMMU=TRUE"}, {{"ACCURACY", accuracy}});
  EXPECT_TRUE(machine.opened()) << machine.host().text();
  if (!machine.opened()) return outcome;
  if (test.copy_at) {
    EXPECT_EQ(machine.load(test.source, test.copy_at), "");
  }
  EXPECT_EQ(machine.load(test.source), "");
  for (const MemoryWord &word : test.memory_in) machine.write_word(word.first, word.second);
  machine.set_registers(test.registers_in);
  machine.catch_vectors(looptest::CatchProgramExceptions);
  if (watched) {
    EXPECT_EQ(machine.watch_writes(Unwatched), 0);
  }
  outcome.stop = machine.execute();
  for (const RegisterValue &value : test.registers_out)
    outcome.registers.push_back(machine.get_register(value.first));
  for (const MemoryWord &word : test.memory_out) outcome.memory.push_back(machine.read_word(word.first));
  outcome.cycles = machine.cycles();
  outcome.instructions = machine.instructions();
  return outcome;
}

struct Loop {
  const char *name;
  const char *accuracy;  // 100 selects the timed loop, 49 the fast loop
};
const Loop kLoops[] = {{"Timed", "100"}, {"Fast", "49"}};

class PlainTransfers : public ::testing::TestWithParam<const TransferCase *> {};

TEST_P(PlainTransfers, EndAsOnTheFullPath) {
  const TransferCase &test = *GetParam();
  for (const Loop &loop : kLoops) {
    SCOPED_TRACE(loop.name);
    const Outcome plain = run(test, loop.accuracy, false);
    const Outcome full = run(test, loop.accuracy, true);
    for (const Outcome *outcome : {&plain, &full}) {
      SCOPED_TRACE(outcome == &plain ? "plain" : "full path");
      EXPECT_EQ(outcome->stop, looptest::StopSoftwareInterrupt);
      ASSERT_EQ(outcome->registers.size(), test.registers_out.size());
      for (size_t i = 0; i < test.registers_out.size(); ++i)
        EXPECT_EQ(outcome->registers[i], test.registers_out[i].second) << "r" << test.registers_out[i].first;
      ASSERT_EQ(outcome->memory.size(), test.memory_out.size());
      for (size_t i = 0; i < test.memory_out.size(); ++i)
        EXPECT_EQ(outcome->memory[i], test.memory_out[i].second) << std::hex << test.memory_out[i].first;
    }
    EXPECT_EQ(plain.cycles, full.cycles);
    EXPECT_EQ(plain.instructions, full.instructions);
  }
}

std::vector<const TransferCase *> all_cases() {
  std::vector<const TransferCase *> cases;
  for (const TransferCase &test : kCases) cases.push_back(&test);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainTransfers, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<const TransferCase *> &info) {
                           return std::string(info.param->name);
                         });

}  // namespace
}  // namespace plain_transfer_test
