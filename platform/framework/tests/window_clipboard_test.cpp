// Text a window puts on the clipboard: there when the clipboard is free;
// while another thread holds the clipboard open for the whole of the
// window's tries it is not taken, and what was there stays.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "window_harness.h"

namespace window_clipboard_test {
namespace {

std::string clipboard_text() {
  std::string text;
  if (!::OpenClipboard(nullptr)) return "(not opened)";
  if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
    if (const char *bytes = static_cast<const char *>(::GlobalLock(data))) text = bytes;
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  return text;
}

TEST(Clipboard, AWindowsTextIsPutThereUnlessAnotherHoldsTheClipboardOpen) {
  CWnd window;
  ASSERT_TRUE(window.CreateEx(0, AFX_WND_CLASS, "clipboard", WS_OVERLAPPED, CRect(0, 0, 50, 50), nullptr, 0));
  ASSERT_TRUE(window.SetClipboardText("first\tline", 10));
  EXPECT_EQ(clipboard_text(), "first\tline");
  // Only the length given is taken.
  ASSERT_TRUE(window.SetClipboardText("second line", 6));
  EXPECT_EQ(clipboard_text(), "second");

  HANDLE held = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE tried = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    bool opened = ::OpenClipboard(nullptr) != FALSE;
    ::SetEvent(held);
    ::WaitForSingleObject(tried, INFINITE);
    if (opened) ::CloseClipboard();
  });
  ::WaitForSingleObject(held, INFINITE);
  EXPECT_FALSE(window.SetClipboardText("third", 5));
  ::SetEvent(tried);
  holder.join();
  EXPECT_EQ(clipboard_text(), "second");
  ::CloseHandle(held);
  ::CloseHandle(tried);
  window.DestroyWindow();
}

}  // namespace
}  // namespace window_clipboard_test
