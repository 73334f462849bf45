// The plain memory path (fetches, reads and writes of flat RAM served in line
// while the memory system is off) against the full one: each program runs on
// each bus configuration twice, once as it is and once with a watchpoint on an
// address it never touches, which sends every fetch and data access through
// the core's full memory entries and the bus access.  Both runs must end with
// the same registers, memory, core cycles and instruction count, and with the
// results worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop_test_support.h"
#include "rdi.h"

namespace plain_path_test {
namespace {

using looptest::Machine;
using looptest::MemoryWord;
using looptest::RegisterValue;

enum : uint32_t { Data = 0x9000, Unwatched = Data + 0xF0 };

struct Program {
  const char *name;
  const char *source;
  bool lisk;
  std::vector<RegisterValue> registers_in;
  std::vector<RegisterValue> expected;  // worked out by hand
};

// Data: 0x9000 = 0x80FF7F01, 0x9004 = 0x11223344 (little-endian memory); the
// rest of the page reads as the fill pattern, 0xE7FF0010 at every even word.
const std::vector<MemoryWord> kData = {{Data, 0x80FF7F01}, {Data + 4, 0x11223344}};

const Program kPrograms[] = {
    // Every width of load and store, a block transfer and a loop of 40 passes.
    {"TransfersAndALoop",
     "LDR r2,[r1]\nLDRB r3,[r1,#1]\nLDRH r4,[r1,#2]\nLDRSB r5,[r1,#3]\nSTRB r3,[r1,#16]\nSTRH r4,[r1,#18]\n"
     "STR r2,[r1,#20]\nLDMIA r1,{r6,r7}\nSTMIA r12,{r6,r7}\nMOV r0,#40\nloop: ADD r10,r10,r0\nSUBS r0,r0,#1\n"
     "BNE loop\nLDR r8,[r1,#16]\nLDR r9,[r1,#20]\nSWI 0\n",
     false,
     {{1, Data}, {10, 0}, {12, Data + 0x40}},
     {{2, 0x80FF7F01},
      {3, 0x7F},
      {4, 0x80FF},
      {5, 0xFFFFFF80},
      {6, 0x80FF7F01},
      {7, 0x11223344},
      {8, 0x80FF007F},
      {9, 0x80FF7F01},
      {10, 820}}},
    // Halfword fetches: a Lisk loop of 10 passes with loads and stores.
    {"LiskLoop",
     "MOV r0,#10\nMOV r2,#0\nloop: ADD r2,r2,r0\nLDRH r3,[r1,#6]\nSTRH r3,[r1,#8]\nSUB r0,#1\nBNE loop\n"
     "LDR r4,[r1,#8]\nSWI 0\n",
     true,
     {{1, Data}},
     {{0, 0}, {2, 55}, {3, 0x1122}, {4, 0xE7FF1122}}},
};

struct BusSetting {
  const char *name;
  std::vector<const char *> lines;
};

const BusSetting kSettings[] = {
    {"ThirtyTwoBitBuses", {}},
    {"SixtyFourBitPrefetchBus", {"PFU_WIDTH=64"}},
    {"SixtyFourBitBuses", {"PFU_WIDTH=64", "LSU_WIDTH=64", "BUS_WIDTH=64"}},
    {"MemoryAtHalfTheCoreClock", {"MCCFG=2"}},
};

struct Outcome {
  int stop = 0;
  std::vector<uint32_t> registers;
  std::vector<uint32_t> memory;
  uint64_t cycles = 0, instructions = 0;
};

Outcome run(const Program &program, const BusSetting &setting, bool watched) {
  Outcome outcome;
  std::unique_ptr<Machine> machine;
  switch (setting.lines.size()) {
    case 0: machine.reset(new Machine("Corvel-B", {})); break;
    case 1: machine.reset(new Machine("Corvel-B", {setting.lines[0]})); break;
    default: machine.reset(new Machine("Corvel-B", {setting.lines[0], setting.lines[1], setting.lines[2]})); break;
  }
  EXPECT_TRUE(machine->opened()) << machine->host().text();
  if (!machine->opened()) return outcome;
  EXPECT_EQ(machine->load(program.source, looptest::ProgramOrigin, program.lisk), "");
  for (const MemoryWord &word : kData) machine->write_word(word.first, word.second);
  machine->set_registers(program.registers_in);
  machine->catch_vectors(looptest::CatchProgramExceptions);
  RDI_PointHandle point = 0;
  if (watched) {
    EXPECT_EQ(machine->simulator().processor_vector()->set_watch(machine->simulator().processor_handle(), Unwatched,
                                                                 RDIPoint_Exact, RDIWatch_DataWrites, 0, 0, &point),
              0);
  }
  outcome.stop = machine->execute();
  for (unsigned reg = 0; reg <= 15; ++reg) outcome.registers.push_back(machine->get_register(reg));
  for (uint32_t offset = 0; offset < 0x60; offset += 4) outcome.memory.push_back(machine->read_word(Data + offset));
  outcome.cycles = machine->cycles();
  outcome.instructions = machine->instructions();
  return outcome;
}

struct PathCase {
  const Program *program;
  const BusSetting *setting;
};

std::vector<PathCase> all_cases() {
  std::vector<PathCase> cases;
  for (const Program &program : kPrograms)
    for (const BusSetting &setting : kSettings) cases.push_back(PathCase{&program, &setting});
  return cases;
}

void PrintTo(const PathCase &test, std::ostream *out) { *out << test.program->name << "/" << test.setting->name; }

class PlainAndFullPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(PlainAndFullPath, EndAlike) {
  const PathCase &test = GetParam();
  const Outcome plain = run(*test.program, *test.setting, false);
  const Outcome full = run(*test.program, *test.setting, true);
  EXPECT_EQ(plain.stop, looptest::StopSoftwareInterrupt);
  EXPECT_EQ(full.stop, looptest::StopSoftwareInterrupt);
  EXPECT_EQ(plain.registers, full.registers);
  EXPECT_EQ(plain.memory, full.memory);
  EXPECT_EQ(plain.cycles, full.cycles);
  EXPECT_EQ(plain.instructions, full.instructions);
  for (const RegisterValue &value : test.program->expected)
    EXPECT_EQ(plain.registers.at(value.first), value.second) << "r" << value.first;
}

INSTANTIATE_TEST_SUITE_P(Programs, PlainAndFullPath, ::testing::ValuesIn(all_cases()), [](const auto &info) {
  return std::string(info.param.program->name) + "On" + info.param.setting->name;
});

}  // namespace
}  // namespace plain_path_test
