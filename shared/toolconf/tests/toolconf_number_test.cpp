// Numbers in configuration values: read as the runtime's unsigned conversion
// reads them, scaled by their suffix, and told apart when they are no number,
// negative, or beyond 32 bits; nothing wraps.
#include <gtest/gtest.h>

#include <stdint.h>

#include <string>

#include "toolconf.h"
#include "toolconf_internal.h"

namespace toolconf_number_test {
namespace {

// One row of the table below: a text, the scale to read it with, and the three results the reader
// must give for it. The value and the end are expected in failing rows too, so the tests also fix
// what a caller finds in them after a failure.
struct ConfNumberCase {
  const char *name;
  const char *text;
  int scale;
  int status;
  uint32_t value;
  size_t end;  // characters read
};

// Both the largest good value and the value stored for a number that is too large, so only the
// status tells "4294967295" from "4294967296".
constexpr uint32_t kConfLargest = 0xFFFFFFFFu;

// A negative number keeps its value modulo 2^32 under its own status: "-1k" is 4294967296 - 1000 =
// 4294966296. Blanks before a number count towards the end and those after it do not, so "  7  "
// ends at 3. A prefix without digits falls back to its leading zero: "0x" is 0 and ends at 1.
const ConfNumberCase kConfNumberCases[] = {
    // No scale: bases from the prefix, what follows the number is left.
    {"Decimal", "42", ToolConfScale_None, ToolConfNumber_Good, 42, 2},
    {"Hexadecimal", "0x1F", ToolConfScale_None, ToolConfNumber_Good, 31, 4},
    {"Octal", "017", ToolConfScale_None, ToolConfNumber_Good, 15, 3},
    {"BlanksAround", "  7  ", ToolConfScale_None, ToolConfNumber_Good, 7, 3},
    {"Plus", "+5", ToolConfScale_None, ToolConfNumber_Good, 5, 2},
    {"TextAfter", "12abc", ToolConfScale_None, ToolConfNumber_Good, 12, 2},
    {"PrefixWithoutDigitsIsZero", "0x", ToolConfScale_None, ToolConfNumber_Good, 0, 1},
    {"EightIsNoOctalDigit", "08", ToolConfScale_None, ToolConfNumber_Good, 0, 1},
    {"Largest", "4294967295", ToolConfScale_None, ToolConfNumber_Good, kConfLargest, 10},
    {"OneBeyond", "4294967296", ToolConfScale_None, ToolConfNumber_TooLarge, kConfLargest, 10},
    {"ManyDigits", "99999999999999999999", ToolConfScale_None, ToolConfNumber_TooLarge, kConfLargest, 20},
    {"HexadecimalBeyond", "0x100000000", ToolConfScale_None, ToolConfNumber_TooLarge, kConfLargest, 11},
    {"MinusOne", "-1", ToolConfScale_None, ToolConfNumber_Negative, kConfLargest, 2},
    {"NegativeHexadecimal", "-0x10", ToolConfScale_None, ToolConfNumber_Negative, 0xFFFFFFF0u, 5},
    {"Word", "abc", ToolConfScale_None, ToolConfNumber_None, 0, 0},
    {"Empty", "", ToolConfScale_None, ToolConfNumber_None, 0, 0},
    {"SignAlone", "-", ToolConfScale_None, ToolConfNumber_None, 0, 0},
    // Decimal multiples: the suffix and a fraction before it are read.
    {"Mega", "100M", ToolConfScale_Decimal, ToolConfNumber_Good, 100000000, 4},
    {"Fraction", "1.5M", ToolConfScale_Decimal, ToolConfNumber_Good, 1500000, 4},
    {"BlankBeforeSuffix", "0x10 K", ToolConfScale_Decimal, ToolConfNumber_Good, 16000, 6},
    {"UnitAfterSuffixLeft", "200MHz", ToolConfScale_Decimal, ToolConfNumber_Good, 200000000, 4},
    {"NoSuffixLetter", "3X", ToolConfScale_Decimal, ToolConfNumber_Good, 3, 1},
    {"FourGiga", "4G", ToolConfScale_Decimal, ToolConfNumber_Good, 4000000000u, 2},
    {"LargestByFraction", "4.294967295G", ToolConfScale_Decimal, ToolConfNumber_Good, kConfLargest, 12},
    {"BeyondByFraction", "4.294967296G", ToolConfScale_Decimal, ToolConfNumber_TooLarge, kConfLargest, 12},
    {"BeyondOnceScaled", "5G", ToolConfScale_Decimal, ToolConfNumber_TooLarge, kConfLargest, 2},
    {"BeyondBeforeScaling", "99999999999999999999G", ToolConfScale_Decimal, ToolConfNumber_TooLarge, kConfLargest,
     21},
    {"NegativeScaled", "-1k", ToolConfScale_Decimal, ToolConfNumber_Negative, 4294966296u, 3},
    {"WordScaled", "abc", ToolConfScale_Decimal, ToolConfNumber_None, 0, 0},
    // Binary multiples: a fraction is read past but does not count.
    {"ThreeGibi", "3G", ToolConfScale_Binary, ToolConfNumber_Good, 3221225472u, 2},
    {"FractionIgnored", "1.5M", ToolConfScale_Binary, ToolConfNumber_Good, 1048576, 4},
    {"FourGibiIsBeyond", "4G", ToolConfScale_Binary, ToolConfNumber_TooLarge, kConfLargest, 2},
};

class ConfNumber : public ::testing::TestWithParam<ConfNumberCase> {};

// Runs once for each row of the table, with the value and the end checked whatever the status is.
TEST_P(ConfNumber, ReadsTheNumberAndSaysHow) {
  const ConfNumberCase &c = GetParam();
  // A start value that no row expects, so a reader that left the output unwritten would fail even
  // in the rows that expect 0.
  uint32_t value = 0x12345678;
  const char *end = nullptr;
  EXPECT_EQ(toolconf_read_number(c.text, c.scale, &value, &end), c.status);
  EXPECT_EQ(value, c.value);
  // Has to stop the test here, because the subtraction below needs a pointer into the text; rows
  // without a number expect the start of the text, not null.
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(size_t(end - c.text), c.end);
}

// The row's name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(Texts, ConfNumber, ::testing::ValuesIn(kConfNumberCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ToolConf_Power returns no status, so a number that is too large can only show as the largest
// value. The second argument 0 asks for decimal multiples.
TEST(ConfNumberPower, AFrequencyBeyondThirtyTwoBitsIsTheLargestNotItsLowBits) {
  // The low 32 bits of 99999999999999999999 x 10^9 would read as about 3.29 GHz.
  EXPECT_EQ(ToolConf_Power("99999999999999999999G", 0), kConfLargest);
  EXPECT_EQ(ToolConf_Power("4294967296", 0), kConfLargest);
  EXPECT_EQ(ToolConf_Power("4294967295", 0), kConfLargest);
  EXPECT_EQ(ToolConf_Power("4.294967295G", 0), kConfLargest);
  // 4294967.295 x 1000 is exactly 4294967295, the last value that fits; one more thousandth in the
  // next check goes beyond.
  EXPECT_EQ(ToolConf_Power("4294967.295k", 0), kConfLargest);
  EXPECT_EQ(ToolConf_Power("4294967.296k", 0), kConfLargest) << "beyond by its fraction";
  // One below the limit comes back exact, which shows that the fraction is not rounded up and the
  // limit does not take effect early.
  EXPECT_EQ(ToolConf_Power("4294967.294k", 0), 4294967294u);
}

// With a null text, both output pointers may be null as well.
TEST(ConfNumberPower, NullAndEmptyTextsAreZero) {
  EXPECT_EQ(toolconf_read_number(nullptr, ToolConfScale_Decimal, nullptr, nullptr), ToolConfNumber_None);
  EXPECT_EQ(ToolConf_Power(nullptr, 0), 0u);
  EXPECT_EQ(ToolConf_Power("", 1), 0u);
}

}  // namespace
}  // namespace toolconf_number_test
