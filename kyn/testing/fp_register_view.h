// The debug controller's floating-point register view on a shipped
// processor with a floating-point model: a program assembled by the test kit,
// written as an image, runs to a breakpoint at one of its labels, and the
// view shows the registers as the program left them.
#ifndef KYN_TESTING_FP_REGISTER_VIEW_H
#define KYN_TESTING_FP_REGISTER_VIEW_H

#include <string>

namespace kyn_testing {

// What `fpregisters` shows once the program (assembled at 0x8000) has run to
// the label on the processor; empty when a step failed (the failure is
// reported to the test).  The image and configuration files are named after
// the stem.
std::string fp_registers_at(const char *processor, const char *program, const char *label, const char *stem);

// The program of the builds that start disabled: it enables the coprocessor
// through FPEXC, loads 1.5, 2.25, 3.0, 1.0 into s0-s3 and 0.1, 0.2 into d4,
// d5, computes s4 = s0 + s1, s6 = s3 / s2, d6 = d4 + d5, d10 = s0 as a
// double, compares d5 with d4 and copies the flags (FMSTAT); the label
// after_compare follows.
extern const char *const kEnabledProgram;

}  // namespace kyn_testing

#endif
