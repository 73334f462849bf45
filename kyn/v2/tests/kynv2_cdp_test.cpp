// Data processing of the Kynv2 model: results from the software library,
// the screening that bounces, the flags, short vectors, and the timing.
#include <gtest/gtest.h>

#include "kynv2_model.h"

namespace kynv2_test {
namespace cdp_test {

using kyn_model_test::cdp_double;
using kyn_model_test::cdp_single;
using kyn_model_test::extension_double;
using kyn_model_test::extension_single;
using kyn_model_test::fmsr;

// Runs data-processing instructions on a model and checks registers, FPSCR, FPEXC and the time
// scoreboard afterwards. The tests set up state through debug writes, issue the instruction with
// call(), and read the outcome back by debug reads or straight from the state. The two rule tables
// give each case a new model, so no case sees the registers or flags of another. A bounce still
// answers Done, so it is recognised by EX in FPEXC and by the destination keeping its old value.
// The timing tests set the bus time by hand and compare it with the scoreboard's absolute times.
const uint32_t kEnabled = 0x40000000u;
// FPEXC after an element that completed as the last (or only) one: EN and
// the iteration field 7.
const uint32_t kDone = 0x40000700u;
// Set by a bounce. While it is set, further data processing is refused.
const uint32_t kEx = 0x80000000u;
// DN and FZ choose modes; the others enable traps. A trap enable sits eight bits above its
// cumulative flag: IOE 0x100 over IOC 0x1, DZE 0x200 over DZC 0x2, OFE 0x400 over OFC 0x4, IXE
// 0x1000 over IXC 0x10.
const uint32_t DN = 1u << 25, FZ = 1u << 24, IXE = 1u << 12, OFE = 1u << 10, DZE = 1u << 9, IOE = 1u << 8;

// Single-precision constants.
const uint32_t kOne = 0x3F800000u, kTwo = 0x40000000u, kThree = 0x40400000u;

// A scalar single-precision instruction on S1 (n) and S2 (m) into S0 (d);
// S0 also holds the accumulator or the first compare operand.
struct SingleCase {
  const char *name;
  uint32_t instruction;
  // Written before the instruction. Flag bits set here show whether a compare replaces them: FCMPS
  // 3 with 2 starts from 0xF0000000 and ends with 0x20000000.
  uint32_t fpscr;
  uint32_t s0, s1, s2;
  uint32_t fpexc;  // after the instruction
  // Compared as a whole word, so an unexpected cumulative flag fails the case as well as a missing
  // one.
  uint32_t fpscr_after;
  uint32_t result;  // S0 after the instruction
};

// Starting S0 at 5 makes an unwritten destination visible: a bounce has to leave 5 there, while a
// completed instruction replaces it.
TEST(Kynv2Cdp, SingleRules) {
  // A bounce expects kEx | kDone plus a cause: 0x80 input, 0x8 underflow, 0x4 overflow, 0x1
  // invalid. The IDE and DZE bounces have no cause bit but still set their cumulative flag in
  // FPSCR. Screening goes by the operands and can bounce an exact result, as the difference of two
  // equal 0x00800000 shows. In the underflow cases the operands are 2^-65 and 2^-63, so the
  // product 2^-128 lies below the smallest normal, 2^-126. With IXE set, the iteration field stays
  // 0 as well.
  const SingleCase cases[] = {
      {"FADDS 1 + 2", cdp_single(6, 0, 1, 2), 0, 0, kOne, kTwo, kDone, 0, kThree},
      {"FSUBS of equal tiny normals bounces", cdp_single(7, 0, 1, 2), 0, 0, 0x00800000u, 0x00800000u,
       kEx | kDone | 0x8, 0, 0},
      {"FSUBS of equal larger normals gives +0", cdp_single(7, 0, 1, 2), 0, 5, kOne, kOne, kDone, 0, 0},
      {"FADDS signalling NaN, DN clear: input bounce", cdp_single(6, 0, 1, 2), 0, 5, 0x7F800001u, kOne,
       kEx | kDone | 0x80, 0, 5},
      {"FADDS signalling NaN, DN set: IOC and the default NaN", cdp_single(6, 0, 1, 2), DN, 5, 0x7F800001u, kOne,
       kDone, DN | 0x1, 0x7FC00000u},
      {"FADDS quiet NaN, DN set: the default NaN", cdp_single(6, 0, 1, 2), DN, 5, 0xFFC00123u, kOne, kDone, DN,
       0x7FC00000u},
      {"FADDS signalling NaN with IOE: invalid bounce", cdp_single(6, 0, 1, 2), DN | IOE, 5, 0x7F800001u, kOne,
       kEx | kDone | 0x1, DN | IOE | 0x1, 5},
      {"FADDS -denormal + -0 under FZ: +0 and IDC", cdp_single(6, 0, 1, 2), FZ, 5, 0x80000001u, 0x80000000u, kDone,
       FZ | 0x80, 0},
      {"FADDS denormal without FZ: input bounce", cdp_single(6, 0, 1, 2), 0, 5, 0x00000001u, kOne,
       kEx | kDone | 0x80, 0, 5},
      {"FADDS denormal under FZ with IDE: bounce without cause", cdp_single(6, 0, 1, 2), FZ | (1u << 15), 5,
       0x00000001u, kOne, kEx | kDone, FZ | (1u << 15) | 0x80, 5},
      {"FADDS +inf + -inf: IOC and the default NaN", cdp_single(6, 0, 1, 2), 0, 5, 0x7F800000u, 0xFF800000u, kDone,
       0x1, 0x7FC00000u},
      {"FMULS 2 x 3", cdp_single(4, 0, 1, 2), 0, 5, kTwo, kThree, kDone, 0, 0x40C00000u},
      {"FNMULS 2 x 3", cdp_single(5, 0, 1, 2), 0, 5, kTwo, kThree, kDone, 0, 0xC0C00000u},
      {"FMACS 1 + 2 x 3", cdp_single(0, 0, 1, 2), 0, kOne, kTwo, kThree, kDone, 0, 0x40E00000u},
      {"FNMACS 1 - 2 x 3", cdp_single(1, 0, 1, 2), 0, kOne, kTwo, kThree, kDone, 0, 0xC0A00000u},
      {"FMSCS -1 + 2 x 3", cdp_single(2, 0, 1, 2), 0, kOne, kTwo, kThree, kDone, 0, 0x40A00000u},
      {"FNMSCS -1 - 2 x 3", cdp_single(3, 0, 1, 2), 0, kOne, kTwo, kThree, kDone, 0, 0xC0E00000u},
      {"FMACS product below the normals, FZ clear: underflow bounce", cdp_single(0, 0, 1, 2), 0, kOne, 0x1F000000u,
       0x20000000u, kEx | kDone | 0x8, 0, kOne},
      {"FMACS product below the normals, FZ set: flushed, UFC", cdp_single(0, 0, 1, 2), FZ, kOne, 0x1F000000u,
       0x20000000u, kDone, FZ | 0x8, kOne},
      {"FMULS overflowing, OFE clear: OFC, IXC, infinity", cdp_single(4, 0, 1, 2), 0, 5, 0x7F000000u, 0x7F000000u,
       kDone, 0x14, 0x7F800000u},
      {"FMULS overflowing, OFE set: overflow bounce", cdp_single(4, 0, 1, 2), OFE, 5, 0x7F000000u, 0x7F000000u,
       kEx | kDone | 0x4, OFE | 0x4, 5},
      {"FMULS product below the normals, FZ clear: underflow bounce", cdp_single(4, 0, 1, 2), 0, 5, 0x20000000u,
       0x1F000000u, kEx | kDone | 0x8, 0, 5},
      {"FDIVS 1 / +0: DZC and infinity", cdp_single(8, 0, 1, 2), 0, 5, kOne, 0, kDone, 0x2, 0x7F800000u},
      {"FDIVS 1 / +0 with DZE: bounce without cause", cdp_single(8, 0, 1, 2), DZE, 5, kOne, 0, kEx | kDone,
       DZE | 0x2, 5},
      {"FDIVS 1 / 3: inexact", cdp_single(8, 0, 1, 2), 0, 5, kOne, kThree, kDone, 0x10, 0x3EAAAAABu},
      {"FDIVS 0 / 0: IOC and the default NaN", cdp_single(8, 0, 1, 2), 0, 5, 0, 0, kDone, 0x1, 0x7FC00000u},
      {"FSQRTS 4", extension_single(3, 0, 2), 0, 5, 0, 0x40800000u, kDone, 0, kTwo},
      {"FSQRTS -1: IOC and the default NaN", extension_single(3, 0, 2), 0, 5, 0, 0xBF800000u, kDone, 0x1,
       0x7FC00000u},
      {"FSQRTS -0 is no error", extension_single(3, 0, 2), 0, 5, 0, 0x80000000u, kDone, 0, 0x80000000u},
      {"FCPYS keeps a denormal", extension_single(0, 0, 2), 0, 5, 0, 0x00000001u, kDone, 0, 0x00000001u},
      {"FABSS -2", extension_single(1, 0, 2), 0, 5, 0, 0xC0000000u, kDone, 0, kTwo},
      {"FNEGS keeps a NaN's payload", extension_single(2, 0, 2), 0, 5, 0, 0x7F800001u, kDone, 0, 0xFF800001u},
      {"FCMPS 1 with 2: N", extension_single(8, 0, 2), 0, kOne, 0, kTwo, kDone, 0x80000000u, kOne},
      {"FCMPS 2 with 2: Z C", extension_single(8, 0, 2), 0, kTwo, 0, kTwo, kDone, 0x60000000u, kTwo},
      {"FCMPS 3 with 2: C", extension_single(8, 0, 2), 0xF0000000u, kThree, 0, kTwo, kDone, 0x20000000u, kThree},
      {"FCMPZS -1: N", extension_single(10, 0, 2), 0, 0xBF800000u, 0, 7, kDone, 0x80000000u, 0xBF800000u},
      {"FCMPS quiet NaN, DN set: C V", extension_single(8, 0, 2), DN, 0x7FC00000u, 0, kOne, kDone, DN | 0x30000000u,
       0x7FC00000u},
      {"FCMPES quiet NaN, DN set: C V and IOC", extension_single(9, 0, 2), DN, 0x7FC00000u, 0, kOne, kDone,
       DN | 0x30000001u, 0x7FC00000u},
      {"FUITOS 5", extension_single(16, 0, 2), 0, 5, 0, 5, kDone, 0, 0x40A00000u},
      {"FSITOS -1", extension_single(17, 0, 2), 0, 5, 0, 0xFFFFFFFFu, kDone, 0, 0xBF800000u},
      {"FTOSIS 3.0e9: out of range", extension_single(26, 0, 2), 0, 5, 0, 0x4F32D05Eu, kDone, 0x1, 0x7FFFFFFFu},
      {"FTOSIS -3.0e9: out of range", extension_single(26, 0, 2), 0, 5, 0, 0xCF32D05Eu, kDone, 0x1, 0x80000000u},
      {"FTOSIS 3.0e9 with IOE: bounce", extension_single(26, 0, 2), IOE, 5, 0, 0x4F32D05Eu, kEx | kDone, IOE | 0x1,
       5},
      {"FTOSIS 2.5 to nearest even", extension_single(26, 0, 2), 0, 5, 0, 0x40200000u, kDone, 0x10, 2},
      {"FTOSIZS -2.5 towards zero", extension_single(27, 0, 2), 0, 5, 0, 0xC0200000u, kDone, 0x10, 0xFFFFFFFEu},
      {"FTOUIS -0.5: IOC and 0", extension_single(24, 0, 2), 0, 5, 0, 0xBF000000u, kDone, 0x1, 0},
      {"FTOUIS 2^32: out of range", extension_single(24, 0, 2), 0, 5, 0, 0x4F800000u, kDone, 0x1, 0xFFFFFFFFu},
      {"FTOUIS 7", extension_single(24, 0, 2), 0, 5, 0, 0x40E00000u, kDone, 0, 7},
      {"IXE set: EX and nothing else", cdp_single(6, 0, 1, 2), IXE, 5, kOne, kTwo, kEnabled | kEx, IXE, 5},
  };
  for (const SingleCase &c : cases) {
    SCOPED_TRACE(c.name);
    Kynv2Model model;
    // On coprocessor 11 the debug numbers 17, 18 and 19 stand for FPSCR, FPEXC and FPINST; on
    // coprocessor 10 the number is that of the single register. EN has to be set before the call,
    // or the instruction is refused.
    model.debug_write(11, 18, kEnabled);
    model.debug_write(11, 17, c.fpscr);
    model.debug_write(10, 0, c.s0);
    model.debug_write(10, 1, c.s1);
    model.debug_write(10, 2, c.s2);
    // Done is expected for bounces too, so only the three checks after it tell a bounce from a
    // completed instruction.
    EXPECT_EQ(model.call(CoprocessorKind_CDP, 0, c.instruction), CoprocessorResult_Done);
    EXPECT_EQ(model.debug_read(11, 18), c.fpexc);
    EXPECT_EQ(model.debug_read(11, 17), c.fpscr_after);
    EXPECT_EQ(model.debug_read(10, 0), c.result);
  }
}

// A scalar double-precision instruction on D1 (n) and D2 (m) into D0 (d).
TEST(Kynv2Cdp, DoubleRules) {
  // The operands are given by their high words alone, which is enough for powers of two, small
  // integers and NaNs.
  struct Case {
    const char *name;
    uint32_t instruction;
    uint32_t fpscr;
    uint32_t n_high, m_high;  // low words 0
    uint32_t fpexc;
    uint32_t fpscr_after;
    // For conversions to a single or an integer only the low half is a result; the high half has
    // to keep its fill value.
    uint32_t high, low;  // D0 after
  };
  // The bouncing FCVTSD takes 2^-143 (exponent field 0x370, and 880 - 1023 = -143), which is below
  // the normal singles. FMULD overflows because 0x7FE00000 is 2^1023 and its square is 2^2046.
  const Case cases[] = {
      {"FADDD 1 + 2", cdp_double(6, 0, 1, 2), 0, 0x3FF00000u, 0x40000000u, kDone, 0, 0x40080000u, 0},
      {"FMULD 2 x 3", cdp_double(4, 0, 1, 2), 0, 0x40000000u, 0x40080000u, kDone, 0, 0x40180000u, 0},
      {"FDIVD 1 / 2", cdp_double(8, 0, 1, 2), 0, 0x3FF00000u, 0x40000000u, kDone, 0, 0x3FE00000u, 0},
      {"FMULD overflowing, OFE set: bounce", cdp_double(4, 0, 1, 2), OFE, 0x7FE00000u, 0x7FE00000u,
       kEx | kDone | 0x4, OFE | 0x4, 0x11111111u, 0x22222222u},
      {"FADDD signalling NaN, DN set: the default NaN", cdp_double(6, 0, 1, 2), DN, 0x7FF00001u, 0x3FF00000u, kDone,
       DN | 0x1, 0x7FF80000u, 0},
      {"FCVTSD 1.0", extension_double(15, 0, 2), 0, 0, 0x3FF00000u, kDone, 0, 0x11111111u, 0x3F800000u},
      {"FCVTSD of a double below the singles, FZ clear: bounce", extension_double(15, 0, 2), 0, 0, 0x37000000u,
       kEx | kDone | 0x8, 0, 0x11111111u, 0x22222222u},
      {"FTOSID -2^31", extension_double(26, 0, 2), 0, 0, 0xC1E00000u, kDone, 0, 0x11111111u, 0x80000000u},
      {"FTOUID 2^31 + 1 fits", extension_double(24, 0, 2), 0, 0, 0x41E00000u, kDone, 0, 0x11111111u, 0x80000000u},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Kynv2Model model;
    model.debug_write(11, 18, kEnabled);
    model.debug_write(11, 17, c.fpscr);
    // The low word comes first in each pair. D0 gets a different pattern in each half, so the
    // checks can tell an untouched half from a written or swapped one.
    uint32_t d0[2] = {0x22222222u, 0x11111111u}, d1[2] = {0, c.n_high}, d2[2] = {0, c.m_high};
    model.debug(11, CoprocessorKind_DebugWrite, 0, d0);
    model.debug(11, CoprocessorKind_DebugWrite, 1, d1);
    model.debug(11, CoprocessorKind_DebugWrite, 2, d2);
    EXPECT_EQ(model.call(CoprocessorKind_CDP, 0, c.instruction), CoprocessorResult_Done);
    EXPECT_EQ(model.debug_read(11, 18), c.fpexc);
    EXPECT_EQ(model.debug_read(11, 17), c.fpscr_after);
    // D0 is S1 (high) and S0 (low) in the working bank.
    EXPECT_EQ(model.state->regs[1], c.high);
    EXPECT_EQ(model.state->regs[0], c.low);
  }
}

// Integer to double: exact, low word first.
TEST(Kynv2Cdp, IntegerToDouble) {
  KynFPContext context = {};
  context.support_code = 1;
  uint32_t words[2] = {};
  Kynv2FP_FSITOD(words, int32_t(0x80000000u), &context);
  EXPECT_EQ(words[0], 0u);
  // Sign 1 and exponent field 31 + 1023 = 0x41E make 0xC1E; the fraction is 0.
  EXPECT_EQ(words[1], 0xC1E00000u);  // -2^31
  Kynv2FP_FUITOD(words, 0xFFFFFFFFu, &context);
  // 2^32 - 1 has 31 one bits after its leading one: 20 fill the high word's fraction and the other
  // 11 are the top bits of the low word, 0xFFE00000.
  EXPECT_EQ(words[0], 0xFFE00000u);  // 2^32 - 1
  EXPECT_EQ(words[1], 0x41EFFFFFu);
  Kynv2Model model;
  model.debug_write(11, 18, kEnabled);
  // S4 holds a plain integer here, not a floating-point number.
  model.debug_write(10, 4, 0x80000000u);
  // The same conversion through the instruction: the source is S4 and the destination D3, which is
  // S6 and S7.
  EXPECT_EQ(model.call(CoprocessorKind_CDP, 0, extension_double(17, 3, 2)), CoprocessorResult_Done);  // S4
  EXPECT_EQ(model.state->regs[6], 0u);
  EXPECT_EQ(model.state->regs[7], 0xC1E00000u);
}

// Each refusal is isolated from the others: first EN is clear, then EX is set beside EN, and after
// that the unit is enabled, so that only the phase or the operation can be the reason.
TEST(Kynv2Cdp, RefusalsAndUndefinedOperations) {
  Kynv2Model model;
  EXPECT_EQ(model.call(CoprocessorKind_CDP, 0, cdp_single(6, 0, 1, 2)), CoprocessorResult_Cannot);  // disabled
  model.debug_write(11, 18, kEnabled | kEx);
  EXPECT_EQ(model.call(CoprocessorKind_CDP, 0, cdp_single(6, 0, 1, 2)), CoprocessorResult_Cannot);
  model.debug_write(11, 18, kEnabled);
  // The same instruction with only the phase changed: 2 is refused and 4 is carried out.
  EXPECT_EQ(model.call(CoprocessorKind_CDP, 2, cdp_single(6, 0, 1, 2)), CoprocessorResult_Cannot);
  EXPECT_EQ(model.call(CoprocessorKind_CDP, 4, cdp_single(6, 0, 1, 2)), CoprocessorResult_Done);
  // Opcode 9 and the extension numbers 5 and 30 have no operation, so they are refused although
  // the unit is enabled and the phase is the usual one.
  EXPECT_EQ(model.call(CoprocessorKind_CDP, 0, cdp_single(9, 0, 1, 2)), CoprocessorResult_Cannot);
  EXPECT_EQ(model.call(CoprocessorKind_CDP, 0, extension_single(5, 0, 2)), CoprocessorResult_Cannot);
  EXPECT_EQ(model.call(CoprocessorKind_CDP, 0, extension_single(30, 0, 2)), CoprocessorResult_Cannot);
}

// A vector of four whose second element bounces: the first is written, the
// iteration field reads 4 - 1 - 2 = 1, FPINST names the second element.
TEST(Kynv2Cdp, VectorStopsAtTheBouncingElement) {
  Kynv2Model model;
  model.debug_write(11, 18, kEnabled);
  // The length field starts at bit 16 and holds the length less one, so 3 means four elements.
  model.debug_write(11, 17, 3u << 16);  // length 4, stride 1
  for (uint32_t r = 0; r < 4; ++r) {
    model.debug_write(10, 16 + r, kOne);
    model.debug_write(10, 24 + r, kTwo);
  }
  // A signalling NaN with DN clear, which the single table shows as an input bounce.
  model.debug_write(10, 25, 0x7F800001u);  // the second element's m
  const uint32_t fadds = cdp_single(6, 8, 16, 24);
  EXPECT_EQ(model.call(CoprocessorKind_CDP, 0, fadds), CoprocessorResult_Done);
  EXPECT_EQ(model.debug_read(10, 8), kThree);
  // The bouncing element writes nothing, and the elements after it are not run.
  EXPECT_EQ(model.debug_read(10, 9), 0u);
  EXPECT_EQ(model.debug_read(10, 10), 0u);
  // EX and EN, plus 0x100 for iteration field 1 and 0x80 for the input cause.
  EXPECT_EQ(model.debug_read(11, 18), 0xC0000180u);
  // The stored instruction has its registers moved on by one element: Fd 4 with D is S9, Fn 8 with
  // N is S17, and Fm 12 with M is S25.
  EXPECT_EQ(model.debug_read(11, 19), 0xEE784AACu);
  // Refused until target software clears EX.
  EXPECT_EQ(model.call(CoprocessorKind_CDP, 0, fadds), CoprocessorResult_Cannot);
}

TEST(Kynv2Cdp, VectorRunsEveryElementAndWrapsInItsBank) {
  Kynv2Model model;
  model.debug_write(11, 18, kEnabled);
  model.debug_write(11, 17, 3u << 16);
  // Adding r to the exponent field gives S(8 + r) the value 2^(r + 1), so S14 holds 128 and S15
  // holds 256.
  for (uint32_t r = 0; r < 8; ++r) model.debug_write(10, 8 + r, r << 23 | 0x40000000u);  // 2, 4, 8 ...
  // d = S14, n = S14, m = S0 (scalar bank): S14 S15 S8 S9 each doubled.
  model.debug_write(10, 0, kTwo);
  // The destination and n start at S14 and wrap from S15 to S8 within their bank of eight. S0 is
  // in the scalar bank, so each element multiplies by the same 2.
  EXPECT_EQ(model.call(CoprocessorKind_CDP, 0, cdp_single(4, 14, 14, 0)), CoprocessorResult_Done);
  EXPECT_EQ(model.debug_read(10, 14), 0x43800000u);  // 128 x 2
  EXPECT_EQ(model.debug_read(10, 15), 0x44000000u);  // 256 x 2
  EXPECT_EQ(model.debug_read(10, 8), 0x40800000u);   // 2 x 2
  EXPECT_EQ(model.debug_read(10, 9), 0x41000000u);   // 4 x 2
  // The fifth register in the wrapped order, which shows that the run stopped after four elements.
  EXPECT_EQ(model.debug_read(10, 10), 0x41000000u);  // untouched 8
  // By the formula of the previous test the fourth element gives 4 - 1 - 4 = -1, which reads as 7
  // in three bits.
  EXPECT_EQ(model.debug_read(11, 18), kDone);
}

// The length field says four, yet a conversion between precisions handles a single element.
TEST(Kynv2Cdp, VectorConversionRunsOnce) {
  Kynv2Model model;
  model.debug_write(11, 18, kEnabled);
  model.debug_write(11, 17, 3u << 16);
  model.debug_write(10, 16, kOne);
  // A second element would convert this 1.0 into D5 and leave a nonzero S11, which the last check
  // would catch.
  model.debug_write(10, 17, kOne);
  EXPECT_EQ(model.call(CoprocessorKind_CDP, 0, extension_single(15, 8, 16)), CoprocessorResult_Done);  // D4
  // D4 is S8 and S9, and 0x3FF00000 is the high word of 1.0.
  EXPECT_EQ(model.state->regs[9], 0x3FF00000u);
  EXPECT_EQ(model.state->regs[10], 0u);
  EXPECT_EQ(model.state->regs[11], 0u);
}

// FADDS writes its result readable at core time + 4 and keeps the unit busy
// to core time + 1; a transfer or an instruction reading it waits.
TEST(Kynv2Cdp, Timing) {
  Kynv2Model model;
  model.debug_write(11, 18, kEnabled);
  model.debug_write(10, 1, kOne);
  model.debug_write(10, 2, kTwo);
  model.set_bus(100);
  ASSERT_EQ(model.call(CoprocessorKind_CDP, 0, cdp_single(6, 0, 1, 2)), CoprocessorResult_Done);
  EXPECT_EQ(Kynv2_Scoreboard()->ready_times[0], 104u);
  EXPECT_EQ(Kynv2_Scoreboard()->result_pending_until, 101u);
  // Issuing the instruction stalls nothing; it only notes when the result and the unit will be
  // free.
  EXPECT_EQ(model.bus(), 100u);
  uint32_t word = 0;
  EXPECT_EQ(model.call(CoprocessorKind_MRC, 0, fmsr(0, 0), &word), CoprocessorResult_Done);
  EXPECT_EQ(word, kThree);
  // The read stalls the core from 100 to 104, the ready time of S0.
  EXPECT_EQ(model.bus(), 104u);
  // A following FADDS reading S0 (element 0) waits until its ready time.
  ASSERT_EQ(model.call(CoprocessorKind_CDP, 0, cdp_single(6, 3, 1, 2)), CoprocessorResult_Done);
  model.set_bus(200);
  ASSERT_EQ(model.call(CoprocessorKind_CDP, 0, cdp_single(6, 3, 1, 2)), CoprocessorResult_Done);  // S3 at 204
  // The unit is free again at 201, so any stall beyond that can only come from waiting for S3,
  // which is ready at 204.
  model.set_bus(201);
  ASSERT_EQ(model.call(CoprocessorKind_CDP, 0, cdp_single(6, 4, 3, 2)), CoprocessorResult_Done);
  EXPECT_EQ(model.bus(), 204u);
  // A data-processing instruction starts after the previous one.
  Kynv2_Scoreboard()->result_pending_until = 300;
  // The bus stands at 204, and the busy time set by hand raises it to 300. The FADDS then holds
  // the unit for one cycle, until 301.
  ASSERT_EQ(model.call(CoprocessorKind_CDP, 0, cdp_single(6, 5, 1, 2)), CoprocessorResult_Done);
  EXPECT_EQ(model.bus(), 300u);
  EXPECT_EQ(Kynv2_Scoreboard()->result_pending_until, 301u);
  // FDIVS keeps the unit busy 14 cycles; its result is ready at time - 1 for
  // the first element.
  ASSERT_EQ(model.call(CoprocessorKind_CDP, 0, cdp_single(8, 6, 1, 2)), CoprocessorResult_Done);
  EXPECT_EQ(Kynv2_Scoreboard()->result_pending_until, 315u);
  EXPECT_EQ(Kynv2_Scoreboard()->ready_times[6], 300u);
  // A compare's flags are readable 4 cycles on.
  model.set_bus(400);
  // With the unit free and the bus at 400 the compare has no unit to wait for, so its flags are
  // due at 400 + 4.
  Kynv2_Scoreboard()->result_pending_until = 0;
  ASSERT_EQ(model.call(CoprocessorKind_CDP, 0, extension_single(8, 1, 2)), CoprocessorResult_Done);
  EXPECT_EQ(Kynv2_Scoreboard()->flags_ready_at, 404u);
}

// At core time 0, FDIVS's ready time "core time + 14 k - 1" is held at 0.
TEST(Kynv2Cdp, ReadyTimeAtZeroDoesNotWrap) {
  Kynv2Model model;
  model.debug_write(11, 18, kEnabled);
  model.debug_write(10, 1, kOne);
  model.debug_write(10, 2, kTwo);
  // For the first element k is 0, so the sum is 0 + 0 - 1, which would wrap to the largest 64-bit
  // value in an unsigned time.
  model.set_bus(0);
  ASSERT_EQ(model.call(CoprocessorKind_CDP, 0, cdp_single(8, 0, 1, 2)), CoprocessorResult_Done);
  EXPECT_EQ(Kynv2_Scoreboard()->ready_times[0], 0u);
  uint32_t word = 0;
  EXPECT_EQ(model.call(CoprocessorKind_MRC, 0, fmsr(0, 0), &word), CoprocessorResult_Done);
  // A wrapped ready time would have made this read stall the core almost without end, so the
  // unchanged bus time shows the floor at 0 works for readers too.
  EXPECT_EQ(model.bus(), 0u);
  // 1 / 2 = 0.5.
  EXPECT_EQ(word, 0x3F000000u);
}

}  // namespace cdp_test
}  // namespace kynv2_test
