// Starting sessions: the simulator found through its entry table, the
// shipped configuration files, a configuration file of the user's, and the
// failures that leave no session.
#include <gtest/gtest.h>

#include <stdio.h>

#include <filesystem>
#include <string>

#include "command_runner.h"
#include "console.h"
#include "host_services.h"
#include "sample_session.h"
#include "session.h"
#include "scratch_file.h"

namespace dbgctl {
namespace {

using testkit::ScratchFile;

// Checks what starting a session leaves behind: either a running session, whose device name tells
// which processor was chosen, or false with an error text and started() false. Configuration files
// come from scratch files written for one test, and the wrong library and file names come from a
// table with one test per row. The last test gives commands to a session that was never started. A
// null device name becomes an empty string here, since a std::string must not be built from a null
// pointer.
std::string device_name(Session &session) {
  const char *name = session.toolbox().get<Export::Dbg_DeviceName>()(session.state());
  return name ? name : "";
}

using SimulatorSession = ControllerSession;

TEST_F(SimulatorSession, RunsOnTheDefaultProcessorOfTheShippedFiles) {
  // qor_processors.dsc names CORVEL_A as Skiv_Default; the simulator names its
  // module after the processor it opened.
  EXPECT_EQ(device_name(session), "CORVEL_A");
}

TEST(SessionStart, AConfigurationFileChoosesTheProcessor) {
  // Named by its path, or by its name alone (NAME.cnf, found by the search).
  ScratchFile file("dbgctl_test_b.cnf", "; the second processor\nPROCESSOR=CORVEL_B\n");
  const std::string in_this_folder = (std::filesystem::path(".") / "dbgctl_test_b.cnf").string();
  // The same file is named in three ways, and each turn makes its own console and session, so a
  // processor chosen in one turn cannot pass for the result of the next.
  for (const std::string &named : {std::string("dbgctl_test_b.cnf"), in_this_folder, std::string("dbgctl_test_b")}) {
    StringConsole console;
    Session session(console);
    SessionOptions options;
    options.config_file = named;
    std::string error;
    ASSERT_TRUE(session.start(options, error)) << named << ": " << error << console.text();
    EXPECT_EQ(device_name(session), "CORVEL_B") << named;
  }
}

// The configuration file exists here, so the failure expected is the toolbox's start on the
// target, not the reading of the file.
TEST(SessionStart, AProcessorTheFilesDoNotDescribeLeavesNoSession) {
  ScratchFile file("dbgctl_test_none.cnf", "PROCESSOR=NO_SUCH_CORE\n");
  StringConsole console;
  Session session(console);
  SessionOptions options;
  options.config_file = file.name();
  std::string error;
  EXPECT_FALSE(session.start(options, error));
  EXPECT_FALSE(session.started());
  EXPECT_NE(error.find("the toolbox could not start on the target"), std::string::npos) << error;
}

// One start that must fail: the libraries and configuration file to ask for, and a part of the
// error that must come back.
struct StartFailure {
  const char *name;
  const char *toolbox_library;
  const char *target_library;
  const char *config_file;
  const char *error_part;
};

// Some rows name a file that does not exist, others a real library in the wrong role: tolva.dll as
// the target has no entry table, and skiv.dll as the toolbox has no ToolConf_New.
const StartFailure kStartFailures[] = {
    {"NoToolbox", "no_such_toolbox.dll", "skiv.dll", "", "cannot load the toolbox library 'no_such_toolbox.dll'"},
    {"NoTarget", "tolva.dll", "no_such_target.dll", "", "cannot load the target library 'no_such_target.dll'"},
    {"TargetWithoutEntryTable", "tolva.dll", "tolva.dll", "", "'tolva.dll' is not an RDI target library"},
    {"ToolboxWithoutExports", "skiv.dll", "skiv.dll", "", "'skiv.dll' has no ToolConf_New"},
    {"NoConfigurationFile", "tolva.dll", "skiv.dll", "no_such_file.cnf",
     "cannot read the configuration file 'no_such_file.cnf'"},
};

class SessionStartFailure : public ::testing::TestWithParam<StartFailure> {};

TEST_P(SessionStartFailure, IsReportedAndLeavesNoSession) {
  const StartFailure &c = GetParam();
  StringConsole console;
  Session session(console);
  SessionOptions options;
  options.toolbox_library = c.toolbox_library;
  options.target_library = c.target_library;
  options.config_file = c.config_file;
  std::string error;
  EXPECT_FALSE(session.start(options, error));
  EXPECT_FALSE(session.started());
  EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits, without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, SessionStartFailure, ::testing::ValuesIn(kStartFailures),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SessionStart, CommandsWithoutASessionAreRefusedButHelpWorks) {
  StringConsole console;
  Session session(console);
  CommandRunner runner(session, console);
  EXPECT_EQ(runner.run_line("registers"), CommandStatus::failed);
  EXPECT_EQ(console.text(), "registers: no target session\n");
  console.clear();
  EXPECT_EQ(runner.run_line("help"), CommandStatus::done);
  EXPECT_NE(console.text().find("  quit"), std::string::npos) << console.text();
  EXPECT_EQ(runner.run_line("quit"), CommandStatus::quit);
  EXPECT_TRUE(runner.quit_requested());
  // Of the three commands only registers failed; help and quit must not add to the count.
  EXPECT_EQ(runner.failures(), 1);
}

}  // namespace
}  // namespace dbgctl
