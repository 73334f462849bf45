// The Kyn_nosup library on the simulator: a processor whose configuration
// loads Kyn_nosup.dll through a META_ instance runs the end-to-end program
// of the Kyn tests after enabling the coprocessor, with the Kyn results
// (nothing in it bounces); a bouncing operation sends the program into its
// undefined-instruction handler, which stores FPEXC and FPINST.
#include <gtest/gtest.h>

#include "model_on_simulator.h"

namespace kyn_nosup_skiv_run_test {

const char *const kEnable = "        MOV r12, #0x40000000\n        FMXR FPEXC, r12\n";

TEST(KynNosupSkivRunTest, EnabledProgramStoresTheKynResults) {
  kyn_testing::expect_program_stores_the_results("Kyn_nosup", kEnable);
}

TEST(KynNosupSkivRunTest, StartsDisabled) {
  kyn_testing::expect_undefined_instruction("Kyn_nosup", "FADDS s0, s1, s2\nSWI 0\n");
}

TEST(KynNosupSkivRunTest, BounceReachesTheSupportCodeHandler) {
  kyn_testing::expect_bounces_reach_the_handler("Kyn_nosup", kEnable,
                                                {
                                                    // The iteration field of a scalar: (1 - 0 - 2) & 7 = 7.
                                                    {"FADDS with an infinity", "FADDS s4, s0, s1", 0xC0000701u,
                                                     0xEE302A20u},
                                                    // A divide counts one more: (1 - 0 - 1) & 7 = 0.
                                                    {"FDIVS by zero", "FDIVS s4, s0, s2", 0xC0000002u, 0xEE802A01u},
                                                });
}

}  // namespace kyn_nosup_skiv_run_test
