// The sample program debugged through the controller on the shipped XSTRAL
// processor (its own execute loop, CP15 and coprocessors 0, 13 and 14): a
// breakpoint at a source line, locals and globals printed, the call stack.
#include <gtest/gtest.h>

#include <string>

#include "processor_session.h"

namespace xstral_sample_test {

using dbgctl::CommandStatus;

// Facts of the sample (see sample_debug_test.cpp): line 30 in fill starts
// at 0x8088; main resumes at 0x80C8 (line 38) and _start at 0x8010.  At the first stop i is 0, pt is {0, 10} and
// count 4; one stop later add_point has stored table[0] = 10.
TEST(XStralSample, BreakAtALinePrintLocalsAndWalkTheStack) {
  dbgctl::ProcessorSession target("XSTRAL", "xstral_sample");
  std::string error;
  ASSERT_TRUE(target.start(error)) << error;
  const char *device = target.session().toolbox().get<dbgctl::Export::Dbg_DeviceName>()(target.session().state());
  EXPECT_STREQ(device, "XSTRAL");

  ASSERT_EQ(CommandStatus::done, target.run("load sample.elf")) << target.text();
  ASSERT_EQ(CommandStatus::done, target.run("break sample.c:30")) << target.text();
  EXPECT_EQ(target.text(), "Breakpoint set at 0x00008088 in fill at sample.c:30\n");
  ASSERT_EQ(CommandStatus::done, target.run("go")) << target.text();
  EXPECT_NE(target.text().find("  at 0x00008088 in fill at sample.c:30\n"), std::string::npos) << target.text();
  // The call stack at the breakpoint, innermost first.
  const char *const stack =
      "#0   0x00008088 in fill at sample.c:30\n"
      "#1   0x000080c8 in main at sample.c:38\n"
      "#2   0x00008010 in _start+0x10\n";
  const struct {
    const char *command, *expected;
  } checks[] = {
      {"print i", "i = 0x00000000\n"},
      {"print pt", "pt = {x = 0x00000000, y = 0x0000000a}\n"},
      {"print count", "count = 0x00000004\n"},
      {"where", stack},
  };
  for (const auto &check : checks) {
    ASSERT_EQ(CommandStatus::done, target.run(check.command)) << target.text();
    EXPECT_EQ(target.text(), check.expected) << check.command;
  }
  ASSERT_EQ(CommandStatus::done, target.run("go")) << target.text();
  ASSERT_EQ(CommandStatus::done, target.run("print i")) << target.text();
  EXPECT_EQ(target.text(), "i = 0x00000001\n");
  ASSERT_EQ(CommandStatus::done, target.run("print table[0]")) << target.text();
  EXPECT_EQ(target.text(), "table[0] = 0x0000000a\n");
}

}  // namespace xstral_sample_test
