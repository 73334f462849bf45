// A run the target cannot start: a configuration that selects the simulator's
// fast execute loop (ACCURACY below 50), which this simulator build does not
// have.  Each request that would run says once why nothing ran, and leaves
// the target where it was.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "command_support.h"
#include "sample_session.h"

namespace dbgctl {
namespace run_refused_test {
namespace {

// The configuration file, written in the working directory for the length of
// the test.
class FastLoopConfiguration {
 public:
  FastLoopConfiguration() {
    FILE *file = fopen(kName, "wb");
    if (file) {
      fputs("; the fast execute loop\nACCURACY=10\n", file);
      fclose(file);
    }
  }
  ~FastLoopConfiguration() { remove(kName); }
  FastLoopConfiguration(const FastLoopConfiguration &) = delete;
  FastLoopConfiguration &operator=(const FastLoopConfiguration &) = delete;

  static constexpr const char *kName = "dbgctl_test_fast_loop.cnf";
};

// The simulator's own line, then the controller's one line: the toolbox's
// text for the simulator's answer 129 is "Target cannot be initialised".
const char *const kSimulatorLine =
    "SKIV: the SkivFast execute loop is not part of this simulator build; nothing can be run.\n";

struct RefusedRunCase {
  const char *name;
  const char *line;
  const char *shown;  // after the simulator's line
};

const RefusedRunCase kRefusedRuns[] = {
    {"Go", "go", "go: the target could not run the program: Target cannot be initialised\n"},
    {"StepInstruction", "stepi", "stepi: the target could not run the program: Target cannot be initialised\n"},
    {"StepStatement", "step", "step: the target could not run the program: Target cannot be initialised\n"},
};

class RefusedRun : public ::testing::TestWithParam<RefusedRunCase> {
 protected:
  void SetUp() override {
    SessionOptions options;
    options.config_file = FastLoopConfiguration::kName;
    std::string error;
    ASSERT_TRUE(session.start(options, error)) << error << "\n" << console.text();
    console.clear();
    last = runner.run_line("load sample.elf");
    ASSERT_EQ(last, CommandStatus::done) << console.text();
    console.clear();
  }
  void TearDown() override { session.finish(); }

  FastLoopConfiguration file;
  StringConsole console;
  Session session{console};
  CommandRunner runner{session, console};
  CommandStatus last = CommandStatus::done;
};

TEST_P(RefusedRun, SaysOnceWhyNothingRan) {
  const RefusedRunCase &c = GetParam();
  last = runner.run_line(c.line);
  EXPECT_EQ(console.text(), std::string(kSimulatorLine) + c.shown);
  EXPECT_EQ(last, CommandStatus::failed);
  uint32_t pc = 0;
  CommandContext context{session, console};
  ASSERT_EQ(read_pc(context, pc), 0);
  EXPECT_EQ(pc, 0x8000u) << "still at the entry point";
}

INSTANTIATE_TEST_SUITE_P(Requests, RefusedRun, ::testing::ValuesIn(kRefusedRuns),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace run_refused_test
}  // namespace dbgctl
