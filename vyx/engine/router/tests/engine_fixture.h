// A router over the fake engine with the program's site manager (over the
// recording view bars) and the recording action point list installed, and
// engine threads of the test's own that call the router's DBEE_ overrides
// the way the engine does while the test's GUI thread pumps messages.
#ifndef VYX_ROUTER_TESTS_ENGINE_FIXTURE_H
#define VYX_ROUTER_TESTS_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/objects/target_objects.h"
#include "requests/list_requests.h"
#include "router_fixture.h"
#include "window_harness.h"

namespace router_engine_test {

// Messages the main frame receives from the router.
constexpr UINT kRequestDone = 0x2B6B;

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

// Counts the messages the main frame's window receives (posted and sent),
// in front of its own window procedure, while it lives.
class FrameMessageCounter {
 public:
  explicit FrameMessageCounter(HWND frame) : frame_(frame) {
    counts().clear();
    previous() = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FrameMessageCounter::Proc)));
  }
  ~FrameMessageCounter() { ::SetWindowLongPtrA(frame_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous())); }
  // How many of this message (of this command id, for WM_COMMAND) arrived.
  static int Count(UINT message, WPARAM command = 0) {
    int n = 0;
    for (auto &entry : counts())
      if (entry.first == message && (message != WM_COMMAND || LOWORD(entry.second) == command)) n++;
    return n;
  }

 private:
  static std::vector<std::pair<UINT, WPARAM>> &counts() {
    static std::vector<std::pair<UINT, WPARAM>> list;
    return list;
  }
  static WNDPROC &previous() {
    static WNDPROC proc = nullptr;
    return proc;
  }
  static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= 0x2B00 || message == WM_COMMAND) counts().push_back({message, wParam});
    return ::CallWindowProcA(previous(), hWnd, message, wParam, lParam);
  }
  HWND frame_;
};

class EngineFixture : public router_test::RouterFixture {
 protected:
  void SetUp() override {
    RouterFixture::SetUp();
    MakeSiteMan();
    ASSERT_EQ(Make(), 8u);
    seams::take_main_frame_messages(kRequestDone);
    counter_.reset(new FrameMessageCounter(seams::main_frame_window()->GetSafeHwnd()));
  }
  void TearDown() override {
    RouterFixture::TearDown();
    counter_.reset();
    testkit::FakeEngineControl::Reset();
  }

  // Raises an event on an engine thread of the test's own and pumps until
  // the engine thread is released and the handler has run; false when the
  // engine thread was still held after the time-out (it is then let go).
  bool Raise(std::function<void(CRouter *)> raise, DWORD timeout_ms = 5000) {
    CRouter *router = router_;
    EngineThread engine([router, raise] { raise(router); });
    bool released = testkit::pump_until(engine.is_done(), timeout_ms);
    if (!released) router_->ReleaseAllWaits();
    while (!engine.done()) ::Sleep(1);
    testkit::pump_pending();
    return released;
  }

  // The main frame's 0x2B6B messages so far (dispatched ones and those still
  // queued).
  int RequestsDone() {
    testkit::pump_pending();
    return FrameMessageCounter::Count(kRequestDone);
  }

  std::unique_ptr<FrameMessageCounter> counter_;
};

}  // namespace router_engine_test

#endif
