// Qor instruction words and the lines they disassemble to at address 0x8000,
// with no symbol callback and the default settings.
#include "disasm_test_support.h"

#include <gtest/gtest.h>

namespace qor_disasm_test {
namespace {

using disasm_test::check;
using disasm_test::line;
using disasm_test::qor;

// Operand order follows each form's own fields, not bit order. In 0x00312394 bits 19-16 give r1,
// bits 3-0 r4, bits 11-8 r3 and bits 15-12 r2. The long forms name bits 15-12 before bits 19-16.
// UMAAL has no S form, so setting bit 20 in it gives an undefined word.
TEST(QorMultiply, Forms) {
  check({
      {0xE0010392, line("MUL", "r1,r2,r3")},
      {0x00312394, line("MLAEQS", "r1,r4,r3,r2")},
      {0xE0821493, line("UMULL", "r1,r2,r3,r4")},
      {0xE0A21493, line("UMLAL", "r1,r2,r3,r4")},
      {0xE0C21493, line("SMULL", "r1,r2,r3,r4")},
      {0xE0F21493, line("SMLALS", "r1,r2,r3,r4")},
      {0xE0421493, line("UMAAL", "r1,r2,r3,r4")},
      {0xE0521493, line("DCI", "0xe0521493 ; ? Undefined")},
  });
}

// Bit 5 picks B or T for the first factor and bit 6 for the second, so 8 in bits 7-4 reads BB, C
// reads BT and A reads TB. In the SMULW and SMLAW words bit 5 instead tells the two apart, and
// only bit 6 picks a letter.
TEST(QorMultiply, SignedHalfwordFormsPutTheConditionAfterTheLetters) {
  check({
      {0x01021384, line("SMLABBEQ", "r2,r4,r3,r1")},
      {0x010213C4, "SMLABTEQ r2,r4,r3,r1"},
      {0xE10213A4, line("SMLATB", "r2,r4,r3,r1")},
      {0xE12203E4, line("SMULWT", "r2,r4,r3")},
      {0xE1221384, line("SMLAWB", "r2,r4,r3,r1")},
      {0xE1421384, line("SMLALBB", "r1,r2,r4,r3")},
      {0xE16203E4, line("SMULTT", "r2,r4,r3")},
  });
}

// The breakpoint number is split: 0xE1212374 joins 0x123 from bits 19-8 with 4 from bits 3-0 into
// 0x1234. Wrong should-be-one fields do not reject an exclusive; they add notes, lowest field
// first, so 0xE1921E93 reports 0x3 and then 0xe.
TEST(QorMiscellaneous, BreakpointAndExclusives) {
  check({
      {0xE1212374, line("BKPT", "0x1234")},
      {0xE1200075, line("BKPT", "5")},
      {0xE1921F9F, line("LDREX", "r1,[r2]")},
      {0xE1921E93, line("LDREX", "r1,[r2] ; ? SBO = 0x3, SBO = 0xe")},
      {0xE1821F93, line("STREX", "r1,r3,[r2]")},
      {0xE1821093, line("STREX", "r1,r3,[r2] ; ? SBO = 0x0")},
      {0xE1021093, line("SWP", "r1,r3,[r2]")},
      {0x01421093, line("SWPEQB", "r1,r3,[r2]")},
  });
}

// The saturating forms print bits 3-0 before bits 19-16: 0xE1021053 gives r1,r3,r2. Bits 22-21
// choose among QADD, QSUB, QDADD and QDSUB.
TEST(QorMiscellaneous, BranchExchangeCountAndSaturatingArithmetic) {
  check({
      {0xE12FFF11, line("BX", "r1")},
      {0x012FFF22, line("BXBEQ", "r2")},
      {0xE12FFF33, line("BLX", "r3")},
      {0xE12FFF43, line("DCI", "0xe12fff43 ; ? Undefined")},
      {0xE16F1F12, line("CLZ", "r1,r2")},
      {0xE1021053, line("QADD", "r1,r3,r2")},
      {0xE1221053, line("QSUB", "r1,r3,r2")},
      {0xE1421053, line("QDADD", "r1,r3,r2")},
      {0xE1621053, line("QDSUB", "r1,r3,r2")},
  });
}

// Words whose bits 27-20 and 7-4 alone leave two forms open: the bits outside
// them (the condition, bits 19-8, bits 11-8) choose.
TEST(QorMiscellaneous, FieldsOutsideTheClassBitsChooseTheForm) {
  // 0xE10F1150 has the saturating pattern in bits 7-4, but bits 11-8 are 1, so it falls to MRS and
  // its low twelve bits become the note. 0xE16F1052 has zero there and stays QDSUB, even with pc
  // as its last operand.
  check({
      {0x01212374, line("DCI", "0x1212374 ; ? Undefined")},   // breakpoint bits under condition EQ
      {0xE1021193, line("DCI", "0xe1021193 ; ? Undefined")},  // swap bits with bits 11-8 set
      {0xE10F1150, line("MRS", "r1,CPSR ; ? 0-11 = 0x150")},  // saturating bits with bits 11-8 set
      {0xE16F1052, line("QDSUB", "r1,r2,pc")},
      {0xE12FFF81, line("DCI", "0xe12fff81 ; ? Undefined")},  // exchange bits over a halfword multiply
      {0xE12FFF51, line("DCI", "0xe12fff51 ; ? Undefined")},  // exchange bits over a saturating form
  });
}

// The mask in bits 19-16 maps to c, x, s, f from the lowest bit up, so 9 prints cf and 8 prints f.
// An empty mask or stray low bits in MRS only add a note, while a wrong fixed field, such as bits
// 15-12 not all ones in MSR, makes the word undefined.
TEST(QorMiscellaneous, StatusRegisterTransfers) {
  check({
      {0xE129F001, line("MSR", "CPSR_cf,r1")},
      {0xE368F0FF, line("MSR", "SPSR_f,#0xff")},
      {0xE12FF001, line("MSR", "CPSR_cxsf,r1")},
      {0xE120F001, line("MSR", "CPSR_,r1 ; ? field-mask = 0")},
      {0xE1290001, line("DCI", "0xe1290001 ; ? Undefined")},
      {0xE129F011, line("DCI", "0xe129f011 ; ? Undefined")},
      {0xE10F1000, line("MRS", "r1,CPSR")},
      {0xE14F1000, line("MRS", "r1,SPSR")},
      {0xE10F1001, line("MRS", "r1,CPSR ; ? 0-11 = 0x1")},
      {0xE1001000, line("DCI", "0xe1001000 ; ? Undefined")},
      {0xE3000000, line("DCI", "0xe3000000 ; ? Undefined")},
  });
}

// MOV r0,r0 prints as NOP, padded to the nine columns that come before operands, so the trailing
// spaces are part of the expected text. A compare has no destination: all ones in bits 15-12 add
// the P suffix, and other nonzero values such as 3 add a note. MOV treats its unused Rn the same
// way, with a note.
TEST(QorDataProcessing, NopMovesAndNotes) {
  check({
      {0xE1A00000, "NOP      "},
      {0xE1A01000, line("MOV", "r1,r0")},
      {0xE0810002, line("ADD", "r0,r1,r2")},
      {0x10510002, line("SUBNES", "r0,r1,r2")},
      {0x11B01002, line("MOVNES", "r1,r2")},
      {0xE151F002, line("CMPP", "r1,r2")},
      {0xE1510002, line("CMP", "r1,r2")},
      {0xE1513002, line("CMP", "r1,r2 ; ? Rd = 0x3")},
      {0xE1A21003, line("MOV", "r1,r3 ; ? Rn = 0x2")},
      {0xE1E01002, line("MVN", "r1,r2")},
      {0xE0000000 | 1u << 20 | 0xF000, line("ANDS", "pc,r0,r0")},
  });
}

// The amount sits in bits 11-7, so 0x262 gives 4. A zero amount has a special reading: LSL prints
// no shift, LSR and ASR mean 32, and ROR becomes RRX. With bit 4 set, bits 11-8 name a register
// instead.
TEST(QorDataProcessing, RegisterShifts) {
  check({
      {0xE1A01102, line("MOV", "r1,r2,LSL #2")},
      {0xE1A01022, line("MOV", "r1,r2,LSR #32")},
      {0xE1A01042, line("MOV", "r1,r2,ASR #32")},
      {0xE1A01062, line("MOV", "r1,r2,RRX")},
      {0xE1A01262, line("MOV", "r1,r2,ROR #4")},
      {0xE0810312, line("ADD", "r0,r1,r2,LSL r3")},
      {0xE0810372, line("ADD", "r0,r1,r2,ROR r3")},
  });
}

// Values up to 9 print in decimal and larger ones in hex. The rotation field counts in twos: 0x4FF
// is 0xff rotated right by 8, giving 0xff000000. A rotated zero prints its rotation, since the
// value alone would hide it. With pc as base the note adds the result, 0x8000 + 8 + 0x10 = 0x8018.
TEST(QorDataProcessing, Immediates) {
  check({
      {0xE3A01010, line("MOV", "r1,#0x10")},
      {0xE3A01009, line("MOV", "r1,#9")},
      {0xE3A0100A, line("MOV", "r1,#0xa")},
      {0xE3A014FF, line("MOV", "r1,#0xff000000")},
      {0xE3A01200, line("MOV", "r1,#0, 4")},
      {0xE28F0010, line("ADD", "r0,pc,#0x10 ; #0x8018")},
      {0xE24F0004, line("SUB", "r0,pc,#4 ; #0x8004")},
      {0xE2810004, line("ADD", "r0,r1,#4")},
  });
}

// The immediate offset is split over bits 11-8 and 3-0, so F and F join into 0xff. Bit 23 clear
// makes the offset negative. The last word asks for write-back while already post-indexed, a
// pairing that is undefined here.
TEST(QorTransfer, HalfwordSignedAndDoubleword) {
  check({
      {0xE1D210B4, line("LDRH", "r1,[r2,#4]")},
      {0xE00210B3, line("STRH", "r1,[r2],-r3")},
      {0xE1F210D4, line("LDRSB", "r1,[r2,#4]!")},
      {0xE15210F4, line("LDRSH", "r1,[r2,#-4]")},
      {0x015210F4, line("LDREQSH", "r1,[r2,#-4]")},
      {0xE1C200D0, line("LDRD", "r0,[r2,#0]")},
      {0xE1C200F8, line("STRD", "r0,[r2,#8]")},
      {0xE19210B3, line("LDRH", "r1,[r2,r3]")},
      {0xE1D21FBF, line("LDRH", "r1,[r2,#0xff]")},
      {0xE0E210B4, line("DCI", "0xe0e210b4 ; ? Undefined")},
  });
}

// A pc base with an immediate prints the address reached: 0x8000 + 8 - 0x10 = 0x7ff8. Write-back
// is not shown in that form, but a post-indexed access keeps [pc] and its offset. Post-indexing
// with the write-back bit set gives the T suffix.
TEST(QorTransfer, SingleTransfers) {
  check({
      {0xE5910004, line("LDR", "r0,[r1,#4]")},
      {0xE5310004, line("LDR", "r0,[r1,#-4]!")},
      {0xE4D10001, line("LDRB", "r0,[r1],#1")},
      {0xE4B10004, line("LDRT", "r0,[r1],#4")},
      {0x04F10004, line("LDREQBT", "r0,[r1],#4")},
      {0xE7910102, line("LDR", "r0,[r1,r2,LSL #2]")},
      {0xE7110002, line("LDR", "r0,[r1,-r2]")},
      {0xE6810002, line("STR", "r0,[r1],r2")},
      {0xE5810FFF, line("STR", "r0,[r1,#0xfff]")},
      {0xE59F0008, line("LDR", "r0,0x8010")},
      {0xE58F0008, line("STR", "r0,0x8010")},
      {0xE5BF0008, line("LDR", "r0,0x8010")},
      {0xE51F0010, line("LDR", "r0,0x7ff8")},
      {0xE49F0008, line("LDR", "r0,[pc],#8")},
      {0xF5D1F004, line("PLD", "[r1,#4]")},
      {0xF7D1F002, line("PLD", "[r1,r2]")},
      {0xF55FF01F, line("PLD", "0x7fe9")},
      {0xF5910004, line("DCI", "0xf5910004 ; ? Undefined")},
  });
}

// The stack names appear just for r13 with write-back; other bases, or r13 without "!", get IA,
// IB, DA or DB. Loads and stores name the same direction differently: increment-after is LDMFD but
// STMEA. A run of two registers stays a pair while r0 to r3 becomes a range, and an empty list
// prints as {}.
TEST(QorTransfer, BlockTransfers) {
  check({
      {0xE8BD800F, line("LDMFD", "r13!,{r0-r3,pc}")},
      {0xE92D4003, line("STMFD", "r13!,{r0,r1,r14}")},
      {0xE891002F, line("LDMIA", "r1,{r0-r3,r5}")},
      {0x08D1000C, line("LDMEQIA", "r1,{r2,r3}^")},
      {0xE90D0001, line("STMDB", "r13,{r0}")},
      {0xE8910000, line("LDMIA", "r1,{}")},
      {0xE9810006, line("STMIB", "r1,{r1,r2}")},
      {0xE8110001, line("LDMDA", "r1,{r0}")},
      {0xE93D0001, line("LDMEA", "r13!,{r0}")},
      {0xE83D0001, line("LDMFA", "r13!,{r0}")},
      {0xE9BD0001, line("LDMED", "r13!,{r0}")},
      {0xE82D0001, line("STMED", "r13!,{r0}")},
      {0xE9AD0001, line("STMFA", "r13!,{r0}")},
      {0xE8AD0001, line("STMEA", "r13!,{r0}")},
      {0xE8A1FFFF, line("STMIA", "r1!,{r0-pc}")},
      {0xE8915555, line("LDMIA", "r1,{r0,r2,r4,r6,r8,r10,r12,r14}")},
  });
}

// The 24-bit offset is signed, counted in words and taken from the address plus 8: 0xFFFFFC is -4,
// so 0x8008 - 16 = 0x7ff8. In the BLX words bit 24 adds 2 to the target. SWI numbers stay hex even
// below 10, unlike data-processing immediates.
TEST(QorBranch, TargetsAndInterrupts) {
  check({
      {0xEA000000, line("B", "0x8008")},
      {0xEBFFFFFE, line("BL", "0x8000")},
      {0x0AFFFFFC, line("BEQ", "0x7ff8")},
      {0xEAFFFFFF, line("B", "0x8004")},
      {0xFA000000, line("BLX", "0x8008")},
      {0xFB000000, line("BLX", "0x800a")},
      {0xEF123456, line("SWI", "0x123456")},
      {0xEF000001, line("SWI", "0x1")},
      {0x0F000010, line("SWIEQ", "0x10")},
  });
}

// The full target is 0x4000000 + 8, and cutting it to 26 bits leaves 0x8. A last argument of 1
// keeps the whole address, as disasm_qor32 does by itself. Either entry point returns 4, the size
// of the word.
TEST(QorBranch, TargetsAreCutTo26BitsUnlessAsked) {
  EXPECT_EQ(qor(0xEA000000, 0x4000000), line("B", "0x8"));
  EXPECT_EQ(qor(0xEA000000, 0x4000000, nullptr, nullptr, 1), line("B", "0x4000008"));
  char text[64];
  EXPECT_EQ(disasm_qor32(0xEA000000, 0x4000000, text, sizeof text, nullptr, nullptr), 4u);
  EXPECT_EQ(std::string(text), line("B", "0x4000008"));
  EXPECT_EQ(disasm_qor(0xEA000000, 0x4000000, text, sizeof text, nullptr, nullptr, 0), 4u);
}

// All ones in bits 15-12 mean no accumulator, turning SMLAD into SMUAD and SMMLA into SMMUL. SMMLS
// has no such short form, so there the field prints as pc. Bit 5 adds X to the dual forms and R to
// the SMM forms.
TEST(QorMedia, Multiplies) {
  check({
      {0xE7014312, line("SMLAD", "r1,r2,r3,r4")},
      {0xE701F312, line("SMUAD", "r1,r2,r3")},
      {0xE701F372, line("SMUSDX", "r1,r2,r3")},
      {0xE7014372, line("SMLSDX", "r1,r2,r3,r4")},
      {0xE7414312, line("SMLALD", "r4,r1,r2,r3")},
      {0xE7414372, line("SMLSLDX", "r4,r1,r2,r3")},
      {0xE751F312, line("SMMUL", "r1,r2,r3")},
      {0xE7514332, line("SMMLAR", "r1,r2,r3,r4")},
      {0xE75143D2, line("SMMLS", "r1,r2,r3,r4")},
      {0xE751F3F2, line("SMMLSR", "r1,r2,r3,pc")},
      {0xE7114312, line("DCI", "0xe7114312 ; ? Undefined")},
  });
}

// Bits 22-20 choose the prefix, for example 1 for S, 3 for SH and 6 for UQ; 0 is undefined. Bits
// 11-8 should be all ones, and another value is kept as a note.
TEST(QorMedia, ParallelAddSubtractAndSelect) {
  check({
      {0xE6121F13, line("SADD16", "r1,r2,r3")},
      {0x06621FF3, line("UQSUB8EQ", "r1,r2,r3")},
      {0xE6321F33, line("SHADDSUBX", "r1,r2,r3")},
      {0xE6121013, line("SADD16", "r1,r2,r3 ; ? SBO = 0x0")},
      {0xE6021F13, line("DCI", "0xe6021f13 ; ? Undefined")},
      {0xE6121FB3, line("DCI", "0xe6121fb3 ; ? Undefined")},
      {0xE6821FB3, line("SEL", "r1,r2,r3")},
      {0xE6821EB3, line("SEL", "r1,r2,r3 ; ? SBO = 0xe")},
      {0xE781F312, line("USAD8", "r1,r2,r3")},
      {0xE7814312, line("USADA8", "r1,r2,r3,r4")},
  });
}

// Mnemonics longer than the column are followed by one space, hence the plain strings. Bits 11-10
// count the rotation in bytes, so 0xC gives ROR #24, while bits 9-8 should be zero. SSAT stores
// its width less one, so 15 prints as #16, but USAT prints the field as it is. A zero amount means
// no shift for LSL and 32 for ASR.
TEST(QorMedia, ExtendPackSaturateReverse) {
  check({
      {0xE6821073, "SADD8TO16 r1,r2,r3"},
      {0xE6821473, "SADD8TO16 r1,r2,r3, ROR #8"},
      {0xE6821C73, "SADD8TO16 r1,r2,r3, ROR #24"},
      {0xE6821173, "SADD8TO16 r1,r2,r3 ; ? SBZ = 0x1"},
      {0xE6BF1073, "SUNPK16TO32 r1,r3"},
      {0xE6F21073, "UADD16TO32 r1,r2,r3"},
      {0xE6921073, line("DCI", "0xe6921073 ; ? Undefined")},
      {0xE6821113, line("PKHBT", "r1,r2,r3, LSL #2")},
      {0xE6821013, line("PKHBT", "r1,r2,r3")},
      {0xE6821053, line("PKHTB", "r1,r2,r3, ASR #32")},
      {0xE6821453, line("PKHTB", "r1,r2,r3, ASR #8")},
      {0xE6AF1012, line("SSAT", "r1,#16,r2")},
      {0xE6E71212, line("USAT", "r1,#7,r2, LSL #4")},
      {0xE6AF1052, line("SSAT", "r1,#16,r2, ASR #32")},
      {0xE6AF1F32, line("SSAT16", "r1,#16,r2")},
      {0xE6EF1F32, line("USAT16", "r1,#15,r2")},
      {0xE6BF1F32, line("REV", "r1,r2")},
      {0xE6BF1FB2, line("REV16", "r1,r2")},
      {0xE6FF1FB2, line("REVSH", "r1,r2")},
      {0xE6B01032, line("REV", "r1,r2 ; ? SBO = 0x0, SBO = 0x0")},
      {0xE6FF1F32, line("DCI", "0xe6ff1f32 ; ? Undefined")},
  });
}

// The low five bits hold the mode, 0x13 being 19. Notes give a field shifted down, so bit 5 and
// bit 12 both report 0x1; these fields have no label, which leaves two spaces before "=". FD is
// decrement-before for SRS but increment-after for RFE.
TEST(QorUnconditional, StoreReturnStateAndReturnFromException) {
  check({
      {0xF96D0513, line("SRSFD", "#19!")},
      {0xF94D0513, line("SRSDB", "#19")},
      {0xF8CD0513, line("SRSIA", "#19")},
      {0xF94D0533, line("SRSDB", "#19 ; ?  = 0x1")},
      {0xF94D1513, line("SRSDB", "#19 ; ?  = 0x1")},
      {0xF8B10A00, line("RFEIA", "r1!")},
      {0xF8BD0A00, line("RFEFD", "r13!")},
      {0xF9100A00, line("RFEDB", "r0")},
      {0xF8100A01, line("RFEDA", "r0 ; ?  = 0x1")},
  });
}

// Bits 19-18 choose between IE, ID and plain CPS, and bit 17 adds the mode: 0x1D3 holds flags aif
// in bits 8-6 and mode 19. IE with no flags, or the value 1 in bits 19-18, is undefined.
TEST(QorUnconditional, EndiannessAndChangeState) {
  check({
      {0xF1010200, line("SETEND", "BE")},
      {0xF1010000, line("SETEND", "LE")},
      {0xF1010001, line("SETEND", "LE ; ?  = 0x1")},
      {0xF10C0080, line("CPSID", "i")},
      {0xF10A01D3, line("CPSIE", "aif,#19")},
      {0xF1020013, line("CPS", "#19")},
      {0xF10C0280, line("CPSID", "i ; ?  = 0x1")},
      {0xF1080000, line("DCI", "0xf1080000 ; ? Undefined")},
      {0xF1060000, line("DCI", "0xf1060000 ; ? Undefined")},
  });
}

// A note found while reading the word as an ordinary instruction survives the change to DCI:
// 0xF1513002 keeps the compare's Rd note ahead of Undefined. CDP2 shows that coprocessor words are
// still decoded here.
TEST(QorUnconditional, OtherWordsAreUndefinedAfterTheFirstPassNotes) {
  check({
      {0xF0810002, line("DCI", "0xf0810002 ; ? Undefined")},
      {0xF1513002, line("DCI", "0xf1513002 ; ? Rd = 0x3, Undefined")},
      {0xFF000000, line("DCI", "0xff000000 ; ? Undefined")},
      {0xF8910000, line("DCI", "0xf8910000 ; ? Undefined")},
      {0xFE221583, line("CDP2", "p5,0x2,c1,c2,c3,4")},
  });
}

}  // namespace
}  // namespace qor_disasm_test
