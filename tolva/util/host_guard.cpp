// Guarded calls on Windows: a vectored exception handler that, for a
// structured exception of error severity raised on a thread inside
// host_call_guarded, jumps back to the guard; the calling thread's id,
// sleeping, and the process's processor time and memory figures.
#include "host_services.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <psapi.h>

namespace {

// The guard of the calling thread (innermost), null outside every guard.
struct Guard {
  void *jump[5];  // the frame of __builtin_setjmp
  Guard *outer;
};

thread_local Guard *current_guard = nullptr;

bool is_fault(DWORD code) {
  // Error severity (the two top bits set), not a stack overflow: the handler
  // would run on the exhausted stack.
  return (code & 0xC0000000u) == 0xC0000000u && code != EXCEPTION_STACK_OVERFLOW;
}

LONG CALLBACK guard_handler(EXCEPTION_POINTERS *pointers) {
  Guard *guard = current_guard;
  if (!guard || !pointers || !pointers->ExceptionRecord || !is_fault(pointers->ExceptionRecord->ExceptionCode))
    return EXCEPTION_CONTINUE_SEARCH;
  current_guard = guard->outer;
  __builtin_longjmp(guard->jump, 1);
}

// The handler is added once for the process, when the first guard is made.
void install_handler() {
  static PVOID handler = AddVectoredExceptionHandler(1, guard_handler);
  (void)handler;
}

}  // namespace

extern "C" {

int host_call_guarded(void (*function)(void *), void *argument) {
  if (!function) return Host_CallReturned;
  install_handler();
  Guard guard;
  guard.outer = current_guard;
  if (__builtin_setjmp(guard.jump) != 0) return Host_CallFaulted;
  current_guard = &guard;
  try {
    function(argument);
  } catch (...) {
    current_guard = guard.outer;
    throw;
  }
  current_guard = guard.outer;
  return Host_CallReturned;
}

uint32_t thread_current_id(void) { return uint32_t(GetCurrentThreadId()); }

void host_sleep(uint32_t ms) { Sleep(ms); }

double host_process_cpu_seconds(void) {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  // Both in units of 100 ns.
  uint64_t ticks = (uint64_t(kernel.dwHighDateTime) << 32 | kernel.dwLowDateTime) +
                   (uint64_t(user.dwHighDateTime) << 32 | user.dwLowDateTime);
  return double(ticks) / 1e7;
}

void host_process_memory(uint64_t *page_faults, uint64_t *resident_bytes) {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  bool known = K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) != 0;
  if (page_faults) *page_faults = known ? counters.PageFaultCount : 0;
  if (resident_bytes) *resident_bytes = known ? counters.WorkingSetSize : 0;
}

}  // extern "C"
