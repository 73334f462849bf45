// The Kynv2 library on the simulator: a processor whose configuration
// loads Kynv2.dll through a META_ instance runs the end-to-end program
// of the Kyn tests after enabling the coprocessor, with the Kyn results
// wherever nothing bounces; a bouncing operation sends the program into its
// undefined-instruction handler, which stores FPEXC and FPINST.
#include <gtest/gtest.h>

#include "model_on_simulator.h"

namespace kynv2_skiv_run_test {

const char *const kEnable = "        MOV r12, #0x40000000\n        FMXR FPEXC, r12\n";

TEST(Kynv2SkivRunTest, EnabledProgramStoresTheKynResults) {
  kyn_testing::expect_program_stores_the_results("Kynv2", kEnable);
}

TEST(Kynv2SkivRunTest, StartsDisabled) {
  kyn_testing::expect_undefined_instruction("Kynv2", "FADDS s0, s1, s2\nSWI 0\n");
}

TEST(Kynv2SkivRunTest, BounceReachesTheSupportCodeHandler) {
  kyn_testing::expect_bounces_reach_the_handler(
      "Kynv2", kEnable,
      {
          // A denormal operand with FZ clear: the input cause; the iteration
          // field of a scalar is (1 - 0 - 2) & 7 = 7.
          {"FADDS with a denormal", "FADDS s4, s0, s3", 0xC0000780u, 0xEE302A21u},
          // Equal normals of small exponent with FZ clear: potential underflow.
          {"FSUBS of equal tiny normals", "FSUBS s5, s4, s4", 0xC0000708u, 0xEE722A42u},
      });
}

}  // namespace kynv2_skiv_run_test
