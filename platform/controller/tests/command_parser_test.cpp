// Taking command lines apart: command words, words, numbers and locations.
#include <gtest/gtest.h>

#include "command_parser.h"

namespace dbgctl {
namespace {

// One line and its expected split. With command false, word and arguments are not compared.
struct SplitCase {
  const char *name;
  const char *line;
  bool command;
  const char *word;
  const char *arguments;
};

// The carriage return in one row is what a script with Windows line ends can leave on a line.
// Blanks around the word and at the end go, while those inside the arguments stay: "set x =  3"
// keeps both blanks before the 3.
const SplitCase kSplitCases[] = {
    {"WordOnly", "go", true, "go", ""},
    {"WordAndArguments", "break add_point", true, "break", "add_point"},
    {"BlanksAroundEverything", "  \tprint   counter + 1  \r", true, "print", "counter + 1"},
    {"InnerBlanksKept", "set x =  3", true, "set", "x =  3"},
    {"Blank", "   \t ", false, "", ""},
    {"Empty", "", false, "", ""},
    {"Comment", "# a comment", false, "", ""},
    {"IndentedComment", "   #go", false, "", ""},
};

class SplitCommand : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommand, GivesTheWordAndTheRest) {
  const SplitCase &c = GetParam();
  CommandLine parts;
  ASSERT_EQ(split_command(c.line, parts), c.command);
  if (!c.command) return;
  EXPECT_EQ(parts.word, c.word);
  EXPECT_EQ(parts.arguments, c.arguments);
}

// The name field becomes the last part of the test's name, so it must be unique within its table
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lines, SplitCommand, ::testing::ValuesIn(kSplitCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SplitWords, BlankSeparatedWordsInOrder) {
  // Tabs separate as blanks do, and leading or trailing ones yield no empty words.
  EXPECT_EQ(split_words(" 0x8000\t 16 "), (std::vector<std::string>{"0x8000", "16"}));
  EXPECT_EQ(split_words("&table"), (std::vector<std::string>{"&table"}));
  EXPECT_TRUE(split_words("   ").empty());
}

// One text and the number it should give; value has no meaning where number is false.
struct NumberCase {
  const char *name;
  const char *text;
  bool number;
  uint32_t value;
};

// The limits are those of 32 bits: 4294967295 is 0xFFFFFFFF and passes, while 4294967296 must be
// refused, not wrapped round to 0. "8a" and "12abc" must fail as a whole instead of giving their
// leading digits.
const NumberCase kNumberCases[] = {
    {"Decimal", "42", true, 42},
    {"Zero", "0", true, 0},
    {"Hexadecimal", "0x8000", true, 0x8000},
    {"HexadecimalCapitalX", "0XaBcD", true, 0xABCD},
    {"LargestWord", "0xFFFFFFFF", true, 0xFFFFFFFFu},
    {"LargestDecimal", "4294967295", true, 0xFFFFFFFFu},
    {"TooLargeDecimal", "4294967296", false, 0},
    {"TooLargeHexadecimal", "0x100000000", false, 0},
    {"HexDigitsWithoutPrefix", "8a", false, 0},
    {"PrefixAlone", "0x", false, 0},
    {"Empty", "", false, 0},
    {"Negative", "-1", false, 0},
    {"TrailingText", "12abc", false, 0},
    {"Name", "counter", false, 0},
};

class ParseNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ParseNumber, ReadsWholeNumbersOnly) {
  const NumberCase &c = GetParam();
  // Differs from each expected value, so a parser that reports success without storing a result
  // fails, even in the row expecting 0.
  uint32_t value = 0xDEADBEEF;
  ASSERT_EQ(parse_number(c.text, value), c.number);
  if (c.number) {
    EXPECT_EQ(value, c.value);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseNumber, ::testing::ValuesIn(kNumberCases),
                         [](const auto &info) { return std::string(info.param.name); });

// One text and the location it should give. Fields that do not belong to the kind are expected to
// be 0 or empty; in refused rows, everything after valid is filler.
struct LocationCase {
  const char *name;
  const char *text;
  bool valid;
  CodeLocation::Kind kind;
  uint32_t address;
  const char *file;
  uint32_t line;
  const char *procedure;
};

const LocationCase kLocationCases[] = {
    {"HexAddress", "0x8010", true, CodeLocation::Address, 0x8010, "", 0, ""},
    {"DecimalAddress", "32768", true, CodeLocation::Address, 32768, "", 0, ""},
    {"FileAndLine", "sample.c:30", true, CodeLocation::FileLine, 0, "sample.c", 30, ""},
    {"PathAndLine", "src\\sample.c:7", true, CodeLocation::FileLine, 0, "src\\sample.c", 7, ""},
    {"DriveLetterPath", "c:\\src\\sample.c:12", true, CodeLocation::FileLine, 0, "c:\\src\\sample.c", 12, ""},
    {"Procedure", "add_point", true, CodeLocation::Procedure, 0, "", 0, "add_point"},
    {"ProcedureExitText", "fill:$EXIT", true, CodeLocation::Procedure, 0, "", 0, "fill:$EXIT"},
    {"BlanksAroundTrimmed", "  main  ", true, CodeLocation::Procedure, 0, "", 0, "main"},
    {"LineZero", "sample.c:0", false, CodeLocation::Address, 0, "", 0, ""},
    {"ColonWithoutLine", "sample.c:", false, CodeLocation::Address, 0, "", 0, ""},
    {"ColonAlone", ":", false, CodeLocation::Address, 0, "", 0, ""},
    {"Empty", "", false, CodeLocation::Address, 0, "", 0, ""},
    {"TwoWords", "add_point main", false, CodeLocation::Address, 0, "", 0, ""},
    {"LineTooLarge", "sample.c:99999999999", false, CodeLocation::Address, 0, "", 0, ""},
};

class ParseLocation : public ::testing::TestWithParam<LocationCase> {};

TEST_P(ParseLocation, TellsAddressesLinesAndProcedures) {
  const LocationCase &c = GetParam();
  CodeLocation location;
  std::string error;
  ASSERT_EQ(parse_location(c.text, location, error), c.valid) << error;
  if (!c.valid) {
    // A refusal has to come with a text to show the user.
    EXPECT_FALSE(error.empty());
    return;
  }
  EXPECT_EQ(location.kind, c.kind);
  // Every field is compared whatever the kind, so a file and line that also left an address behind
  // would fail.
  EXPECT_EQ(location.address, c.address);
  EXPECT_EQ(location.file, c.file);
  EXPECT_EQ(location.line, c.line);
  EXPECT_EQ(location.procedure, c.procedure);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseLocation, ::testing::ValuesIn(kLocationCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dbgctl
