// Fiddock instruction words: class selection, operands, the output steps,
// field triples, renames and the refill notes.
#include "disasm_test_support.h"

#include <gtest/gtest.h>

namespace fiddock_disasm_test {
namespace {

using disasm_test::fiddock;
using disasm_test::line;

// Decodes single Fiddock words at a given address and compares the whole line. The address matters
// only where an operand is a code location, so most rows leave it 0. Notes on doubtful operands
// follow the text after " ; ? ".
struct FiddockCase {
  uint32_t word;
  uint32_t address;
  std::string expected;
};

void check(const std::vector<FiddockCase> &cases) {
  for (const FiddockCase &c : cases) {
    SCOPED_TRACE(testing::Message() << "word 0x" << std::hex << c.word);
    EXPECT_EQ(fiddock(c.word, c.address), c.expected);
  }
}

TEST(Fiddock, ArithmeticOperandsAndScale) {
  // The last digit picks the scale: 0 none, 2 is ASR #2, 7 is ASL #1 and 9 is ASR #16. The
  // immediate row places 0x34 one byte up, giving 0x00003400.
  check({
      {0x410CA152, 0, line("ADD", "A1,X1,Y2.h,ASR #2")},
      {0x410CA150, 0, line("ADD", "A1,X1,Y2.h")},
      {0x510CA150, 0, line("ADC", "A1,X1,Y2.h")},
      {0x710CA150, 0, line("SBC", "A1,X1,Y2.h")},
      {0x490CA150, 0, line("ADDN", "A1,X1,Y2.h")},
      {0x410CA157, 0, line("ADD", "A1,X1,Y2.h,ASL #1")},
      {0x410CA159, 0, line("ADD", "A1,X1,Y2.h,ASR #16")},
      {0x410CA934, 0, line("ADD", "A1,X1,#0x00003400")},
      {0x4D451000, 0, line("SABS", "Y0,Y0.x")},
  });
}

TEST(Fiddock, RefillNotes) {
  // The caret marks a register that is refilled after reading; doing so twice, or for the register
  // being written, is noted.
  check({
      {0x410EA6A0, 0, line("ADD", "A1,X1^,X1^ ; ? Refills register twice")},
      {0x412EA150, 0, line("ADD", "X1,X1^,Y2.h ; ? Refills destination")},
  });
}

TEST(Fiddock, AccumulatingMultiplies) {
  check({
      {0xC17CD520, 0, line("MULA", "Z3,X2.h,Y1.l,A3")},
      {0xC57CD520, 0, line("SMULA", "Z3,X2.h,Y1.l,A3")},
      {0x11142460, 0, line("ADDA", "A2,A1,A3,A2")},
  });
}

TEST(Fiddock, SelectWithCondition) {
  check({
      {0xB08484A8, 0, line("SELNE", "A0.h,X0,X1")},
      {0xB0848800, 0, line("SEL--", "A0.h,X0,#0xdeadbeef")},
  });
}

TEST(Fiddock, MoveImmediates) {
  // A half register shows its 16 bits as they are, a whole one has them sign-extended: 0x8001
  // becomes 0xffff8001. The last row puts 0xab in the top byte.
  check({
      {0xF0201234, 0, line("MOVN", "X0.l,#0x1234")},
      {0xF1208001, 0, line("MOVN", "X0,#0xffff8001")},
      {0xF12403AB, 0, line("MOVN", "X0,#0xab000000")},
  });
}

TEST(Fiddock, BranchesAndLoops) {
  // Branch offsets count words from the instruction itself: 0x1000 + 0x10 * 4 = 0x1040. REPEAT
  // names the address after its last offset word: 0x1000 + (3 + 1) * 4 = 0x1010.
  check({
      {0xFE000109, 0x1000, line("BEQ", "0x1040")},
      {0xFE0FFFF0, 0x1000, line("BAL", "0x0ffc")},
      {0xFA000503, 0x1000, line("REPEAT", "#5,0x1010")},
      {0xF804E001, 0x2000, line("REPEAT", "X3,0x2008")},
      {0xFE800000, 0, line("HALT")},
      {0xFEC00000, 0, line("BREAK")},
  });
}

TEST(Fiddock, RenamesAndFieldTriples) {
  // A bank whose field is zero is left out of RMOV, down to no operands.
  check({
      {0xFA200503, 0x1000, line("REPEAT", "#5,0x1010,User")},
      {0xFBC00503, 0x1000, line("REPEAT", "#5,0x1010,Rename 14 ; ? Bad rename value")},
      {0xFA400503, 0x1000, line("REPEAT", "#5,0x1010,X++ n8w8,Y++ n8w8")},
      {0xFBA00503, 0x1000, line("REPEAT", "#5,0x1010,X++ n4w4,Y++ n4w4,Z++ n4w4")},
      {0xFF2A009D, 0, line("RMOV", "X-2 n2w2,Z-3 n4w4")},
      {0xFF000809, 0, line("RMOV", "X-- n2w2")},
      {0xFF000011, 0, line("RMOV", "X+2 n2w2")},
      {0xFF000100, 0, line("RMOV", "Y++ n2w2")},
      {0xFF000000, 0, line("RMOV")},
  });
}

TEST(Fiddock, RegisterLists) {
  // The mask starts at bit 4, with A0 lowest: 0x13 is A0, A1 and X0.
  check({
      {0xFC000130, 0, line("EMPTY", "{A0-A1,X0}")},
      {0xFC400132, 0, line("ZERO", "{A0-A1,X0},ASR #2")},
      {0xFD400130, 0, line("OUTPUT", "{A0-A1,X0}^")},
      {0xFC000000, 0, line("EMPTY", "{}")},
      {0xFC0FFFF0, 0, line("EMPTY", "{A0-Z3}")},
  });
}

TEST(Fiddock, UndefinedClassesAndEmptyMnemonics) {
  check({
      {0xE0000000, 0, "Undefined"},
      {0x98000000, 0, "Undefined"},
      {0xB4000000, 0, "Undefined"},
      {0xD0000000, 0, "Undefined"},
      {0xF4000000, 0, "Undefined"},
      {0xFC800130, 0, "Undefined"},
  });
}

}  // namespace
}  // namespace fiddock_disasm_test
