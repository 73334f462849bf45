// The debug controller's floating-point register view on a shipped
// processor (see fp_register_view.h).
#include "fp_register_view.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include "assembler.h"
#include "assembly_image.h"
#include "elf_writer.h"
#include "processor_session.h"
#include "scratch_file.h"

namespace kyn_testing {

// Assembles a program, writes it as an ELF image, runs it on a processor session to a breakpoint
// at a label and returns the text of the fpregisters command. The program below is one such input:
// FLDMS leaves r0 unchanged, so the doubles sit at offsets 16 and 24 behind four singles, each
// with its low word first.
const char *const kEnabledProgram = R"(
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

namespace {

// Runs the steps and leaves the view's text in `shown`; a separate function
// so that the test's ASSERTs can leave it.
void run_to_the_view(const char *processor, const char *program, const char *label, const char *stem,
                     std::string &shown) {
  testkit::asm_::Options options;
  // Must equal the address given to convert_assembly, or the label's value would not match where
  // the code is loaded.
  options.origin = 0x8000;
  const testkit::asm_::Result assembled = testkit::asm_::assemble(program, options);
  ASSERT_TRUE(assembled.ok());
  uint32_t stop_address = 0;
  // Address 0 doubles as "label not found", which works because the code starts at 0x8000.
  for (const auto &symbol : assembled.symbols)
    if (symbol.name == label) stop_address = symbol.value;
  ASSERT_NE(0u, stop_address) << label;
  const testkit::image::AssembledImage image =
      testkit::image::convert_assembly(assembled, testkit::image::ByteOrder::little, 0x8000);
  ASSERT_TRUE(image.ok()) << image.error;
  const testkit::image::WriteResult elf = testkit::image::write_elf(image.image);
  ASSERT_TRUE(elf.ok()) << elf.error;
  const std::string image_name = std::string(stem) + "_program.elf";
  // Declared before the session, so the file outlives it.
  testkit::ScratchFile image_file(image_name, elf.bytes.data(), elf.bytes.size());
  dbgctl::ProcessorSession target(processor, std::string(stem) + "_test");
  std::string error;
  ASSERT_TRUE(target.start(error)) << error;
  char line[64];
  // For kEnabledProgram, twelve instructions precede after_compare, giving "break 0x8030".
  snprintf(line, sizeof line, "break 0x%x", unsigned(stop_address));
  // A failed command is reported but does not end the run, so the view is still asked for and its
  // text returned.
  for (const std::string &command : {"load " + image_name, std::string(line), std::string("go")})
    EXPECT_EQ(dbgctl::CommandStatus::done, target.run(command)) << command << ": " << target.text();
  EXPECT_EQ(dbgctl::CommandStatus::done, target.run("fpregisters")) << target.text();
  shown = target.text();
}

}  // namespace

std::string fp_registers_at(const char *processor, const char *program, const char *label, const char *stem) {
  std::string shown;
  // An ASSERT that fails inside leaves only that function, and the text here stays empty.
  run_to_the_view(processor, program, label, stem, shown);
  return shown;
}

}  // namespace kyn_testing
