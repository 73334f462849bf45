// Single-precision operation routines against hand-worked results: rounding
// in each mode, overflow, tiny results, flush-to-zero, signed zeros, NaNs and
// infinities, compares and the square root.
#include "kynfp.h"
#include "kynfp_test_support.h"

#include <gtest/gtest.h>

namespace kynfp_single_test {

using kynfp_test::context_for;

// Drives the single-precision routines with raw bit patterns and compares the exact result word
// and flags. Arithmetic rows go through run, which picks the routine by Op and merges the flags it
// returns into the context, where the test then reads them. Separate tests cover the square root's
// two ways of reporting flags, the quiet and signalling compares, and negation. Contexts collect
// flags, so each arithmetic row gets a new one.
enum Op { Add, Sub, Mul, Div, Sqrt };

struct Case {
  const char *what;
  Op op;
  // Bit patterns, not numeric values. The square root takes one operand, so its rows leave b at 0.
  uint32_t a, b;
  // 0 is to nearest with ties to even, 1 towards plus, 2 towards minus, 3 towards zero. It also
  // settles the sign of an exact zero: x - x is -0 in mode 2 and +0 in the others.
  uint32_t mode;
  // When 1, denormal operands and tiny results become +0 whatever their sign, and the rows expect
  // no flags for it.
  uint32_t flush_to_zero;
  uint32_t expected;
  // A sum of bits: 1 invalid, 2 divide-by-zero, 4 overflow, 8 underflow, 16 inexact. So 20 is
  // overflow with inexact, and 24 is underflow with inexact.
  uint32_t expected_flags;  // returned and cumulative together
};

// Words used below: 1.0 = 0x3F800000, 2^-24 = 0x33800000, 3 x 2^-24 =
// 0x34400000, 2.0 = 0x40000000, largest = 0x7F7FFFFF, 1.5 = 0x3FC00000,
// 2^-149 = 0x00000001, -2^-140 = 0x80000200, 2^-100 = 0x0D800000, 2^-40 =
// 0x2B800000, 3.0 = 0x40400000.
const Case kCases[] = {
    {"1 + 2^-24 ties to even", Add, 0x3F800000, 0x33800000, 0, 0, 0x3F800000, 16},
    {"1 + 2^-24 towards plus", Add, 0x3F800000, 0x33800000, 1, 0, 0x3F800001, 16},
    {"1 + 2^-24 towards minus", Add, 0x3F800000, 0x33800000, 2, 0, 0x3F800000, 16},
    {"1 + 3 x 2^-24 ties up to even", Add, 0x3F800000, 0x34400000, 0, 0, 0x3F800002, 16},
    {"1 + 3 x 2^-24 towards zero", Add, 0x3F800000, 0x34400000, 3, 0, 0x3F800001, 16},
    {"-1 - 2^-24 towards minus", Sub, 0xBF800000, 0x33800000, 2, 0, 0xBF800001, 16},
    {"largest x 2 towards zero", Mul, 0x7F7FFFFF, 0x40000000, 3, 0, 0x7F7FFFFF, 20},
    {"largest x 2 to nearest", Mul, 0x7F7FFFFF, 0x40000000, 0, 0, 0x7F800000, 20},
    {"-largest x 2 towards plus", Mul, 0xFF7FFFFF, 0x40000000, 1, 0, 0xFF7FFFFF, 20},
    {"-largest x 2 towards minus", Mul, 0xFF7FFFFF, 0x40000000, 2, 0, 0xFF800000, 20},
    {"1.5 x 2^-149 to nearest", Mul, 0x00000001, 0x3FC00000, 0, 0, 0x00000002, 24},
    {"1.5 x 2^-149 towards zero", Mul, 0x00000001, 0x3FC00000, 3, 0, 0x00000001, 24},
    // (1 + 2^-23)^2 x 2^-127: rounded once to (1 + 2^-22) x 2^-127, which the
    // denormal holds exactly: inexact without underflow.
    {"tiny, exact after the first rounding", Mul, 0x20000001, 0x1F800001, 0, 0, 0x00400001, 16},
    {"denormal operand kept", Add, 0x80000200, 0x80000000, 0, 0, 0x80000200, 0},
    {"denormal operand flushed", Add, 0x80000200, 0x80000000, 0, 1, 0x00000000, 0},
    {"tiny product kept", Mul, 0x8D800000, 0x2B800000, 0, 0, 0x80000200, 0},
    {"tiny product flushed to +0", Mul, 0x8D800000, 0x2B800000, 0, 1, 0x00000000, 0},
    {"denormal sum of denormals", Add, 0x00000003, 0x00000005, 0, 0, 0x00000008, 0},
    {"denormals sum into the normal range", Add, 0x00400000, 0x00400000, 0, 0, 0x00800000, 0},
    {"x - x to nearest", Sub, 0x3FC00000, 0x3FC00000, 0, 0, 0x00000000, 0},
    {"x - x towards plus", Sub, 0x3FC00000, 0x3FC00000, 1, 0, 0x00000000, 0},
    {"x - x towards minus", Sub, 0x3FC00000, 0x3FC00000, 2, 0, 0x80000000, 0},
    {"x - x towards zero", Sub, 0x3FC00000, 0x3FC00000, 3, 0, 0x00000000, 0},
    {"+0 + -0 towards minus", Add, 0x00000000, 0x80000000, 2, 0, 0x80000000, 0},
    {"-0 - +0", Sub, 0x80000000, 0x00000000, 0, 0, 0x80000000, 0},
    // 1 - 2^-24 x (1 + 2^-23): the borrow out of the round word.
    {"cancellation borrows", Sub, 0x3F800000, 0x33800001, 0, 0, 0x3F7FFFFF, 16},
    {"2 - 2^-24 ties up to 2", Sub, 0x40000000, 0x33800000, 0, 0, 0x40000000, 16},
    {"2 - 2^-24 towards zero", Sub, 0x40000000, 0x33800000, 3, 0, 0x3FFFFFFF, 16},
    {"inf - inf", Sub, 0x7F800000, 0x7F800000, 0, 0, 0x7FC00001, 1},
    {"inf + -inf", Add, 0x7F800000, 0xFF800000, 0, 0, 0x7FC00001, 1},
    {"inf - 1", Sub, 0x7F800000, 0x3F800000, 0, 0, 0x7F800000, 0},
    {"0 x inf", Mul, 0x00000000, 0x7F800000, 0, 0, 0x7FC00001, 1},
    {"-inf x -2", Mul, 0xFF800000, 0xC0000000, 0, 0, 0x7F800000, 0},
    {"-0 x 3", Mul, 0x80000000, 0x40400000, 0, 0, 0x80000000, 0},
    {"quiet NaN first keeps its payload", Add, 0x7FC12345, 0x3F800000, 0, 0, 0x7FC12345, 0},
    {"quiet NaN second keeps its payload", Mul, 0x3F800000, 0xFFC00042, 0, 0, 0xFFC00042, 0},
    {"signalling NaN gives the default NaN", Add, 0x7FC12345, 0x7F800001, 0, 0, 0x7FC00001, 1},
    {"1 / 3 to nearest", Div, 0x3F800000, 0x40400000, 0, 0, 0x3EAAAAAB, 16},
    {"1 / 3 towards zero", Div, 0x3F800000, 0x40400000, 3, 0, 0x3EAAAAAA, 16},
    {"-1 / 3 towards minus", Div, 0xBF800000, 0x40400000, 2, 0, 0xBEAAAAAB, 16},
    {"3 / 2 exact", Div, 0x40400000, 0x40000000, 0, 0, 0x3FC00000, 0},
    {"1 / 0", Div, 0x3F800000, 0x00000000, 0, 0, 0x7F800000, 2},
    {"-1 / +0", Div, 0xBF800000, 0x00000000, 0, 0, 0xFF800000, 2},
    {"0 / 0", Div, 0x00000000, 0x80000000, 0, 0, 0x7FC00001, 1},
    {"inf / inf", Div, 0x7F800000, 0xFF800000, 0, 0, 0x7FC00001, 1},
    {"inf / -2", Div, 0x7F800000, 0xC0000000, 0, 0, 0xFF800000, 0},
    {"-inf / +0 raises no divide-by-zero", Div, 0xFF800000, 0x00000000, 0, 0, 0xFF800000, 0},
    {"1 / -inf", Div, 0x3F800000, 0xFF800000, 0, 0, 0x80000000, 0},
    {"largest / 2^-149 overflows", Div, 0x7F7FFFFF, 0x00000001, 0, 0, 0x7F800000, 20},
    {"2^-149 / 2 ties to zero", Div, 0x00000001, 0x40000000, 0, 0, 0x00000000, 24},
    {"3 x 2^-149 / 2 ties up to even", Div, 0x00000003, 0x40000000, 0, 0, 0x00000002, 24},
    {"sqrt 2 to nearest", Sqrt, 0x40000000, 0, 0, 0, 0x3FB504F3, 16},
    // Rounded once only: a second rounding of the rounded root would step on.
    {"sqrt 2 towards plus", Sqrt, 0x40000000, 0, 1, 0, 0x3FB504F4, 16},
    {"sqrt 2 towards zero", Sqrt, 0x40000000, 0, 3, 0, 0x3FB504F3, 16},
    {"sqrt 4", Sqrt, 0x40800000, 0, 1, 0, 0x40000000, 0},
    {"sqrt 0.25", Sqrt, 0x3E800000, 0, 0, 0, 0x3F000000, 0},
    {"sqrt 2^-148 (denormal)", Sqrt, 0x00000002, 0, 0, 0, 0x1A800000, 0},
    {"sqrt -0", Sqrt, 0x80000000, 0, 0, 0, 0x80000000, 0},
    {"sqrt +inf", Sqrt, 0x7F800000, 0, 0, 0, 0x7F800000, 0},
    {"sqrt -inf", Sqrt, 0xFF800000, 0, 0, 0, 0x7FC00001, 1},
    {"sqrt -1", Sqrt, 0xBF800000, 0, 0, 0, 0x7FC00001, 1},
    {"sqrt quiet NaN", Sqrt, 0xFFC00007, 0, 0, 0, 0xFFC00007, 0},
    {"sqrt signalling NaN", Sqrt, 0x7F800007, 0, 0, 0, 0x7FC00001, 1},
};

// Returns the result word and leaves the flags in the context, so the caller must make this call
// before it reads context.flags.
uint32_t run(const Case &c, KynFPContext *context) {
  // No row expects this word, so a routine that writes nothing is noticed.
  uint32_t result = 0xDEADBEEF;
  uint32_t flags = 0;
  switch (c.op) {
    case Add: flags = KynFP_FADDS(&result, c.a, c.b, context); break;
    case Sub: flags = KynFP_FSUBS(&result, c.a, c.b, context); break;
    case Mul: flags = KynFP_FMULS(&result, c.a, c.b, context); break;
    case Div: flags = KynFP_FDIVS(&result, c.a, c.b, context); break;
    case Sqrt: flags = KynFP_FSQRTS(&result, c.a, context); break;
  }
  // Or-ing counts a flag once even if it is reported both ways. The square root of 2 returns 16
  // and also sets 16 in the context; adding them would give 32.
  context->flags |= flags;
  return result;
}

// The tie rows show how the words are worked. Next to 1.0 the singles are 2^-23 apart, so 1 +
// 2^-24 lies midway between 0x3F800000 and 0x3F800001 and goes to the even word, the lower one. 1
// + 3 x 2^-24 lies midway between 0x3F800001 and 0x3F800002, and there the even word is the upper
// one.
TEST(KynFPSingleTest, RoutinesGiveTheHandWorkedWordsAndFlags) {
  for (const Case &c : kCases) {
    KynFPContext context = context_for(c.mode, c.flush_to_zero);
    uint32_t result = run(c, &context);
    // std::hex comes after the name and affects just the result printed behind it.
    EXPECT_EQ(c.expected, result) << c.what << std::hex << ": got 0x" << result;
    EXPECT_EQ(c.expected_flags, context.flags) << c.what;
  }
}

// Looks at the returned flags and the context's flags separately, which the table test cannot do
// because run merges them. An inexact root must show 16 in both places, an exact one 0 in both.
TEST(KynFPSingleTest, SquareRootReturnsTheFlagsOfItsSecondRounding) {
  KynFPContext context = context_for(0);
  uint32_t result;
  EXPECT_EQ(16u, KynFP_FSQRTS(&result, 0x40000000, &context));
  EXPECT_EQ(16u, context.flags);
  // Flags accumulate in the context, so the 16 from the square root of 2 has to be cleared before
  // the exact root can be shown to add nothing.
  context.flags = 0;
  EXPECT_EQ(0u, KynFP_FSQRTS(&result, 0x41100000, &context));  // sqrt 9 = 3
  EXPECT_EQ(0x40400000u, result);
  EXPECT_EQ(0u, context.flags);
}

struct CompareCase {
  const char *what;
  uint32_t a, b;
  // -1, 0 and 1 mean a is less than, equal to or greater than b; 128 means unordered, when either
  // is a NaN. Both compares expect the same answer in every row and differ in their flags alone.
  int32_t quiet, signalling;
  // A quiet NaN raises invalid (1) in the signalling compare but not in the quiet one; a
  // signalling NaN raises it in both.
  uint32_t quiet_flags, signalling_flags;
  uint32_t flush_to_zero;
};

// The order is by value, which differs from the order of the words. -1 (0xBF800000) is greater
// than -2 (0xC0000000) though its word is smaller, and the two zeros are equal though their words
// differ. 0x007FFFFF and 0x00800000 are neighbours on either side of the boundary between denormal
// and normal.
const CompareCase kCompares[] = {
    {"-0 with +0", 0x80000000, 0x00000000, 0, 0, 0, 0, 0},
    {"1 with 2", 0x3F800000, 0x40000000, -1, -1, 0, 0, 0},
    {"-1 with -2", 0xBF800000, 0xC0000000, 1, 1, 0, 0, 0},
    {"-1 with 1", 0xBF800000, 0x3F800000, -1, -1, 0, 0, 0},
    {"denormal with larger denormal", 0x00000003, 0x00000004, -1, -1, 0, 0, 0},
    {"denormal with normal", 0x007FFFFF, 0x00800000, -1, -1, 0, 0, 0},
    {"-inf with -largest", 0xFF800000, 0xFF7FFFFF, -1, -1, 0, 0, 0},
    {"quiet NaN", 0x7FC00000, 0x3F800000, 128, 128, 0, 1, 0},
    {"signalling NaN", 0x3F800000, 0xFF800001, 128, 128, 1, 1, 0},
    {"denormal flushed equals -0", 0x00000001, 0x80000000, 0, 0, 0, 0, 1},
};

TEST(KynFPSingleTest, CompareOrdersAndFlagsUnordered) {
  for (const CompareCase &c : kCompares) {
    // Both compares share this context, so the checks below use the flags each call returns rather
    // than the accumulated ones.
    KynFPContext context = context_for(0, c.flush_to_zero);
    // 99 is not a possible expected answer, so it shows up if the quiet compare writes nothing.
    int32_t answer = 99;
    EXPECT_EQ(c.quiet_flags, KynFP_FCMPS(&answer, c.a, c.b, &context)) << c.what;
    EXPECT_EQ(c.quiet, answer) << c.what;
    EXPECT_EQ(c.signalling_flags, KynFP_FCMPES(&answer, c.a, c.b, &context)) << c.what;
    EXPECT_EQ(c.signalling, answer) << c.what;
  }
}

// The operand is a signalling NaN, for which the arithmetic routines give the default NaN
// 0x7FC00001 and raise invalid. Negation must flip bit 31 alone, turning 0x7F800001 into
// 0xFF800001, and raise nothing in the return value or the context.
TEST(KynFPSingleTest, NegateIsABitOperation) {
  KynFPContext context = context_for(0);
  uint32_t result;
  EXPECT_EQ(0u, KynFP_FNEGS(&result, 0x7F800001, &context));
  EXPECT_EQ(0xFF800001u, result);
  EXPECT_EQ(0u, context.flags);
}

}  // namespace kynfp_single_test
