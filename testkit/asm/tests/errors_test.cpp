// Bad input gives an error with its line number and a clear message, never a crash.
#include "asm_test_support.h"

namespace {

using testkit::asm_::assemble;
using testkit::asm_::Result;

struct ErrorCase {
  const char *source;
  int line;
  const char *message;  // a part of the expected message
};

// Sources go straight to assemble, without the section header that assemble_at puts in front. Line
// numbers therefore count from the source itself, and code without a .section starts at address 0.
TEST(Errors, BadInputIsReportedWithItsLine) {
  // Some numbers in the messages are derived. BEQ 0x1000 sits at 0 in Lisk mode, where the pc
  // reads as 4, so its offset is 0x1000 - 4 = 4092. Section a holds two words from 0x100 and ends
  // at 0x108, so b at 0x104 overlaps it, and the error belongs to the line that opens b. 0x101 has
  // set bits nine places apart, too wide for a rotated 8-bit immediate. MOVAL is unknown because
  // the always condition is written as no letters at all.
  const ErrorCase cases[] = {
      {"FOO r0", 1, "unknown instruction 'FOO'"},
      {"MOV r0,#0x101", 1, "cannot be encoded"},
      {"B nowhere", 1, "undefined symbol 'nowhere'"},
      {"a: NOP\na: NOP", 2, "label 'a' is already defined on line 1"},
      {"LDR r0,[r1,#4096]", 1, "offset size 4096 is out of range 0 to 4095"},
      {".lisk\nADD r8,#1", 2, "the operands fit no Lisk form of 'ADD'"},
      {".lisk\nLDR r0,[r1,#3]", 2, "offset 3 is not a multiple of 4"},
      {".word", 1, "expected an expression but found end of line"},
      {".section foo", 1, "a new section needs an address"},
      {".align 3", 1, "alignment 3 is not a power of two"},
      {".bogus", 1, "unknown directive '.bogus'"},
      {".global nowhere", 1, "symbol 'nowhere' is declared but never defined"},
      {".section a, 0x100\n.word 1,2\n.section b, 0x104\n.word 3", 3, "sections 'a' and 'b' overlap"},
      {"MOV r0,r1,LSR #0", 1, "LSR amount 0 is out of range 1 to 32"},
      {"LDRD r1,[r0]", 1, "needs an even first register below r14"},
      {".lisk\nBEQ 0x1000", 2, "branch offset 4092 is out of range -256 to 254"},
      {"$x: NOP", 1, "'$x' cannot be a label"},
      {"r1: NOP", 1, "'r1' cannot be a label: it is a register or shift name"},
      {".byte 256", 1, "byte value 256 is out of range -128 to 255"},
      {"MOV r0,r1 garbage", 1, "expected ',' but found 'garbage'"},
      {".ascii \"abc", 1, "string has no closing '\"'"},
      {"BLXEQ 0x8000", 1, "BLX to a target address takes no condition"},
      {".byte 1\nNOP", 2, "a Qor instruction must be at a word-aligned address"},
      {".lisk\n.byte 1\nNOP", 3, "a Lisk instruction must be at a halfword-aligned address"},
      {"LDR r0,[r1]!", 1, "write-back needs an offset"},
      {"LDR r0,[r1],#4!", 1, "a post-indexed address always writes back"},
      {"MSR CPSR,r0", 1, "expected CPSR_ or SPSR_ with field letters"},
      {"STMIA r0,{}", 1, "the register list is empty"},
      {"B 2", 1, "branch target is not word aligned"},
      {"ADD r0,r1", 1, "missing operand 3"},
      {"MOV r0,r1,r2", 1, "operand 3: expected a shift"},
      {".lisk\nSTMIA r0,{r1}", 2, "Lisk block transfers always write back"},
      {"CDP p1,16,c0,c0,c0", 1, "opcode 1 16 is out of range 0 to 15"},
      {"FADDS d0,s1,s2", 1, "operand 1: expected a single-precision register"},
      {".lisk\nBLX 0x1002", 2, "BLX target is not word aligned"},
      {"LDRH r0,[r1,r2,LSL #1]", 1, "take no shifted offset"},
      {"LDC p1,c0,[r0,#6]", 1, "offset 6 is not a multiple of 4"},
      {".space later\nlater:", 1, "undefined symbol 'later'"},
      {"SWI 0x1000000", 1, "SWI number 16777216 is out of range 0 to 16777215"},
      {"FLDMIAS r0,{s0}", 1, "FLDMIAS needs '!' after the base register"},
      {"MOV r0,#1.5", 1, "a fraction such as '1.5' is not allowed here"},
      {".section s, 0x100, q", 1, "unknown section flag 'q'"},
      {"MOVAL r0,r1", 1, "unknown instruction 'MOVAL'"},
      {"MUL r0,r1,#2", 1, "operand 3: expected a core register"},
      {"LDR r0,[r1,r2,LSL r3]", 1, "a shift by a register is not allowed here"},
      {"SSAT r0,#33,r1", 1, "saturation bit position 33 is out of range 1 to 32"},
      {"PKHTB r0,r1,r2", 1, "missing operand 4"},
      {"MAR acc1,r0,r1", 1, "only acc0 exists"},
      {".lisk\nPUSH {r8}", 2, "the register list may hold r0-r7 and r14"},
      {".type x, thing\nx:", 1, "unknown symbol type 'thing'"},
      {"MOV r0,#0x100, 3", 1, "rotation 3 is not even"},
      {"MOV r0 @", 1, "unexpected character '@'"},
  };
  for (const ErrorCase &c : cases) {
    // All cases share the checks below, so the trace is what tells which source failed.
    SCOPED_TRACE(c.source);
    Result r = assemble(c.source);
    // ASSERT rather than EXPECT: a source that assembles without error ends the whole test here,
    // before front() is called on its error list. The cases after it are then not run.
    ASSERT_FALSE(r.ok());
    // Only the first error is compared, so a case still passes if its source leads to further
    // errors. A change in the order of reporting can break a case even when the expected message
    // is still produced.
    EXPECT_EQ(r.errors.front().line, c.line);
    // A substring search, so text around the expected part may change without touching the table.
    EXPECT_NE(r.errors.front().message.find(c.message), std::string::npos)
        << "message: " << r.errors.front().message;
  }
}

}  // namespace
