// Sessions whose target is driven through the toolbox's asynchronous
// converter (-async): the demo script shows what it shows without the
// converter, and the interrupt key stops a running simulator.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "command_runner.h"
#include "console.h"
#include "session.h"
#include "text_lines.h"

namespace dbgctl {
namespace {

constexpr char kConverterBanner[] = "Qor RDI 1.5.1 -> ASYNC RDI Protocol Converter Kva v1.2 [Build number 848].\n";

// Everything the demo script prints in a session of its own.
std::string demo_output(bool async) {
  StringConsole console;
  Session session{console};
  SessionOptions options;
  options.async = async;
  std::string error;
  if (!session.start(options, error)) return "<no session: " + error + ">";
  EXPECT_EQ(async, session.asynchronous());
  CommandRunner runner{session, console};
  runner.run_file("demo.script");
  session.finish();
  return console.text();
}

TEST(AsyncSession, TheDemoScriptShowsWhatItShowsWithoutTheConverter) {
  std::string plain = demo_output(false);
  std::string converted = demo_output(true);
  ASSERT_NE(std::string::npos, plain.find("Stopped")) << plain;
  // The converter's banner, written when the agent opens, is the one difference.
  size_t banner = converted.find(kConverterBanner);
  ASSERT_NE(std::string::npos, banner) << converted;
  converted.erase(banner, sizeof kConverterBanner - 1);
  EXPECT_EQ(testkit::lines_of(plain), testkit::lines_of(converted));
}

TEST(AsyncSession, TheInterruptKeyStopsARunningSimulator) {
  StringConsole console;
  Session session{console};
  SessionOptions options;
  options.async = true;
  std::string error;
  ASSERT_TRUE(session.start(options, error)) << error << "\n" << console.text();
  ASSERT_TRUE(session.asynchronous());
  if (!session.toolbox().has(Export::Dbg_Stop)) GTEST_SKIP() << "no Dbg_Stop in this build";
  CommandRunner runner{session, console};
  ASSERT_EQ(CommandStatus::done, runner.run_line("load sample.elf")) << console.text();
  // Without a vector catch the program ends in the endless loop of its
  // software-interrupt vector (0x8): only the stop request ends the run.
  uint32_t no_vectors = 0;
  ASSERT_EQ(0, session.toolbox().get<Export::Dbg_RDIInfo>()(session.state(), 0x180, &no_vectors, nullptr));
  bool interrupted = false;
  std::thread key([&session, &interrupted] {
    // As the interrupt key's thread: once the run has started, and a while into it.
    for (int tries = 0; tries < 2000 && !interrupted; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (tries >= 30) interrupted = session.interrupt();
    }
  });
  console.clear();
  CommandStatus status = runner.run_line("go");
  key.join();
  EXPECT_TRUE(interrupted);
  EXPECT_EQ(CommandStatus::done, status);
  EXPECT_EQ("Stopped: " + session.stop_text(DbgState_Interrupted) + "\n  at 0x00000008\n", console.text());
  // Nothing runs now: the key finds nothing to stop.
  EXPECT_FALSE(session.interrupt());
  session.finish();
}

}  // namespace
}  // namespace dbgctl
