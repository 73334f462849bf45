// A configuration that selects the simulator's fast execute loop (ACCURACY
// below 50): the requests that run the target run it there.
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

// A configuration that once could not run (the fast loop was missing) now
// runs on the fast loop: each request executes, no refusal is shown, and the
// target moves on from the entry point.  ("go" is left out: the sample runs
// until it is interrupted.)
struct FastRunCase {
  const char *name;
  const char *line;
};

const FastRunCase kFastRuns[] = {
    {"StepInstruction", "stepi"},
    {"StepStatement", "step"},
};

class FastLoopRun : public ::testing::TestWithParam<FastRunCase> {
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

TEST_P(FastLoopRun, NowRunsOnTheFastLoop) {
  const FastRunCase &c = GetParam();
  last = runner.run_line(c.line);
  EXPECT_EQ(console.text().find("SKIV:"), std::string::npos) << console.text();
  EXPECT_EQ(console.text().find("could not run"), std::string::npos) << console.text();
  EXPECT_EQ(last, CommandStatus::done) << console.text();
  uint32_t pc = 0;
  CommandContext context{session, console};
  ASSERT_EQ(read_pc(context, pc), 0);
  EXPECT_NE(pc, 0x8000u) << "moved on from the entry point";
}

INSTANTIATE_TEST_SUITE_P(Requests, FastLoopRun, ::testing::ValuesIn(kFastRuns),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace run_refused_test
}  // namespace dbgctl
