// Formatting doubles and 64-bit integers with one printf-style conversion:
// texts worked out by hand at ties, 17 and 18 digits, denormals, the largest
// value and the special values, and the bounds of the output buffer.
#include "fpconv.h"

#include <string.h>

#include <string>

#include <gtest/gtest.h>

#include "numbers_test_util.h"

namespace {

using namespace numbers_test;

struct DoubleTextRow {
  const char *format;
  Dbg_Int64 value;
  const char *text;
};

// Formats into 512 bytes and checks that the returned count is the length of the text without its
// terminator. That is room enough for the largest double under %f, which takes 316 characters. A
// refused format returns -1 and would fail the count check here, so refusals are tested by direct
// calls in FpconvBounds.
std::string format_double(const char *format, const Dbg_Int64 &value) {
  char buffer[512];
  int count = fpconv_format_double(buffer, sizeof buffer, format, &value);
  EXPECT_EQ(count, int(strlen(buffer))) << format;
  return buffer;
}

// The integer counterpart of format_double, with the same check of the count against the text.
std::string format_int(const char *format, const Dbg_Int64 &value) {
  char buffer[128];
  int count = fpconv_format_int64(buffer, sizeof buffer, format, &value);
  EXPECT_EQ(count, int(strlen(buffer))) << format;
  return buffer;
}

TEST(FpconvDouble, RoundingAndDigitLimits) {
  const DoubleTextRow rows[] = {
      {"%.0f", D(0x40040000, 0), "2"},  // 2.5: a tie, even
      {"%.0f", D(0x400C0000, 0), "4"},  // 3.5: a tie, even
      {"%.0f", kHalf, "0"},
      {"%.0f", kOneAndHalf, "2"},
      {"%.1f", D(0x3FD00000, 0), "0.2"},            // 0.25: a tie, even
      {"%.1f", D(0x3FD66666, 0x66666666), "0.3"},   // 0.35 is 0.34999...
      {"%.2f", D(0x3FF0147A, 0xE147AE14), "1.00"},  // 1.005 is 1.00499...
      {"%.17g", kTenth, "0.10000000000000001"},
      {"%.17g", D(0x3FD55555, 0x55555555), "0.33333333333333331"},
      {"%.17e", kTenth, "1.00000000000000006e-01"},   // 18 significant digits
      {"%.18e", kTenth, "1.000000000000000060e-01"},  // the 19th prints as 0
      {"%#.20g", kTenth, "0.10000000000000001000"},
      {"%.20e", kOne, "1.00000000000000000000e+00"},
      {"%e", D(0x54B249AD, 0x2594C37D), "1.000000e+100"},
      {"%f", D(0x46293E59, 0x39A08CEA), "1000000000000000000000000000000.000000"},
      {"%.0g", D(0x40390000, 0), "2e+01"},  // 25 to one digit: a tie, even
      {"%.0g", D(0x40418000, 0), "4e+01"},  // 35
      {"%.17g", kSmallestDenormal, "4.9406564584124654e-324"},
      {"%g", kSmallestDenormal, "4.94066e-324"},
      {"%e", kLargestDenormal, "2.225074e-308"},
      {"%.17g", kLargest, "1.7976931348623157e+308"},
      {"%.3e", kLargest, "1.798e+308"},
  };
  for (const DoubleTextRow &row : rows) EXPECT_EQ(format_double(row.format, row.value), row.text) << row.format;
}

// The g form turns to an exponent when the decimal exponent is below -4 or reaches the precision,
// 6 by default: 100000 has exponent 5 and stays plain, 1e+06 does not; 0.0001 stays plain, 1e-05
// does not. '#' keeps the trailing zeros. The odd text for %a follows from the letter codes: 'g'
// less 2 is 'e', and 'a' (97) less 2 is '_' (95).
TEST(FpconvDouble, GeneralForm) {
  const DoubleTextRow rows[] = {
      {"%g", kTenth, "0.1"},
      {"%g", D(0x40F86A00, 0), "100000"},
      {"%g", D(0x412E8480, 0), "1e+06"},
      {"%g", D(0x3F1A36E2, 0xEB1C432D), "0.0001"},
      {"%g", D(0x3EE4F8B5, 0x88E368F1), "1e-05"},
      {"%g", kZero, "0"},
      {"%g", kNegZero, "-0"},
      {"%#g", kZero, "0.00000"},
      {"%#g", kOne, "1.00000"},
      {"%G", D(0x3DDB7CDF, 0xD9D7BDBB), "1E-10"},
      {"%E", D(0x3DDB7CDF, 0xD9D7BDBB), "1.000000E-10"},
      {"%+.9g", kOneAndHalf, "+1.5"},
      // Any other letter is the g form; its exponent letter is the letter's code less 2.
      {"%a", D(0x3DDB7CDF, 0xD9D7BDBB), "1_-10"},
  };
  for (const DoubleTextRow &row : rows) EXPECT_EQ(format_double(row.format, row.value), row.text) << row.format;
}

// A value that rounds to zero keeps its sign: -0.04 to one place is -0.0, then padded to width 5.
// Zero padding goes between the sign and the digits, so +3.14 in width 8 becomes +0003.14, while
// infinities are padded with blanks. '#' keeps the point when no digits follow it.
TEST(FpconvDouble, FlagsWidthAndText) {
  const DoubleTextRow rows[] = {
      {"%5.1f", D(0xBFA47AE1, 0x47AE147B), " -0.0"},       // -0.04
      {"%+08.2f", D(0x400921F9, 0xF01B866E), "+0003.14"},  // 3.14159
      {"%-8.2f", D(0x400921F9, 0xF01B866E), "3.14    "},
      {"% f", kOne, " 1.000000"},
      {"%f", kNegZero, "-0.000000"},
      {"%#.0f", kThree, "3."},
      {"%#.0e", kOne, "1.e+00"},
      {"%e", kZero, "0.000000e+00"},
      {"x=%g;", kTenth, "x=0.1"},  // text after the conversion is not copied
      {"no conversion", kTenth, "no conversion"},
      {"%g", D(0xFFF80000, 0), "-NaN"},
      {"%g", kQuietNaN, "NaN"},
      {"%f", kInfinity, "Inf"},
      {"%+e", kInfinity, "+Inf"},
      {"%08g", kNegInfinity, "    -Inf"},  // '0' does not apply
      {"%-6G", kInfinity, "Inf   "},
  };
  for (const DoubleTextRow &row : rows) EXPECT_EQ(format_double(row.format, row.value), row.text) << row.format;
}

TEST(FpconvDouble, LargestValueInFull) {
  // The integer part has 309 digits: 17 that carry the value and 292 zeros in place of the further
  // digits of the exact value.
  std::string want = "17976931348623157" + std::string(292, '0') + ".000000";
  EXPECT_EQ(format_double("%f", kLargest), want);
}

struct IntTextRow {
  const char *format;
  Dbg_Int64 value;
  const char *text;
};

// The value is taken as 64 bits whether or not the format has a length prefix. A precision
// switches off the '0' flag, so %08.3d pads 042 with blanks. The width includes the prefix: %#08x
// leaves six digits after 0x. For octal, '#' adds a zero only where the digits do not start with
// one, so 8 is 010 with or without a precision of 3.
TEST(FpconvInt64, Conversions) {
  // Two's complement over both words: the low word is 2^32 - 42 and the high word is filled with
  // the sign.
  const Dbg_Int64 minus_42 = D(0xFFFFFFFF, 0xFFFFFFD6);
  const Dbg_Int64 forty_two = D(0, 42);
  const IntTextRow rows[] = {
      {"%05d", minus_42, "-0042"},
      {"%08.3d", forty_two, "     042"},
      {"%-5d", forty_two, "42   "},
      {"%+d", D(0, 5), "+5"},
      {"% d", D(0, 5), " 5"},
      {"%i", D(0xFFFFFFFF, 0xFFFFFFF9), "-7"},
      {"%d", D(0, 0), "0"},
      {"%.0d", D(0, 0), ""},
      {"%lld", D(0x80000000, 0), "-9223372036854775808"},
      {"%u", D(0xFFFFFFFF, 0xFFFFFFFF), "18446744073709551615"},
      {"%o", D(0, 0), "0"},
      {"%#o", D(0, 8), "010"},
      {"%#o", D(0, 0), "0"},
      {"%#.3o", D(0, 8), "010"},
      {"%#5o", D(0, 8), "  010"},
      {"%#x", D(0, 255), "0xff"},
      {"%#08x", D(0, 255), "0x0000ff"},
      {"%X", D(0, 0xDEADBEEF), "DEADBEEF"},
      {"%#X", D(0, 0xDEADBEEF), "0XDEADBEEF"},
      {"%llx", D(0x12345678, 0x9ABCDEF0), "123456789abcdef0"},
      {"0x%.8lx", D(0, 0x1234), "0x00001234"},
      {"%5q", D(0, 7), "     "},  // unknown letter: padding only
      {"id %d!", D(0, 3), "id 3"},
  };
  for (const IntTextRow &row : rows) EXPECT_EQ(format_int(row.format, row.value), row.text) << row.format;
}

// The output never passes its buffer: a text that does not fit, a '*' width or
// precision, or a format without a conversion letter is refused with an
// empty text.
TEST(FpconvBounds, RefusedOrBoundedFormats) {
  // The size is what the formatter is told, not the real size of the area; a count of -1 marks a
  // refusal. Five digits need six bytes with the terminator, so size 6 succeeds and size 5 is
  // refused.
  struct Row {
    const char *format;
    bool is_double;
    size_t size;
    int count;
    const char *text;
  } rows[] = {
      {"%d", false, 6, 5, "12345"},
      {"%d", false, 5, -1, ""},
      {"%*d", false, 64, -1, ""},
      {"%.*d", false, 64, -1, ""},
      {"%99999999999999d", false, 64, -1, ""},
      {"%", false, 64, -1, ""},
      {"%g", true, 6, 5, "12345"},
      {"%g", true, 5, -1, ""},
      {"%*g", true, 64, -1, ""},
      {"%.100000f", true, 64, -1, ""},
      {"%4000000000f", true, 64, -1, ""},
      {"%", true, 64, -1, ""},
  };
  for (const Row &row : rows) {
    char area[80];
    // The area is larger than the sizes in the rows, so a write past the stated size lands on a
    // '#' and is found by the loop below instead of damaging the stack.
    memset(area, '#', sizeof area);
    Dbg_Int64 value = row.is_double ? D(0x40C81C80, 0) : D(0, 12345);  // 12345.0 and 12345
    int count = row.is_double ? fpconv_format_double(area, row.size, row.format, &value)
                              : fpconv_format_int64(area, row.size, row.format, &value);
    EXPECT_EQ(count, row.count) << row.format << " in " << row.size;
    EXPECT_STREQ(area, row.text) << row.format << " in " << row.size;
    for (size_t i = row.size; i < sizeof area; ++i) ASSERT_EQ(area[i], '#') << row.format << " wrote at " << i;
  }
  // With a size of zero there is no room even for the terminator, so the refusal must leave the
  // byte as it was.
  char untouched = '#';
  EXPECT_EQ(fpconv_format_double(&untouched, 0, "%g", &kOne), -1);
  EXPECT_EQ(untouched, '#');
  // The same value and format that LargestValueInFull prints need 316 characters, far more than
  // these 64 bytes.
  char small[64];
  EXPECT_EQ(fpconv_format_double(small, sizeof small, "%f", &kLargest), -1);
  EXPECT_STREQ(small, "");
}

}  // namespace
