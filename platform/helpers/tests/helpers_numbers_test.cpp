// 64-bit numbers from and to text, typed addresses, compacted texts, the file
// name of a path, tab-expanded columns and time stamps.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "helpers.h"

namespace helpers_numbers_test {

// The reader never reports an error, so the rows pin down what odd input yields: trailing letters
// end the number, and a prefix without digits gives 0.
TEST(HelpersNumberTest, Atoi64ReadsDecimalAndHexadecimalOverTheWholeRange) {
  struct Case {
    const char *text;
    long long value;
  };
  // 4294967296 is 2^32, the first value that a 32-bit step on the way would lose. Hexadecimal text
  // gives the bit pattern, so 0x8000000000000000 is the smallest signed value.
  const Case kCases[] = {
      {"0", 0},
      {"-1", -1},
      {"4294967296", 4294967296LL},
      {"0x100000000", 4294967296LL},
      {"9223372036854775807", LLONG_MAX},
      {"-9223372036854775808", LLONG_MIN},
      {"0x7FFFFFFFFFFFFFFF", LLONG_MAX},
      {"0x8000000000000000", LLONG_MIN},
      {"18446744073709551615", -1},  // 2^64 - 1 wraps
      {"0xffffffffffffffff", -1},
      {"  42xyz", 42},
      {"+0X1f", 31},
      {"", 0},
      {"0x", 0},
  };
  for (const Case &c : kCases) EXPECT_EQ(TEV3atoi64(c.text), c.value) << c.text;
}

TEST(HelpersNumberTest, I64toaWritesSignedDecimalAndUnsignedOtherRadices) {
  struct Case {
    long long value;
    int radix;
    const char *text;
  };
  // Only radix 10 shows a sign; the others write the 64 bits as unsigned, so -1 in radix 16 is
  // sixteen f's.
  const Case kCases[] = {
      {0, 10, "0"},
      {-1, 10, "-1"},
      {-1, 16, "ffffffffffffffff"},
      {4294967296LL, 10, "4294967296"},
      {4294967296LL, 16, "100000000"},
      {LLONG_MAX, 10, "9223372036854775807"},
      {LLONG_MIN, 10, "-9223372036854775808"},
      {LLONG_MIN, 16, "8000000000000000"},
      {5, 2, "101"},
      {35, 36, "z"},
      {12, 99, "12"},  // a radix out of range is taken as 10
  };
  for (const Case &c : kCases) {
    char buffer[70];
    EXPECT_STREQ(TEV3i64toa(c.value, buffer, c.radix), c.text) << c.value << " radix " << c.radix;
  }
  char ones[70];
  // The longest result possible: 64 digits and the terminator, which fit the 70 bytes.
  EXPECT_EQ(std::string(TEV3i64toa(-1, ones, 2)), std::string(64, '1'));
}

TEST(HelpersNumberTest, FormatI64) {
  // The digits are capitals but the x of the prefix is not.
  EXPECT_STREQ(FormatI64(-1, true), "0xFFFFFFFFFFFFFFFF");
  EXPECT_STREQ(FormatI64(255, true), "0xFF");
  EXPECT_STREQ(FormatI64(-5, false), "-5");
}

TEST(HelpersNumberTest, ScanAddressAcceptsOnlyWholeNumbers) {
  struct Case {
    const char *text;
    BOOL ok;
    unsigned long long value;
  };
  // Several of the refused texts would pass TEV3atoi64, which reads "12a" as 12 and "-1" as -1;
  // here one character out of place refuses the whole text.
  const Case kCases[] = {
      {"0x1F", TRUE, 31},
      {"  123  ", TRUE, 123},
      {"0X10", TRUE, 16},
      {"18446744073709551615", TRUE, ~0ULL},
      {"0xFFFFFFFFFFFFFFFF", TRUE, ~0ULL},
      {"18446744073709551616", FALSE, 0},  // one past 64 bits
      {"0x10000000000000000", FALSE, 0},
      {"", FALSE, 0},
      {"   ", FALSE, 0},
      {"0x", FALSE, 0},
      {"12a", FALSE, 0},
      {"-1", FALSE, 0},
      {"0xG", FALSE, 0},
      {"1 2", FALSE, 0},
  };
  for (const Case &c : kCases) {
    // A marker that no row expects: finding it again after a refusal proves that the output was
    // not touched. The 0 in the refused rows is never compared.
    unsigned long long value = 777;
    EXPECT_EQ(ScanAddress(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 777ULL) << c.text;
  }
}

TEST(HelpersTextTest, CompactStringKeepsTheEndOrTheStart) {
  struct Case {
    const char *text;
    int length, mode;
    const char *result;
  };
  // The length includes the three dots, so 8 leaves five characters and 4 leaves one. At 3 the
  // dots are dropped, and a text of exactly the length, like the ten letters at 10, stays whole.
  const Case kCases[] = {
      {"C:\\src\\main.c", 25, 0, "C:\\src\\main.c"},
      {"abcdefghij", 8, 0, "...fghij"},
      {"abcdefghij", 8, 1, "abcde..."},
      {"abcdefghij", 10, 1, "abcdefghij"},
      {"abcdefghij", 4, 0, "...j"},
      {"abcdefghij", 3, 0, "hij"},
      {"abcdefghij", 3, 1, "abc"},
      {"abc", 0, 0, ""},
  };
  for (const Case &c : kCases) {
    EXPECT_STREQ(CompactString(c.text, c.length, c.mode), c.result) << c.text << " " << c.length;
  }
}

TEST(HelpersTextTest, FilenameIsThePartAfterTheLastSeparator) {
  char buffer[512];
  // Both kinds of slash occur, and the last one counts whichever it is.
  EXPECT_STREQ(HelpersGetFilename("C:\\dir\\sub/file.c", buffer, 512), "file.c");
  EXPECT_STREQ(HelpersGetFilename("D:name", buffer, 512), "name");
  EXPECT_STREQ(HelpersGetFilename("plain", buffer, 512), "plain");
  EXPECT_STREQ(HelpersGetFilename("dir\\", buffer, 512), "");
  // Room for three characters and the terminator, so "file.c" is cut to "fil".
  char small[4];
  EXPECT_STREQ(HelpersGetFilename("x\\file.c", small, 4), "fil");
}

// "\tab\tc" with tabs of 4: the tab fills columns 0-3, a sits at 4, b at 5, the
// second tab fills 6-7, c sits at 8.
TEST(HelpersTextTest, ColumnsMapThroughTabExpansion) {
  const char *text = "\tab\tc";
  struct ToCase {
    int column, expanded;
  };
  // The text has five characters; columns 6 and 7 lie past it and add one each, as blanks would.
  // Columns 0 and 1 both give 0.
  const ToCase kTo[] = {{0, 0}, {1, 0}, {2, 4}, {3, 5}, {4, 6}, {5, 8}, {6, 9}, {7, 10}};
  for (const ToCase &c : kTo) EXPECT_EQ(MapColumnToExpanded(c.column, text, 4), c.expanded) << c.column;
  struct FromCase {
    int expanded, column;
  };
  // Offsets 1 and 3 fall inside the first tab and 7 inside the second, so no character starts
  // there. The two mappings are not full inverses: column 6 maps to 9, but 9 maps to -1, and
  // offset 0 gives 0 rather than 1.
  const FromCase kFrom[] = {{0, 0}, {1, -1}, {3, -1}, {4, 2}, {5, 3}, {6, 4}, {7, -1}, {8, 5}, {9, -1}, {-1, -1}};
  for (const FromCase &c : kFrom) EXPECT_EQ(MapColumnFromExpanded(c.expanded, text, 4), c.column) << c.expanded;
  // Without tabs both mappings are a shift by one.
  EXPECT_EQ(MapColumnToExpanded(3, "abc", 8), 2);
  EXPECT_EQ(MapColumnFromExpanded(2, "abc", 8), 3);
}

TEST(HelpersTextTest, TimeStampIsHoursMinutesSeconds) {
  // Zeroes the fields the test does not set.
  SYSTEMTIME time = {};
  time.wHour = 9;
  time.wMinute = 5;
  time.wSecond = 7;
  EXPECT_STREQ(TimeStampText(time), "09:05:07");
  // The current time cannot be predicted, so only the length is checked: six digits and two
  // colons.
  EXPECT_EQ(TimeStampText().GetLength(), 8);
}

}  // namespace helpers_numbers_test
