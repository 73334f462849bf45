// Soft-float conversions against results worked out by hand: double and
// single in both directions (with and without NaN payloads), and integers.
#include "softfp.h"

#include <gtest/gtest.h>

#include "numbers_test_util.h"

namespace {

using namespace numbers_test;

// Feeds hand-worked bit patterns through the soft-float conversions and checks both the bits
// written and the code returned. Doubles and 64-bit integers are compared as word pairs, high word
// first in D, so -0 and NaN payloads count. In these tables code 0 means nothing was lost, -1 a
// rounded or truncated result, 2 a value outside the integer range, 3 overflow to infinity, 4 a
// nonzero value narrowed to zero, and 7 a signalling NaN narrowed or a NaN turned into an integer.
// The conversions between double and single take the source first; those involving integers take
// the result first.
struct NarrowRow {
  const char *what;
  Dbg_Int64 value;
  uint32_t single;
  int code;
  uint32_t raw_single;  // what the raw form gives
  // Differs from code only for signalling NaNs: the plain form answers 7, the raw form passes them
  // through with 0.
  int raw_code;
};

// Rounding is to nearest, ties to even, in units of 2^-149 at the bottom of the range. 2^-150 is
// half a unit and goes to the even 0, while 1.5 * 2^-150 is 0.75 of a unit and goes to 1. The
// plain form turns each NaN row into 0x7FC00001, dropping sign and payload; the raw form keeps the
// sign and the top 23 fraction bits.
TEST(SoftfpNarrow, DoubleToSingle) {
  const NarrowRow rows[] = {
      {"1.5", kOneAndHalf, 0x3FC00000, 0, 0x3FC00000, 0},
      {"0.1 rounds", kTenth, 0x3DCCCCCD, -1, 0x3DCCCCCD, -1},
      {"-0", kNegZero, 0x80000000, 0, 0x80000000, 0},
      {"largest double", kLargest, 0x7F800000, 3, 0x7F800000, 3},
      {"smallest double denormal", kSmallestDenormal, 0x00000000, 4, 0x00000000, 4},
      {"2^-149 is the smallest single denormal", D(0x36A00000, 0), 0x00000001, 0, 0x00000001, 0},
      {"2^-150 ties to zero", D(0x36900000, 0), 0x00000000, 4, 0x00000000, 4},
      {"1.5 * 2^-150 rounds up", D(0x36980000, 0), 0x00000001, -1, 0x00000001, -1},
      {"-inf", kNegInfinity, 0xFF800000, 0, 0xFF800000, 0},
      // A payload whose bits all fall off keeps bit 0 so that it stays a NaN.
      {"signalling NaN", kSignallingNaN, 0x7FC00001, 7, 0x7F800001, 0},
      {"quiet NaN without low payload", D(0x7FF80000, 0), 0x7FC00001, 0, 0x7FC00000, 0},
      // Fraction 0x12345_67890000 shifted right by 29 is 0x091A2B.
      {"negative signalling NaN with payload", D(0xFFF12345, 0x67890000), 0x7FC00001, 7, 0xFF891A2B, 0},
  };
  for (const NarrowRow &row : rows) {
    // No row expects this marker, so a conversion that leaves its output unwritten fails the next
    // check.
    uint32_t single = 0xDEADBEEF;
    EXPECT_EQ(softfp_double_to_single(&row.value, &single), row.code) << row.what;
    EXPECT_EQ(single, row.single) << row.what << std::hex << " got 0x" << single;
    // The raw form writes over the same variable, so the plain result has to be checked before
    // this call.
    EXPECT_EQ(softfp_double_to_single_raw(&row.value, &single), row.raw_code) << row.what;
    EXPECT_EQ(single, row.raw_single) << row.what << std::hex << " raw got 0x" << single;
  }
}

// The two expected doubles differ only for NaNs, since every other single has one exact double.
struct WidenRow {
  const char *what;
  uint32_t single;
  Dbg_Int64 value;
  Dbg_Int64 raw_value;
};

// Widening moves the fraction up 29 bits and adds 896 (1023 - 127) to the exponent. For 0x3DCCCCCD
// the exponent goes from 123 to 1019, giving 0x3FB99999_A0000000. Denormal singles become normal
// doubles. The raw form shifts NaN payloads the same way, so payload 3 becomes 0x60000000 in the
// low word.
TEST(SoftfpWiden, SingleToDouble) {
  const WidenRow rows[] = {
      {"1.0", 0x3F800000, kOne, kOne},
      {"-0", 0x80000000, kNegZero, kNegZero},
      {"0.1f", 0x3DCCCCCD, D(0x3FB99999, 0xA0000000), D(0x3FB99999, 0xA0000000)},
      {"smallest single denormal is 2^-149", 0x00000001, D(0x36A00000, 0), D(0x36A00000, 0)},
      {"largest single denormal", 0x007FFFFF, D(0x380FFFFF, 0xC0000000), D(0x380FFFFF, 0xC0000000)},
      {"-inf", 0xFF800000, kNegInfinity, kNegInfinity},
      {"signalling NaN", 0x7F800001, kDefaultNaN, D(0x7FF00000, 0x20000000)},
      {"negative quiet NaN with payload", 0xFFC00003, kDefaultNaN, D(0xFFF80000, 0x60000000)},
  };
  for (const WidenRow &row : rows) {
    Dbg_Int64 value;
    softfp_single_to_double(&row.single, &value);
    EXPECT_TRUE(same_bits(value, row.value)) << row.what;
    softfp_single_to_double_raw(&row.single, &value);
    EXPECT_TRUE(same_bits(value, row.raw_value)) << row.what;
  }
}

struct ToInt32Row {
  const char *what;
  Dbg_Int64 value;
  int32_t result;
  int code;
};

// Fractions are cut towards zero, values out of range clamp to the nearer limit, and NaN gives 0.
// The range is lopsided: -2^31 fits exactly, but 2^31 clamps. In "-2^31 - 1" the exponent is 31,
// so the units bit is fraction bit 52 - 31 = 21, hence the low word 0x00200000.
TEST(SoftfpToInteger, Int32) {
  const ToInt32Row rows[] = {
      {"-1.5", D(0xBFF80000, 0), -1, -1},
      {"1.5", kOneAndHalf, 1, -1},
      {"0.25", D(0x3FD00000, 0), 0, -1},
      {"-0", kNegZero, 0, 0},
      {"denormal", kSmallestDenormal, 0, -1},
      {"3", kThree, 3, 0},
      {"3e9", D(0x41E65A0B, 0xC0000000), 0x7FFFFFFF, 2},
      {"2^31", D(0x41E00000, 0), 0x7FFFFFFF, 2},
      {"2^31 - 1", D(0x41DFFFFF, 0xFFC00000), 0x7FFFFFFF, 0},
      {"-2^31", D(0xC1E00000, 0), INT32_MIN, 0},
      {"-2^31 - 1", D(0xC1E00000, 0x00200000), INT32_MIN, 2},
      {"-inf", kNegInfinity, INT32_MIN, 2},
      {"NaN", kQuietNaN, 0, 7},
      {"signalling NaN", kSignallingNaN, 0, 7},
  };
  for (const ToInt32Row &row : rows) {
    int32_t result = 12345;
    EXPECT_EQ(softfp_double_to_int32(&result, &row.value), row.code) << row.what;
    EXPECT_EQ(result, row.result) << row.what;
  }
}

// The range is judged after truncation: -0.5 becomes 0 and is merely inexact (-1), whereas -1 is
// out of range (2), though both store 0.
TEST(SoftfpToInteger, Uint32) {
  struct Row {
    const char *what;
    Dbg_Int64 value;
    uint32_t result;
    int code;
  } rows[] = {
      {"-1", kNegOne, 0, 2},
      {"-0.5 truncates to 0", D(0xBFE00000, 0), 0, -1},
      {"2^32 - 1", D(0x41EFFFFF, 0xFFE00000), 0xFFFFFFFF, 0},
      {"2^32", D(0x41F00000, 0), 0xFFFFFFFF, 2},
      {"inf", kInfinity, 0xFFFFFFFF, 2},
      {"-inf", kNegInfinity, 0, 2},
      {"NaN", kQuietNaN, 0, 7},
  };
  for (const Row &row : rows) {
    uint32_t result = 12345;
    EXPECT_EQ(softfp_double_to_uint32(&result, &row.value), row.code) << row.what;
    EXPECT_EQ(result, row.result) << row.what;
  }
}

// Each double goes through both signednesses, because 2^63 fits only the unsigned form and -2^63
// only the signed one. At 2^53 neighbouring doubles are 2 apart, so fraction bit 0 in "2^53 + 2"
// must come out as integer bit 1.
TEST(SoftfpToInteger, SixtyFourBits) {
  struct Row {
    const char *what;
    Dbg_Int64 value;
    // The expected integers are split into words like the doubles: D(0x80000000, 0) here is the
    // integer bit pattern 2^63, not a floating-point value.
    Dbg_Int64 as_int64;
    int int64_code;
    Dbg_Int64 as_uint64;
    int uint64_code;
  } rows[] = {
      {"2^63", D(0x43E00000, 0), D(0x7FFFFFFF, 0xFFFFFFFF), 2, D(0x80000000, 0), 0},
      {"-2^63", D(0xC3E00000, 0), D(0x80000000, 0), 0, D(0, 0), 2},
      {"2^64", D(0x43F00000, 0), D(0x7FFFFFFF, 0xFFFFFFFF), 2, D(0xFFFFFFFF, 0xFFFFFFFF), 2},
      {"-1.5", D(0xBFF80000, 0), D(0xFFFFFFFF, 0xFFFFFFFF), -1, D(0, 0), 2},
      {"2^53 + 2", D(0x43400000, 1), D(0x00200000, 2), 0, D(0x00200000, 2), 0},
      {"NaN", kQuietNaN, D(0, 0), 7, D(0, 0), 7},
      {"-inf", kNegInfinity, D(0x80000000, 0), 2, D(0, 0), 2},
  };
  for (const auto &row : rows) {
    Dbg_Int64 result;
    EXPECT_EQ(softfp_double_to_int64(&result, &row.value), row.int64_code) << row.what;
    EXPECT_TRUE(same_bits(result, row.as_int64)) << row.what;
    EXPECT_EQ(softfp_double_to_uint64(&result, &row.value), row.uint64_code) << row.what;
    EXPECT_TRUE(same_bits(result, row.as_uint64)) << row.what;
  }
}

// 0xCF000000 is -2^31, the lowest value that fits; 0x4F000000 is 2^31, one past the top, and
// clamps.
TEST(SoftfpToInteger, SingleToInt32) {
  struct Row {
    uint32_t single;
    int32_t result;
    int code;
  } rows[] = {
      {0x3FC00000, 1, -1}, {0xCF000000, INT32_MIN, 0}, {0x4F000000, 0x7FFFFFFF, 2},
      {0x7FC00000, 0, 7},  {0xC0400000, -3, 0},
  };
  for (const auto &row : rows) {
    int32_t result = 12345;
    EXPECT_EQ(softfp_single_to_int32(&result, &row.single), row.code);
    EXPECT_EQ(result, row.result);
  }
}

// A double holds 53 significant bits, so no 32-bit integer is rounded and the code is 0
// throughout. INT32_MIN is listed because its magnitude, 2^31, has no positive int32.
TEST(SoftfpFromInteger, ThirtyTwoBitsAreExact) {
  struct Row {
    int32_t value;
    Dbg_Int64 result;
  } signed_rows[] = {
      {0, kZero}, {-1, kNegOne}, {3, kThree}, {0x7FFFFFFF, D(0x41DFFFFF, 0xFFC00000)}, {INT32_MIN, D(0xC1E00000, 0)},
  };
  for (const auto &row : signed_rows) {
    Dbg_Int64 result;
    EXPECT_EQ(softfp_int32_to_double(&result, &row.value), 0);
    EXPECT_TRUE(same_bits(result, row.result)) << row.value;
  }
  // The same bits mean -1 when signed; here they must convert as 2^32 - 1.
  uint32_t all_ones = 0xFFFFFFFF;
  Dbg_Int64 result;
  EXPECT_EQ(softfp_uint32_to_double(&result, &all_ones), 0);
  EXPECT_TRUE(same_bits(result, D(0x41EFFFFF, 0xFFE00000)));
}

// 2^53 + 1 lies midway between fractions 0 and 1 and goes down to the even 0; 2^53 + 3 lies midway
// between 1 and 2 and goes up to 2. Rounding 2^63 - 1 carries out of the fraction into the
// exponent, giving exactly 2^63.
TEST(SoftfpFromInteger, SixtyFourBitsRound) {
  struct Row {
    const char *what;
    // Picks the function under test; all ones is -1 through the signed one and rounds to 2^64
    // through the unsigned one.
    bool is_signed;
    Dbg_Int64 value;
    Dbg_Int64 result;
    int code;
  } rows[] = {
      {"2^53 + 1 ties to even", true, D(0x00200000, 1), D(0x43400000, 0), -1},
      {"2^53 + 3 ties up", true, D(0x00200000, 3), D(0x43400000, 2), -1},
      {"largest int64 rounds to 2^63", true, D(0x7FFFFFFF, 0xFFFFFFFF), D(0x43E00000, 0), -1},
      {"-2^63", true, D(0x80000000, 0), D(0xC3E00000, 0), 0},
      {"-1", true, D(0xFFFFFFFF, 0xFFFFFFFF), kNegOne, 0},
      {"all ones unsigned rounds to 2^64", false, D(0xFFFFFFFF, 0xFFFFFFFF), D(0x43F00000, 0), -1},
      {"zero", false, D(0, 0), kZero, 0},
  };
  for (const auto &row : rows) {
    Dbg_Int64 result;
    int code =
        row.is_signed ? softfp_int64_to_double(&result, &row.value) : softfp_uint64_to_double(&result, &row.value);
    EXPECT_EQ(code, row.code) << row.what;
    EXPECT_TRUE(same_bits(result, row.result)) << row.what;
  }
  uint32_t single = 0;
  Dbg_Int64 value = D(0, 0x01000001);  // 2^24 + 1 ties to even
  EXPECT_EQ(softfp_int64_to_single(&single, &value), -1);
  EXPECT_EQ(single, 0x4B800000u);
  value = D(0xFFFFFFFF, 0xFFFFFFFF);
  EXPECT_EQ(softfp_int64_to_single(&single, &value), 0);
  EXPECT_EQ(single, 0xBF800000u);
  // Same bits as the call before: the signed form gives -1 exactly, the unsigned form must round
  // up to 2^64, 0x5F800000.
  EXPECT_EQ(softfp_uint64_to_single(&single, &value), -1);
  EXPECT_EQ(single, 0x5F800000u);
}

}  // namespace
