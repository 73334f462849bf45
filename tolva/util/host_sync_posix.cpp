// Recursive locks over POSIX mutexes, and manual-reset events made of a mutex,
// a condition and a flag.
#include "host_services.h"

#include <errno.h>
#include <pthread.h>
#include <stdlib.h>
#include <time.h>

struct HostLock {
  pthread_mutex_t mutex;  // recursive
  int32_t nesting;        // entries not yet left, changed only by the owner
};

namespace {

// A manual-reset event: waiters wait until `signalled` is set; it stays set
// until reset.  Waits are timed by the monotonic clock.
struct HostEvent {
  pthread_mutex_t mutex;
  pthread_cond_t changed;
  bool signalled;
};

// The deadline timeout_ms from now on the monotonic clock.
timespec deadline_after(uint32_t timeout_ms) {
  timespec at;
  clock_gettime(CLOCK_MONOTONIC, &at);
  at.tv_sec += time_t(timeout_ms / 1000);
  at.tv_nsec += long(timeout_ms % 1000) * 1000000L;
  if (at.tv_nsec >= 1000000000L) {
    at.tv_sec++;
    at.tv_nsec -= 1000000000L;
  }
  return at;
}

void unlock_mutex(void *mutex) { pthread_mutex_unlock(static_cast<pthread_mutex_t *>(mutex)); }

}  // namespace

extern "C" {

HostLock *lock_new(void) {
  HostLock *lock = static_cast<HostLock *>(calloc(1, sizeof(HostLock)));
  if (!lock) return nullptr;
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  int failed = pthread_mutex_init(&lock->mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  if (failed) {
    free(lock);
    return nullptr;
  }
  return lock;
}

void lock_free(HostLock *lock) {
  if (!lock) return;
  pthread_mutex_destroy(&lock->mutex);
  free(lock);
}

int lock_enter(HostLock *lock) {
  if (!lock) return -1;
  pthread_mutex_lock(&lock->mutex);
  return ++lock->nesting;
}

int lock_leave(HostLock *lock) {
  if (!lock) return -1;
  int nesting = --lock->nesting;
  pthread_mutex_unlock(&lock->mutex);
  return nesting;
}

host_event event_new(int initial_state) {
  HostEvent *event = static_cast<HostEvent *>(calloc(1, sizeof(HostEvent)));
  if (!event) return nullptr;
  pthread_condattr_t attributes;
  pthread_condattr_init(&attributes);
  pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
  bool made = pthread_mutex_init(&event->mutex, nullptr) == 0;
  if (made && pthread_cond_init(&event->changed, &attributes) != 0) {
    pthread_mutex_destroy(&event->mutex);
    made = false;
  }
  pthread_condattr_destroy(&attributes);
  if (!made) {
    free(event);
    return nullptr;
  }
  event->signalled = initial_state == 1;
  return event;
}

int event_set(host_event handle) {
  HostEvent *event = static_cast<HostEvent *>(handle);
  if (!event) return 0;
  pthread_mutex_lock(&event->mutex);
  event->signalled = true;
  pthread_cond_broadcast(&event->changed);
  pthread_mutex_unlock(&event->mutex);
  return 1;
}

int event_reset(host_event handle) {
  HostEvent *event = static_cast<HostEvent *>(handle);
  if (!event) return 0;
  pthread_mutex_lock(&event->mutex);
  event->signalled = false;
  pthread_mutex_unlock(&event->mutex);
  return 1;
}

int event_wait(void *handle, uint32_t timeout_ms) {
  HostEvent *event = static_cast<HostEvent *>(handle);
  if (!event) return 1;
  timespec deadline = deadline_after(timeout_ms);
  int answer = 1;
  pthread_mutex_lock(&event->mutex);
  // A thread ended while it waits (thread_kill) leaves the mutex free.
  pthread_cleanup_push(unlock_mutex, &event->mutex);
  int status = 0;
  while (!event->signalled && status != ETIMEDOUT) {
    if (timeout_ms == Host_WaitForever)
      pthread_cond_wait(&event->changed, &event->mutex);
    else
      status = pthread_cond_timedwait(&event->changed, &event->mutex, &deadline);
  }
  answer = event->signalled ? 0 : 1;
  pthread_cleanup_pop(1);
  return answer;
}

int handle_close(void *handle) {
  HostEvent *event = static_cast<HostEvent *>(handle);
  if (!event) return 0;
  pthread_cond_destroy(&event->changed);
  pthread_mutex_destroy(&event->mutex);
  free(event);
  return 1;
}

}  // extern "C"
