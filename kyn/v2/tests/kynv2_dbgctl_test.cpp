// The debug controller on the shipped processor with the Kynv2
// coprocessor: a program that enables the coprocessor and computes stops at
// a breakpoint, and the controller's floating-point register view shows the
// registers as the program left them.
#include <gtest/gtest.h>

#include <string>

#include "fp_register_view.h"

namespace kynv2_dbgctl_test {

TEST(Kynv2DbgctlTest, BreakpointStopShowsTheFloatingPointRegisters) {
  const std::string shown =
      kyn_testing::fp_registers_at("CORVEL_B_KYNV2", kyn_testing::kEnabledProgram, "after_compare", "kynv2_fp");
  // FPSCR: C from the compare (0.2 > 0.1), the inexact flag of 1/3 and
  // 0.1 + 0.2.  FPEXC: enabled, no bounce.  FPINST: the last data-processing
  // instruction, FCMPD d5, d4, with condition "always".
  for (const char *expected :
       {"s0     +1.5", "s4     +3.75", "s6     +0.333333343", "d6     +0.30000000000000004", "d10    +1.5",
        "fpsid  0x41 01 01a 0", "fpscr  %nzCv_fz_RN_<1:1>_izoux_izouX", "fpexc  %ex_EN", "fpinst 0xeeb45b44"})
    EXPECT_NE(std::string::npos, shown.find(expected)) << expected << "\n" << shown;
}

}  // namespace kynv2_dbgctl_test
