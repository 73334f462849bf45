// The controller's own command line.
#include <gtest/gtest.h>

#include "program_options.h"

namespace dbgctl {
namespace {

// An empty argument list is a valid command line: the parse succeeds, and with neither a script
// nor a command given, standard input is read.
TEST(ProgramOptions, DefaultsReadStandardInputOnTheSimulator) {
  ProgramOptions options;
  std::string error;
  ASSERT_TRUE(parse_program_options({}, options, error));
  EXPECT_EQ(options.target_library, "skiv.dll");
  EXPECT_TRUE(options.config_file.empty());
  EXPECT_TRUE(options.image.empty());
  EXPECT_TRUE(options.reads_standard_input());
  EXPECT_FALSE(options.help);
  EXPECT_FALSE(options.force);
  EXPECT_FALSE(options.async);
}

// The flag is tried before the image and after "-c go". The second list also shows that -c takes
// just the one word after it, so -async there is still read as an option.
TEST(ProgramOptions, AsyncDrivesTheTargetThroughTheConverterWhereverItStands) {
  for (const std::vector<std::string> &arguments :
       {std::vector<std::string>{"-async", "x.elf"}, std::vector<std::string>{"x.elf", "-c", "go", "-async"}}) {
    ProgramOptions options;
    std::string error;
    // A failed ASSERT leaves the whole test, so the argument lists after it are not tried.
    ASSERT_TRUE(parse_program_options(arguments, options, error)) << error;
    EXPECT_TRUE(options.async);
    EXPECT_EQ(options.image, "x.elf");
  }
}

TEST(ProgramOptions, ForceAnswersYesWhereverItStands) {
  for (const std::vector<std::string> &arguments : {std::vector<std::string>{"-force", "-script", "s"},
                                                    std::vector<std::string>{"-c", "go", "-force", "x.elf"}}) {
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(parse_program_options(arguments, options, error)) << error;
    EXPECT_TRUE(options.force);
    // Each list brings its own commands, the first by -script and the second by -c, and either is
    // enough to stop standard input being read.
    EXPECT_FALSE(options.reads_standard_input());
  }
}

TEST(ProgramOptions, EveryOptionTakesItsValue) {
  ProgramOptions options;
  std::string error;
  ASSERT_TRUE(parse_program_options({"-target", "other.dll", "-config", "board.cnf", "-c", "go", "-script",
                                     "run.script", "-c", "where", "sample.elf"},
                                    options, error))
      << error;
  EXPECT_EQ(options.target_library, "other.dll");
  EXPECT_EQ(options.config_file, "board.cnf");
  EXPECT_EQ(options.script, "run.script");
  // A repeated -c adds to the list instead of replacing it, and the order is kept even with
  // -script in between.
  EXPECT_EQ(options.commands, (std::vector<std::string>{"go", "where"}));
  EXPECT_EQ(options.image, "sample.elf");
  EXPECT_FALSE(options.reads_standard_input());
}

TEST(ProgramOptions, AScriptAloneStopsStandardInput) {
  ProgramOptions options;
  std::string error;
  ASSERT_TRUE(parse_program_options({"-script", "demo.script"}, options, error));
  EXPECT_FALSE(options.reads_standard_input());
}

struct BadCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char *name;
  std::vector<std::string> arguments;
};

// An option lacks its value when it is the last word: in ConfigWithoutValue the image standing
// before -config does not serve as one. A second bare word is refused, not taken in place of the
// first.
const BadCase kBadCases[] = {
    {"UnknownOption", {"-fast"}},
    {"TargetWithoutValue", {"-target"}},
    {"ConfigWithoutValue", {"sample.elf", "-config"}},
    {"CommandWithoutText", {"-c"}},
    {"TwoImages", {"one.elf", "two.elf"}},
};

class BadProgramOptions : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadProgramOptions, AreRefusedWithAReason) {
  ProgramOptions options;
  std::string error;
  EXPECT_FALSE(parse_program_options(GetParam().arguments, options, error));
  // Only the presence of a reason is checked, so its wording may change freely.
  EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(Lines, BadProgramOptions, ::testing::ValuesIn(kBadCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ProgramOptions, HelpIsRecognisedInEachSpelling) {
  for (const char *spelling : {"-h", "-help", "--help"}) {
    // Made afresh for each spelling, so that help set by one cannot pass for the next.
    ProgramOptions options;
    std::string error;
    ASSERT_TRUE(parse_program_options({spelling}, options, error)) << spelling;
    EXPECT_TRUE(options.help) << spelling;
  }
}

}  // namespace
}  // namespace dbgctl
