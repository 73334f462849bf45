// Recursive locks over host critical sections, and manual-reset events.
#include "host_services.h"

#include <windows.h>

#include <stdlib.h>

// Pairs a critical section, which lets its owner enter again, with a count of the entries, and
// wraps Win32 events whose null handles are answered without a system call. The count is touched
// only between entering and leaving the section, so it needs no atomic access.
struct HostLock {
  CRITICAL_SECTION section;
  int32_t nesting;  // entries not yet left, changed only by the owner
};

extern "C" {

HostLock *lock_new(void) {
  HostLock *lock = static_cast<HostLock *>(calloc(1, sizeof(HostLock)));
  if (lock) InitializeCriticalSection(&lock->section);
  return lock;
}

void lock_free(HostLock *lock) {
  if (!lock) return;
  DeleteCriticalSection(&lock->section);
  free(lock);
}

int lock_enter(HostLock *lock) {
  if (!lock) return -1;
  EnterCriticalSection(&lock->section);
  return ++lock->nesting;
}

int lock_leave(HostLock *lock) {
  if (!lock) return -1;
  // Copied before the section is left, since another thread may then change the count. Two enters
  // return 1 and 2, their leaves 1 and 0.
  int nesting = --lock->nesting;
  LeaveCriticalSection(&lock->section);
  return nesting;
}

host_event event_new(int initial_state) { return CreateEventA(nullptr, TRUE, initial_state == 1, nullptr); }

int event_set(host_event event) { return event ? SetEvent(event) : 0; }

int event_reset(host_event event) { return event ? ResetEvent(event) : 0; }

int event_wait(void *handle, uint32_t timeout_ms) {
  if (!handle) return 1;
  return WaitForSingleObject(handle, timeout_ms) == WAIT_OBJECT_0 ? 0 : 1;
}

int handle_close(void *handle) { return handle ? CloseHandle(handle) : 0; }

}  // extern "C"
