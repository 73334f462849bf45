// The loops remember that the plain fetch applies while only instructions
// that touch nothing but registers and cycles run, and look again after any
// other and after the pass's checks.  A program that starts with the memory
// system off (plain fetches) turns the MMU and caches on with MCR; the
// instruction side takes the control write once three more instructions have
// been fetched in sequence, and from then on every fetch goes through the
// MMU.  The section map sends the program's megabyte to the next one, which
// holds other instructions where the switch takes effect: the registers show
// which memory each fetch read.  Each program also runs with a watchpoint on
// an address it never touches (every access then takes the full path from the
// start); on the timed and the fast loop both runs must end with the same
// registers, cycles and instruction count.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "loop_test_support.h"
#include "rdi.h"

namespace plain_path_switch_test {
namespace {

using looptest::Machine;

enum : uint32_t { TableBase = 0x4000, Unwatched = 0x9F00, MovedCode = 0x100000 };

// Twenty passes of a loop of contained instructions, then the MMU, both
// caches and the write buffer turned on over a map that sends megabyte 0 to
// megabyte 1 and every other megabyte onto itself.
const char *const kProgram =
    "        MOV r0,#20\n"
    "warm:   ADD r10,r10,r0\n"
    "        SUBS r0,r0,#1\n"
    "        BNE warm\n"
    "        MOV r1,#0x4000\n"
    "        MCR p15,0,r1,c2,c0,0\n"
    "        MOV r1,#3\n"
    "        MCR p15,0,r1,c3,c0,0\n"
    "        MOV r1,#0x1000\n"
    "        ORR r1,r1,#0xD\n"
    "        MCR p15,0,r1,c1,c0,0\n"
    "        MOV r0,#20\n"
    "loop:   ADD r11,r11,r0\n"
    "        SUBS r0,r0,#1\n"
    "        BNE loop\n"
    "        SWI 0\n";
// What megabyte 1 holds where the instruction side switches (0x8038 in
// megabyte 0, the BNE after MOV r0,#20, ADD and SUBS).
const uint32_t kSwitchAddress = 0x8038;
const char *const kMovedCode =
    "        MOV r12,#7\n"
    "        SWI 0\n";

struct Outcome {
  int stop = 0;
  uint32_t r0 = 0, r10 = 0, r11 = 0, r12 = 0;
  uint64_t cycles = 0, instructions = 0;
};

Outcome run(const char *accuracy, bool watched) {
  Outcome outcome;
  Machine machine("Corvel-B", {"HASMMU=TRUE"}, {{"ACCURACY", accuracy}});
  EXPECT_TRUE(machine.opened()) << machine.host().text();
  if (!machine.opened()) return outcome;
  // Section descriptors, AP 3, domain 0, C and B: megabyte 0 onto megabyte 1,
  // every other megabyte onto itself.
  for (uint32_t i = 0; i < 4096; ++i) machine.write_word(TableBase + 4 * i, ((i == 0 ? 1 : i) << 20) | 0xC0Eu);
  EXPECT_EQ(machine.load(kMovedCode, MovedCode + kSwitchAddress), "");
  EXPECT_EQ(machine.load(kProgram), "");
  machine.catch_vectors(looptest::CatchProgramExceptions);
  if (watched) {
    EXPECT_EQ(machine.watch_writes(Unwatched), 0);
  }
  outcome.stop = machine.execute();
  outcome.r0 = machine.get_register(0);
  outcome.r10 = machine.get_register(10);
  outcome.r11 = machine.get_register(11);
  outcome.r12 = machine.get_register(12);
  outcome.cycles = machine.cycles();
  outcome.instructions = machine.instructions();
  return outcome;
}

class MemorySystemTurnedOn : public ::testing::TestWithParam<const char *> {};

TEST_P(MemorySystemTurnedOn, FetchesThroughTheMmuOnceTheWriteTakesEffect) {
  const Outcome plain_first = run(GetParam(), false);
  const Outcome full = run(GetParam(), true);
  EXPECT_EQ(plain_first.stop, looptest::StopSoftwareInterrupt);
  EXPECT_EQ(full.stop, looptest::StopSoftwareInterrupt);
  // 20 + 19 + ... + 1 before the MCR; one pass of the second loop, then the
  // moved code.
  EXPECT_EQ(plain_first.r10, 210u);
  EXPECT_EQ(plain_first.r0, 19u);
  EXPECT_EQ(plain_first.r11, 20u);
  EXPECT_EQ(plain_first.r12, 7u);
  EXPECT_EQ(full.r12, 7u);
  // 1 + 3 * 20 + 7 up to the last MCR, MOV, ADD, SUBS, then MOV and the SWI.
  EXPECT_EQ(plain_first.instructions, 73u);
  EXPECT_EQ(plain_first.cycles, full.cycles);
  EXPECT_EQ(plain_first.instructions, full.instructions);
}

INSTANTIATE_TEST_SUITE_P(Loops, MemorySystemTurnedOn, ::testing::Values("100", "49"),
                         [](const auto &info) { return std::string(info.param[0] == '1' ? "Timed" : "Fast"); });

}  // namespace
}  // namespace plain_path_switch_test
