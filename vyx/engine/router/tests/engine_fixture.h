// A router over the fake engine with the program's site manager (over the
// view bars of the fixture's shell kind) and the program's action point list,
// and engine threads of the test's own that call the router's DBEE_
// overrides the way the engine does while the test's GUI thread pumps
// messages.  A headless fixture's router, over the fakes, has no window of
// the frame's: its engine is the fake engine without a window and its own
// window, to which the engine's events are posted, is message-only, so its
// tests need no display.  EngineTest and HeadlessEngineTest are the fixtures
// over the shell kind their test is instantiated with.
#ifndef VYX_ROUTER_TESTS_ENGINE_FIXTURE_H
#define VYX_ROUTER_TESTS_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "list_requests.h"
#include "router_fixture.h"
#include "target_objects.h"
#include "window_harness.h"

namespace router_engine_test {

// An engine thread: runs its body at once; done() once the body returned.
class EngineThread {
 public:
  explicit EngineThread(std::function<void()> body) : done_(std::make_shared<std::atomic<bool>>(false)) {
    auto done = done_;
    thread_ = std::thread([body, done] {
      body();
      done->store(true);
    });
  }
  ~EngineThread() {
    if (thread_.joinable()) thread_.join();
  }
  bool done() const { return done_->load(); }
  std::function<bool()> is_done() const {
    auto done = done_;
    return [done] { return done->load(); };
  }

 private:
  std::shared_ptr<std::atomic<bool>> done_;
  std::thread thread_;
};

// Whether a test's router is made with its window under the frame (the
// engine control and the display-format controls its children) or without.
enum class RouterWindow { made, none };

class EngineFixture : public router_test::RouterFixture {
 protected:
  explicit EngineFixture(vyx_fakes::ShellKind kind = vyx_fakes::ShellKind::kFakes,
                         RouterWindow window = RouterWindow::made)
      : RouterFixture(kind), window_(window) {}

  void SetUp() override {
    RouterFixture::SetUp();
    MakeSiteMan();
    // Over the shell's own frame or bars (windows themselves) the router is
    // always made with its window.
    if (window_ == RouterWindow::none && kind_ == vyx_fakes::ShellKind::kFakes) {
      MakeWithoutWindow();
      return;
    }
    ASSERT_EQ(Make(), ROUTER_Ok);
  }
  void TearDown() override {
    RouterFixture::TearDown();
    testkit::FakeEngineControl::Reset();
  }

  // Raises an event on an engine thread of the test's own and pumps until
  // the engine thread is released and the handler has run; false when the
  // engine thread was still held after the time-out (it is then let go).
  bool Raise(std::function<void(CRouter *)> raise, DWORD timeout_ms = testkit::kGenerousWaitMs) {
    CRouter *router = router_;
    EngineThread engine([router, raise] { raise(router); });
    bool released = testkit::pump_until(engine.is_done(), timeout_ms);
    if (!released) router_->ReleaseAllWaits();
    while (!engine.done()) ::Sleep(1);
    testkit::pump_pending();
    return released;
  }

  // The long requests the main frame was told were done so far (after the
  // messages waiting in the queue are handled).
  int RequestsDone() {
    testkit::pump_pending();
    return Posted(WM_MAINFRAME_REQUEST_DONE);
  }

 private:
  RouterWindow window_;
};

// The router without a window of the frame's (over the fakes).
class HeadlessEngineFixture : public EngineFixture {
 protected:
  explicit HeadlessEngineFixture(vyx_fakes::ShellKind kind = vyx_fakes::ShellKind::kFakes)
      : EngineFixture(kind, RouterWindow::none) {}
};

// The fixtures over the shell kind their test is instantiated with.
class EngineTest : public EngineFixture, public ::testing::WithParamInterface<vyx_fakes::ShellKind> {
 protected:
  EngineTest() : EngineFixture(GetParam()) {}
};
class HeadlessEngineTest : public HeadlessEngineFixture, public ::testing::WithParamInterface<vyx_fakes::ShellKind> {
 protected:
  HeadlessEngineTest() : HeadlessEngineFixture(GetParam()) {}
};

}  // namespace router_engine_test

#endif
