// Reading decimal text into doubles: the syntax, the end position, the result
// codes, and exact rounding at ties, denormals and the ends of the range.
#include "fpconv.h"

#include <string>

#include <gtest/gtest.h>

#include "numbers_test_util.h"

namespace {

using namespace numbers_test;

// The text is a std::string so that rows can be built with long runs of zeros. In the rows, result
// 0 is a stored number, 1 a non-zero text that became zero, 2 an overflow to infinity and 8 a text
// with no number in it.
struct ParseRow {
  std::string text;
  Dbg_Int64 value;
  int result;
  size_t end;  // index of the first character not used
};

// The value starts as a pattern that no row expects, so a parser that stores nothing is caught;
// refused texts must store zero. Comparing bits keeps 0 and -0 apart.
void check_rows(const ParseRow *rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const ParseRow &row = rows[i];
    Dbg_Int64 value = D(0xDEADBEEF, 0xDEADBEEF);
    const char *end = nullptr;
    EXPECT_EQ(fpconv_parse_double(row.text.c_str(), &value, &end), row.result) << row.text;
    EXPECT_TRUE(same_bits(value, row.value)) << row.text;
    EXPECT_EQ(size_t(end - row.text.c_str()), row.end) << row.text;
  }
}

// An exponent letter and its sign are used up even when no digits follow, so "1e+" ends at 3,
// where strtod would stop at 1. "+." counts as zero, but "  -x" is refused with the end after the
// sign. Hexadecimal is not read: "0x10" is a zero that ends at the x.
TEST(FpconvParse, SyntaxAndEnd) {
  const ParseRow rows[] = {
      {"1e", kOne, 0, 2},
      {"1e+", kOne, 0, 3},
      {"0x10", kZero, 0, 1},
      {"+.", kZero, 0, 2},
      {".5", kHalf, 0, 2},
      {"5.", D(0x40140000, 0), 0, 2},
      {"  -1.5e3xyz", D(0xC0977000, 0), 0, 8},
      {"1E+2", D(0x40590000, 0), 0, 4},
      {"-0", kNegZero, 0, 2},
      {"  +0.000e5", kZero, 0, 10},
      {"1.5.5", kOneAndHalf, 0, 3},
      {"0.1", kTenth, 0, 3},
      {"abc", kZero, 8, 0},
      {"  -x", kZero, 8, 3},
      {"", kZero, 8, 0},
  };
  check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Above 2^53 neighbouring doubles are 2 apart. 2^53 + 1 lies midway between low words 0 and 1 and
// goes to 0; 2^53 + 3 lies midway between 1 and 2 and goes to 2. The last row is 1e-401, written
// without an exponent.
TEST(FpconvParse, RangeAndRounding) {
  const ParseRow rows[] = {
      {"1e999", kInfinity, 2, 5},
      {"-1e999", kNegInfinity, 2, 6},
      {"1e-999", kZero, 1, 6},
      {"-1e-999", kNegZero, 1, 7},
      {"1.7976931348623157e308", kLargest, 0, 22},
      {"1.7976931348623159e308", kInfinity, 2, 22},
      {"4.9406564584124654e-324", kSmallestDenormal, 0, 23},
      {"2.4703282292062327e-324", kZero, 1, 23},              // just below half the smallest denormal
      {"2.4703282292062328e-324", kSmallestDenormal, 0, 23},  // just above it
      {"2.2250738585072011e-308", kLargestDenormal, 0, 23},
      {"2.2250738585072014e-308", kSmallestNormal, 0, 23},
      {"9007199254740993", D(0x43400000, 0), 0, 16},      // 2^53 + 1: a tie, even
      {"9007199254740995", D(0x43400000, 2), 0, 16},      // 2^53 + 3: a tie, up to even
      {"18446744073709551616", D(0x43F00000, 0), 0, 20},  // 2^64
      {"1e23", D(0x44B52D02, 0xC7E14AF6), 0, 4},
      {"0." + std::string(400, '0') + "1", kZero, 1, 403},
  };
  check_rows(rows, sizeof rows / sizeof rows[0]);
}

// Digits far past the first nineteen still decide a tie.
TEST(FpconvParse, EveryDigitCounts) {
  // Without its last digit this is the tie 2^53 + 1, which goes down to even; the single 1 after
  // the zeros has to push it up to low word 1.
  const std::string just_above = "9007199254740993." + std::string(30, '0') + "1";
  const std::string long_tie = "9007199254740993." + std::string(900, '0');
  const std::string far_above = "9007199254740993." + std::string(900, '0') + "1";
  const ParseRow rows[] = {
      {just_above, D(0x43400000, 1), 0, just_above.size()},
      {long_tie, D(0x43400000, 0), 0, long_tie.size()},
      {far_above, D(0x43400000, 1), 0, far_above.size()},
  };
  check_rows(rows, sizeof rows / sizeof rows[0]);
}

TEST(FpconvParse, EndMayBeNull) {
  Dbg_Int64 value;
  EXPECT_EQ(fpconv_parse_double("2", &value, nullptr), 0);
  EXPECT_TRUE(same_bits(value, kTwo));
}

// The exponent has twenty digits and exceeds 2^64, so a plain counter would wrap and might yield
// an ordinary number. It must still end as an overflow or an underflow.
TEST(FpconvParse, HugeExponentTextSaturates) {
  Dbg_Int64 value;
  EXPECT_EQ(fpconv_parse_double("1e99999999999999999999", &value, nullptr), 2);
  EXPECT_TRUE(same_bits(value, kInfinity));
  EXPECT_EQ(fpconv_parse_double("1e-99999999999999999999", &value, nullptr), 1);
  EXPECT_TRUE(same_bits(value, kZero));
}

}  // namespace
