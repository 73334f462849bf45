// The caller's wait for an engine job on Windows: a short watch of the
// signal, then an event it sleeps on while it dispatches the messages other
// threads send it.
#include <windows.h>

#include "engine_thread.h"

namespace engine_control {
namespace {

// What sleeper_ holds once set() has come.
void *const kSetMark = reinterpret_cast<void *>(1);

}  // namespace

void DoneSignal::set() {
  done_.store(true);
  void *sleeper = sleeper_.exchange(kSetMark);
  if (sleeper && sleeper != kSetMark) ::SetEvent(static_cast<HANDLE>(sleeper));
}

void DoneSignal::wait_taking_sent_messages() {
  if (watch_briefly([this] { return done_.load(); })) return;
  HANDLE event = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!event) {
    // Without an event of its own the caller keeps watching.
    while (!done_.load()) ::Sleep(1);
    return;
  }
  // Once the event is published set() wakes it; when set() came first the
  // mark is there instead and nothing need wait.
  void *expected = nullptr;
  if (sleeper_.compare_exchange_strong(expected, event)) {
    for (;;) {
      DWORD woke = ::MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_SENDMESSAGE);
      if (woke == WAIT_OBJECT_0) break;
      if (woke != WAIT_OBJECT_0 + 1) {
        // The wait itself failed: fall back to waiting on the event alone.
        ::WaitForSingleObject(event, INFINITE);
        break;
      }
      // Looking at the queue dispatches the messages sent to this thread.
      MSG message;
      ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
  }
  ::CloseHandle(event);
}

}  // namespace engine_control
