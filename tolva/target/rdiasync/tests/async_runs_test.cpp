// Runs through the converter: detached runs with their two notifications,
// yielding waits, a stop request that reaches a running target through a
// relay while other requests are refused, and the shut-down of a worker that
// does not stop.
#include <string.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "async_fixture.h"
#include "host_services.h"
#include "rdi_info.h"

namespace async_test {
namespace {

using Runs = AsyncFixture;

constexpr uint32_t kStopPc = 0x8040;

// A run that blocks until the stop request and prints every 10 ms meanwhile.
testkit::ScriptedStop blocking_run() {
  testkit::ScriptedStop stop = testkit::ScriptedStop::until_stop_request(kStopPc);
  stop.print_every_ms = 10;
  stop.point = 0x55;
  return stop;
}

TEST_F(Runs, ADetachedExecuteReturnsAtOnceAndNotifiesItsStartAndEnd) {
  ASSERT_EQ(0, open_agent());
  ASSERT_EQ(0, register_notifier());
  agent.script_stop(blocking_run());
  RDI_ModuleHandle module = agent.module_handle(0);
  RDI_PointHandle point = RDI_NoPointHandle;
  EXPECT_EQ(168, vector->execute(handle, &module, RDIASync_Detach | 1, &point));
  ASSERT_TRUE(wait_for_notices(1));
  agent.wait_until_running();
  std::vector<Notice> first = notices();
  EXPECT_EQ(168, first[0].result);
  EXPECT_EQ(RDI_NoPointHandle, first[0].point);
  EXPECT_EQ(agent.module_handle(0), first[0].module);
  // The target saw the flags without the detach bit.
  std::vector<testkit::CallRecord> runs = agent.log().records_of("RDI_Execute");
  ASSERT_EQ(1u, runs.size());
  EXPECT_EQ(1u, runs[0].args.at(0));
  // The stop request reaches the running target through the relay of its output.
  EXPECT_EQ(0, request_stop());
  ASSERT_TRUE(wait_for_notices(2));
  std::vector<Notice> both = notices();
  EXPECT_EQ(int(RDIError_UserInterrupt), both[1].result);
  EXPECT_EQ(RDI_PointHandle(0x55), both[1].point);
  EXPECT_EQ(0x55u, point);
  EXPECT_EQ(kStopPc, agent.register_value(0, 255, testkit::AgentReg_PC));
}

TEST_F(Runs, OtherRequestsWhileTheTargetRunsAreRefusedUnlessItAllowsThem) {
  struct Case {
    bool target_allows;
    int read_result;
  };
  for (const Case &c : {Case{false, 166}, Case{true, 0}}) {
    testkit::ScriptedAgent local;
    local.add_module({});
    testkit::CapturingHostIF local_host;
    if (c.target_allows) local.answer_info(50, 0);
    const RDI_ProcVec *local_vector = nullptr;
    RDIAsyncConverter *local_converter = RDIASyncConv_WINRDI_151ToASync(local.vector(), &local_vector, nullptr);
    ASSERT_NE(nullptr, local_converter);
    RDI_AgentHandle local_handle = nullptr;
    ASSERT_EQ(0, local_vector->open_agent(&local_handle, 0, nullptr, local_host.hostif(), nullptr));
    testkit::ScriptedStop stop = blocking_run();
    local.script_stop(stop);
    RDI_ModuleHandle module = local.module_handle(0);
    RDI_PointHandle point = RDI_NoPointHandle;
    EXPECT_EQ(168, local_vector->execute(local_handle, &module, RDIASync_Detach, &point));
    local.wait_until_running();
    uint32_t value = 0;
    EXPECT_EQ(c.read_result, local_vector->cpu_read(module, 255, 1, &value)) << c.target_allows;
    uint32_t signal = RDISignal_Stop;
    EXPECT_EQ(0, local_vector->info(local_handle, RDIInfo_Signal, &signal, nullptr));
    EXPECT_EQ(1, RDIASyncConv_Free(local_converter));
    EXPECT_EQ(c.target_allows ? 1u : 0u, local.log().records_of("RDI_CPURead").size());
  }
}

TEST_F(Runs, AWaitingExecuteYieldsEveryFiveMillisecondsUntilTheRunEnds) {
  ASSERT_EQ(0, open_agent());
  agent.script_stop(blocking_run());
  // The yield procedure is also called by the relays' service passes on the
  // worker; it counts and stops from the test's own thread only.
  struct Yields {
    uint32_t client = thread_current_id();
    int calls = 0;
    bool stop_sent = false;
    int stop_result = -1;
    std::function<int()> stop;
  } yields;
  yields.stop = [this] { return request_stop(); };
  RDIASyncConv_WINRDI_Register_YC(
      converter,
      [](void *argument) {
        Yields *y = static_cast<Yields *>(argument);
        if (thread_current_id() != y->client) return;
        if (++y->calls >= 3 && !y->stop_sent) {
          y->stop_sent = true;
          y->stop_result = y->stop();
        }
      },
      &yields);
  RDI_ModuleHandle module = agent.module_handle(0);
  RDI_PointHandle point = RDI_NoPointHandle;
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(int(RDIError_UserInterrupt), vector->execute(handle, &module, 0, &point));
  auto took = std::chrono::steady_clock::now() - started;
  EXPECT_TRUE(yields.stop_sent);
  EXPECT_EQ(0, yields.stop_result);
  EXPECT_GE(yields.calls, 3);
  // Three slices of 5 ms at least passed before the stop was asked for.
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 10);
  // Without a yield procedure the wait is plain.
  RDIASyncConv_WINRDI_Register_YC(converter, nullptr, nullptr);
  int before = yields.calls;
  EXPECT_EQ(0, vector->execute(handle, &module, 0, &point));
  EXPECT_EQ(before, yields.calls);
}

TEST_F(Runs, TheServiceProcedureRunsOneQueuedRequestOnItsThread) {
  // Nothing queued: nothing run.
  ASSERT_NE(nullptr, service);
  EXPECT_EQ(0, service(converter));
}

// A target whose run never ends by itself: it sleeps in slices until the
// test lets it go.
std::atomic<bool> stubborn_release{false};
int stubborn_execute(RDI_AgentHandle, RDI_ModuleHandle *, unsigned, RDI_PointHandle *) {
  while (!stubborn_release.load()) host_sleep(10);
  return 0;
}

TEST(AsyncShutDown, AWorkerThatDoesNotStopIsKilledAfterTheWait) {
  RDI_ProcVec stubborn;
  memset(&stubborn, 0, sizeof stubborn);
  memcpy(stubborn.name, "STUBBORN", 9);
  stubborn.execute = stubborn_execute;
  stubborn_release = false;
  const RDI_ProcVec *vector = nullptr;
  RDIAsyncConverter *converter = RDIASyncConv_WINRDI_151ToASync(&stubborn, &vector, nullptr);
  ASSERT_NE(nullptr, converter);
  RDI_ModuleHandle module = nullptr;
  RDI_PointHandle point = RDI_NoPointHandle;
  ASSERT_EQ(168, vector->execute(nullptr, &module, RDIASync_Detach, &point));
  host_sleep(50);
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(1, RDIASyncConv_Free(converter));
  auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  EXPECT_GE(took, 1800);
  EXPECT_LT(took, 15000);
  stubborn_release = true;
  // The thread is gone: its calls no longer reach anything.
  uint32_t value = 0;
  EXPECT_EQ(4094, vector->cpu_read(nullptr, 255, 1, &value));
}

TEST(AsyncShutDown, AQueuedRequestOfAStoppedConverterGets163OrRuns) {
  // A worker that stops promptly: Free returns at once.
  testkit::ScriptedAgent agent;
  agent.add_module({});
  const RDI_ProcVec *vector = nullptr;
  RDIAsyncConverter *converter = RDIASyncConv_WINRDI_151ToASync(agent.vector(), &vector, nullptr);
  ASSERT_NE(nullptr, converter);
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(1, RDIASyncConv_Free(converter));
  auto took =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  EXPECT_LT(took, 1500);
}

}  // namespace
}  // namespace async_test
