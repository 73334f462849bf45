// The console helpers: the word-wrapping writer with the column kept in the
// configuration's root, and the plain, formatted and reporting writes.
#include <gtest/gtest.h>

#include <string>

#include "capturing_hostif.h"
#include "console.h"
#include "test_support.h"

namespace {

// Runs the console writers against a capturing host and checks both the text that arrives and the
// column left behind. Each wrap case loads a start column and a width into a configuration tree,
// writes one string, then reads the column back from the same tree, so the tree is the only state
// carried between writes. The remaining tests cover writes through a child node, the writers that
// do not wrap, and messages longer than a writer accepts.
struct WrapCase {
  const char *name;
  unsigned long column;
  // Zero is accepted: "ab" at width 0 must come out as "a\nb", one character per line, so the
  // writer cannot loop forever waiting for room.
  unsigned long width;
  std::string text;
  std::string expected;
  // Counts the characters after the last line feed written. A 100-character word at width 80
  // leaves 100 - 80 = 20.
  unsigned long column_after;
};

// name, column, width, text, expected, column_after
// clang-format off
const WrapCase kWrapCases[] = {
    {"WordThatDoesNotFitMovesToTheNextLine", 78, 80, "abc", "\nabc", 3},
    {"LongWordIsCutAtTheWidth", 0, 80, std::string(100, 'w'), std::string(80, 'w') + "\n" + std::string(20, 'w'), 20},
    {"BreakAfterCommaAndItsBlank", 0, 20, "aaaaaaaa, bbbbbbbbbbbbbbb", "aaaaaaaa, \nbbbbbbbbbbbbbbb", 15},
    {"BreakAfterTheLastBlank", 0, 10, "abc defghijkl", "abc \ndefghijkl", 9},
    {"BreakAfterPunctuationWithoutBlank", 0, 10, "abcd;efghijklmn", "abcd;\nefghijklmn", 10},
    {"BlankFarAfterThePunctuationWins", 0, 40, "a," + std::string(22, 'c') + " " + std::string(20, 'd'), "a," + std::string(22, 'c') + " \n" + std::string(20, 'd'), 20},
    {"FormFeedAndLineFeedEndTheLine", 5, 80, "\f\n", "\n", 0},
    {"LeadingLineFeedDroppedAtColumnZero", 0, 80, "\nabc", "abc", 3},
    {"LeadingLineFeedKeptMidLine", 4, 80, "\nabc", "\nabc", 3},
    {"EndianNotice", 6, 80, "Little endian\f\n", "Little endian\n", 0},
    {"TabWithinAWordIsABlank", 0, 80, "a\tb", "a b", 3},
    {"ControlCharacterEndsTheLineOnItsOwn", 3, 80, "ab\x01" "cd", "ab\n\ncd", 2},
    {"ZeroWidthStillMakesProgress", 0, 0, "ab", "a\nb", 1},
};
// clang-format on

class WrapWrite : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapWrite, TextColumnAndLineBreaks) {
  const WrapCase &c = GetParam();
  skivtest::Config config;
  // Column and width must be in the tree before the write, because the writer takes no argument
  // for either.
  ToolConf_UpdateTyped(config.tree(), "TARGET_CONSOLE_POS", ToolConf_TypeUnsigned, c.column);
  ToolConf_UpdateTyped(config.tree(), "TARGET_CONSOLE_MAXPOS", ToolConf_TypeUnsigned, c.width);
  testkit::CapturingHostIF host;
  Skiv_ConsoleWrapWrite(host.hostif(), config.tree(), c.text.c_str());
  EXPECT_EQ(host.text(), c.expected);
  // The fallback 999 matches no expected column, so a missing entry fails the test instead of
  // passing as a real position.
  EXPECT_EQ(ToolConf_DLookupUInt(config.tree(), "TARGET_CONSOLE_POS", 999), c.column_after);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WrapWrite, ::testing::ValuesIn(kWrapCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Console, ColumnLivesInTheRootOfTheTree) {
  skivtest::Config config;
  ToolConf *child = ToolConf_AddChild(config.tree(), "MODEL");
  testkit::CapturingHostIF host;
  Skiv_ConsoleWrapPrintf(host.hostif(), child, "%s endian", "Big");
  EXPECT_EQ(host.text(), "Big endian");
  // "Big endian" is 10 characters. The write was given the child, yet the count must land in the
  // root and, as the next check shows, leave no entry in the child.
  EXPECT_STREQ(ToolConf_FlatLookup(config.tree(), "TARGET_CONSOLE_POS"), "10");
  EXPECT_EQ(ToolConf_FlatLookup(child, "TARGET_CONSOLE_POS"), nullptr);
  Skiv_ConsoleWrapPrintf(host.hostif(), config.tree(), ", %.2f%sHz core clock", 200.0, "M");
  EXPECT_EQ(host.text(), "Big endian, 200.00MHz core clock");
  // The second write adds ", 200.00MHz core clock", 22 characters, to the 10 already counted. 32
  // shows that both writes share one column whichever node they are given.
  EXPECT_STREQ(ToolConf_FlatLookup(config.tree(), "TARGET_CONSOLE_POS"), "32");
}

TEST(Console, PrintWritesCharactersAndReportPauses) {
  testkit::CapturingHostIF host;
  Skiv_ConsolePrint(host.hostif(), "%d apples%c", 3, '\n');
  EXPECT_EQ(host.text(), "3 apples\n");
  // A plain print must not pause the host; the report below accounts for the single pause. The
  // captured text accumulates, so each expectation repeats what came before.
  EXPECT_EQ(host.pauses(), 0);
  Skiv_ConsoleReport(host.hostif(), "bad %s\n", "thing");
  EXPECT_EQ(host.text(), "3 apples\nbad thing\n");
  EXPECT_EQ(host.pauses(), 1);
  Skiv_HostPrintf(host.hostif(), "[%04x]", 0x2a);
  EXPECT_EQ(host.text(), "3 apples\nbad thing\n[002a]");
}

TEST(Console, OverlongMessageIsCutNotOverrun) {
  testkit::CapturingHostIF host;
  const std::string long_text(5000, 'z');
  Skiv_ConsolePrint(host.hostif(), "%s", long_text.c_str());
  // Only the first 2047 of the 5000 characters arrive; the rest is dropped without an error.
  EXPECT_EQ(host.text(), std::string(2047, 'z'));
  host.clear();
  skivtest::Config config;
  // A width of 5000 keeps line feeds out of the result, so the length alone shows where the
  // wrapping writer cuts: at 1023, earlier than the plain one.
  ToolConf_UpdateTyped(config.tree(), "TARGET_CONSOLE_MAXPOS", ToolConf_TypeUnsigned, 5000);
  Skiv_ConsoleWrapPrintf(host.hostif(), config.tree(), "%s", long_text.c_str());
  EXPECT_EQ(host.text(), std::string(1023, 'z'));
}

}  // namespace
