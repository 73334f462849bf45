// The message-box service of the engine's console requests: buttons and
// icons from the request's type, the answers 0 to 6 and -1, the splash
// message posted before every box, type 6 as a status text shown on the GUI
// thread even when an engine thread asks, and types without a box.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "router_fixture.h"
#include "window_harness.h"

namespace router_test {
namespace {

class MessageBoxTest : public RouterTest {
 protected:
  // Removes the splash messages the service posted to the router window.
  int TakeSplashMessages() {
    int count = 0;
    MSG msg;
    while (::PeekMessageA(&msg, router_->GetSafeHwnd(), WM_ROUTER_HIDE_SPLASH, WM_ROUTER_HIDE_SPLASH, PM_REMOVE))
      count++;
    return count;
  }
};

struct BoxCase {
  UINT type;      // the console request's type
  UINT box_type;  // the box shown: buttons and icon
  int button;     // the button pressed
  int answer;     // the service's answer
};

TEST_P(MessageBoxTest, ButtonsIconsAndAnswersFollowTheType) {
  ASSERT_EQ(Make(), ROUTER_Ok);
  const BoxCase cases[] = {
      {0x101, MB_OKCANCEL | MB_ICONEXCLAMATION, IDOK, 0},
      {0x000, MB_OK, IDOK, 0},
      {0x201, MB_OKCANCEL | MB_ICONSTOP, IDCANCEL, 1},
      {0x002, MB_YESNO, IDYES, 2},
      {0x402, MB_YESNO | MB_ICONSTOP, IDNO, 3},
      {0x303, MB_YESNOCANCEL | MB_ICONINFORMATION, IDCANCEL, 1},
      {0x005, MB_ABORTRETRYIGNORE, IDABORT, 4},
      {0x004, MB_RETRYCANCEL, IDRETRY, 5},
      {0x505, MB_ABORTRETRYIGNORE, IDIGNORE, 6},  // icon bits 0x500 name no icon
      {0x000, MB_OK, IDCLOSE, -1},                // a button with no answer
  };
  for (const BoxCase &c : cases) {
    SCOPED_TRACE(c.type);
    testkit::MessageBoxSink sink({c.button});
    EXPECT_EQ(router_->ShowMessageBox(nullptr, "Insert the next tape", "VYX", c.type), c.answer);
    auto boxes = sink.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, c.box_type);
    EXPECT_EQ(boxes[0].text, "Insert the next tape");
    EXPECT_EQ(boxes[0].caption, "VYX");
    EXPECT_EQ(TakeSplashMessages(), 1);  // the splash window is hidden first
  }
}

TEST_P(MessageBoxTest, TypesWithoutABox) {
  ASSERT_EQ(Make(), ROUTER_Ok);
  testkit::MessageBoxSink sink;  // any box fails the test
  EXPECT_EQ(router_->ShowMessageBox(nullptr, "Waiting for the board", "VYX", 6), 0);
  EXPECT_EQ(router_->ShowMessageBox(nullptr, "not shown", "VYX", 7), -1);
  EXPECT_EQ(router_->ShowMessageBox(nullptr, "not shown", "VYX", 0x1FF), -1);
  EXPECT_EQ(TakeSplashMessages(), 0);
  EXPECT_TRUE(sink.boxes().empty());
  ASSERT_TRUE(testkit::pump_until([this] { return StatusMessage() == "Waiting for the board"; }));
  testkit::pump_pending();
  if (!RealShell()) {
    EXPECT_EQ(frame_.status_messages.size(), 1u);
  }
}

TEST_P(MessageBoxTest, StatusTextOfAnEngineThreadIsShownOnTheGuiThread) {
  ASSERT_EQ(Make(), ROUTER_Ok);
  int answer = -2;
  std::thread engine([&] {
    char text[] = "Board reset";
    answer = router_->ShowMessageBox(nullptr, text, "VYX", 6);
    text[0] = 'X';  // the caller's buffer is not kept
  });
  engine.join();
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(StatusMessage(), "");  // nothing shown on the engine thread
  ASSERT_TRUE(testkit::pump_until([this] { return !StatusMessage().empty(); }));
  EXPECT_EQ(StatusMessage(), "Board reset");
  if (!RealShell()) {
    EXPECT_EQ(frame_.status_messages[0].thread, ::GetCurrentThreadId());
  }
}

TEST_P(MessageBoxTest, ABoxOfAnEngineThreadIsShownOnThatThread) {
  ASSERT_EQ(Make(), ROUTER_Ok);
  testkit::MessageBoxSink sink({IDYES});
  int answer = -2;
  DWORD engine_id = 0;
  std::thread engine([&] {
    engine_id = ::GetCurrentThreadId();
    answer = router_->ShowMessageBox(nullptr, "Continue?", "VYX", 2);
  });
  engine.join();
  EXPECT_EQ(answer, 2);
  auto boxes = sink.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].thread, engine_id);
}

// Boxes asked for by two engine threads at once are shown one after the
// other: a sink that stays in each box a while sees no second box meanwhile.
std::atomic<int> boxes_open{0}, most_open{0}, boxes_shown{0};
int SlowBox(HWND, LPCSTR, LPCSTR, UINT) {
  int open = ++boxes_open;
  if (open > most_open) most_open = open;
  ::Sleep(100);
  --boxes_open;
  ++boxes_shown;
  return IDOK;
}

TEST_P(MessageBoxTest, BoxesOfTwoEngineThreadsAreShownOneAtATime) {
  ASSERT_EQ(Make(), ROUTER_Ok);
  AFX_MESSAGEBOX_SINK before = AfxSetMessageBoxSink(&SlowBox);
  std::thread first([&] { router_->ShowMessageBox(nullptr, "one", "VYX", 0); });
  std::thread second([&] { router_->ShowMessageBox(nullptr, "two", "VYX", 0); });
  first.join();
  second.join();
  AfxSetMessageBoxSink(before);
  EXPECT_EQ(boxes_shown, 2);
  EXPECT_EQ(most_open, 1);
}

// A real box (no sink) shown by an engine thread is centred over its owner,
// a window in the screen's corner, through the hook of that thread.
TEST_P(MessageBoxTest, ARealBoxOfAnEngineThreadIsCentredOverItsOwner) {
  ASSERT_EQ(Make(), ROUTER_Ok);
  // Destroying a shown top-level window waits for the window manager: the
  // owner lives until the program ends.
  static CWnd owner;
  if (!owner.GetSafeHwnd()) {
    ASSERT_TRUE(owner.CreateEx(0, AFX_WND_CLASS, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  }
  testkit::pump_pending();
  AFX_MESSAGEBOX_SINK before = AfxSetMessageBoxSink(nullptr);
  int answer = -2;
  HWND owner_window = owner.GetSafeHwnd();
  std::thread engine([&] { answer = router_->ShowMessageBox(owner_window, "Centred?", "VYX centred box", 0); });
  HWND box = nullptr;
  // The owner's thread keeps taking messages while the box is up.
  bool shown = testkit::pump_until([&] {
    box = ::FindWindowA(nullptr, "VYX centred box");
    return box != nullptr && ::IsWindowVisible(box);
  });
  RECT rect = {};
  if (shown) {
    // The box may be moved to its place after it shows: its rectangle is
    // read once it stands over the owner's centre, or when the wait runs
    // out (and the checks below fail).
    testkit::pump_until([&] {
      ::GetWindowRect(box, &rect);
      return std::abs((rect.left + rect.right) / 2 - 150) <= 1 && std::abs((rect.top + rect.bottom) / 2 - 100) <= 1;
    });
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
  }
  while (::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT) != WAIT_FAILED && answer == -2) {
    testkit::pump_pending();
  }
  engine.join();
  AfxSetMessageBoxSink(before);
  ASSERT_TRUE(shown);
  EXPECT_EQ(answer, 0);
  // The owner's centre is (150, 100); integer halving may move the box by one.
  EXPECT_NEAR((rect.left + rect.right) / 2, 150, 1);
  EXPECT_NEAR((rect.top + rect.bottom) / 2, 100, 1);
}

VYX_TEST_OVER_SHELLS(MessageBoxTest, vyx_fakes::ShellKind::kFakes, vyx_fakes::ShellKind::kRealShell);

}  // namespace
}  // namespace router_test
