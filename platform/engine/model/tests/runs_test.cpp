// Runs of the sample: a breakpoint's stop, a step out, a watchpoint's hit
// with the value it held before, the end of the program at the caught
// software interrupt, and a stop request during an endless loop.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "frames.h"
#include "model_session.h"
#include "points.h"

namespace engine_model_test {
namespace {

using SampleRuns = ModelSession;

TEST_F(SampleRuns, ABreakpointStopsTheRunAtItsAddress) {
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

TEST_F(SampleRuns, StepOutReturnsToTheCaller) {
  run_to(kFillLine30);
  StopFacts stop;
  ASSERT_EQ(run_program(session, state(), RunKind::step_out, false, stop), 0);
  EXPECT_EQ(stop.pc, kMainAfterFill);
  EXPECT_EQ(stop.program_state, DbgState_StepDone);
}

TEST_F(SampleRuns, AWatchpointKnowsTheValueBeforeItsHit) {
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

TEST_F(SampleRuns, AStopRequestEndsAnEndlessLoop) {
  // _start's loop after the exit call never ends by itself.
  ASSERT_EQ(set_pc(session, state(), kHalt), 0);
  StopFacts stop;
  std::thread runner([&] { run_program(session, state(), RunKind::go, false, stop); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto asked = std::chrono::steady_clock::now();
  EXPECT_TRUE(session.interrupt());
  runner.join();
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
  EXPECT_TRUE(stop.program_state == DbgState_Interrupted || stop.program_state == DbgState_Stopped)
      << stop.program_state << " " << stop.stop_text;
  EXPECT_EQ(stop.pc & ~3u, kHalt);
}

}  // namespace
}  // namespace engine_model_test
