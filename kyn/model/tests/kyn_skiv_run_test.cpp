// The Kyn library on the simulator: a processor whose configuration loads
// Kyn.dll through a META_ instance runs the end-to-end program assembled by
// the test kit; every stored word is compared with its hand-worked value.
#include <gtest/gtest.h>

#include "model_on_simulator.h"

namespace kyn_skiv_run_test {

TEST(KynSkivRunTest, ProgramStoresTheHandWorkedResults) {
  kyn_testing::expect_program_stores_the_results("Kyn", "");
}

TEST(KynSkivRunTest, DisabledCoprocessorTakesTheUndefinedInstruction) {
  kyn_testing::expect_undefined_instruction("Kyn", "MOV r0, #0\nFMXR FPEXC, r0\nFADDS s0, s1, s2\nSWI 0\n");
}

}  // namespace kyn_skiv_run_test
