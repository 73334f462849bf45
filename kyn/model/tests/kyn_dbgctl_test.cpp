// The debug controller on the shipped processor with the Kyn coprocessor: a
// program assembled by the test kit, written as an image, stops at a
// breakpoint after its floating-point work, and the controller's
// floating-point register view shows the S and D registers and FPSID, FPSCR,
// FPEXC and FPINST as the program left them.
#include <gtest/gtest.h>

#include <string>

#include "fp_register_view.h"

namespace kyn_dbgctl_test {

const char *const kProgram = R"(
        ADR r0, constants
        FLDMS r0, {s0-s3}          ; 1.5, 2.25, 3.0, 1.0
        FLDD d4, [r0, #16]         ; 0.1
        FLDD d5, [r0, #24]         ; 0.2
        FADDS s4, s0, s1
        FDIVS s6, s3, s2
        FADDD d6, d4, d5
        FDIVD d8, d5, d4
        FCVTDS d10, s0
        FCMPD d5, d4
        FMSTAT
after_compare:
        MOV r5, #0
        FMXR FPSCR, r5
        SWI 0
constants:
        .word 0x3FC00000, 0x40100000, 0x40400000, 0x3F800000
        .word 0x9999999A, 0x3FB99999, 0x9999999A, 0x3FC99999
)";

TEST(KynDbgctlTest, BreakpointStopShowsTheFloatingPointRegisters) {
  const std::string shown = kyn_testing::fp_registers_at("CORVEL_B_KYN", kProgram, "after_compare", "kyn_fp");
  // Each register as its name padded to seven places and its value: singles
  // and doubles in their shortest exact forms, the control registers by
  // their fields (FPSCR: C from the compare, the inexact flag of 1/3 and
  // 0.1 + 0.2, nearest rounding, one-element vectors).
  for (const char *expected : {"s0     +1.5", "s1     +2.25", "s2     +3", "s4     +3.75", "s6     +0.333333343",
                               "d6     +0.30000000000000004", "d8     +2", "d10    +1.5", "fpsid  0x41 00 00a 0",
                               "fpscr  %nzCv_fz_RN_<1:1>_izoux_izouX", "fpexc  %ex_EN", "fpinst 0xee000a00"})
    EXPECT_NE(std::string::npos, shown.find(expected)) << expected << "\n" << shown;
}

}  // namespace kyn_dbgctl_test
