// The sample program debugged through the controller on the shipped Corvel-C
// processor, whose trace model (our stand-in pipe.dll) takes an instruction
// every second cycle: the program stops at a source line as on any core, and
// the statistics show the model's counters and the pipeline's cycles.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "processor_session.h"

namespace corvel_c_sample_test {

using dbgctl::CommandStatus;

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
  dbgctl::ProcessorSession target("CORVEL_C", "corvel_c_sample");
  std::string error;
  ASSERT_TRUE(target.start(error)) << error;
  // The processor's name, the banner on a line of its own, then the trace
  // model, loaded after the banner.
  EXPECT_NE(target.text().find("CORVEL_C\nQor Instruction Set Simulator for Kestova v1.2 [Build number 848] \n"
                               ", loaded DLL pipe"),
            std::string::npos)
      << target.text();
  for (const char *command : {"load sample.elf", "break sample.c:30", "go"})
    ASSERT_EQ(CommandStatus::done, target.run(command)) << command << ": " << target.text();
  EXPECT_NE(target.text().find(" in fill at sample.c:30\n"), std::string::npos) << target.text();
  ASSERT_EQ(CommandStatus::done, target.run("print i")) << target.text();
  EXPECT_EQ(target.text(), "i = 0x00000000\n");

  ASSERT_EQ(CommandStatus::done, target.run("print $statistics")) << target.text();
  const std::string shown = target.text();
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
  ASSERT_EQ(CommandStatus::done, target.run("go")) << target.text();
  ASSERT_EQ(CommandStatus::done, target.run("print i")) << target.text();
  EXPECT_EQ(target.text(), "i = 0x00000001\n");
  ASSERT_EQ(CommandStatus::done, target.run("print $statistics")) << target.text();
  const unsigned long later = field(target.text(), "Instructions Retired");
  EXPECT_GT(later, executed) << target.text();
  EXPECT_EQ(field(target.text(), "Model Retired"), later) << target.text();
}

}  // namespace corvel_c_sample_test
