// Count arguments: numbers too large for a command are told from texts that
// are no count at all by every command that takes a count.
#include <gtest/gtest.h>

#include <string>

#include "command_parser.h"
#include "command_table.h"
#include "sample_session.h"

namespace dbgctl {
namespace count_argument_test {
namespace {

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
  command_line::CommandLine parts;
  ASSERT_TRUE(command_line::split_command(c.line, parts));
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
