// Tests of the positional message formatter: argument positions, stars, the
// runtime's conversions, and texts whose conversions do not match the arguments.
#include "scratch_stream.h"
#include "nls_format.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

struct FormatCase {
  const char *format;
  std::vector<NlsArg> args;
  const char *expected;
};

std::string format_list(const char *format, const std::vector<NlsArg> &args) {
  char buffer[512];
  memset(buffer, 'Z', sizeof buffer);
  int n = nls_snprintf_list(buffer, sizeof buffer, format, NlsArgList{args.data(), int(args.size())});
  EXPECT_EQ(size_t(n), strlen(buffer) + 1) << format;
  return buffer;
}

TEST(NlsFormat, ConversionsTakeTheirArgumentsByPosition) {
  const FormatCase cases[] = {
      {"%2$s has %1$d items", {3, "list"}, "list has 3 items"},
      {"%*d", {5, 42}, "   42"},
      {"%1$*2$d", {42, 5}, "   42"},
      {"%f then %s", {0.5, "x"}, "0.500000 then x"},
      {"100%% of %s", {"all"}, "100% of all"},
      {"%1$s and %1$s", {"x"}, "x and x"},
      {"%.*s|", {2, "abcdef"}, "ab|"},
      {"%3$s%2$s%1$s", {"a", "b", "c"}, "cba"},
      {"%q%d", {7}, "7"},  // a letter of no type prints nothing and still takes a position
      {"abc", {}, "abc"},
      {"50%", {}, "50%"},
  };
  for (const FormatCase &c : cases) EXPECT_EQ(format_list(c.format, c.args), c.expected) << c.format;
}

TEST(NlsFormat, FlagsWidthPrecisionAndLettersReachTheRuntime) {
  const FormatCase cases[] = {
      {"%-4d|", {7}, "7   |"},
      {"%+d", {5}, "+5"},
      {"%#x", {255}, "0xff"},
      {"%05d", {42}, "00042"},
      {"%.3s", {"abcdef"}, "abc"},
      {"%ld", {123456L}, "123456"},
      {"%c", {'A'}, "A"},
      {"%u", {-1}, "4294967295"},
      {"%X", {0xBEEF}, "BEEF"},
      {"%o", {8}, "10"},
      {"%i", {-12}, "-12"},
      {"%.2f", {2.25}, "2.25"},
      {"%g", {0.5}, "0.5"},
      {"%1$-*2$s|", {"ab", 4}, "ab  |"},
      {"%*.*f", {6, 1, 3.75}, "   3.8"},
  };
  for (const FormatCase &c : cases) EXPECT_EQ(format_list(c.format, c.args), c.expected) << c.format;
}

TEST(NlsFormat, ConversionsWithoutAFittingArgumentStandAsWritten) {
  const FormatCase cases[] = {
      {"%s and %s", {"a"}, "a and %s"},  // never reads an argument that was not passed
      {"%d items", {}, "%d items"},
      {"%s", {5}, "%s"},         // a number is never read as a text
      {"%f", {5}, "%f"},         // nor a word as a double
      {"%d", {1.5}, "%d"},       // nor a double as a word
      {"%*d", {"x", 3}, "%*d"},  // a star takes a number only
      {"%2$d", {1, 2}, "%2$d"},  // the first unused position ends the fetch
      {"abc%-", {}, "abc%-"},    // an unfinished conversion
      {"abc%*", {5}, "abc%*"},   // an unfinished one uses no argument for its star
      {"%.*", {3}, "%.*"},
      {"%1$*2$", {1, 2}, "%1$*2$"},
      {"%4097d|", {7}, "%4097d|"},              // a width past 4096 characters
      {"%2000000000d|", {7}, "%2000000000d|"},  // ... however many digits it has
      {"%.5000f|", {1.5}, "%.5000f|"},          // a precision likewise
      {"%*d|", {100000, 7}, "%*d|"},            // and a star's number
      {"%.*s|", {-100000, "ab"}, "%.*s|"},
  };
  for (const FormatCase &c : cases) EXPECT_EQ(format_list(c.format, c.args), c.expected) << c.format;
}

// An address is printed whole in either configuration: a 32-bit one as a word,
// a wider one with every digit.
TEST(NlsFormat, AddressesArePrintedWithAllTheirBits) {
  const bool narrow = sizeof(void *) == 4;
  const void *address =
      reinterpret_cast<const void *>(narrow ? uintptr_t(0x89ABCDEFu) : uintptr_t(0x123489ABCDEFull));
  const FormatCase cases[] = {
      {"%x", {address}, narrow ? "89abcdef" : "123489abcdef"},
      {"%lX|", {address}, narrow ? "89ABCDEF|" : "123489ABCDEF|"},
      {"%14x|", {address}, narrow ? "      89abcdef|" : "  123489abcdef|"},
      {"%u", {address}, narrow ? "2309737967" : "20016857337327"},
      {"%c", {address}, "\xef"},
      {"%x", {0x89ABCDEF}, "89abcdef"},  // a word stays a word
  };
  for (const FormatCase &c : cases) EXPECT_EQ(format_list(c.format, c.args), c.expected) << c.format;
  // %p shows the same address, in the runtime's own spelling.
  std::string shown = format_list("%p", {address});
  EXPECT_EQ(strtoull(shown.c_str(), nullptr, 16), reinterpret_cast<uintptr_t>(address)) << shown;
}

TEST(NlsFormat, PercentNStoresNothing) {
  int written = 12345;
  std::vector<NlsArg> args = {7, static_cast<const void *>(&written)};
  EXPECT_EQ(format_list("%d%n!", args), "7!");
  EXPECT_EQ(written, 12345);
}

TEST(NlsFormat, ScanFillsTheTableByPosition) {
  const NlsArg args[] = {3, "list"};
  NlsArgTable table;
  nls_scan_args(&table, "%2$s has %1$d items", NlsArgList{args, 2});
  ASSERT_TRUE(table.usable);
  EXPECT_EQ(table.entries[0].kind, NlsArg_Word);
  EXPECT_EQ(table.entries[0].word, 3);
  EXPECT_EQ(table.entries[1].kind, NlsArg_Text);
  EXPECT_STREQ(table.entries[1].text, "list");
  EXPECT_EQ(table.entries[2].kind, NlsArg_Missing);
}

TEST(NlsFormat, ADoubleTakesOneArgumentAndTheNextConversionTheNext) {
  const NlsArg args[] = {2.5, "after"};
  NlsArgTable table;
  nls_scan_args(&table, "%e %s", NlsArgList{args, 2});
  EXPECT_EQ(table.entries[0].kind, NlsArg_Double);
  EXPECT_EQ(table.entries[0].number, 2.5);
  EXPECT_EQ(table.entries[1].kind, NlsArg_Text);
}

TEST(NlsFormat, TwentyPositionsFitAndMoreArePrintedAsTheyStand) {
  std::string twenty, twenty_one;
  std::vector<NlsArg> args;
  for (int i = 1; i <= 21; i++) {
    if (i <= 20) twenty += "%d";
    twenty_one += "%d";
    args.push_back(i);
  }
  EXPECT_EQ(format_list(twenty.c_str(), args), "1234567891011121314151617181920");

  testing::internal::CaptureStderr();
  std::string got = format_list(twenty_one.c_str(), args);
  std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(got, twenty_one);  // and the process goes on
  EXPECT_EQ(errors, "** NLS Fatal Error: Too many arguments in format string\n");
}

TEST(NlsFormat, ResultsCountTheTerminatorForBuffersOnly) {
  char buffer[16];
  NlsArgTable table;
  nls_scan_args(&table, "abc", NlsArgList{nullptr, 0});
  EXPECT_EQ(nls_vsprintf(buffer, "abc", &table), 4);
  EXPECT_STREQ(buffer, "abc");

  FILE *stream = testkit::scratch_stream();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(nls_fprintf_va(stream, "abc", &table), 3);
  EXPECT_EQ(nls_fprintf(stream, "%2$s-%1$d", 9, "x"), 3);
  rewind(stream);
  char read_back[16] = {};
  EXPECT_EQ(fread(read_back, 1, sizeof read_back - 1, stream), 6u);
  EXPECT_STREQ(read_back, "abcx-9");
  fclose(stream);

  testing::internal::CaptureStdout();
  EXPECT_EQ(nls_printf("%s=%d", "n", 12), 4);
  EXPECT_EQ(nls_fprintf_list(stdout, "!", NlsArgList{nullptr, 0}), 1);
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "n=12!");
}

TEST(NlsFormat, BoundedFormsCutAndTerminate) {
  struct Case {
    size_t size;
    const char *expected;
  };
  const Case cases[] = {{9, "list has"}, {5, "list"}, {1, ""}};
  for (const Case &c : cases) {
    char buffer[32];
    memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(nls_snprintf(buffer, c.size, "%2$s has %1$d items", 3, "list"), 17) << c.size;
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_EQ(buffer[c.size], 'Z') << "wrote past the buffer";
  }
  char untouched = 'Z';
  EXPECT_EQ(nls_snprintf(&untouched, 0, "%s", "abc"), 4);
  EXPECT_EQ(untouched, 'Z');
}

TEST(NlsFormat, UnboundedFormsWriteTheWholeText) {
  char buffer[64];
  EXPECT_EQ(nls_sprintf(buffer, "%2$s has %1$d items", 3, "list"), 17);
  EXPECT_STREQ(buffer, "list has 3 items");
}

}  // namespace
