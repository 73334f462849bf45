// The sample program debugged through the controller on the shipped Corvel-C
// processor, whose trace model (our stand-in pipe.dll) takes an instruction
// every second cycle: the program stops at a source line as on any core, and
// the statistics show the model's counters and the pipeline's cycles.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "command_runner.h"
#include "console.h"
#include "scratch_file.h"
#include "session.h"

namespace corvel_c_sample_test {

using dbgctl::CommandStatus;
using testkit::ScratchFile;

// The value of one field of the printed statistics ("{name = 0x..." or ", name = 0x...").
unsigned long field(const std::string &text, const std::string &name) {
  for (const char *before : {"{", ", "}) {
    const std::string key = before + name + " = 0x";
    const size_t at = text.find(key);
    if (at != std::string::npos) return strtoul(text.c_str() + at + key.size(), nullptr, 16);
  }
  return ~0ul;
}

TEST(CorvelCSample, RunsTheSampleAndReportsTheModelsCycles) {
  const std::string config = "PROCESSOR=CORVEL_C\n";
  ScratchFile config_file("corvel_c_sample.cnf", config.data(), config.size());
  dbgctl::StringConsole console;
  dbgctl::Session session(console);
  dbgctl::SessionOptions options;
  options.config_file = "corvel_c_sample.cnf";
  std::string error;
  ASSERT_TRUE(session.start(options, error)) << error << console.text();
  EXPECT_NE(console.text().find("CORVEL_C, loaded DLL pipe"), std::string::npos) << console.text();

  dbgctl::CommandRunner runner(session, console);
  for (const char *command : {"load sample.elf", "break sample.c:30", "go"}) {
    console.clear();
    ASSERT_EQ(CommandStatus::done, runner.run_line(command)) << command << ": " << console.text();
  }
  EXPECT_NE(console.text().find(" in fill at sample.c:30\n"), std::string::npos) << console.text();
  console.clear();
  ASSERT_EQ(CommandStatus::done, runner.run_line("print i")) << console.text();
  EXPECT_EQ(console.text(), "i = 0x00000000\n");

  console.clear();
  ASSERT_EQ(CommandStatus::done, runner.run_line("print $statistics")) << console.text();
  const std::string shown = console.text();
  // Every instruction the core executed went through the model and retired;
  // the model takes one every second cycle from the start of the first run.
  const unsigned long executed = field(shown, "Instructions");
  ASSERT_NE(executed, ~0ul) << shown;
  EXPECT_GT(executed, 0ul) << shown;
  EXPECT_EQ(field(shown, "Model Issued"), executed) << shown;
  EXPECT_EQ(field(shown, "Model Retired"), executed) << shown;
  EXPECT_EQ(field(shown, "Instructions Retired"), executed) << shown;
  EXPECT_EQ(field(shown, "Cycle Count"), 2 * executed) << shown;
  EXPECT_EQ(field(shown, "CPI %"), 200ul) << shown;

  // On to the next stop: the loop has gone round once.
  console.clear();
  ASSERT_EQ(CommandStatus::done, runner.run_line("go")) << console.text();
  console.clear();
  ASSERT_EQ(CommandStatus::done, runner.run_line("print i")) << console.text();
  EXPECT_EQ(console.text(), "i = 0x00000001\n");
  console.clear();
  ASSERT_EQ(CommandStatus::done, runner.run_line("print $statistics")) << console.text();
  const unsigned long later = field(console.text(), "Instructions Retired");
  EXPECT_GT(later, executed) << console.text();
  EXPECT_EQ(field(console.text(), "Model Retired"), later) << console.text();
  session.finish();
}

}  // namespace corvel_c_sample_test
