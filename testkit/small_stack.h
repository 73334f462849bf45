// Runs work with only a small machine stack to use, for tests that show that
// deep input is refused before it can exhaust the stack, and measures how
// much of that stack the work used.
//
// The work runs on a thread of its own.  Wine gives no thread a stack below
// 1 MB, whatever size the thread is made with, so the thread first takes all
// of its stack but the small room (keeping a reserve above the guard pages)
// and the work meets the end of its room where a thread with a small stack
// would.  The room is filled with a pattern before the work runs: the deepest
// byte changed is the deepest use.  Measuring matters because a stack
// overflow is not always fatal: code that catches every exception with
// catch (...) also catches the overflow and carries on with its stack
// already spent.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

#include <stdint.h>

#include <functional>

namespace testkit {

struct SmallStackUse {
  bool returned = false;  // the work came back (false also when the thread could not be made)
  size_t room = 0;        // the stack the work had
  size_t used = 0;        // the most of it the work used; `room` when it ran out
  // Whether the work returned without coming near the end of its room.
  bool fitted() const { return returned && used + kMargin <= room; }
  static constexpr size_t kMargin = 4096;
};

namespace small_stack_detail {

// Under AddressSanitizer every frame carries red zones around its locals and is
// several times its plain size: the room grows by as much, so that a test still
// tells input of bounded depth from input of unbounded depth.  The painting and
// measuring below read and write the room as raw memory, outside the
// sanitizer's view.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QOR_SMALL_STACK_SANITIZED 1
#endif
#endif
#ifdef QOR_SMALL_STACK_SANITIZED
const size_t RoomScale = 4;
#define QOR_SMALL_STACK_RAW __attribute__((no_sanitize("address")))
#else
const size_t RoomScale = 1;
#define QOR_SMALL_STACK_RAW
#endif

// Kept between the room and the end of the thread's stack, so that running
// out of the room leaves the guard pages untouched.
const size_t kReserve = 64 * 1024;
const unsigned char kPattern = 0xA5;

struct Run {
  const std::function<void()> *work;
  size_t room_wanted;
  SmallStackUse use;
  uintptr_t floor;  // the lowest byte of the room
};

// Fills the room below this call's own frame with the pattern.
QOR_SMALL_STACK_RAW __attribute__((noinline)) inline void paint(uintptr_t floor, uintptr_t top) {
  for (uintptr_t at = top; at > floor; --at) *reinterpret_cast<volatile unsigned char *>(at - 1) = kPattern;
}

// The lowest byte of the room that the work changed, or `top` when none.
QOR_SMALL_STACK_RAW inline uintptr_t deepest_change(uintptr_t floor, uintptr_t top) {
  uintptr_t at = floor;
  while (at < top && *reinterpret_cast<volatile unsigned char *>(at) == kPattern) ++at;
  return at;
}

QOR_SMALL_STACK_RAW __attribute__((noinline)) inline void in_room(Run *run) {
  volatile unsigned char mark = 0;
  uintptr_t top = reinterpret_cast<uintptr_t>(&mark);
  // This call's frame and the painter's stay above the painted part.
  uintptr_t painted_top = top - 1024;
  paint(run->floor, painted_top);
  (*run->work)();
  run->use.returned = true;
  run->use.room = top - run->floor;
  uintptr_t deepest = deepest_change(run->floor, painted_top);
  run->use.used = deepest <= run->floor ? run->use.room : top - deepest;
}

// Takes all of the thread's stack above `floor` but the room, and runs the
// work in the room; false when the stack is too small for the room.
QOR_SMALL_STACK_RAW __attribute__((noinline)) inline bool run_above(Run *run, uintptr_t floor) {
  uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  // What this frame and the next call's take before the room begins.
  const size_t frames = 512;
  if (here < floor + run->room_wanted + frames) return false;
  size_t taken = here - floor - run->room_wanted - frames;
  volatile unsigned char *block = static_cast<volatile unsigned char *>(__builtin_alloca(taken));
  block[0] = 0;
  run->floor = floor;
  in_room(run);
  block[0] = 1;  // keeps the block alive across the call
  return true;
}

#ifdef _WIN32
inline DWORD WINAPI start(void *argument) {
  Run *run = static_cast<Run *>(argument);
  MEMORY_BASIC_INFORMATION stack = {};
  if (VirtualQuery(__builtin_frame_address(0), &stack, sizeof stack) == 0) return 1;
  return run_above(run, reinterpret_cast<uintptr_t>(stack.AllocationBase) + kReserve) ? 0 : 1;
}
#else
inline void *start(void *argument) {
  Run *run = static_cast<Run *>(argument);
  pthread_attr_t attributes;
  void *lowest = nullptr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return nullptr;
  bool known = pthread_attr_getstack(&attributes, &lowest, &size) == 0;
  pthread_attr_destroy(&attributes);
  if (known) run_above(run, reinterpret_cast<uintptr_t>(lowest) + kReserve);
  return nullptr;
}
#endif

}  // namespace small_stack_detail

// Runs `work` with `stack_bytes` of stack and waits for it.
inline SmallStackUse run_on_small_stack(size_t stack_bytes, const std::function<void()> &work) {
  stack_bytes *= small_stack_detail::RoomScale;
  small_stack_detail::Run run = {&work, stack_bytes, SmallStackUse(), 0};
#ifdef _WIN32
  HANDLE thread = CreateThread(nullptr, stack_bytes + 1024 * 1024, small_stack_detail::start, &run,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (!thread) return SmallStackUse();
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
#else
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stack_bytes + 1024 * 1024);
  pthread_t thread;
  bool made = pthread_create(&thread, &attributes, small_stack_detail::start, &run) == 0;
  pthread_attr_destroy(&attributes);
  if (!made) return SmallStackUse();
  pthread_join(thread, nullptr);
#endif
  return run.use;
}

}  // namespace testkit
