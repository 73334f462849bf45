// The debug controller on the shipped processor with the Kynv2
// coprocessor: a program that enables the coprocessor and computes stops at
// a breakpoint, and the controller's floating-point register view shows the
// registers as the program left them.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "assembler.h"
#include "assembly_image.h"
#include "command_runner.h"
#include "console.h"
#include "elf_writer.h"
#include "scratch_file.h"
#include "session.h"

namespace kynv2_dbgctl_test {

const char *const kProgram = R"(
        MOV r5, #0x40000000
        FMXR FPEXC, r5
        ADR r0, constants
        FLDMS r0, {s0-s3}          ; 1.5, 2.25, 3.0, 1.0
        FLDD d4, [r0, #16]         ; 0.1
        FLDD d5, [r0, #24]         ; 0.2
        FADDS s4, s0, s1
        FDIVS s6, s3, s2
        FADDD d6, d4, d5
        FCVTDS d10, s0
        FCMPD d5, d4
        FMSTAT
after_compare:
        SWI 0
constants:
        .word 0x3FC00000, 0x40100000, 0x40400000, 0x3F800000
        .word 0x9999999A, 0x3FB99999, 0x9999999A, 0x3FC99999
)";

using testkit::ScratchFile;

TEST(Kynv2DbgctlTest, BreakpointStopShowsTheFloatingPointRegisters) {
  testkit::asm_::Options options;
  options.origin = 0x8000;
  const testkit::asm_::Result assembled = testkit::asm_::assemble(kProgram, options);
  ASSERT_TRUE(assembled.ok());
  uint32_t stop_address = 0;
  for (const auto &symbol : assembled.symbols)
    if (symbol.name == "after_compare") stop_address = symbol.value;
  ASSERT_NE(0u, stop_address);
  const testkit::image::AssembledImage image =
      testkit::image::convert_assembly(assembled, testkit::image::ByteOrder::little, 0x8000);
  ASSERT_TRUE(image.ok()) << image.error;
  const testkit::image::WriteResult elf = testkit::image::write_elf(image.image);
  ASSERT_TRUE(elf.ok()) << elf.error;
  ScratchFile program("kynv2_fp_program.elf", elf.bytes.data(), elf.bytes.size());
  const std::string config = "PROCESSOR=CORVEL_B_KYNV2\n";
  ScratchFile config_file("kynv2_fp_test.cnf", config.data(), config.size());

  dbgctl::StringConsole console;
  dbgctl::Session session(console);
  dbgctl::SessionOptions session_options;
  session_options.config_file = "kynv2_fp_test.cnf";
  std::string error;
  ASSERT_TRUE(session.start(session_options, error)) << error << console.text();
  dbgctl::CommandRunner runner(session, console);
  char line[64];
  snprintf(line, sizeof line, "break 0x%x", unsigned(stop_address));
  for (const char *command : {"load kynv2_fp_program.elf", static_cast<const char *>(line), "go"}) {
    console.clear();
    EXPECT_EQ(dbgctl::CommandStatus::done, runner.run_line(command)) << command << ": " << console.text();
  }
  console.clear();
  ASSERT_EQ(dbgctl::CommandStatus::done, runner.run_line("fpregisters")) << console.text();
  const std::string shown = console.text();
  // FPSCR: C from the compare (0.2 > 0.1), the inexact flag of 1/3 and
  // 0.1 + 0.2.  FPEXC: enabled, no bounce.  FPINST: the last data-processing
  // instruction, FCMPD d5, d4, with condition "always".
  for (const char *expected :
       {"s0     +1.5", "s4     +3.75", "s6     +0.333333343", "d6     +0.30000000000000004", "d10    +1.5",
        "fpsid  0x41 01 01a 0", "fpscr  %nzCv_fz_RN_<1:1>_izoux_izouX", "fpexc  %ex_EN", "fpinst 0xeeb45b44"})
    EXPECT_NE(std::string::npos, shown.find(expected)) << expected << "\n" << shown;
  session.finish();
}

}  // namespace kynv2_dbgctl_test
