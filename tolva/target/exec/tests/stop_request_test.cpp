// Dbg_Stop: abandoning a long load, marking a stop for a target that does not
// run, and stopping a run from another thread.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "dbg_errors.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "target_session.h"

namespace {

// Checks what Dbg_Stop returns, what it leaves in the processor state and which calls reach the
// scripted agent, whose log records them. Without a run the log must stay empty; during a run one
// RDI_Info call must arrive. SetUp gives each test a started session.
class StopRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.add_module("Qor");
    ASSERT_EQ(0, session.start());
    state = session.state();
    // Drops the calls logged by the start, so that the tests can ask for an empty log or an exact
    // count.
    session.agent.log().clear();
  }
  TargetSession session;
  DbgProcessorState *state = nullptr;
};

struct IdleStopCase {
  const char *what;
  int32_t long_operation;
  int result;
  int32_t long_operation_after;
  int32_t stop_requested_after;
};

TEST_F(StopRequest, WithoutARunItAbandonsALoadOrOnlyMarksTheStop) {
  const IdleStopCase cases[] = {
      {"during a load", 1, 0, 0, 0},
      {"with nothing running", 0, RDIError_TargetStopped, 0, 1},
  };
  for (const IdleStopCase &c : cases) {
    SCOPED_TRACE(c.what);
    state->long_operation = c.long_operation;
    state->stop_requested = 0;
    EXPECT_EQ(c.result, Dbg_Stop(state));
    EXPECT_EQ(c.long_operation_after, state->long_operation);
    EXPECT_EQ(c.stop_requested_after, state->stop_requested);
    EXPECT_TRUE(session.agent.log().records().empty());
  }
}

TEST_F(StopRequest, FromAnotherThreadItStopsARun) {
  session.agent.script_stop(testkit::ScriptedStop::until_stop_request(0x8100u));
  int stop_result = -1;
  std::thread client([this, &stop_result] {
    // Without this wait Dbg_Stop could come before the run and take the path of the idle cases
    // above.
    session.agent.wait_until_running();
    stop_result = Dbg_Stop(state);
  });
  int run_result = dbg_rdi_execute(state, 0, 1);
  // The join makes the client's write to stop_result visible before it is checked.
  client.join();
  // The run ends in the stop handling; the test module kind classifies nothing.
  EXPECT_EQ(0, run_result);
  EXPECT_EQ(0, stop_result);
  EXPECT_EQ(1, state->stop_requested);
  EXPECT_EQ(0, state->executing);
  std::vector<testkit::CallRecord> signals = session.agent.log().records_of("RDI_Info");
  ASSERT_EQ(1u, signals.size());
  EXPECT_EQ(0, signals[0].module);
  EXPECT_EQ((std::vector<uintptr_t>{0x100, 147}), signals[0].args);
}

TEST_F(StopRequest, NullStateIsRefused) { EXPECT_EQ(ErrMess_DeviceNotFound, Dbg_Stop(nullptr)); }

}  // namespace
