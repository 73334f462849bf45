// Round trips through the test kit's assembler: each line, assembled at
// 0x8000 and disassembled again, gives the same line back.
#include "assembler.h"
#include "disasm_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using disasm_test::lisk;
using disasm_test::qor;
using testkit::asm_::Result;

// Puts a section header in front of the line so that it is assembled at the given address, and for
// Lisk code a ".lisk" line between the two. The longest header, with eight address digits, takes
// 30 bytes with its terminator, so 64 are enough.
Result assemble_at(const std::string &text, uint32_t address, bool lisk_code) {
  char header[64];
  snprintf(header, sizeof header, ".section code, 0x%x, x\n", static_cast<unsigned>(address));
  return testkit::asm_::assemble(std::string(header) + (lisk_code ? ".lisk\n" : "") + text + "\n");
}

// Joins the messages one to a line, so that a failed assembly shows its cause in the test output.
std::string errors_of(const Result &result) {
  std::string text;
  for (const auto &e : result.errors) text += e.message + "\n";
  return text;
}

// A line must give one section of exactly four bytes. A failed ASSERT returns from this helper and
// leaves the remaining lines untried, while a text mismatch is only recorded and the loop goes on.
void check_qor(const std::vector<std::string> &lines) {
  for (const std::string &text : lines) {
    // Names the current line in a failure, since all lines of a list share the same assertions.
    SCOPED_TRACE(text);
    Result result = assemble_at(text, 0x8000, false);
    ASSERT_TRUE(result.ok()) << errors_of(result);
    ASSERT_EQ(result.sections.size(), 1u);
    const std::vector<uint8_t> &b = result.sections[0].bytes;
    ASSERT_EQ(b.size(), 4u);
    // The lowest byte comes first: bytes 01 02 03 04 make 0x04030201. The casts come before the
    // shifts so that the top byte is shifted as unsigned.
    uint32_t word = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    EXPECT_EQ(qor(word), text);
  }
}

// Unlike check_qor it accepts two or four bytes and hands them to the decoder as two halfwords.
void check_lisk(const std::vector<std::string> &lines) {
  for (const std::string &text : lines) {
    SCOPED_TRACE(text);
    Result result = assemble_at(text, 0x8000, true);
    ASSERT_TRUE(result.ok()) << errors_of(result);
    ASSERT_EQ(result.sections.size(), 1u);
    const std::vector<uint8_t> &b = result.sections[0].bytes;
    ASSERT_TRUE(b.size() == 2 || b.size() == 4);
    uint32_t first = uint32_t(b[0]) | uint32_t(b[1]) << 8;
    // A two-byte instruction has no second halfword, so 0 is passed and the bytes past the end are
    // not read.
    uint32_t second = b.size() == 4 ? (uint32_t(b[2]) | uint32_t(b[3]) << 8) : 0;
    unsigned size = 0;
    EXPECT_EQ(lisk(first, second, 0x8000, nullptr, nullptr, &size), text);
    // The decoder reports how many bytes it used; matching text alone would not show a wrong step
    // to the next instruction.
    EXPECT_EQ(size, b.size());
  }
}

// The comparison is exact, blanks included. Operands start at column 9: "MUL" is followed by six
// blanks and the eight characters of "SMLABTEQ" by one.
TEST(AssemblerRoundTrip, QorMultiplies) {
  check_qor({
      "MUL      r1,r2,r3",
      "MLAEQS   r1,r4,r3,r2",
      "UMULL    r1,r2,r3,r4",
      "UMLAL    r1,r2,r3,r4",
      "SMULL    r1,r2,r3,r4",
      "SMLALS   r1,r2,r3,r4",
      "UMAAL    r1,r2,r3,r4",
      "SMLABTEQ r2,r4,r3,r1",
      "SMULWT   r2,r4,r3",
      "SMLAWB   r2,r4,r3,r1",
      "SMLALBB  r1,r2,r4,r3",
      "SMULTT   r2,r4,r3",
  });
}

// "CPSR_cf" depends on the order of kStatusFieldLetters, as the letters are written from the
// lowest mask bit up.
TEST(AssemblerRoundTrip, QorMiscellaneous) {
  check_qor({
      "BKPT     0x1234",
      "LDREX    r1,[r2]",
      "STREX    r1,r3,[r2]",
      "SWP      r1,r3,[r2]",
      "SWPEQB   r1,r3,[r2]",
      "BX       r1",
      "BXBEQ    r2",
      "BLX      r3",
      "CLZ      r1,r2",
      "QADD     r1,r3,r2",
      "QDSUB    r1,r3,r2",
      "MSR      CPSR_cf,r1",
      "MSR      SPSR_f,#0xff",
      "MRS      r1,CPSR",
      "MRS      r1,SPSR",
  });
}

// The notes after ";" count pc as the instruction's address plus 8: 0x8000 + 8 + 0x10 is 0x8018,
// and 0x8000 + 8 - 4 is 0x8004. "NOP" keeps its trailing blanks.
TEST(AssemblerRoundTrip, QorDataProcessing) {
  check_qor({
      "NOP      ",
      "MOV      r1,r0",
      "ADD      r0,r1,r2",
      "SUBNES   r0,r1,r2",
      "CMPP     r1,r2",
      "CMP      r1,r2",
      "MVN      r1,r2",
      "ANDS     pc,r0,r0",
      "MOV      r1,r2,LSL #2",
      "MOV      r1,r2,LSR #32",
      "MOV      r1,r2,ASR #32",
      "MOV      r1,r2,RRX",
      "MOV      r1,r2,ROR #4",
      "ADD      r0,r1,r2,LSL r3",
      "MOV      r1,#0x10",
      "MOV      r1,#0xff000000",
      "MOV      r1,#0, 4",
      "ADD      r0,pc,#0x10 ; #0x8018",
      "SUB      r0,pc,#4 ; #0x8004",
  });
}

// The pc-relative transfers show the address, 0x8008 + 8 = 0x8010, instead of a base and offset.
// Stack letters need r13 with write-back, so "STMDB    r13,{r0}" keeps the plain ones. In a list
// r0 to r3 becomes a range, but the pair r0,r1 is written out.
TEST(AssemblerRoundTrip, QorTransfers) {
  check_qor({
      "LDRH     r1,[r2,#4]",        "STRH     r1,[r2],-r3",   "LDRSB    r1,[r2,#4]!", "LDREQSH  r1,[r2,#-4]",
      "LDRD     r0,[r2,#0]",        "STRD     r0,[r2,#8]",    "LDRH     r1,[r2,r3]",  "LDR      r0,[r1,#4]",
      "LDR      r0,[r1,#-4]!",      "LDRB     r0,[r1],#1",    "LDRT     r0,[r1],#4",  "LDREQBT  r0,[r1],#4",
      "LDR      r0,[r1,r2,LSL #2]", "LDR      r0,[r1,-r2]",   "STR      r0,[r1],r2",  "LDR      r0,0x8010",
      "STR      r0,0x8010",         "PLD      [r1,#4]",       "PLD      [r1,r2]",     "LDMFD    r13!,{r0-r3,pc}",
      "STMFD    r13!,{r0,r1,r14}",  "LDMIA    r1,{r0-r3,r5}", "LDMEQIA  r1,{r2,r3}^", "STMDB    r13,{r0}",
      "STMIB    r1,{r1,r2}",        "LDMDA    r1,{r0}",       "LDMEA    r13!,{r0}",
  });
}

// The targets lie on both sides of pc, 0x8008: the first is at distance 0 and 0x7ff8 is 16 bytes
// back. 0x800a is not a multiple of 4, so it covers a BLX target at a halfword.
TEST(AssemblerRoundTrip, QorBranchesAndInterrupts) {
  check_qor({
      "B        0x8008",
      "BL       0x8000",
      "BEQ      0x7ff8",
      "BLX      0x800a",
      "SWI      0x123456",
      "SWIEQ    0x10",
  });
}

// "SMUAD" and "SMLAD" are the two names of one kMediaMultiplies row, without and with the fourth
// register. Saturation and shift amounts stay decimal, as in "#16", where put_number would write
// 0x10. A shift here has a blank after its comma, unlike "r2,LSL #2" in the data-processing lines.
TEST(AssemblerRoundTrip, QorMedia) {
  check_qor({
      "SMLAD    r1,r2,r3,r4",
      "SMUAD    r1,r2,r3",
      "SMUSDX   r1,r2,r3",
      "SMLALD   r4,r1,r2,r3",
      "SMMUL    r1,r2,r3",
      "SMMLS    r1,r2,r3,r4",
      "SADD16   r1,r2,r3",
      "UQSUB8EQ r1,r2,r3",
      "SADD8TO16 r1,r2,r3, ROR #8",
      "SUNPK16TO32 r1,r3",
      "PKHBT    r1,r2,r3, LSL #2",
      "PKHTB    r1,r2,r3, ASR #32",
      "SSAT     r1,#16,r2",
      "USAT     r1,#7,r2, LSL #4",
      "SSAT16   r1,#16,r2",
      "SEL      r1,r2,r3",
      "USAD8    r1,r2,r3",
      "USADA8   r1,r2,r3,r4",
      "REV      r1,r2",
      "REV16    r1,r2",
      "REVSH    r1,r2",
  });
}

// The mode number is decimal too: "#19", not "#0x13".
TEST(AssemblerRoundTrip, QorUnconditional) {
  check_qor({
      "SRSFD    #19!",
      "SRSDB    #19",
      "RFEIA    r1!",
      "SETEND   BE",
      "CPSID    i",
      "CPSIE    aif,#19",
      "CPS      #19",
  });
}

// The first operation number carries the prefix even below 10, as "0x2", while the last one is a
// plain digit.
TEST(AssemblerRoundTrip, CoprocessorForms) {
  check_qor({
      "CDP      p5,0x2,c1,c2,c3,4",
      "CDP2     p5,0x2,c1,c2,c3,4",
      "MCR      p5,0x2,r1,c2,c3,0",
      "MRC      p5,0x2,r1,c2,c3,3",
      "MCRR     p5,3,r1,r2,c3",
      "MRRC     p5,3,r1,r2,c3",
      "LDC      p5,c1,[r2,#0x10]",
      "STCL     p5,c1,[r2,#0x10]!",
      "STC      p5,c1,[r2],{4}",
      "LDC      p5,c1,[r2],#-0x10",
      "LDC      p5,c1,0x8010",
      "LDC2     p5,c1,[r2,#0x10]",
  });
}

// Suffixes stack in a fixed order: "MUFDZ" is "MUF", the precision "D" and then the rounding "Z".
TEST(AssemblerRoundTrip, AccumulatorAndOstraForms) {
  check_qor({
      "MAR      acc0,r1,r2",
      "MRA      r1,r2,acc0",
      "MIA      acc0,r3,r1",
      "MIATTEQ  acc0,r3,r1",
      "ADFS     f0,f1,f2",
      "MUFDZ    f3,f4,#0.5",
      "MVFE     f1,#10",
      "CMF      f1,f2",
      "CNFE     f1,f2",
      "FLTSP    f1,r2",
      "FIXZ     r3,f4",
      "WFS      r0",
      "LDFS     f1,[r2,#8]",
      "LFM      f0,4,[r13,#0xc]",
      "SFM      f0,1,[r13,#0xc]",
  });
}

// A pair of registers is already a range here, "{d4-d5}", unlike in the core lists. "FSTMDBD"
// keeps "DB" although its base is r13 with write-back.
TEST(AssemblerRoundTrip, KynForms) {
  check_qor({
      "FADDS    s0,s1,s2",    "FMULD    d1,d2,d3",
      "FNMACSEQ s4,s5,s6",    "FABSD    d0,d1",
      "FCMPZS   s1",          "FCVTDS   d2,s3",
      "FCVTSD   s1,d2",       "FSITOD   d0,s3",
      "FTOSIZS  s0,s1",       "FMSR     s1,r2",
      "FMRS     r2,s1",       "FMDLR    d1,r2",
      "FMRDH    r3,d1",       "FMSRR    {s2,s3},r4,r5",
      "FMRRD    r4,r5,d2",    "FMXR     FPSCR,r3",
      "FMRX     r3,FPEXC",    "FMSTAT",
      "FLDS     s1,[r2,#8]",  "FSTD     d1,[r3,#-0x10]",
      "FLDMIAS  r1!,{s0-s3}", "FSTMDBD  r13!,{d4-d5}",
      "FLDMIAX  r2!,{d0-d1}",
  });
}

// "CPY" and "MOV" with the same registers must both come back unchanged, so the two need different
// encodings. A run of three registers becomes a range, "{r0-r2,r4}", while "{r1,r2}" stays a list.
TEST(AssemblerRoundTrip, Lisk) {
  check_lisk({
      "LSL      r0,r1,#2",
      "LSR      r0,r1,#32",
      "ADD      r0,r1,r2",
      "SUB      r0,r1,#1",
      "MOV      r0,r1",
      "MOV      r1,#0x20",
      "CMP      r2,#5",
      "AND      r0,r1",
      "NEG      r0,r1",
      "MUL      r0,r1",
      "ADD      r8,r1",
      "CMP      r8,r1",
      "CPY      r0,r1",
      "MOV      r0,pc",
      "NOP      ",
      "BX       r14",
      "BLX      r3",
      "LDR      r0,0x800c",
      "STR      r0,[r1,r2]",
      "LDRSH    r0,[r1,r2]",
      "STR      r0,[r1,#4]",
      "LDRB     r2,[r3,#0x1f]",
      "LDRH     r0,[r1,#2]",
      "STR      r1,[r13,#8]",
      "ADR      r0,0x8008",
      "ADD      r0,r13,#4",
      "SUB      r13,#8",
      "SEXT8    r0,r1",
      "REV      r0,r1",
      "PUSH     {r0,r1,r14}",
      "POP      {r4,pc}",
      "BKPT     5",
      "SETEND   BE",
      "CPSID    i",
      "STMIA    r0!,{r1,r2}",
      "LDMIA    r7!,{r0-r2,r4}",
      "BEQ      0x8000",
      "SWI      0x10",
      "B        0x8000",
      "BL       0x8008",
      "BLX      0x8004",
  });
}

}  // namespace
