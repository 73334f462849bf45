// Taking command lines apart: command words, words, trimmed texts, numbers,
// counts and locations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_parser.h"

namespace command_line {
namespace command_parser_test {
namespace {

// Checks the parser's functions one at a time, mostly from tables: a struct gives the shape of a
// row, an array holds the rows, and an empty parameterized fixture runs one test body on each row.
// The body compares the returned verdict first and looks at the outputs only as far as that
// verdict gives them a meaning. Outputs are local to each run, so rows do not affect one another.
// Plain tests cover the functions with few cases, and a last one passes the same location object
// to two calls on purpose.
struct SplitCase {
  const char *name;
  const char *line;
  // False for a line that holds no command, blank or comment; word and arguments are then
  // placeholders that are not compared.
  bool command;
  const char *word;
  const char *arguments;
};

// The run of blanks between word and arguments is dropped, but blanks within the arguments stay:
// "set x =  3" gives "set" and "x =  3" with both its blanks. A '#' makes a comment even after an
// indent, and a trailing '\r' counts as a blank.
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
  // An ASSERT rather than an EXPECT: after a wrong verdict the fields of parts would only add
  // misleading failures.
  ASSERT_EQ(split_command(c.line, parts), c.command);
  if (!c.command) return;
  EXPECT_EQ(parts.word, c.word);
  EXPECT_EQ(parts.arguments, c.arguments);
}

// The row's name becomes part of the test's name, as in
// Lines/SplitCommand.GivesTheWordAndTheRest/Blank. GoogleTest accepts only letters, digits and
// underscores there and needs each name to be unique in its table, so new rows must keep to that.
INSTANTIATE_TEST_SUITE_P(Lines, SplitCommand, ::testing::ValuesIn(kSplitCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SplitWords, BlankSeparatedWordsInOrder) {
  // A run of blanks separates words once and outer blanks give no empty words, so this text yields
  // exactly two.
  EXPECT_EQ(split_words(" 0x8000\t 16 "), (std::vector<std::string>{"0x8000", "16"}));
  EXPECT_EQ(split_words("&table"), (std::vector<std::string>{"&table"}));
  EXPECT_TRUE(split_words("   ").empty());
}

TEST(Trimmed, DropsEveryKindOfBlankAroundOnly) {
  // The \v escape is one character, so the kept text begins at the x after it; the blanks around
  // '=' are inside and stay.
  EXPECT_EQ(trimmed(" \t\r\n\f\vx = 3 \t\r\n\f\v"), "x = 3");
  EXPECT_EQ(trimmed("counter"), "counter");
  EXPECT_EQ(trimmed(" \t "), "");
  EXPECT_EQ(trimmed(""), "");
}

TEST(AllDigits, DecimalDigitsAndNothingElse) {
  EXPECT_TRUE(all_digits("0"));
  EXPECT_TRUE(all_digits("0123456789"));
  // An empty text has no digit and must be refused, which a bare loop looking for a non-digit
  // would miss.
  EXPECT_FALSE(all_digits(""));
  EXPECT_FALSE(all_digits("-1"));
  EXPECT_FALSE(all_digits("12 "));
  EXPECT_FALSE(all_digits("0x1f"));
}

// How a text reads as a number: the value where it is one, and a number too
// large for 32 bits told from a text that is no number at all.
struct NumberCase {
  const char *name;
  const char *text;
  NumberText read;
  uint32_t value;  // when a number
};

// The limit is on the value, not on the number of digits: 4294967295 is the last that fits,
// 4294967296 is too large, and a long run of zeros before 7 still reads as 7. Text that is no
// number wins over size: "99999999999999x" is not_a_number, so a reader must look at the rest of
// the text even once the value has overflowed.
const NumberCase kNumberCases[] = {
    {"Decimal", "42", NumberText::number, 42},
    {"Zero", "0", NumberText::number, 0},
    {"Hexadecimal", "0x8000", NumberText::number, 0x8000},
    {"HexadecimalCapitalX", "0XaBcD", NumberText::number, 0xABCD},
    {"LargestWord", "0xFFFFFFFF", NumberText::number, 0xFFFFFFFFu},
    {"LargestDecimal", "4294967295", NumberText::number, 0xFFFFFFFFu},
    {"LeadingZerosStillFit", "0000000000000000000000000007", NumberText::number, 7},
    {"OneBeyondDecimal", "4294967296", NumberText::too_large, 0},
    {"OneBeyondHexadecimal", "0x100000000", NumberText::too_large, 0},
    {"ManyDecimalDigits", "99999999999999999999999999999999", NumberText::too_large, 0},
    {"ManyHexadecimalDigits", "0xFFFFFFFFFFFFFFFFFFFFFFFF", NumberText::too_large, 0},
    {"LargeThenText", "99999999999999x", NumberText::not_a_number, 0},
    {"HexDigitsWithoutPrefix", "8a", NumberText::not_a_number, 0},
    {"PrefixAlone", "0x", NumberText::not_a_number, 0},
    {"Empty", "", NumberText::not_a_number, 0},
    {"Negative", "-1", NumberText::not_a_number, 0},
    {"TrailingText", "12abc", NumberText::not_a_number, 0},
    {"Name", "counter", NumberText::not_a_number, 0},
};

class ReadNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumber, ReadsWholeNumbersOnly) {
  const NumberCase &c = GetParam();
  // A marker that no row expects, so a reader that reports a number without storing it fails the
  // comparison below.
  uint32_t value = 0xDEADBEEF;
  ASSERT_EQ(read_number(c.text, value), c.read);
  if (c.read == NumberText::number) {
    EXPECT_EQ(value, c.value);
  }
  uint32_t parsed = 0xDEADBEEF;
  // parse_number must agree with read_number on every row, with too_large and not_a_number both
  // coming back as false.
  ASSERT_EQ(parse_number(c.text, parsed), c.read == NumberText::number);
  if (c.read == NumberText::number) {
    EXPECT_EQ(parsed, c.value);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadNumber, ::testing::ValuesIn(kNumberCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct CountCase {
  const char *name;
  const char *text;
  // The limit is inclusive and differs by row: 4096 is accepted against 4096, 4097 is not.
  uint32_t largest;
  bool good;
  uint32_t count;       // when good
  const char *problem;  // when not
};

// Two refusals are told apart. A well-formed number above the limit is "too large", even when it
// does not fit 32 bits, as 99999999999999; zero, signs and stray text get the message with the
// range, which starts at 1.
const CountCase kCountCases[] = {
    {"One", "1", 4096, true, 1, ""},
    {"TheLargest", "4096", 4096, true, 4096, ""},
    {"HexadecimalLargest", "0x7FFFFFFF", 2147483647u, true, 2147483647u, ""},
    {"LeadingZeros", "0000000000000000000012", 16, true, 12, ""},
    {"OneAboveTheLargest", "4097", 4096, false, 0, "the count '4097' is too large: the largest is 4096"},
    {"AboveASignedWord", "2147483648", 2147483647u, false, 0,
     "the count '2147483648' is too large: the largest is 2147483647"},
    {"BeyondThirtyTwoBits", "99999999999999", 2147483647u, false, 0,
     "the count '99999999999999' is too large: the largest is 2147483647"},
    {"HexadecimalBeyondThirtyTwoBits", "0x123456789", 1024, false, 0,
     "the count '0x123456789' is too large: the largest is 1024"},
    {"Zero", "0", 4096, false, 0, "the count must be a number from 1 to 4096: '0'"},
    {"Negative", "-5", 4096, false, 0, "the count must be a number from 1 to 4096: '-5'"},
    {"Word", "many", 4096, false, 0, "the count must be a number from 1 to 4096: 'many'"},
    {"DigitsThenText", "99999999999999x", 4096, false, 0,
     "the count must be a number from 1 to 4096: '99999999999999x'"},
};

class ParseCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(ParseCount, GivesTheCountOrTheProblem) {
  const CountCase &c = GetParam();
  uint32_t count = 0xDEADBEEF;
  std::string problem;
  // Streams the parser's own message, which explains a row that was refused unexpectedly.
  ASSERT_EQ(parse_count(c.text, c.largest, count, problem), c.good) << problem;
  if (c.good) {
    EXPECT_EQ(count, c.count);
  } else {
    // The wording is compared in full: the text is quoted as typed, so 0x123456789 stays
    // hexadecimal, while the limit is shown in decimal.
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(count, 0xDEADBEEFu) << "a refused count leaves the result alone";
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseCount, ::testing::ValuesIn(kCountCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct LocationCase {
  const char *name;
  const char *text;
  bool valid;
  // Rows that are not valid carry Address here only to fill the field; the test returns before
  // comparing it.
  CodeLocation::Kind kind;
  uint32_t address;
  const char *file;
  uint32_t line;
  const char *procedure;
  const char *problem;  // when not valid
};

// A number that fits 32 bits is an address; a larger one, 0x1ffffffff, falls through to a
// procedure name. Decimal digits after the last colon make a file and line, so
// "c:\src\sample.c:12" splits before 12 and not after the drive letter. Blanks within angle
// brackets or parentheses do not end the word, but a blank outside them does, and the message then
// quotes the trimmed text.
const LocationCase kLocationCases[] = {
    {"HexAddress", "0x8010", true, CodeLocation::Address, 0x8010, "", 0, "", ""},
    {"DecimalAddress", "32768", true, CodeLocation::Address, 32768, "", 0, "", ""},
    {"LargestAddress", "0xFFFFFFFF", true, CodeLocation::Address, 0xFFFFFFFFu, "", 0, "", ""},
    {"TooLargeForAnAddress", "0x1ffffffff", true, CodeLocation::Procedure, 0, "", 0, "0x1ffffffff", ""},
    {"FileAndLine", "sample.c:30", true, CodeLocation::FileLine, 0, "sample.c", 30, "", ""},
    {"PathAndLine", "src\\sample.c:7", true, CodeLocation::FileLine, 0, "src\\sample.c", 7, "", ""},
    {"DriveLetterPath", "c:\\src\\sample.c:12", true, CodeLocation::FileLine, 0, "c:\\src\\sample.c", 12, "", ""},
    {"HexLineIsNoLine", "sample.c:0x10", true, CodeLocation::Procedure, 0, "", 0, "sample.c:0x10", ""},
    {"Procedure", "add_point", true, CodeLocation::Procedure, 0, "", 0, "add_point", ""},
    {"ProcedureExitText", "fill:$EXIT", true, CodeLocation::Procedure, 0, "", 0, "fill:$EXIT", ""},
    {"BlanksAroundTrimmed", "  main  ", true, CodeLocation::Procedure, 0, "", 0, "main", ""},
    {"LineZero", "sample.c:0", false, CodeLocation::Address, 0, "", 0, "", "no such line number in 'sample.c:0'"},
    {"LineTooLarge", "sample.c:99999999999", false, CodeLocation::Address, 0, "", 0, "",
     "no such line number in 'sample.c:99999999999'"},
    {"ColonWithoutLine", "sample.c:", false, CodeLocation::Address, 0, "", 0, "",
     "no line number after ':' in 'sample.c:'"},
    {"ColonAlone", ":", false, CodeLocation::Address, 0, "", 0, "", "no line number after ':' in ':'"},
    {"Empty", "", false, CodeLocation::Address, 0, "", 0, "", "no location given"},
    {"BlanksOnly", " \t ", false, CodeLocation::Address, 0, "", 0, "", "no location given"},
    {"TwoWords", "add_point main", false, CodeLocation::Address, 0, "", 0, "",
     "a location is one word: 'add_point main'"},
    {"TwoWordsTrimmed", " fill\tmain ", false, CodeLocation::Address, 0, "", 0, "",
     "a location is one word: 'fill\tmain'"},
    {"TemplateArguments", "Ring<int, 8>::push", true, CodeLocation::Procedure, 0, "", 0, "Ring<int, 8>::push", ""},
    {"NestedTemplateArguments", "Map<Key<int, 2>, 8>::get", true, CodeLocation::Procedure, 0, "", 0,
     "Map<Key<int, 2>, 8>::get", ""},
    {"TemplateThenAWord", "Ring<int, 8>::push main", false, CodeLocation::Address, 0, "", 0, "",
     "a location is one word: 'Ring<int, 8>::push main'"},
    {"ParameterList", "geom::mix(int, int)", true, CodeLocation::Procedure, 0, "", 0, "geom::mix(int, int)", ""},
    {"ParameterListThenAWord", "mix(int, int) main", false, CodeLocation::Address, 0, "", 0, "",
     "a location is one word: 'mix(int, int) main'"},
};

class ParseLocation : public ::testing::TestWithParam<LocationCase> {};

TEST_P(ParseLocation, TellsAddressesLinesAndProcedures) {
  const LocationCase &c = GetParam();
  CodeLocation location;
  std::string problem;
  ASSERT_EQ(parse_location(c.text, location, problem), c.valid) << problem;
  if (!c.valid) {
    EXPECT_EQ(problem, c.problem);
    return;
  }
  EXPECT_EQ(location.kind, c.kind);
  EXPECT_EQ(location.address, c.address);
  EXPECT_EQ(location.file, c.file);
  EXPECT_EQ(location.line, c.line);
  EXPECT_EQ(location.procedure, c.procedure);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseLocation, ::testing::ValuesIn(kLocationCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A location read earlier leaves nothing behind in the next one.
TEST(ParseLocationReuse, StartsEachLocationAfresh) {
  CodeLocation location;
  std::string problem;
  ASSERT_TRUE(parse_location("sample.c:30", location, problem));
  // Uses the same object again; without a reset in the parser, "sample.c" and 30 would survive
  // into this procedure location.
  ASSERT_TRUE(parse_location("fill", location, problem));
  EXPECT_EQ(location.kind, CodeLocation::Procedure);
  EXPECT_EQ(location.file, "");
  EXPECT_EQ(location.line, 0u);
}

}  // namespace
}  // namespace command_parser_test
}  // namespace command_line
