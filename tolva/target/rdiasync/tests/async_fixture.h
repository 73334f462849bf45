// The asynchronous converter tests' fixture: a scripted agent with one module,
// a converter made over its vector on the test's thread, the controller's
// capturing host interface, and recorders of notifications and yields.
#ifndef TOLVA_RDIASYNC_TESTS_ASYNC_FIXTURE_H
#define TOLVA_RDIASYNC_TESTS_ASYNC_FIXTURE_H

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "capturing_hostif.h"
#include "scripted_agent.h"
#include "tolva/converters.h"

namespace async_test {

struct Notice {
  RDI_ModuleHandle module;
  int result;
  RDI_PointHandle point;
};

class AsyncFixture : public ::testing::Test {
 protected:
  AsyncFixture();
  ~AsyncFixture() override;

  // Opens the agent through the converter: the result.
  int open_agent();
  // Registers the notifier (Info 0x720) and waits for `count` notices
  // (false after the time-out).
  int register_notifier();
  bool wait_for_notices(size_t count, int timeout_ms = 10000);
  std::vector<Notice> notices();
  // The stop request a controller sends.
  int request_stop();
  std::vector<std::string> calls_of(const std::string &entry) const;

  testkit::ScriptedAgent agent;
  testkit::CapturingHostIF host;
  ToolConf *config = nullptr;
  const RDI_ProcVec *vector = nullptr;
  RDIAsyncConverter *converter = nullptr;
  RDIASyncConv_ServiceProc *service = nullptr;
  RDIAsyncConverter *registered = nullptr;
  RDI_AgentHandle handle = nullptr;

 private:
  static void registration(RDIASyncConv_ServiceProc *service, RDIAsyncConverter *converter);
  static void notify(void *argument, RDI_ModuleHandle module, int result, RDI_PointHandle point);
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Notice> notices_;
};

}  // namespace async_test

#endif
