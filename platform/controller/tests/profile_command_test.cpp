// The profile command on the simulator, which does not sample the pc: the
// toolbox's own refusals, and the command's own argument checks.
#include <gtest/gtest.h>

#include <string>

#include "sample_session.h"

namespace dbgctl {
namespace {

using ProfiledSample = SampleSession;

TEST_F(ProfiledSample, TheSimulatorCannotSampleSoNothingIsProfiled) {
  if (!available_for("profile start", {Export::Dbg_ProfileStart})) return;
  // The simulator's capability word lacks the profiling bit.
  EXPECT_EQ(run("profile start"), "profile: The target does not support this\n");
  EXPECT_EQ(last, CommandStatus::failed);
  EXPECT_EQ(run("profile start 50"), "profile: The target does not support this\n");
  if (!available_for("profile stop", {Export::Dbg_ProfileStop})) return;
  EXPECT_EQ(run("profile stop"), "profile: Profiling not started\n");
  if (!available_for("profile clear", {Export::Dbg_ProfileClear})) return;
  EXPECT_EQ(run("profile clear"), "profile: No profile loaded\n");
  if (!available_for("profile write sample.prf", {Export::Dbg_WriteProfile})) return;
  EXPECT_EQ(run("profile write sample.prf"), "profile: No profile loaded\n");
  EXPECT_EQ(last, CommandStatus::failed);
}

TEST_F(ControllerSession, TheProfileCommandChecksItsWords) {
  struct Case {
    const char *line;
    const char *shown;
  };
  const Case cases[] = {
      {"profile", "profile: use start [INTERVAL], stop, clear or write FILE [HEADING]\n"},
      {"profile begin", "profile: use start [INTERVAL], stop, clear or write FILE [HEADING]\n"},
      {"profile stop now", "profile: use start [INTERVAL], stop, clear or write FILE [HEADING]\n"},
      {"profile write", "profile: name the file to write\n"},
      {"profile start 0", "profile: the count must be a number from 1 to 2147483647: '0'\n"},
      {"profile start fast", "profile: the count must be a number from 1 to 2147483647: 'fast'\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(run(c.line), c.shown);
    EXPECT_EQ(last, CommandStatus::failed);
  }
}

}  // namespace
}  // namespace dbgctl
