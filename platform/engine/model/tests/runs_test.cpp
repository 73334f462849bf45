// Runs of the sample: a breakpoint's stop, a step out, a watchpoint's hit
// with the value it held before, the end of the program at the caught
// software interrupt, and a stop request during an endless loop or before a
// run; each on the simulator's timed execute loop (its default) and on its
// fast loop (a configuration of ACCURACY below 50).
#include <gtest/gtest.h>

#include <stdio.h>

#include <atomic>
#include <thread>

#include "frames.h"
#include "model_session.h"
#include "points.h"

namespace engine_model_test {
namespace {

struct Loop {
  const char *name;
  const char *configuration;  // the configuration file's text; none: the defaults
};

const Loop kLoops[] = {
    {"TimedLoop", nullptr},
    {"FastLoop", "ACCURACY=10\n"},
};

constexpr const char *kConfigurationFile = "engine_model_loop.cnf";

class SampleRuns : public ModelSession, public ::testing::WithParamInterface<Loop> {
 protected:
  void SetUp() override {
    if (GetParam().configuration) {
      FILE *file = fopen(kConfigurationFile, "wb");
      ASSERT_NE(file, nullptr);
      fputs(GetParam().configuration, file);
      fclose(file);
      options.config_file = kConfigurationFile;
    }
    ModelSession::SetUp();
  }
  void TearDown() override {
    ModelSession::TearDown();
    remove(kConfigurationFile);
  }
};

TEST_P(SampleRuns, ABreakpointStopsTheRunAtItsAddress) {
  BreakpointRecord point;
  point.address = kFillLine30;
  ASSERT_EQ(set_breakpoint(session, state(), point), 0);
  StopFacts stop;
  ASSERT_EQ(run_program(session, state(), RunKind::go, false, stop), 0);
  EXPECT_EQ(stop.program_state, DbgState_Breakpoint);
  EXPECT_EQ(stop.pc, kFillLine30);
  EXPECT_EQ(stop.stop_text, session.stop_text(DbgState_Breakpoint));
  // Disabled, it lets the next run pass: fill returns to main and the
  // program runs to its end.
  ASSERT_EQ(enable_breakpoint(session, state(), point, false), 0);
  ASSERT_EQ(run_program(session, state(), RunKind::go, false, stop), 0);
  EXPECT_EQ(stop.program_state, DbgState_CaughtSWI);
  EXPECT_EQ(stop.pc, 0x8u) << "the software-interrupt vector";
  uint32_t bit = 0;
  EXPECT_TRUE(exception_vector(stop.program_state, bit));
  EXPECT_EQ(bit, 2u);
}

TEST_P(SampleRuns, StepOutReturnsToTheCaller) {
  run_to(kFillLine30);
  StopFacts stop;
  ASSERT_EQ(run_program(session, state(), RunKind::step_out, false, stop), 0);
  EXPECT_EQ(stop.pc, kMainAfterFill);
  EXPECT_EQ(stop.program_state, DbgState_StepDone);
}

TEST_P(SampleRuns, AWatchpointKnowsTheValueBeforeItsHit) {
  WatchpointRecord watch;
  watch.expression = "counter";
  ASSERT_EQ(current_environment(session, state(), watch.env), 0);
  ASSERT_EQ(set_watchpoint(session, state(), watch), 0);
  ASSERT_EQ(watch.last_bytes, (std::vector<uint8_t>{0, 0, 0, 0}));
  std::vector<uint8_t> before = watch.last_bytes;
  StopFacts stop;
  ASSERT_EQ(run_program(session, state(), RunKind::go, false, stop), 0);
  EXPECT_EQ(stop.program_state, DbgState_Watchpoint);
  EXPECT_TRUE(watch.hit);
  ASSERT_EQ(read_watched(session, state(), watch), 0);
  EXPECT_EQ(before, (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(watch.last_bytes, (std::vector<uint8_t>{1, 0, 0, 0}));
  ASSERT_EQ(remove_watchpoint(session, state(), watch), 0);
}

TEST_P(SampleRuns, AStopRequestEndsAnEndlessLoop) {
  // _start's loop after the exit call never ends by itself.
  ASSERT_EQ(set_pc(session, state(), kHalt), 0);
  StopFacts stop;
  std::atomic<bool> stop_asked{false};
  std::thread runner([&] { run_program(session, state(), RunKind::go, false, stop, &stop_asked); });
  // As the engine asks: the flag, then the session's interrupt (which finds
  // nothing to interrupt when the run has not reached the toolbox yet).
  stop_asked.store(true);
  session.interrupt();
  runner.join();
  EXPECT_EQ(stop.program_state, DbgState_Interrupted) << stop.stop_text;
  EXPECT_EQ(stop.stop_text, session.stop_text(DbgState_Interrupted));
  EXPECT_EQ(stop.pc & ~3u, kHalt);
}

TEST_P(SampleRuns, AStopAskedBeforeTheRunLeavesTheProgramWhereItStands) {
  run_to(kFillLine30);
  std::atomic<bool> stop_asked{true};
  StopFacts stop;
  ASSERT_EQ(run_program(session, state(), RunKind::go, false, stop, &stop_asked), 0);
  EXPECT_EQ(stop.program_state, DbgState_Interrupted);
  EXPECT_EQ(stop.pc, kFillLine30);
  // The next run, without the flag, goes on to the end.
  ASSERT_EQ(run_program(session, state(), RunKind::go, false, stop), 0);
  EXPECT_EQ(stop.program_state, DbgState_CaughtSWI);
}

INSTANTIATE_TEST_SUITE_P(Loops, SampleRuns, ::testing::ValuesIn(kLoops),
                         [](const ::testing::TestParamInfo<Loop> &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine_model_test
