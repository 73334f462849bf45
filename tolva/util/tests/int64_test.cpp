// Tests of the 64-bit word-pair helpers: results and result codes of the
// arithmetic, shifts, compares and conversions, worked out by hand.
#include "dbg_int64.h"

#include <gtest/gtest.h>

namespace {

// A pair written high word first, as the values are read.
Dbg_Int64 P(uint32_t hi, uint32_t lo) { return Dbg_Int64{lo, int32_t(hi)}; }

::testing::AssertionResult same(const Dbg_Int64 &got, const Dbg_Int64 &want) {
  if (got.lo == want.lo && got.hi == want.hi) return ::testing::AssertionSuccess();
  // The words are printed in hex, high word first and without leading zeros, so 2^32 appears as
  // 0x1_0.
  return ::testing::AssertionFailure() << std::hex << "got 0x" << uint32_t(got.hi) << "_" << got.lo << ", want 0x"
                                       << uint32_t(want.hi) << "_" << want.lo;
}

// The largest and smallest signed values; one step past either wraps to the other. Read as
// unsigned, kMin is 2^63.
const Dbg_Int64 kMax = P(0x7FFFFFFF, 0xFFFFFFFF);
const Dbg_Int64 kMin = P(0x80000000, 0);
const Dbg_Int64 kAllOnes = P(0xFFFFFFFF, 0xFFFFFFFF);  // -1, or 2^64 - 1 unsigned

using Binary = int (*)(Dbg_Int64 *, const Dbg_Int64 *, const Dbg_Int64 *);

// One call and its outcome: result is the low 64 bits of the true result, stored even when code is
// 1. The signed and unsigned functions share one signature, so one table can hold both.
struct BinaryRow {
  const char *what;
  Binary op;
  Dbg_Int64 a, b, result;
  int code;
};

// Code 1 reports a result outside the range: 0 - min would be 2^63 and wraps to min, while -1 -
// max is exactly -2^63 and gives 0. Signed multiplication is expected to give 1 for each row whose
// product is min, including min * 1 and -2^31 * 2^32, so there code 1 does not prove that the
// stored value is wrong.
TEST(Int64, AddSubtractAndMultiply) {
  const BinaryRow rows[] = {
      {"max + 1", int64_add, kMax, P(0, 1), kMin, 1},
      {"-1 + 1", int64_add, kAllOnes, P(0, 1), P(0, 0), 0},
      {"min + -1", int64_add, kMin, kAllOnes, kMax, 1},
      {"carry between words", int64_add, P(0, 0xFFFFFFFF), P(0, 1), P(1, 0), 0},
      {"0 - min", int64_sub, P(0, 0), kMin, kMin, 1},
      {"min - 1", int64_sub, kMin, P(0, 1), kMax, 1},
      {"5 - 7", int64_sub, P(0, 5), P(0, 7), P(0xFFFFFFFF, 0xFFFFFFFE), 0},
      {"-1 - max", int64_sub, kAllOnes, kMax, kMin, 0},
      {"min * 1", int64_mul, kMin, P(0, 1), kMin, 1},
      {"-3 * 4", int64_mul, P(0xFFFFFFFF, 0xFFFFFFFD), P(0, 4), P(0xFFFFFFFF, 0xFFFFFFF4), 0},
      {"2^32 * 2^31", int64_mul, P(1, 0), P(0, 0x80000000), kMin, 1},
      {"-2^31 * 2^32", int64_mul, P(0xFFFFFFFF, 0x80000000), P(1, 0), kMin, 1},
      {"2^32 * 2^32 signed", int64_mul, P(1, 0), P(1, 0), P(0, 0), 1},
      {"-1 * -1", int64_mul, kAllOnes, kAllOnes, P(0, 1), 0},
      {"unsigned all ones + 1", uint64_add, kAllOnes, P(0, 1), P(0, 0), 1},
      {"unsigned low word carry", uint64_add, P(0, 0xFFFFFFFF), P(0, 1), P(1, 0), 0},
      {"unsigned 0 - 1", uint64_sub, P(0, 0), P(0, 1), kAllOnes, 1},
      {"unsigned 2^32 - 1", uint64_sub, P(1, 0), P(0, 1), P(0, 0xFFFFFFFF), 0},
      {"2^32 * 2^32", uint64_mul, P(1, 0), P(1, 0), P(0, 0), 1},
      {"(2^32-1)^2", uint64_mul, P(0, 0xFFFFFFFF), P(0, 0xFFFFFFFF), P(0xFFFFFFFE, 1), 0},
      {"2^63 * 2", uint64_mul, kMin, P(0, 2), P(0, 0), 1},
      {"all ones * 1", uint64_mul, kAllOnes, P(0, 1), kAllOnes, 0},
      {"0x123456789 * 0x10", uint64_mul, P(1, 0x23456789), P(0, 0x10), P(0x12, 0x34567890), 0},
  };
  for (const BinaryRow &row : rows) {
    // Starts with junk so that a function which leaves a word unwritten is caught.
    Dbg_Int64 result = {0xDEADBEEF, 0x1234};
    EXPECT_EQ(row.op(&result, &row.a, &row.b), row.code) << row.what;
    EXPECT_TRUE(same(result, row.result)) << row.what;
  }
}

TEST(Int64, TheDestinationMayBeASource) {
  Dbg_Int64 x = P(0, 0xFFFFFFFF);
  Dbg_Int64 one = P(0, 1);
  // The low word of x becomes 0 while the carry still has to reach the high word, so the carry
  // must not be worked out from an operand already overwritten.
  EXPECT_EQ(int64_add(&x, &x, &one), 0);
  EXPECT_TRUE(same(x, P(1, 0)));
  // Here all three pointers are the same. x is 2^32 by now, and its square, 2^64, wraps to 0 with
  // code 1.
  EXPECT_EQ(uint64_mul(&x, &x, &x), 1);
  EXPECT_TRUE(same(x, P(0, 0)));
}

TEST(Int64, Division) {
  // Signed quotients are cut toward zero and the remainder takes the sign of the dividend, so
  // quotient * b + remainder gives a again: -7 / 2 is -3 with remainder -1, and 7 / -2 is -3 with
  // remainder 1. In the last row the divisor is larger than the dividend, so the quotient is 0 and
  // the whole dividend remains.
  const struct {
    const char *what;
    bool is_signed;
    Dbg_Int64 a, b, quotient, remainder;
    int code;
  } rows[] = {
      {"-7 / 2", true, P(0xFFFFFFFF, 0xFFFFFFF9), P(0, 2), P(0xFFFFFFFF, 0xFFFFFFFD), kAllOnes, 0},
      {"7 / -2", true, P(0, 7), P(0xFFFFFFFF, 0xFFFFFFFE), P(0xFFFFFFFF, 0xFFFFFFFD), P(0, 1), 0},
      {"-7 / -2", true, P(0xFFFFFFFF, 0xFFFFFFF9), P(0xFFFFFFFF, 0xFFFFFFFE), P(0, 3), kAllOnes, 0},
      {"min / 1", true, kMin, P(0, 1), kMin, P(0, 0), 0},
      // 2^63 does not fit: the quotient wraps and the overflow is reported.
      {"min / -1", true, kMin, kAllOnes, kMin, P(0, 0), 1},
      {"(2^64-1) / 2^32", false, kAllOnes, P(1, 0), P(0, 0xFFFFFFFF), P(0, 0xFFFFFFFF), 0},
      {"10 / 3", false, P(0, 10), P(0, 3), P(0, 3), P(0, 1), 0},
      {"2^63 / 2^63 + 1", false, kMin, P(0x80000000, 1), P(0, 0), kMin, 0},
  };
  for (const auto &row : rows) {
    Dbg_Int64 q, r;
    int code = row.is_signed ? int64_divmod(&q, &r, &row.a, &row.b) : uint64_divmod(&q, &r, &row.a, &row.b);
    EXPECT_EQ(code, row.code) << row.what;
    EXPECT_TRUE(same(q, row.quotient)) << row.what;
    EXPECT_TRUE(same(r, row.remainder)) << row.what;
  }
}

TEST(Int64, DivisionByZeroLeavesTheDestinations) {
  const Dbg_Int64 zero = P(0, 0), seven = P(0, 7);
  for (bool is_signed : {true, false}) {
    // Recognisable values in both destinations show that neither is written. Code 3 keeps division
    // by zero apart from the overflow code 1.
    Dbg_Int64 q = P(1, 2), r = P(3, 4);
    int code = is_signed ? int64_divmod(&q, &r, &seven, &zero) : uint64_divmod(&q, &r, &seven, &zero);
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(same(q, P(1, 2)));
    EXPECT_TRUE(same(r, P(3, 4)));
  }
}

TEST(Int64, Negation) {
  // The negative range reaches one further than the positive: -max fits, but -min would be 2^63,
  // so it wraps back to min with code 1.
  const struct {
    Dbg_Int64 a, result;
    int code;
  } rows[] = {
      {kMin, kMin, 1},
      {P(0, 5), P(0xFFFFFFFF, 0xFFFFFFFB), 0},
      {P(0, 0), P(0, 0), 0},
      {kMax, P(0x80000000, 1), 0},
  };
  for (const auto &row : rows) {
    Dbg_Int64 result;
    EXPECT_EQ(int64_neg(&result, &row.a), row.code);
    EXPECT_TRUE(same(result, row.result));
  }
}

TEST(Int64, ShiftsTakeTheCountModulo64AndReportLargeCounts) {
  using Shift = int (*)(Dbg_Int64 *, const Dbg_Int64 *, uint32_t);
  // Only the low six bits of the count are used, and code 4 reports a count of 64 or more although
  // the result is still stored: 0xFFFFFFFF shifts by 63, and 65 shifts by 1. Counts 0 and 32
  // matter to code that works word by word, since shifting a 32-bit value by 32 is undefined in
  // C++. The arithmetic shift copies the sign bit in from the top, the logical one brings in
  // zeros.
  const struct {
    const char *what;
    Shift op;
    Dbg_Int64 a;
    uint32_t count;
    Dbg_Int64 result;
    int code;
  } rows[] = {
      {"1 << 64", int64_lsl, P(0, 1), 64, P(0, 1), 4},
      {"1 << 63", int64_lsl, P(0, 1), 63, kMin, 0},
      {"0x80000001 << 1", int64_lsl, P(0, 0x80000001), 1, P(1, 2), 0},
      {"1 << 0xFFFFFFFF", int64_lsl, P(0, 1), 0xFFFFFFFF, kMin, 4},
      {"min asr 63", int64_asr, kMin, 63, kAllOnes, 0},
      {"-8 asr 1", int64_asr, P(0xFFFFFFFF, 0xFFFFFFF8), 1, P(0xFFFFFFFF, 0xFFFFFFFC), 0},
      {"min asr 65", int64_asr, kMin, 65, P(0xC0000000, 0), 4},
      {"max asr 32", int64_asr, kMax, 32, P(0, 0x7FFFFFFF), 0},
      {"min lsr 63", uint64_lsr, kMin, 63, P(0, 1), 0},
      {"-1 lsr 32", uint64_lsr, kAllOnes, 32, P(0, 0xFFFFFFFF), 0},
      {"1 ror 1", int64_ror, P(0, 1), 1, kMin, 0},
      {"ror 32", int64_ror, P(0x12345678, 0x9ABCDEF0), 32, P(0x9ABCDEF0, 0x12345678), 0},
      {"ror 4", int64_ror, P(0x12345678, 0x9ABCDEF0), 4, P(0x01234567, 0x89ABCDEF), 0},
      {"ror 0", int64_ror, P(0x12345678, 0x9ABCDEF0), 0, P(0x12345678, 0x9ABCDEF0), 0},
      {"ror 64", int64_ror, P(0x12345678, 0x9ABCDEF0), 64, P(0x12345678, 0x9ABCDEF0), 4},
  };
  for (const auto &row : rows) {
    Dbg_Int64 result;
    EXPECT_EQ(row.op(&result, &row.a, row.count), row.code) << row.what;
    EXPECT_TRUE(same(result, row.result)) << row.what;
  }
}

TEST(Int64, BitwiseOperationsWorkOnBothWords) {
  // In each word the two patterns meet in all four combinations of a bit pair. The high and low
  // words differ, so a swapped or repeated word would show.
  const Dbg_Int64 a = P(0xF0F0F0F0, 0x0000FFFF), b = P(0xFF00FF00, 0x00FF00FF);
  Dbg_Int64 r;
  int64_and(&r, &a, &b);
  EXPECT_TRUE(same(r, P(0xF000F000, 0x000000FF)));
  int64_or(&r, &a, &b);
  EXPECT_TRUE(same(r, P(0xFFF0FFF0, 0x00FFFFFF)));
  int64_eor(&r, &a, &b);
  EXPECT_TRUE(same(r, P(0x0FF00FF0, 0x00FFFF00)));
  int64_not(&r, &a);
  EXPECT_TRUE(same(r, P(0x0F0F0F0F, 0xFFFF0000)));
}

TEST(Int64, ThirtyTwoBitConversions) {
  // The low word is stored in every case; code 0 means that the high word is just its sign
  // extension. So 2^31 gives INT32_MIN with code 1, while -2^31 gives the same value with code 0.
  const struct {
    Dbg_Int64 a;
    int32_t low;
    int code;
  } signed_rows[] = {
      {P(0, 0x7FFFFFFF), 0x7FFFFFFF, 0},
      {P(0, 0x80000000), INT32_MIN, 1},
      {P(0xFFFFFFFF, 0x80000000), INT32_MIN, 0},
      {P(0xFFFFFFFF, 0x7FFFFFFF), 0x7FFFFFFF, 1},
      {P(1, 5), 5, 1},
  };
  for (const auto &row : signed_rows) {
    int32_t out = 0;
    EXPECT_EQ(int64_to_int32(&out, &row.a), row.code);
    EXPECT_EQ(out, row.low);
  }
  uint32_t u = 0;
  // Both have the same low word, so the stored value is equal and only the code tells that large
  // did not fit.
  Dbg_Int64 small = P(0, 0xFFFFFFFF), large = P(1, 0xFFFFFFFF);
  EXPECT_EQ(uint64_to_uint32(&u, &small), 0);
  EXPECT_EQ(u, 0xFFFFFFFFu);
  EXPECT_EQ(uint64_to_uint32(&u, &large), 1);
  EXPECT_EQ(u, 0xFFFFFFFFu);

  Dbg_Int64 r;
  // Signed sources are sign-extended and unsigned ones zero-extended: the bits 0xFFFFFFFF become
  // all ones here but only 2^32 - 1 below. Each 32-bit value fits, so the code is 0.
  EXPECT_EQ(int64_from_int32(&r, -1), 0);
  EXPECT_TRUE(same(r, kAllOnes));
  EXPECT_EQ(int64_from_int32(&r, 0x7FFFFFFF), 0);
  EXPECT_TRUE(same(r, P(0, 0x7FFFFFFF)));
  EXPECT_EQ(uint64_from_uint32(&r, 0xFFFFFFFF), 0);
  EXPECT_TRUE(same(r, P(0, 0xFFFFFFFF)));
}

TEST(Int64, ComparesAndEquality) {
  // The orders are exactly -1, 0 or 1. All ones is -1 when signed, below 1, but the largest value
  // when unsigned. If low words were compared as signed, 0x80000000 would wrongly come out below
  // 1.
  const struct {
    Dbg_Int64 a, b;
    int signed_order, unsigned_order;
  } rows[] = {
      {kAllOnes, P(0, 1), -1, 1}, {P(0, 0x80000000), P(0, 1), 1, 1},  // low words compare unsigned
      {kMin, kMax, -1, 1},        {P(5, 6), P(5, 6), 0, 0},          {P(0, 0), P(0, 1), -1, -1},
  };
  for (const auto &row : rows) {
    EXPECT_EQ(int64_cmp(&row.a, &row.b), row.signed_order);
    EXPECT_EQ(uint64_cmp(&row.a, &row.b), row.unsigned_order);
    // Equality has to agree with the compare: 1 exactly where the order is 0.
    EXPECT_EQ(int64_eq(&row.a, &row.b), row.signed_order == 0 ? 1 : 0);
    EXPECT_EQ(uint64_eq(&row.a, &row.b), row.unsigned_order == 0 ? 1 : 0);
  }
}

// Doubles as IEEE 754 bit pairs: 1.0 = 3FF00000_00000000, 2^53 = 43400000_...,
// 2^63 = 43E00000_..., 2^64 = 43F00000_..., 3.0 = 40080000_..., 3.75 = 400E0000_...
TEST(Int64, IntegersToDoublesTruncate) {
  // Bits that do not fit the 53-bit significand are dropped without being reported: 2^53 + 1
  // becomes 2^53 with code 0. Rounding to nearest would turn max into 2^63; truncating gives 2^63
  // - 1024. The signed row for min expects code 1 although -2^63 is stored exactly, while the same
  // bits taken as unsigned give 0.
  const struct {
    const char *what;
    bool is_signed;
    Dbg_Int64 a, bits;
    int code;
  } rows[] = {
      {"0", true, P(0, 0), P(0, 0), 0},
      {"1", true, P(0, 1), P(0x3FF00000, 0), 0},
      {"-1", true, kAllOnes, P(0xBFF00000, 0), 0},
      {"2^53 + 1", true, P(0x00200000, 1), P(0x43400000, 0), 0},
      {"min", true, kMin, P(0xC3E00000, 0), 1},
      {"max", true, kMax, P(0x43DFFFFF, 0xFFFFFFFF), 0},
      {"unsigned 3", false, P(0, 3), P(0x40080000, 0), 0},
      {"unsigned 2^64 - 1", false, kAllOnes, P(0x43EFFFFF, 0xFFFFFFFF), 0},
      {"unsigned 2^63", false, kMin, P(0x43E00000, 0), 0},
  };
  for (const auto &row : rows) {
    Dbg_Int64 bits;
    int code = row.is_signed ? int64_to_double(&bits, &row.a) : uint64_to_double(&bits, &row.a);
    EXPECT_EQ(code, row.code) << row.what;
    EXPECT_TRUE(same(bits, row.bits)) << row.what;
  }
}

TEST(Int64, DoublesToIntegersTruncateTowardZero) {
  // Code 1 stands for a magnitude too large, an infinity or a NaN; code 2 for a negative input to
  // the unsigned conversion, even -0.5, which truncates to 0. Negative zero counts as zero and
  // gives 0. 2^63 and -2^63 both store min, so only the code tells them apart. Just below 2^63
  // doubles are 1024 apart, hence the low word 0xFFFFFC00; below 2^64 they are 2048 apart, hence
  // 0xFFFFF800.
  const struct {
    const char *what;
    bool is_signed;
    Dbg_Int64 bits, result;
    int code;
  } rows[] = {
      {"-1.5", true, P(0xBFF80000, 0), kAllOnes, 0},
      {"3.75", true, P(0x400E0000, 0), P(0, 3), 0},
      {"0.5", true, P(0x3FE00000, 0), P(0, 0), 0},
      {"-0.0", true, P(0x80000000, 0), P(0, 0), 0},
      {"2^53", true, P(0x43400000, 0), P(0x00200000, 0), 0},
      {"2^63", true, P(0x43E00000, 0), kMin, 1},
      {"-2^63", true, P(0xC3E00000, 0), kMin, 0},
      {"largest below 2^63", true, P(0x43DFFFFF, 0xFFFFFFFF), P(0x7FFFFFFF, 0xFFFFFC00), 0},
      {"-2^64", true, P(0xC3F00000, 0), P(0, 0), 1},
      {"infinity", true, P(0x7FF00000, 0), P(0, 0), 1},
      {"NaN", true, P(0x7FF80000, 0), P(0, 0), 1},
      {"unsigned -1.0", false, P(0xBFF00000, 0), kAllOnes, 2},
      {"unsigned -0.5", false, P(0xBFE00000, 0), P(0, 0), 2},
      {"unsigned -0.0", false, P(0x80000000, 0), P(0, 0), 0},
      {"unsigned 2^63", false, P(0x43E00000, 0), kMin, 0},
      {"unsigned largest below 2^64", false, P(0x43EFFFFF, 0xFFFFFFFF), P(0xFFFFFFFF, 0xFFFFF800), 0},
      {"unsigned 2^64", false, P(0x43F00000, 0), P(0, 0), 1},
      {"unsigned NaN", false, P(0x7FF80000, 0), P(0, 0), 1},
  };
  for (const auto &row : rows) {
    Dbg_Int64 result;
    // The double is passed as its bit pair, so infinities and NaNs reach the function with exactly
    // the bits of the row.
    int code = row.is_signed ? double_to_int64(&result, &row.bits) : double_to_uint64(&result, &row.bits);
    EXPECT_EQ(code, row.code) << row.what;
    EXPECT_TRUE(same(result, row.result)) << row.what;
  }
}

}  // namespace
