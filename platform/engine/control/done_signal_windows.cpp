// The caller's wait for an engine job on Windows: an event it waits on while
// it dispatches the messages other threads send it.
#include <windows.h>

#include "engine_thread.h"

namespace engine_control {

DoneSignal::DoneSignal() : handle_(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

DoneSignal::~DoneSignal() {
  if (handle_) ::CloseHandle(static_cast<HANDLE>(handle_));
}

void DoneSignal::set() { ::SetEvent(static_cast<HANDLE>(handle_)); }

void DoneSignal::wait_taking_sent_messages() {
  HANDLE event = static_cast<HANDLE>(handle_);
  for (;;) {
    DWORD woke = ::MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_SENDMESSAGE);
    if (woke == WAIT_OBJECT_0) return;
    if (woke != WAIT_OBJECT_0 + 1) {
      // The wait itself failed: fall back to waiting on the event alone.
      ::WaitForSingleObject(event, INFINITE);
      return;
    }
    // Looking at the queue dispatches the messages sent to this thread.
    MSG message;
    ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace engine_control
