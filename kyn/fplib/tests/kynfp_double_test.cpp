// Double-precision operation routines and the conversions between the
// formats, against hand-worked results.  Doubles are written as one 64-bit
// constant here and travel as (high word, low word).
#include "kynfp.h"
#include "kynfp_test_support.h"

#include <gtest/gtest.h>

namespace kynfp_double_test {

using kynfp_test::context_for;

// Together with lo this splits a constant into the argument order of the routines, high word
// first.
uint32_t hi(uint64_t value) { return uint32_t(value >> 32); }
uint32_t lo(uint64_t value) { return uint32_t(value); }

// Sqrt, Abs and Neg take one operand; their table rows give 0 for b, which the switch ignores.
enum Op { Add, Sub, Mul, Div, Sqrt, Abs, Neg };

// One row of the table. The mode numbers are 0 to nearest, 1 towards plus, 2 towards minus and 3
// towards zero. The flags are a sum of bits: 1 invalid, 2 divide by zero, 4 overflow, 8 underflow
// and 16 inexact, so 20 is overflow with inexact and 24 underflow with inexact.
struct Case {
  const char *what;
  Op op;
  uint64_t a, b;
  uint32_t mode;
  uint32_t flush_to_zero;
  uint64_t expected;
  uint32_t expected_flags;
};

// 0.1 = 0x3FB999999999999A, 0.2 = 0x3FC999999999999A, 1.0 = 0x3FF0000000000000,
// 3.0 = 0x4008000000000000, largest = 0x7FEFFFFFFFFFFFFF, 2^-1074 = 1.
const Case kCases[] = {
    {"0.1 + 0.2", Add, 0x3FB999999999999A, 0x3FC999999999999A, 0, 0, 0x3FD3333333333334, 16},
    {"0.1 + 0.2 towards zero", Add, 0x3FB999999999999A, 0x3FC999999999999A, 3, 0, 0x3FD3333333333333, 16},
    {"1 / 3", Div, 0x3FF0000000000000, 0x4008000000000000, 0, 0, 0x3FD5555555555555, 16},
    {"1 / 3 towards plus", Div, 0x3FF0000000000000, 0x4008000000000000, 1, 0, 0x3FD5555555555556, 16},
    {"1 / 0", Div, 0x3FF0000000000000, 0, 0, 0, 0x7FF0000000000000, 2},
    {"sqrt 2", Sqrt, 0x4000000000000000, 0, 0, 0, 0x3FF6A09E667F3BCD, 16},
    {"sqrt 2 towards plus", Sqrt, 0x4000000000000000, 0, 1, 0, 0x3FF6A09E667F3BCD, 16},
    {"sqrt 2 towards zero", Sqrt, 0x4000000000000000, 0, 3, 0, 0x3FF6A09E667F3BCC, 16},
    {"sqrt 16", Sqrt, 0x4030000000000000, 0, 0, 0, 0x4010000000000000, 0},
    {"largest x 2", Mul, 0x7FEFFFFFFFFFFFFF, 0x4000000000000000, 0, 0, 0x7FF0000000000000, 20},
    {"largest x 2 towards zero", Mul, 0x7FEFFFFFFFFFFFFF, 0x4000000000000000, 3, 0, 0x7FEFFFFFFFFFFFFF, 20},
    {"2^-1074 x 0.5 ties to zero", Mul, 1, 0x3FE0000000000000, 0, 0, 0, 24},
    {"2^-1074 x 1.5 ties up to even", Mul, 1, 0x3FF8000000000000, 0, 0, 2, 24},
    {"2^-1074 x 0.5 flushed", Mul, 1, 0x3FE0000000000000, 0, 1, 0, 0},
    {"x - x towards minus", Sub, 0x3FF8000000000000, 0x3FF8000000000000, 2, 0, 0x8000000000000000, 0},
    {"inf - inf", Sub, 0x7FF0000000000000, 0x7FF0000000000000, 0, 0, 0x7FF8000000000001, 1},
    {"quiet NaN keeps its payload", Sub, 0x3FF0000000000000, 0xFFF8000000000123, 0, 0, 0xFFF8000000000123, 0},
    {"abs clears the sign only", Abs, 0x8000000000000005, 0, 0, 0, 0x0000000000000005, 0},
    {"negate of a signalling NaN", Neg, 0x7FF0000000000001, 0, 0, 0, 0xFFF0000000000001, 0},
};

TEST(KynFPDoubleTest, RoutinesGiveTheHandWorkedWordsAndFlags) {
  for (const Case &c : kCases) {
    // A new context for each row keeps the flags of one case out of the next. The rows that
    // overflow or underflow in a product need support code on: otherwise KynFP_FMULD would answer
    // its prediction and write no result.
    KynFPContext context = context_for(c.mode, c.flush_to_zero);
    // The filler matches no expected value, so a routine that fails to write a word is caught.
    uint32_t result[2] = {0xDEADBEEF, 0xDEADBEEF};
    uint32_t flags = 0;
    switch (c.op) {
      case Add: flags = KynFP_FADDD(result, hi(c.a), lo(c.a), hi(c.b), lo(c.b), &context); break;
      case Sub: flags = KynFP_FSUBD(result, hi(c.a), lo(c.a), hi(c.b), lo(c.b), &context); break;
      case Mul: flags = KynFP_FMULD(result, hi(c.a), lo(c.a), hi(c.b), lo(c.b), &context); break;
      case Div: flags = KynFP_FDIVD(result, hi(c.a), lo(c.a), hi(c.b), lo(c.b), &context); break;
      case Sqrt: flags = KynFP_FSQRTD(result, hi(c.a), lo(c.a), &context); break;
      case Abs: flags = KynFP_FABSD(result, hi(c.a), lo(c.a), &context); break;
      case Neg: flags = KynFP_FNEGD(result, hi(c.a), lo(c.a), &context); break;
    }
    uint64_t got = (uint64_t(result[0]) << 32) | result[1];
    EXPECT_EQ(c.expected, got) << c.what << std::hex << ": got 0x" << got;
    // A flag counts whether the routine returned it or left it in the context.
    EXPECT_EQ(c.expected_flags, flags | context.flags) << c.what;
  }
}

// Like Case, but with one operand and a 32-bit expected word, since the result is a single.
struct NarrowCase {
  const char *what;
  uint64_t a;
  uint32_t mode;
  uint32_t flush_to_zero;
  uint32_t expected;
  uint32_t expected_flags;
};

// The tiny rows are counted in units of 2^-149, the smallest single denormal: 1.5 units is a tie
// between 1 and 2 and goes to the even 2. 1 + 2^-24 is likewise halfway between 1 and the next
// single. Towards plus, -2^200 stops at the largest finite negative value, because that mode moves
// negative numbers towards zero.
const NarrowCase kNarrowing[] = {
    {"2^200 to nearest", 0x4C70000000000000, 0, 0, 0x7F800000, 20},
    {"2^200 towards zero", 0x4C70000000000000, 3, 0, 0x7F7FFFFF, 20},
    {"-2^200 towards plus", 0xCC70000000000000, 1, 0, 0xFF7FFFFF, 20},
    {"1 + 2^-24 ties to even", 0x3FF0000010000000, 0, 0, 0x3F800000, 16},
    {"1 + 2^-24 towards plus", 0x3FF0000010000000, 1, 0, 0x3F800001, 16},
    {"1.5 x 2^-149", 0x36A8000000000000, 0, 0, 0x00000002, 24},
    {"2^-1074 to nearest", 0x0000000000000001, 0, 0, 0x00000000, 24},
    {"2^-1074 towards plus", 0x0000000000000001, 1, 0, 0x00000001, 24},
    {"-2^-1074 flushed", 0x8000000000000001, 0, 1, 0x00000000, 0},
    {"-0", 0x8000000000000000, 0, 0, 0x80000000, 0},
    {"-inf", 0xFFF0000000000000, 0, 0, 0xFF800000, 0},
    {"quiet NaN loses its payload", 0x7FF8000000001234, 0, 0, 0x7FC00001, 0},
    {"signalling NaN", 0xFFF0000000000001, 0, 0, 0x7FC00001, 1},
    {"2^-126 stays normal", 0x3810000000000000, 0, 0, 0x00800000, 0},
};

TEST(KynFPDoubleTest, DoubleToSingleRoundsInTheSingleFormat) {
  for (const NarrowCase &c : kNarrowing) {
    KynFPContext context = context_for(c.mode, c.flush_to_zero);
    uint32_t result = 0xDEADBEEF;
    // The double is passed in two words, while the result is one word by address.
    uint32_t flags = KynFP_FCVTSD(&result, hi(c.a), lo(c.a), &context);
    EXPECT_EQ(c.expected, result) << c.what << std::hex << ": got 0x" << result;
    EXPECT_EQ(c.expected_flags, flags | context.flags) << c.what;
  }
}

TEST(KynFPDoubleTest, SingleToDoubleIsExact) {
  // This local type hides the Case of the namespace: the operand is a single and the expected
  // value a double.
  struct Case {
    uint32_t a;
    uint64_t expected;
    uint32_t flags;
  } const cases[] = {
      {0x3F800000, 0x3FF0000000000000, 0}, {0x00000001, 0x36A0000000000000, 0},  // 2^-149
      {0x807FFFFF, 0xB80FFFFFC0000000, 0},  // the largest single denormal, negative
      {0x7FC12345, 0x7FF8000000000001, 0},  // a quiet NaN becomes the default NaN
      {0x7F800001, 0x7FF8000000000001, 1}, {0xFF800000, 0xFFF0000000000000, 0},
  };
  for (const auto &c : cases) {
    KynFPContext context = context_for(0);
    // Not filled beforehand, so the check relies on each conversion writing both words. Without
    // support code the denormals and NaNs in the list would be refused and nothing written.
    uint32_t result[2];
    // Only the returned flags are compared here, so the invalid of the signalling NaN must come
    // back as the answer itself.
    EXPECT_EQ(c.flags, KynFP_FCVTDS(result, c.a, &context)) << std::hex << c.a;
    EXPECT_EQ(c.expected, (uint64_t(result[0]) << 32) | result[1]) << std::hex << c.a;
  }
}

TEST(KynFPDoubleTest, CompareOfDoubles) {
  KynFPContext context = context_for(0);
  int32_t answer;
  // -0 and +0 differ in their bits but compare equal.
  EXPECT_EQ(0u, KynFP_FCMPD(&answer, 0x80000000, 0, 0, 0, &context));
  EXPECT_EQ(0, answer);
  // The operands differ only in the last bit of the low word, 1.0 against 1.0 + 2^-52, so a
  // comparison of high words alone would fail here.
  EXPECT_EQ(0u, KynFP_FCMPD(&answer, 0x3FF00000, 0, 0x3FF00000, 1, &context));
  EXPECT_EQ(-1, answer);
  // A quiet NaN is unordered, answer 128, and raises nothing in this form. The same operands given
  // to KynFP_FCMPED below yield the same answer with invalid.
  EXPECT_EQ(0u, KynFP_FCMPD(&answer, 0x7FF80000, 0, 0x3FF00000, 0, &context));
  EXPECT_EQ(128, answer);
  EXPECT_EQ(1u, KynFP_FCMPED(&answer, 0x7FF80000, 0, 0x3FF00000, 0, &context));
  EXPECT_EQ(128, answer);
}

}  // namespace kynfp_double_test
