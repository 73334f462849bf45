// The Kyn library on the simulator: a processor whose configuration loads
// Kyn.dll through a META_ instance runs the end-to-end program assembled by
// the test kit; every stored word is compared with its hand-worked value.
#include <gtest/gtest.h>

#include <string>

#include "kyn_run_program.h"
#include "loop_test_support.h"

namespace kyn_skiv_run_test {

using looptest::Machine;

using kyn_run_program::kProgram;
using kyn_run_program::kResults;
using kyn_run_program::kStored;
using kyn_run_program::Stored;

std::initializer_list<const char *> kyn_instance() {
  static const std::initializer_list<const char *> lines = {"{ META_FPU=KYN", "MODEL_DLL_FILENAME=Kyn", "}"};
  return lines;
}

TEST(KynSkivRunTest, ProgramStoresTheHandWorkedResults) {
  Machine machine("Corvel-B", kyn_instance());
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ("", machine.load(kProgram));
  machine.catch_vectors(looptest::CatchProgramExceptions | (1u << 6));
  ASSERT_EQ(looptest::StopSoftwareInterrupt, machine.execute()) << machine.host().text();
  for (const Stored &stored : kStored)
    EXPECT_EQ(stored.value, machine.read_word(kResults + stored.offset))
        << stored.what << std::hex << ": 0x" << machine.read_word(kResults + stored.offset);
}

TEST(KynSkivRunTest, DisabledCoprocessorTakesTheUndefinedInstruction) {
  Machine machine("Corvel-B", kyn_instance());
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ("", machine.load("MOV r0, #0\nFMXR FPEXC, r0\nFADDS s0, s1, s2\nSWI 0\n"));
  machine.catch_vectors(looptest::CatchProgramExceptions | (1u << 6));
  EXPECT_EQ(looptest::StopUndefined, machine.execute());
}

}  // namespace kyn_skiv_run_test
