// The Kynv2 library on the simulator: a processor whose configuration
// loads Kynv2.dll through a META_ instance runs the end-to-end program
// of the Kyn tests after enabling the coprocessor, with the Kyn results
// wherever nothing bounces; a bouncing operation sends the program into its
// undefined-instruction handler, which stores FPEXC and FPINST.
#include <gtest/gtest.h>

#include <string>

#include "kyn_run_program.h"
#include "loop_test_support.h"

namespace kynv2_skiv_run_test {

using looptest::Machine;

std::initializer_list<const char *> kynv2_instance() {
  static const std::initializer_list<const char *> lines = {"{ META_FPU=KYN", "MODEL_DLL_FILENAME=Kynv2", "}"};
  return lines;
}

const char *const kEnable = "        MOV r12, #0x40000000\n        FMXR FPEXC, r12\n";

TEST(Kynv2SkivRunTest, EnabledProgramStoresTheKynResults) {
  Machine machine("Corvel-B", kynv2_instance());
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ("", machine.load(std::string(kEnable) + kyn_run_program::kProgram));
  machine.catch_vectors(looptest::CatchProgramExceptions | (1u << 6));
  ASSERT_EQ(looptest::StopSoftwareInterrupt, machine.execute()) << machine.host().text();
  for (const kyn_run_program::Stored &stored : kyn_run_program::kStored)
    EXPECT_EQ(stored.value, machine.read_word(kyn_run_program::kResults + stored.offset))
        << stored.what << std::hex << ": 0x" << machine.read_word(kyn_run_program::kResults + stored.offset);
}

TEST(Kynv2SkivRunTest, StartsDisabled) {
  Machine machine("Corvel-B", kynv2_instance());
  ASSERT_TRUE(machine.opened()) << machine.host().text();
  ASSERT_EQ("", machine.load("FADDS s0, s1, s2\nSWI 0\n"));
  machine.catch_vectors(looptest::CatchProgramExceptions | (1u << 6));
  EXPECT_EQ(looptest::StopUndefined, machine.execute());
}

// The program's undefined-instruction vector (0x4) loads the handler's
// address from 0x24; the handler, at 0x8004, stores FPEXC and FPINST at
// 0xA100 and ends the run.
TEST(Kynv2SkivRunTest, BounceReachesTheSupportCodeHandler) {
  struct Case {
    const char *name;
    const char *operation;
    uint32_t fpexc;   // EX, EN, the iteration field, the code
    uint32_t fpinst;  // the operation with condition "always"
  };
  const Case cases[] = {
      // A denormal operand with FZ clear: the input cause; the iteration
      // field of a scalar is (1 - 0 - 2) & 7 = 7.
      {"FADDS with a denormal", "FADDS s4, s0, s3", 0xC0000780u, 0xEE302A21u},
      // Equal normals of small exponent with FZ clear: potential underflow.
      {"FSUBS of equal tiny normals", "FSUBS s5, s4, s4", 0xC0000708u, 0xEE722A42u},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine("Corvel-B", kynv2_instance());
    ASSERT_TRUE(machine.opened()) << machine.host().text();
    const std::string program = std::string(R"(
        B main
handler:
        FMRX r8, FPEXC
        FMRX r9, FPINST
        MOV r10, #0xA100
        STR r8, [r10]
        STR r9, [r10, #4]
        SWI 0
main:
)") + kEnable + R"(
        ADR r0, constants
        FLDMS r0, {s0-s4}          ; 1.0, +infinity, 0, a denormal, the least normal
        )" + c.operation + R"(
        MOV r1, #0xA000
        FSTS s4, [r1]              ; refused: the bounce is pending
        SWI 0
constants:
        .word 0x3F800000, 0x7F800000, 0, 0x00000001, 0x00800000
)";
    ASSERT_EQ("", machine.load(program));
    machine.write_word(0x4, 0xE59FF018u);  // LDR pc, [pc, #0x18]
    machine.write_word(0x24, 0x8004u);
    machine.write_word(0xA000, 0);
    machine.catch_vectors((looptest::CatchProgramExceptions & ~2u) | (1u << 6));
    ASSERT_EQ(looptest::StopSoftwareInterrupt, machine.execute()) << machine.host().text();
    EXPECT_EQ(machine.read_word(0xA100), c.fpexc);
    EXPECT_EQ(machine.read_word(0xA104), c.fpinst);
    EXPECT_EQ(machine.read_word(0xA000), 0u);
  }
}

}  // namespace kynv2_skiv_run_test
