// Soft-float arithmetic against results worked out by hand from IEEE 754:
// rounding ties, cancellation, overflow, gradual underflow, NaN rules and
// the result codes.
#include "softfp.h"

#include <gtest/gtest.h>

#include "numbers_test_util.h"

namespace {

using namespace numbers_test;

using DoubleOp = int (*)(Dbg_Int64 *, const Dbg_Int64 *, const Dbg_Int64 *);
using SingleOp = int (*)(uint32_t *, const uint32_t *, const uint32_t *);

// Runs the soft-float operations on chosen bit patterns and checks both the result bits and the
// returned code. Double rows go through check_double_rows, while singles and comparisons have
// their own row types and loops. In these rows 0 means an exact result or a quiet NaN passed on,
// -1 a rounded result, 1 a nonzero value that rounded to zero, 2 overflow to infinity, 6 division
// of a finite nonzero number by zero, and 7 an invalid operation. Additions and subtractions that
// yield +0 return -3. Compare rows use a separate set of codes.
struct DoubleRow {
  const char *what;
  DoubleOp op;
  Dbg_Int64 a, b, result;
  int code;
};

// Bits are compared instead of floating-point values, because a NaN never equals itself and +0
// equals -0, so a value comparison would reject right NaN results and miss a wrong zero sign.
void check_double_rows(const DoubleRow *rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const DoubleRow &row = rows[i];
    // The filler matches no expected result, so an operation that returns the right code without
    // storing a result still fails.
    Dbg_Int64 result = D(0xDEADBEEF, 0xDEADBEEF);
    EXPECT_EQ(row.op(&result, &row.a, &row.b), row.code) << row.what;
    EXPECT_TRUE(same_bits(result, row.result)) << row.what;
  }
}

TEST(SoftfpDouble, AddAndSubtract) {
  // The denormal rows cross the boundary to normal numbers: adding one unit to a fraction of all
  // ones carries into the exponent field and gives the smallest normal, and the subtraction
  // borrows back. A quiet NaN keeps its sign and payload, and the first operand wins when both are
  // quiet. The row with a negative quiet NaN as the subtrahend matters if subtraction is done by
  // flipping the sign of b: a NaN must not be flipped.
  const DoubleRow rows[] = {
      {"1 + 1", softfp_double_add, kOne, kOne, kTwo, 0},
      {"1 + (-1) cancels to +0", softfp_double_add, kOne, kNegOne, kZero, -3},
      {"-1 + 1 cancels to +0", softfp_double_add, kNegOne, kOne, kZero, -3},
      {"1 - 1 cancels to +0", softfp_double_sub, kOne, kOne, kZero, -3},
      {"-0 + -0", softfp_double_add, kNegZero, kNegZero, kNegZero, 0},
      {"+0 + -0", softfp_double_add, kZero, kNegZero, kZero, -3},
      {"-0 - +0", softfp_double_sub, kNegZero, kZero, kNegZero, 0},
      {"+0 - +0", softfp_double_sub, kZero, kZero, kZero, -3},
      // 0.1 + 0.2: the carry leaves exactly half an ulp, the odd mantissa rounds up.
      {"0.1 + 0.2", softfp_double_add, kTenth, kFifth, D(0x3FD33333, 0x33333334), -1},
      {"1 + 0.5", softfp_double_add, kOne, kHalf, kOneAndHalf, 0},
      {"1.5 - 0.5", softfp_double_sub, kOneAndHalf, kHalf, kOne, 0},
      {"0.5 - 1.5", softfp_double_sub, kHalf, kOneAndHalf, kNegOne, 0},
      // 1 + 2^-53 is a tie with an even mantissa: stays 1.
      {"1 + 2^-53", softfp_double_add, kOne, D(0x3CA00000, 0), kOne, -1},
      // 1 + 3 * 2^-54 is above half an ulp: rounds up to 1 + 2^-52.
      {"1 + 3*2^-54", softfp_double_add, kOne, D(0x3CA80000, 0), D(0x3FF00000, 1), -1},
      // (1 + 2^-52) + 2^-53 is a tie with an odd mantissa: rounds up.
      {"(1+ulp) + half ulp", softfp_double_add, D(0x3FF00000, 1), D(0x3CA00000, 0), D(0x3FF00000, 2), -1},
      // 2 - (1 + 2^-52) = 1 - 2^-52, exact after renormalising.
      {"2 - (1+ulp)", softfp_double_sub, kTwo, D(0x3FF00000, 1), D(0x3FEFFFFF, 0xFFFFFFFE), 0},
      // 1 - 2^-60: the borrow comes from the discarded bits; rounds back to 1.
      {"1 - 2^-60", softfp_double_sub, kOne, D(0x3C300000, 0), kOne, -1},
      {"largest + largest", softfp_double_add, kLargest, kLargest, kInfinity, 2},
      {"-largest - largest", softfp_double_sub, D(0xFFEFFFFF, 0xFFFFFFFF), kLargest, kNegInfinity, 2},
      {"largest + 1 rounds back", softfp_double_add, kLargest, kOne, kLargest, -1},
      {"inf + 1", softfp_double_add, kInfinity, kOne, kInfinity, 0},
      {"1 - inf", softfp_double_sub, kOne, kInfinity, kNegInfinity, 0},
      {"inf - inf", softfp_double_sub, kInfinity, kInfinity, kDefaultNaN, 7},
      {"inf + -inf", softfp_double_add, kInfinity, kNegInfinity, kDefaultNaN, 7},
      {"inf + inf", softfp_double_add, kInfinity, kInfinity, kInfinity, 0},
      {"denormal + denormal", softfp_double_add, kSmallestDenormal, kSmallestDenormal, D(0, 2), 0},
      {"largest denormal + smallest denormal", softfp_double_add, kLargestDenormal, kSmallestDenormal,
       kSmallestNormal, 0},
      {"smallest normal - smallest denormal", softfp_double_sub, kSmallestNormal, kSmallestDenormal,
       kLargestDenormal, 0},
      {"denormal - itself", softfp_double_sub, kLargestDenormal, kLargestDenormal, kZero, -3},
      {"sNaN + 1", softfp_double_add, kSignallingNaN, kOne, kDefaultNaN, 7},
      {"1 + sNaN", softfp_double_add, kOne, kSignallingNaN, kDefaultNaN, 7},
      {"qNaN + sNaN", softfp_double_sub, kQuietNaN, kSignallingNaN, kDefaultNaN, 7},
      {"qNaN + 1 keeps the payload", softfp_double_add, kQuietNaN, kOne, kQuietNaN, 0},
      {"1 - negative qNaN keeps it", softfp_double_sub, kOne, D(0xFFF80000, 5), D(0xFFF80000, 5), 0},
      {"qNaN a before qNaN b", softfp_double_add, kQuietNaN, D(0x7FF80000, 9), kQuietNaN, 0},
  };
  check_double_rows(rows, sizeof rows / sizeof rows[0]);
}

TEST(SoftfpDouble, MultiplyAndDivide) {
  // The code for a tiny result depends on what survives rounding. Half the smallest denormal
  // becomes zero and returns 1, while 1.5 denormal units become 2 and return -1. Signs combine
  // even for zeros and infinities, so 1 / -0 is negative infinity. Infinity / 0 returns 0 and not
  // 6, because its result is exact. In the last row, 6 units over 3 units gives the normal number
  // 2, though neither operand has an implicit leading bit.
  const DoubleRow rows[] = {
      {"1.5 * 1.5", softfp_double_mul, kOneAndHalf, kOneAndHalf, D(0x40020000, 0), 0},
      {"-1 * 3", softfp_double_mul, kNegOne, kThree, D(0xC0080000, 0), 0},
      // 0x1999999999999A * 3 leaves the bits 10 below the mantissa: a tie, odd, up.
      {"0.1 * 3", softfp_double_mul, kTenth, kThree, D(0x3FD33333, 0x33333334), -1},
      {"largest * 2", softfp_double_mul, kLargest, kTwo, kInfinity, 2},
      {"-0 * 5", softfp_double_mul, kNegZero, D(0x40140000, 0), kNegZero, 0},
      {"inf * -2", softfp_double_mul, kInfinity, D(0xC0000000, 0), kNegInfinity, 0},
      {"inf * 0", softfp_double_mul, kInfinity, kZero, kDefaultNaN, 7},
      {"0 * -inf", softfp_double_mul, kZero, kNegInfinity, kDefaultNaN, 7},
      {"sNaN * 0", softfp_double_mul, kSignallingNaN, kZero, kDefaultNaN, 7},
      {"qNaN * 0 keeps the NaN", softfp_double_mul, kQuietNaN, kZero, kQuietNaN, 0},
      // 2^-1000 * 2^-74 = 2^-1074, the smallest denormal exactly.
      {"product is the smallest denormal", softfp_double_mul, D(0x01700000, 0), D(0x3B500000, 0), kSmallestDenormal,
       0},
      // 2^-1075 is half the smallest denormal: a tie, rounds to even zero.
      {"half the smallest denormal", softfp_double_mul, D(0x01700000, 0), D(0x3B400000, 0), kZero, 1},
      // 1.5 * 2^-1075 lies above the tie: the smallest denormal, inexact.
      {"three quarters of the smallest denormal", softfp_double_mul, D(0x01780000, 0), D(0x3B400000, 0),
       kSmallestDenormal, -1},
      // 2^-600 * 2^-600 is far below the denormals: nothing of it is left.
      {"exact product far below the denormals", softfp_double_mul, D(0x1A700000, 0), D(0x1A700000, 0), kZero, 1},
      {"smallest denormal * 3", softfp_double_mul, kSmallestDenormal, kThree, D(0, 3), 0},
      {"1 / 3", softfp_double_div, kOne, kThree, D(0x3FD55555, 0x55555555), -1},
      {"2 / 3", softfp_double_div, kTwo, kThree, D(0x3FE55555, 0x55555555), -1},
      {"3 / 2", softfp_double_div, kThree, kTwo, kOneAndHalf, 0},
      {"1 / +0", softfp_double_div, kOne, kZero, kInfinity, 6},
      {"-1 / +0", softfp_double_div, kNegOne, kZero, kNegInfinity, 6},
      {"1 / -0", softfp_double_div, kOne, kNegZero, kNegInfinity, 6},
      {"inf / 0", softfp_double_div, kInfinity, kZero, kInfinity, 0},
      {"0 / 0", softfp_double_div, kZero, kZero, kDefaultNaN, 7},
      {"inf / inf", softfp_double_div, kInfinity, kNegInfinity, kDefaultNaN, 7},
      {"1 / inf", softfp_double_div, kOne, kInfinity, kZero, 0},
      {"-1 / inf", softfp_double_div, kNegOne, kInfinity, kNegZero, 0},
      {"0 / 5", softfp_double_div, kZero, D(0x40140000, 0), kZero, 0},
      {"sNaN / 1", softfp_double_div, kSignallingNaN, kOne, kDefaultNaN, 7},
      {"1 / qNaN keeps it", softfp_double_div, kOne, kQuietNaN, kQuietNaN, 0},
      {"smallest normal / 2 is an exact denormal", softfp_double_div, kSmallestNormal, kTwo, D(0x00080000, 0), 0},
      // 3 * 2^-1074 / 2 = 1.5 denormal units: a tie, rounds to the even 2.
      {"three denormal units halved", softfp_double_div, D(0, 3), kTwo, D(0, 2), -1},
      {"smallest denormal / 2", softfp_double_div, kSmallestDenormal, kTwo, kZero, 1},
      {"largest / 0.5", softfp_double_div, kLargest, kHalf, kInfinity, 2},
      {"denormal / denormal", softfp_double_div, D(0, 6), D(0, 3), kTwo, 0},
  };
  check_double_rows(rows, sizeof rows / sizeof rows[0]);
}

// A signalling NaN takes precedence over every special case of the other operand. For example,
// sNaN / 0 must return 7 and not the divide-by-zero code 6, and a quiet NaN beside it must not be
// passed on.
TEST(SoftfpDouble, SignallingNaNIsInvalidWhateverTheOtherOperand) {
  const DoubleOp ops[] = {softfp_double_add, softfp_double_sub, softfp_double_mul, softfp_double_div};
  // The last entry is itself a signalling NaN, negative and with another payload: its quiet bit,
  // 0x00080000 of the high word, is clear. The result must still be the default NaN, with nothing
  // taken from either operand.
  const Dbg_Int64 others[] = {kZero, kNegOne, kInfinity, kQuietNaN, kSmallestDenormal, D(0xFFF40000, 7)};
  for (DoubleOp op : ops) {
    for (const Dbg_Int64 &other : others) {
      Dbg_Int64 result;
      EXPECT_EQ(op(&result, &kSignallingNaN, &other), 7);
      EXPECT_TRUE(same_bits(result, kDefaultNaN));
      // The operands are swapped because a check of the first operand alone would pass the call
      // above.
      EXPECT_EQ(op(&result, &other, &kSignallingNaN), 7);
      EXPECT_TRUE(same_bits(result, kDefaultNaN));
    }
  }
}

// Singles are held as raw 32-bit patterns, so plain integer equality compares them exactly, NaNs
// and zero signs included.
struct SingleRow {
  const char *what;
  SingleOp op;
  uint32_t a, b, result;
  int code;
};

TEST(SoftfpSingle, Arithmetic) {
  // 0x33800000 is 2^-24, half an ulp of 1. Added to 0x3F800000 it is a tie that stays on the even
  // mantissa; added to 0x3F800001 it goes up to 0x3F800002. 1 / 3 rounds up here, to 0x3EAAAAAB,
  // but down as a double: the binary digits repeat as 01, and the first discarded digit is 1 after
  // 23 fraction bits but 0 after 52. The 0 / 0 row divides by -0, yet the default NaN stays
  // positive.
  const SingleRow rows[] = {
      {"1 + 1", softfp_single_add, 0x3F800000, 0x3F800000, 0x40000000, 0},
      {"1 - 1", softfp_single_sub, 0x3F800000, 0x3F800000, 0x00000000, -3},
      {"1 + 2^-24 ties to even", softfp_single_add, 0x3F800000, 0x33800000, 0x3F800000, -1},
      {"(1+ulp) + 2^-24 ties up", softfp_single_add, 0x3F800001, 0x33800000, 0x3F800002, -1},
      {"largest + largest", softfp_single_add, 0x7F7FFFFF, 0x7F7FFFFF, 0x7F800000, 2},
      {"1 / 3", softfp_single_div, 0x3F800000, 0x40400000, 0x3EAAAAAB, -1},
      {"1.5 * 1.5", softfp_single_mul, 0x3FC00000, 0x3FC00000, 0x40100000, 0},
      {"smallest denormal / 2", softfp_single_div, 0x00000001, 0x40000000, 0x00000000, 1},
      {"denormal * 2", softfp_single_mul, 0x00000003, 0x40000000, 0x00000006, 0},
      {"1 / 0", softfp_single_div, 0x3F800000, 0x00000000, 0x7F800000, 6},
      {"0 / 0", softfp_single_div, 0x00000000, 0x80000000, 0x7FC00001, 7},
      {"sNaN + 1", softfp_single_add, 0x7F800001, 0x3F800000, 0x7FC00001, 7},
      {"qNaN * 2 keeps it", softfp_single_mul, 0xFFC00123, 0x40000000, 0xFFC00123, 0},
      {"inf - inf", softfp_single_sub, 0x7F800000, 0x7F800000, 0x7FC00001, 7},
  };
  for (const SingleRow &row : rows) {
    uint32_t result = 0xDEADBEEF;
    EXPECT_EQ(row.op(&result, &row.a, &row.b), row.code) << row.what;
    EXPECT_EQ(result, row.result) << row.what << std::hex << " got 0x" << result;
  }
}

// Both are plain bit operations that return 0; negating flips bit 31 and leaves the rest alone.
TEST(SoftfpSingle, CopyAndNegate) {
  uint32_t value = 0x3F800000, result = 0;
  EXPECT_EQ(softfp_single_copy(&result, &value), 0);
  EXPECT_EQ(result, 0x3F800000u);
  EXPECT_EQ(softfp_single_negate(&result, &value), 0);
  EXPECT_EQ(result, 0xBF800000u);
  value = 0x7F800001;  // NaNs are not looked at
  // Arithmetic would answer this signalling NaN with code 7 and the default NaN; here the payload
  // stays as it is and the quiet bit stays clear.
  EXPECT_EQ(softfp_single_negate(&result, &value), 0);
  EXPECT_EQ(result, 0xFF800001u);
}

// The double versions follow the same rule: only the sign bit may change, and a signalling NaN
// raises no error code.
TEST(SoftfpDouble, BitOperations) {
  Dbg_Int64 result;
  EXPECT_EQ(softfp_double_copy(&result, &kSignallingNaN), 0);
  EXPECT_TRUE(same_bits(result, kSignallingNaN));
  EXPECT_EQ(softfp_double_negate(&result, &kSignallingNaN), 0);
  EXPECT_TRUE(same_bits(result, D(0xFFF00000, 1)));
  // Negating by subtracting from zero would give +0 here, so this case requires a real sign flip.
  EXPECT_EQ(softfp_double_negate(&result, &kZero), 0);
  EXPECT_TRUE(same_bits(result, kNegZero));
  // Infinity checks that the sign is cleared without touching the exponent; the call on 1 checks
  // that a clear sign stays clear.
  EXPECT_EQ(softfp_double_abs(&result, &kNegInfinity), 0);
  EXPECT_TRUE(same_bits(result, kInfinity));
  EXPECT_EQ(softfp_double_abs(&result, &kOne), 0);
  EXPECT_TRUE(same_bits(result, kOne));
}

// The order is -1, 0 or 1 for a below, equal to or above b. A quiet NaN gives 128, and a
// signalling NaN in either place gives 129, even beside a quiet one.
struct CompareRow {
  const char *what;
  Dbg_Int64 a, b;
  int order;
};

TEST(SoftfpCompare, Doubles) {
  // Comparing the patterns as unsigned integers would fail several rows: the two zeros differ in
  // bits but are equal, and among negatives the larger magnitude is the smaller number, so -1 is
  // above -2.
  const CompareRow rows[] = {
      {"+0 with -0", kZero, kNegZero, 0},
      {"1 with 2", kOne, kTwo, -1},
      {"2 with 1", kTwo, kOne, 1},
      {"-1 with -2", kNegOne, D(0xC0000000, 0), 1},
      {"-2 with -1", D(0xC0000000, 0), kNegOne, -1},
      {"-1 with 1", kNegOne, kOne, -1},
      {"equal", kTenth, kTenth, 0},
      {"-inf with a denormal", kNegInfinity, kSmallestDenormal, -1},
      {"denormal with zero", kSmallestDenormal, kZero, 1},
      {"inf with largest", kInfinity, kLargest, 1},
      {"quiet NaN with 1", kQuietNaN, kOne, 128},
      {"1 with quiet NaN", kOne, kQuietNaN, 128},
      {"quiet NaN with itself", kQuietNaN, kQuietNaN, 128},
      {"signalling NaN with quiet NaN", kQuietNaN, kSignallingNaN, 129},
      {"signalling NaN with 1", kSignallingNaN, kOne, 129},
  };
  for (const CompareRow &row : rows) {
    EXPECT_EQ(softfp_double_compare(&row.a, &row.b), row.order) << row.what;
    // The equality function returns 1 for order 0 alone. Both NaN codes therefore count as not
    // equal, even for a NaN compared with itself.
    EXPECT_EQ(softfp_double_equal(&row.a, &row.b), row.order == 0 ? 1 : 0) << row.what;
  }
}

TEST(SoftfpCompare, Singles) {
  // A shorter set with the same codes: equal zeros, 1 below 2, -1 above -2, a quiet NaN (128), a
  // signalling NaN beside a quiet one (129), and the smallest denormal above zero. The last would
  // come out as 0 if denormals were treated as zero.
  struct Row {
    uint32_t a, b;
    int order;
  } rows[] = {
      {0x00000000, 0x80000000, 0},   {0x3F800000, 0x40000000, -1},  {0xBF800000, 0xC0000000, 1},
      {0x7FC00000, 0x3F800000, 128}, {0x7F800001, 0x7FC00000, 129}, {0x00000001, 0x00000000, 1},
  };
  for (const Row &row : rows) EXPECT_EQ(softfp_single_compare(&row.a, &row.b), row.order);
}

}  // namespace
