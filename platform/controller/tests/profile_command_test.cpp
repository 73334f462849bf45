// The profile command on the simulator, which does not sample the pc: the
// toolbox's own refusals, a run of the sample loaded with its calls counted,
// and the command's own argument checks.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "sample_image.h"
#include "sample_session.h"
#include "sample_texts.h"
#include "scratch_file.h"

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

// The words of the file's PR_CNT chunk; empty when there is none.
std::vector<uint32_t> arcs_of(const std::string &path) {
  std::vector<uint32_t> words;
  FILE *file = fopen(path.c_str(), "rb");
  if (!file) return words;
  uint32_t word;
  while (fread(&word, 4, 1, file) == 1) words.push_back(word);
  fclose(file);
  if (words.size() < 3) return {};
  for (uint32_t chunk = 0; chunk < words[2] && 3 + 4 * chunk + 3 < words.size(); ++chunk) {
    const uint32_t *entry = &words[3 + 4 * chunk];
    char id[9] = {};
    memcpy(id, entry, 8);
    if (strcmp(id, "PR_CNT") == 0 && entry[2] % 4 == 0 && (entry[2] + entry[3]) / 4 <= words.size())
      return std::vector<uint32_t>(words.begin() + entry[2] / 4, words.begin() + (entry[2] + entry[3]) / 4);
  }
  return {};
}

TEST_F(ProfiledSample, ACallGraphLoadCountsTheCallsOfARun) {
  if (!available_for("profile load sample.elf", {Export::Dbg_CallGLoadFile})) return;
  if (!available_for("profile write sample.prf", {Export::Dbg_WriteProfile})) return;
  const testkit::sample::SampleImage sample = testkit::sample::build_sample();
  ASSERT_TRUE(sample.ok()) << sample.error;
  testkit::ScratchFile program("sample_counted.elf", sample.elf.data(), sample.elf.size());

  std::string shown = run("profile load sample_counted.elf");
  ASSERT_EQ(last, CommandStatus::done) << shown;
  EXPECT_EQ(lines_of(shown).front(), "Loaded sample_counted.elf counting its calls");
  catch_vectors(kCatchSoftwareInterrupt);
  shown = run("go");
  ASSERT_EQ(last, CommandStatus::done) << shown;
  shown = run("profile write sample_counted.prf");
  ASSERT_EQ(shown, "Profile written to sample_counted.prf\n");
  std::vector<uint32_t> arcs = arcs_of("sample_counted.prf");
  remove("sample_counted.prf");
  // The procedures in address order: _start 0, scale 1, add_point 2, fill 3,
  // main 4.  sample.c: fill(4) from main once, add_point from fill's loop 4
  // times, scale from add_point each time; main once from the start-up,
  // through its pointer.  Each node: callee, arc count, then caller and calls.
  EXPECT_EQ(arcs, (std::vector<uint32_t>{1, 1, 2, 4, 2, 1, 3, 4, 3, 1, 4, 1, 4, 1, 0, 1}));
}

TEST_F(ControllerSession, TheProfileCommandChecksItsWords) {
  struct Case {
    const char *line;
    const char *shown;
  };
  const Case cases[] = {
      {"profile", "profile: use start [INTERVAL], stop, clear, write FILE [HEADING] or load IMAGE\n"},
      {"profile begin", "profile: use start [INTERVAL], stop, clear, write FILE [HEADING] or load IMAGE\n"},
      {"profile stop now", "profile: use start [INTERVAL], stop, clear, write FILE [HEADING] or load IMAGE\n"},
      {"profile write", "profile: name the file to write\n"},
      {"profile load", "profile: name the image to load\n"},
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
