// The sample program debugged through the controller on the shipped XSTRAL
// processor (its own execute loop, CP15 and coprocessors 0, 13 and 14): a
// breakpoint at a source line, locals and globals printed, the call stack.
#include <gtest/gtest.h>

#include <string>

#include "command_runner.h"
#include "console.h"
#include "scratch_file.h"
#include "session.h"

namespace xstral_sample_test {

using dbgctl::CommandStatus;
using testkit::ScratchFile;

// Facts of the sample (see sample_debug_test.cpp): line 30 in fill starts
// at 0x8088; main resumes at 0x80C8 (line 38) and _start at 0x8010.  At the first stop i is 0, pt is {0, 10} and
// count 4; one stop later add_point has stored table[0] = 10.
TEST(XStralSample, BreakAtALinePrintLocalsAndWalkTheStack) {
  const std::string config = "PROCESSOR=XSTRAL\n";
  ScratchFile config_file("xstral_sample.cnf", config.data(), config.size());
  dbgctl::StringConsole console;
  dbgctl::Session session(console);
  dbgctl::SessionOptions options;
  options.config_file = "xstral_sample.cnf";
  std::string error;
  ASSERT_TRUE(session.start(options, error)) << error << console.text();
  const char *device = session.toolbox().get<dbgctl::Export::Dbg_DeviceName>()(session.state());
  EXPECT_STREQ(device, "XSTRAL");

  dbgctl::CommandRunner runner(session, console);
  for (const char *command : {"load sample.elf", "break sample.c:30"}) {
    console.clear();
    ASSERT_EQ(CommandStatus::done, runner.run_line(command)) << command << ": " << console.text();
  }
  EXPECT_EQ(console.text(), "Breakpoint set at 0x00008088 in fill at sample.c:30\n");
  console.clear();
  ASSERT_EQ(CommandStatus::done, runner.run_line("go")) << console.text();
  EXPECT_NE(console.text().find("  at 0x00008088 in fill at sample.c:30\n"), std::string::npos) << console.text();
  const struct {
    const char *command, *expected;
  } checks[] = {
      {"print i", "i = 0x00000000\n"},
      {"print pt", "pt = {x = 0x00000000, y = 0x0000000a}\n"},
      {"print count", "count = 0x00000004\n"},
      {"where",
       "#0   0x00008088 in fill at sample.c:30\n"
       "#1   0x000080c8 in main at sample.c:38\n"
       "#2   0x00008010 in _start+0x10\n"},
  };
  for (const auto &check : checks) {
    console.clear();
    ASSERT_EQ(CommandStatus::done, runner.run_line(check.command)) << console.text();
    EXPECT_EQ(console.text(), check.expected) << check.command;
  }
  console.clear();
  ASSERT_EQ(CommandStatus::done, runner.run_line("go")) << console.text();
  console.clear();
  ASSERT_EQ(CommandStatus::done, runner.run_line("print i")) << console.text();
  EXPECT_EQ(console.text(), "i = 0x00000001\n");
  console.clear();
  ASSERT_EQ(CommandStatus::done, runner.run_line("print table[0]")) << console.text();
  EXPECT_EQ(console.text(), "table[0] = 0x0000000a\n");
  session.finish();
}

}  // namespace xstral_sample_test
