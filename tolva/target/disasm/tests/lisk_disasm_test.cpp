// Lisk halfwords (and branch-with-link pairs) and the lines and sizes they
// disassemble to at address 0x8000.
#include "disasm_test_support.h"

#include <gtest/gtest.h>

namespace lisk_disasm_test {
namespace {

using disasm_test::line;
using disasm_test::lisk;

// Pairs a Lisk halfword with its expected line; the shared check also demands a size of 2, passing
// 0 as the following halfword. Branch-with-link takes two halfwords and literal loads depend on
// the address, so those tests call the decoder directly. Words that fit no form are expected as
// DCI with a note, still with a size, so decoding can carry on after them.
struct LiskCase {
  uint32_t halfword;
  std::string expected;
};

void check(const std::vector<LiskCase> &cases) {
  for (const LiskCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "halfword 0x" << std::hex << c.halfword);
    unsigned size = 0;
    EXPECT_EQ(lisk(c.halfword, 0, 0x8000, nullptr, nullptr, &size), c.expected);
    EXPECT_EQ(size, 2u);
  }
}

TEST(LiskShiftsAndArithmetic, Forms) {
  // A shift amount of 0 means 32 for LSR and ASR but stays 0 for LSL. Adding an immediate 0 is
  // written as MOV.
  check({
      {0x0088, line("LSL", "r0,r1,#2")},
      {0x0008, line("LSL", "r0,r1,#0")},
      {0x0848, line("LSR", "r0,r1,#1")},
      {0x0808, line("LSR", "r0,r1,#32")},
      {0x1008, line("ASR", "r0,r1,#32")},
      {0x1888, line("ADD", "r0,r1,r2")},
      {0x1A88, line("SUB", "r0,r1,r2")},
      {0x1E48, line("SUB", "r0,r1,#1")},
      {0x1C48, line("ADD", "r0,r1,#1")},
      {0x1C08, line("MOV", "r0,r1")},
      {0x2120, line("MOV", "r1,#0x20")},
      {0x2A05, line("CMP", "r2,#5")},
      {0x33FF, line("ADD", "r3,#0xff")},
      {0x3F01, line("SUB", "r7,#1")},
  });
}

TEST(LiskRegisterOperations, LowAndHighRegisters) {
  // The high-register ADD and CMP need at least one register above r7, so 0x4408 and 0x4508 are
  // undefined, while the move of two low registers is CPY. Moving r8 to itself is the NOP; r9 to
  // itself stays a MOV. BX requires its low three bits to be clear.
  check({
      {0x4008, line("AND", "r0,r1")},
      {0x4248, line("NEG", "r0,r1")},
      {0x4348, line("MUL", "r0,r1")},
      {0x43C8, line("MVN", "r0,r1")},
      {0x4488, line("ADD", "r8,r1")},
      {0x4408, line("DCI", "0x4408 ; ? Undefined")},
      {0x4588, line("CMP", "r8,r1")},
      {0x4508, line("DCI", "0x4508 ; ? Undefined")},
      {0x4608, line("CPY", "r0,r1")},
      {0x4678, line("MOV", "r0,pc")},
      {0x46C0, "NOP      "},
      {0x46C9, line("MOV", "r9,r9")},
      {0x4770, line("BX", "r14")},
      {0x4798, line("BLX", "r3")},
      {0x4771, line("DCI", "0x4771 ; ? Undefined")},
  });
}

TEST(LiskTransfers, Forms) {
  // Immediate offsets are scaled by the access size: a field of 1 is #4 for words, #2 for
  // halfwords and #1 for bytes, and 0xff on r13 is 0x3fc. In lists two neighbours are written
  // r1,r2 and a range starts at three.
  check({
      {0x5088, line("STR", "r0,[r1,r2]")},
      {0x5288, line("STRH", "r0,[r1,r2]")},
      {0x5688, line("LDRSB", "r0,[r1,r2]")},
      {0x5E88, line("LDRSH", "r0,[r1,r2]")},
      {0x6048, line("STR", "r0,[r1,#4]")},
      {0x6848, line("LDR", "r0,[r1,#4]")},
      {0x7FDA, line("LDRB", "r2,[r3,#0x1f]")},
      {0x7048, line("STRB", "r0,[r1,#1]")},
      {0x8048, line("STRH", "r0,[r1,#2]")},
      {0x8848, line("LDRH", "r0,[r1,#2]")},
      {0x9102, line("STR", "r1,[r13,#8]")},
      {0x99FF, line("LDR", "r1,[r13,#0x3fc]")},
      {0xC006, line("STMIA", "r0!,{r1,r2}")},
      {0xCF17, line("LDMIA", "r7!,{r0-r2,r4}")},
      {0xB503, line("PUSH", "{r0,r1,r14}")},
      {0xBD10, line("POP", "{r4,pc}")},
      {0xB4FF, line("PUSH", "{r0-r7}")},
  });
}

TEST(LiskAddresses, LiteralLoadsAndAddressComputations) {
  // The base is the address plus 4, rounded down to a word: 0x8002 gives 0x8006, then 0x8004, plus
  // 8 is 0x800c. That is why both addresses lead to the same target.
  EXPECT_EQ(lisk(0x4802, 0, 0x8002), line("LDR", "r0,0x800c"));
  EXPECT_EQ(lisk(0x4802, 0, 0x8000), line("LDR", "r0,0x800c"));
  EXPECT_EQ(lisk(0xA001, 0, 0x8000), line("ADR", "r0,0x8008"));
  EXPECT_EQ(lisk(0xA001, 0, 0x8002), line("ADR", "r0,0x8008"));
  check({
      {0xA801, line("ADD", "r0,r13,#4")},
      {0xB082, line("SUB", "r13,#8")},
      {0xB002, line("ADD", "r13,#8")},
  });
}

TEST(LiskMiscellaneous, Forms) {
  // A set bit that ought to be zero is noted but doesn't stop decoding, and its value is shifted
  // down: bit 3 of 0xB66D is shown as 0x1. The flags a, i and f are bits 2, 1 and 0, so 5 is af.
  check({
      {0xB208, line("SEXT16", "r0,r1")},
      {0xB248, line("SEXT8", "r0,r1")},
      {0xB288, line("UEXT16", "r0,r1")},
      {0xB2C8, line("UEXT8", "r0,r1")},
      {0xBA08, line("REV", "r0,r1")},
      {0xBA48, line("REV16", "r0,r1")},
      {0xBAC8, line("REVSH", "r0,r1")},
      {0xBA88, line("DCI", "0xba88 ; ? Undefined")},
      {0xBE05, line("BKPT", "5")},
      {0xBEAB, line("BKPT", "0xab")},
      {0xB658, line("SETEND", "BE")},
      {0xB651, line("SETEND", "LE ; ? SBZ = 0x1")},
      {0xB672, line("CPSID", "i")},
      {0xB66D, line("CPSIE", "af ; ? SBZ = 0x1")},
      {0xB100, line("DCI", "0xb100 ; ? Undefined")},
      {0xB600, line("DCI", "0xb600 ; ? Undefined")},
  });
}

TEST(LiskBranches, ConditionalUnconditionalAndInterrupts) {
  // Offsets are signed halfword counts from the address plus 4: 0xfe is -2, so 0x8004 - 4 =
  // 0x8000, and 0x80 is -128, giving 0x7f04. Condition 0xe has no branch, and a lone suffix
  // halfword is undefined.
  check({
      {0xD0FE, line("BEQ", "0x8000")},
      {0xD105, line("BNE", "0x800e")},
      {0xDC80, line("BGT", "0x7f04")},
      {0xDF10, line("SWI", "0x10")},
      {0xDF01, line("SWI", "0x1")},
      {0xDE00, line("DCI", "0xde00 ; ? Undefined")},
      {0xE7FE, line("B", "0x8000")},
      {0xE400, line("B", "0x7804")},
      {0xE800, line("DCI", "0xe800 ; ? Undefined")},
      {0xF800, line("DCI", "0xf800 ; ? Undefined")},
  });
}

TEST(LiskBranches, BranchWithLinkPairs) {
  unsigned size = 0;
  EXPECT_EQ(lisk(0xF000, 0xF802, 0x8000, nullptr, nullptr, &size), line("BL", "0x8008"));
  EXPECT_EQ(size, 4u);
  // The prefix supplies the signed upper part and the suffix the lower: -0x1000 + 0x7fe * 2 = -4,
  // so the target is 0x8004 - 4 = 0x8000.
  EXPECT_EQ(lisk(0xF7FF, 0xFFFE, 0x8000, nullptr, nullptr, &size), line("BL", "0x8000"));
  EXPECT_EQ(size, 4u);
  // BLX rounds its target down to a word: 0x8004 + 2 = 0x8006 becomes 0x8004.
  EXPECT_EQ(lisk(0xF000, 0xE801, 0x8000, nullptr, nullptr, &size), line("BLX", "0x8004"));
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(lisk(0xF000, 0xE802, 0x8000, nullptr, nullptr, &size), line("BLX", "0x8008"));
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(lisk(0xF001, 0xF800, 0x8000, nullptr, nullptr, &size), line("BL", "0x9004"));
  EXPECT_EQ(size, 4u);
  // A prefix without a matching suffix takes only its own two bytes, so the next halfword is still
  // decoded by itself.
  EXPECT_EQ(lisk(0xF000, 0x2000, 0x8000, nullptr, nullptr, &size), line("DCI", "0xf000 ; ? Undefined"));
  EXPECT_EQ(size, 2u);
}

}  // namespace
}  // namespace lisk_disasm_test
