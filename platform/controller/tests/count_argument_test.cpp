// Count arguments: numbers too large for a command are told from texts that
// are no count at all, by the parser and by every command that takes a count.
#include <gtest/gtest.h>

#include <string>

#include "command_parser.h"
#include "command_table.h"
#include "sample_session.h"

namespace dbgctl {
namespace count_argument_test {
namespace {

struct NumberTextCase {
  const char *name;
  const char *text;
  NumberText read;
};

const NumberTextCase kNumberTextCases[] = {
    {"Fits", "4294967295", NumberText::number},
    {"OneBeyondDecimal", "4294967296", NumberText::too_large},
    {"OneBeyondHexadecimal", "0x100000000", NumberText::too_large},
    {"ManyDecimalDigits", "99999999999999999999999999999999", NumberText::too_large},
    {"ManyHexadecimalDigits", "0xFFFFFFFFFFFFFFFFFFFFFFFF", NumberText::too_large},
    {"LeadingZerosStillFit", "0000000000000000000000000007", NumberText::number},
    {"LargeThenText", "99999999999999x", NumberText::not_a_number},
    {"Negative", "-1", NumberText::not_a_number},
    {"PrefixAlone", "0x", NumberText::not_a_number},
    {"Empty", "", NumberText::not_a_number},
};

class ReadNumber : public ::testing::TestWithParam<NumberTextCase> {};

TEST_P(ReadNumber, TellsTooLargeFromNotANumber) {
  const NumberTextCase &c = GetParam();
  uint32_t value = 0;
  EXPECT_EQ(read_number(c.text, value), c.read);
}

INSTANTIATE_TEST_SUITE_P(Texts, ReadNumber, ::testing::ValuesIn(kNumberTextCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct CountCase {
  const char *name;
  const char *text;
  uint32_t largest;
  bool good;
  uint32_t count;       // when good
  const char *problem;  // when not
};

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
  ASSERT_EQ(parse_count(c.text, c.largest, count, problem), c.good) << problem;
  if (c.good) {
    EXPECT_EQ(count, c.count);
  } else {
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(count, 0xDEADBEEFu) << "a refused count leaves the result alone";
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseCount, ::testing::ValuesIn(kCountCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Every command that takes a count, given one it cannot take: the target is
// left where it was (nothing runs, nothing is read).
struct CommandCountCase {
  const char *name;
  const char *line;
  const char *shown;
};

const CommandCountCase kCommandCountCases[] = {
    {"Step", "step 99999999999999", "step: the count '99999999999999' is too large: the largest is 2147483647\n"},
    {"StepJustAboveASignedWord", "step 2147483648",
     "step: the count '2147483648' is too large: the largest is 2147483647\n"},
    {"StepInstructions", "stepi 0x100000000",
     "stepi: the count '0x100000000' is too large: the largest is 2147483647\n"},
    {"StepZero", "step 0", "step: the count must be a number from 1 to 2147483647: '0'\n"},
    {"Memory", "memory 0xa000 99999999999999",
     "memory: the count '99999999999999' is too large: the largest is 4096\n"},
    {"Disassemble", "disassemble 0x8000 1025", "disassemble: the count '1025' is too large: the largest is 1024\n"},
};

class CommandCount : public SampleSession, public ::testing::WithParamInterface<CommandCountCase> {};

TEST_P(CommandCount, SaysTheCountIsTooLarge) {
  const CommandCountCase &c = GetParam();
  CommandLine parts;
  ASSERT_TRUE(split_command(c.line, parts));
  const CommandSpec *command = find_command(parts.word);
  ASSERT_NE(command, nullptr);
  if (missing_export(*command, session.toolbox()) != Export::Count) {
    run(c.line);
    EXPECT_EQ(last, CommandStatus::not_available) << "this build's toolbox cannot serve " << parts.word;
    return;
  }
  EXPECT_EQ(run(c.line), c.shown);
  EXPECT_EQ(last, CommandStatus::failed);
  // Still at the entry point: nothing ran.
  uint32_t pc = 0;
  CommandContext context{session, console};
  ASSERT_EQ(read_pc(context, pc), 0);
  EXPECT_EQ(pc, 0x8000u);
}

INSTANTIATE_TEST_SUITE_P(Lines, CommandCount, ::testing::ValuesIn(kCommandCountCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace count_argument_test
}  // namespace dbgctl
