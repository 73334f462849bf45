// A bytecode program debugged through the controller on the shipped processor
// with the Brisa stage (CORVEL_B_BRISA): start-up code enters the bytecode,
// which computes into its locals and leaves through the software handler of
// its return bytecode, where a breakpoint stops it.
#include <gtest/gtest.h>

#include <string>

#include "assembler.h"
#include "assembly_image.h"
#include "command_support.h"
#include "elf_writer.h"
#include "processor_session.h"
#include "scratch_file.h"

namespace dbgctl {
namespace brisa_session_test {
namespace {

// Start-up code at 0x8000: R5 the handler table, R7 the locals, R6 the
// operand stack; the configuration made valid and the stage enabled through
// coprocessor 14; BXB to the bytecode at R14.  The return bytecode (0xB1)
// goes to its software handler through the table word at R5 + 4 x 0xB1.
const char *const kProgram =
    ".section .text, 0x8000, x\n"
    "_start:\n"
    "  MOV R5, #0x9000\n"
    "  MOV R7, #0xA000\n"
    "  MOV R6, #0xB000\n"
    "  MOV R0, #2\n"
    "  MCR p14, 7, R0, c1, c0, 0\n"
    "  MOV R0, #1\n"
    "  MCR p14, 7, R0, c2, c0, 0\n"
    "  MOV R14, #0xC000\n"
    "  BXB R0\n"
    "  SWI 0x99\n"
    ".section handlers, 0x8200, x\n"
    "return_handler:\n"
    "  MOV R9, R14\n"
    "  SWI 0x11\n"
    ".section return_entry, 0x92C4, w\n"
    "  .word return_handler\n"
    ".section locals, 0xA000, w\n"
    "  .word 0x55\n"
    "  .word 0\n"
    "  .word 0\n"
    "  .word 0\n"
    ".section bytecode, 0xC000, w\n"
    // bipush 7, istore_1, iload_1, iconst_1, iadd, istore_2, iload_2,
    // bipush 8, if_icmpeq +5 (taken), iconst_3, istore_0 (both skipped),
    // iconst_5, istore_3, iconst_2, return
    "  .byte 0x10, 0x07, 0x3C, 0x1B, 0x04, 0x60, 0x3D, 0x1C, 0x10, 0x08\n"
    "  .byte 0x9F, 0x00, 0x05, 0x06, 0x3B, 0x08, 0x3E, 0x05, 0xB1\n";

std::string program_image() {
  testkit::asm_::Options options;
  options.origin = 0x8000;
  const testkit::asm_::Result assembled = testkit::asm_::assemble(kProgram, options);
  for (const auto &error : assembled.errors) ADD_FAILURE() << error.line << ": " << error.message;
  const testkit::image::AssembledImage converted =
      testkit::image::convert_assembly(assembled, testkit::image::ByteOrder::little, 0x8000);
  EXPECT_TRUE(converted.ok()) << converted.error;
  const testkit::image::WriteResult elf = testkit::image::write_elf(converted.image);
  EXPECT_TRUE(elf.ok()) << elf.error;
  return std::string(elf.bytes.begin(), elf.bytes.end());
}

class BrisaSession : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(target.start(error)) << error;
    ASSERT_EQ(run("load brisa_program.elf").substr(0, 25), "Loaded brisa_program.elf\n") << target.text();
    // Every exception the program could raise stops the run (vector catch of
    // undefined instruction, software interrupt and both aborts).
    uint32_t catches = 0x1E;
    Session &session = target.session();
    ASSERT_TRUE(session.toolbox().has(Export::Dbg_RDIInfo));
    ASSERT_EQ(session.toolbox().get<Export::Dbg_RDIInfo>()(session.state(), 0x180, &catches, nullptr), 0);
  }

  std::string run(const std::string &line) {
    last = target.run(line);
    return target.text();
  }

  testkit::ScratchFile image{"brisa_program.elf", program_image()};
  // The processor with the bytecode stage.
  ProcessorSession target{"CORVEL_B_BRISA", "dbgctl_test_brisa"};
  CommandStatus last = CommandStatus::done;
};

TEST_F(BrisaSession, BreakpointInTheReturnHandlerShowsRegistersAndLocals) {
  // The image has symbols but no debug data: the handler by its address.
  EXPECT_EQ(run("break 0x8200"), "Breakpoint set at 0x00008200\n");
  const std::string shown = run("go");
  EXPECT_EQ(last, CommandStatus::done) << shown;
  EXPECT_EQ(shown, "Stopped: " + target.session().stop_text(DbgState_Breakpoint) + "\n  at 0x00008200\n");

  const std::string registers = run("registers");
  // R4 reloaded from local 0 after the branch; R5 the table with the empty
  // stack-cache state; R6 past the one word the entry flushed; R7 the locals.
  EXPECT_NE(registers.find("r4   0x00000055  r5   0x00009000  r6   0x0000b004  r7   0x0000a000\n"),
            std::string::npos)
      << registers;
  // R12 the handler the entry loaded, R14 the return bytecode's address.
  EXPECT_NE(registers.find("r12  0x00008200"), std::string::npos) << registers;
  EXPECT_NE(registers.find("r14  0x0000c012  pc   0x00008200\n"), std::string::npos) << registers;
  // The branch compared 8 with 8: Z and C set; back in the 32-bit state.
  EXPECT_NE(registers.find("cpsr %nZCvqIFt_SVC\n"), std::string::npos) << registers;

  // Locals 1-3 computed, local 0 untouched; the flushed 2 on the stack.
  EXPECT_EQ(run("memory 0xa000 4"), "0x0000a000: 00000055 00000007 00000008 00000005\n");
  EXPECT_EQ(run("memory 0xb000 1"), "0x0000b000: 00000002\n");
}

}  // namespace
}  // namespace brisa_session_test
}  // namespace dbgctl
