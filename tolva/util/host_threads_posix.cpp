// Threads over POSIX threads, with the registry of thread id to thread through
// which a thread is ended by its id.  A thread's id is the host's id of it (the
// kernel's thread id), as the Win32 implementation gives the system's.
//
// A POSIX thread cannot be terminated from outside at an arbitrary point:
// thread_kill cancels it, which takes effect at its next cancellation point
// (every wait is one) and unwinds its frames, so that the locks its waits hold
// are left and its registry entry removed on the way out.
//
// A thread's end is marked while it still runs a few instructions of this
// library.  Whoever kills it joins it, so that the caller may unload the
// library once thread_kill returns; a thread nobody is killing when it
// leaves the registry detaches itself, so that none is left unjoined.
#include "containers.h"
#include "host_services.h"

#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

namespace {

enum { RegistryBuckets = 37 };

// How a thread's end is awaited: shared by the thread and whoever waits for
// it, freed by the last of them.
struct ThreadEnd {
  pthread_mutex_t mutex;
  pthread_cond_t changed;
  bool ended;
  int references;
  // Under the registry lock: the thread, the killers holding its end, and
  // whether it has detached itself or been joined.
  pthread_t thread;
  int killers;
  bool detached;
  bool joined;
};

ThreadEnd *thread_end_new() {
  ThreadEnd *end = static_cast<ThreadEnd *>(calloc(1, sizeof(ThreadEnd)));
  if (!end) return nullptr;
  pthread_condattr_t attributes;
  pthread_condattr_init(&attributes);
  pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
  pthread_mutex_init(&end->mutex, nullptr);
  pthread_cond_init(&end->changed, &attributes);
  pthread_condattr_destroy(&attributes);
  end->references = 1;
  return end;
}

void thread_end_hold(ThreadEnd *end) {
  pthread_mutex_lock(&end->mutex);
  end->references++;
  pthread_mutex_unlock(&end->mutex);
}

void thread_end_release(ThreadEnd *end) {
  pthread_mutex_lock(&end->mutex);
  bool last = --end->references == 0;
  pthread_mutex_unlock(&end->mutex);
  if (!last) return;
  pthread_cond_destroy(&end->changed);
  pthread_mutex_destroy(&end->mutex);
  free(end);
}

void thread_end_mark(ThreadEnd *end) {
  pthread_mutex_lock(&end->mutex);
  end->ended = true;
  pthread_cond_broadcast(&end->changed);
  pthread_mutex_unlock(&end->mutex);
}

// Whether the thread ended within wait_ms (Host_WaitForever allowed).
bool thread_end_wait(ThreadEnd *end, uint32_t wait_ms) {
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += time_t(wait_ms / 1000);
  deadline.tv_nsec += long(wait_ms % 1000) * 1000000L;
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec++;
    deadline.tv_nsec -= 1000000000L;
  }
  pthread_mutex_lock(&end->mutex);
  int status = 0;
  while (!end->ended && status != ETIMEDOUT) {
    if (wait_ms == Host_WaitForever)
      pthread_cond_wait(&end->changed, &end->mutex);
    else
      status = pthread_cond_timedwait(&end->changed, &end->mutex, &deadline);
  }
  bool ended = end->ended;
  pthread_mutex_unlock(&end->mutex);
  return ended;
}

// What the registry holds for one thread.  The serial number tells a record
// apart from a later one for a reused thread id.
struct ThreadRecord {
  pthread_t thread;
  uint32_t serial;
  ThreadEnd *end;
};

// The registry: its lock, the table (made on first use and freed when no thread
// is recorded and nobody is using it) and the number of threads recorded.
struct ThreadRegistry {
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  ihash_table *table = nullptr;
  int uses = 0;
  int threads = 0;
  uint32_t next_serial = 1;
};

ThreadRegistry the_registry;

// Every access to the table lies between these two; the table is NULL when
// memory ran out.
ihash_table *thread_registry_acquire() {
  pthread_mutex_lock(&the_registry.lock);
  the_registry.uses++;
  if (!the_registry.table) the_registry.table = ihash_new(RegistryBuckets);
  return the_registry.table;
}

void thread_registry_release() {
  if (--the_registry.uses == 0 && the_registry.threads == 0 && the_registry.table) {
    ihash_free(the_registry.table);
    the_registry.table = nullptr;
  }
  pthread_mutex_unlock(&the_registry.lock);
}

uint32_t current_thread_id() { return uint32_t(gettid()); }

// Under the registry lock: the record of a thread id, NULL when none.
ThreadRecord *find_thread(ihash_table *table, uint32_t id) {
  return table ? static_cast<ThreadRecord *>(ihash_lookup(table, int32_t(id))) : nullptr;
}

// Handed to the new thread.  The thread writes its id and posts `known`; the
// creator, which holds the registry lock meanwhile, records it (or marks it
// cancelled) and lets the lock go, which is what lets the thread run.
struct StartBlock {
  ThreadFunction *function;
  void *argument;
  ThreadEnd *end;
  sem_t known;
  uint32_t id;
  bool cancelled;
};

// Removes the thread's own record on every way out of it (return, thread_exit,
// cancellation) and marks its end for those waiting.
struct LeaveRegistry {
  uint32_t id;
  ThreadEnd *end;
  ~LeaveRegistry() {
    ihash_table *table = thread_registry_acquire();
    ThreadRecord *record = find_thread(table, id);
    if (record && record->end == end) {
      ihash_remove(table, int32_t(id));
      the_registry.threads--;
      thread_end_release(record->end);
      free(record);
    }
    // No killer can find the thread any more: with none waiting, nobody
    // will join it.
    if (end->killers == 0) {
      end->detached = true;
      pthread_detach(pthread_self());
    }
    thread_registry_release();
    thread_end_mark(end);
    thread_end_release(end);
  }
};

void *thread_start(void *block_address) {
  StartBlock *block = static_cast<StartBlock *>(block_address);
  block->id = current_thread_id();
  sem_post(&block->known);
  pthread_mutex_lock(&the_registry.lock);  // until the creator has recorded us
  pthread_mutex_unlock(&the_registry.lock);
  StartBlock start = *block;
  sem_destroy(&block->known);
  free(block);
  LeaveRegistry leave = {start.id, start.end};
  if (!start.cancelled) start.function(start.argument);
  return nullptr;
}

}  // namespace

extern "C" {

uint32_t thread_create(size_t stack_size, ThreadFunction *function, void *argument) {
  if (!function) return 0;
  StartBlock *block = static_cast<StartBlock *>(calloc(1, sizeof(StartBlock)));
  ThreadRecord *record = static_cast<ThreadRecord *>(calloc(1, sizeof(ThreadRecord)));
  ThreadEnd *end = thread_end_new();
  if (!block || !record || !end || sem_init(&block->known, 0, 0) != 0) {
    free(block);
    free(record);
    if (end) thread_end_release(end);
    return 0;
  }
  block->function = function;
  block->argument = argument;
  block->end = end;

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_JOINABLE);
  if (stack_size) {
    size_t page = size_t(sysconf(_SC_PAGESIZE));
    size_t size = stack_size < size_t(PTHREAD_STACK_MIN) ? size_t(PTHREAD_STACK_MIN) : stack_size;
    pthread_attr_setstacksize(&attributes, (size + page - 1) / page * page);
  }
  ihash_table *table = thread_registry_acquire();
  pthread_t thread;
  if (pthread_create(&thread, &attributes, thread_start, block) != 0) {
    thread_registry_release();
    pthread_attr_destroy(&attributes);
    sem_destroy(&block->known);
    free(block);
    free(record);
    thread_end_release(end);
    return 0;
  }
  pthread_attr_destroy(&attributes);
  while (sem_wait(&block->known) != 0 && errno == EINTR) {
  }
  uint32_t id = block->id;
  // The thread holds one reference to its end, the record another.
  record->thread = thread;
  end->thread = thread;
  record->serial = the_registry.next_serial++;
  record->end = end;
  bool recorded = table && ihash_insert(table, int32_t(id), record);
  if (recorded) {
    thread_end_hold(end);
    the_registry.threads++;
  } else {  // the thread ends at once without running the function
    block->cancelled = true;
    free(record);
  }
  thread_registry_release();
  return recorded ? id : 0;
}

void thread_exit(void) { pthread_exit(nullptr); }

int thread_kill(uint32_t thread_id, uint32_t wait_ms) {
  if (thread_id == current_thread_id()) return Thread_KillFailed;
  ThreadEnd *end = nullptr;
  ihash_table *table = thread_registry_acquire();
  ThreadRecord *record = find_thread(table, thread_id);
  if (record) {
    end = record->end;
    thread_end_hold(end);
    end->killers++;
  }
  thread_registry_release();
  if (!end) return Thread_KillFailed;

  int answer = Thread_KillEnded;
  if (!thread_end_wait(end, wait_ms)) {
    table = thread_registry_acquire();
    record = find_thread(table, thread_id);
    // Still recorded, so still running: it leaves the registry on its way out.
    if (record && record->end == end && pthread_cancel(record->thread) == 0) answer = Thread_KillTerminated;
    thread_registry_release();
    thread_end_wait(end, Host_WaitForever);
  }
  // Its end is marked: the first killer past the wait joins it, so that it
  // has left this library's code before any killer returns.
  table = thread_registry_acquire();
  bool join = !end->detached && !end->joined;
  end->joined = true;
  end->killers--;
  pthread_t thread = end->thread;
  thread_registry_release();
  if (join) pthread_join(thread, nullptr);
  thread_end_release(end);
  return answer;
}

}  // extern "C"
