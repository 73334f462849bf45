// Threads started through the runtime library, with the registry of thread id
// to handle through which a thread is ended by its id.
#include "containers.h"
#include "host_services.h"

#include <windows.h>

#include <process.h>
#include <stdlib.h>

namespace {

enum { RegistryBuckets = 37 };

// What the registry holds for one thread.  The serial number tells a record
// apart from a later one at the same address or for a reused thread id.
struct ThreadRecord {
  HANDLE handle;
  uint32_t serial;
};

// The registry: its lock, made exactly once (the language makes a function's
// static object once even when several threads reach it together), the table
// and the number of threads recorded.  The table is made on the first use and
// freed when no thread is recorded and nobody is using it.
struct ThreadRegistry {
  CRITICAL_SECTION lock;
  ihash_table *table = nullptr;
  int uses = 0;
  int threads = 0;
  uint32_t next_serial = 1;
  ThreadRegistry() { InitializeCriticalSection(&lock); }
};

ThreadRegistry &registry() {
  static ThreadRegistry the_registry;
  return the_registry;
}

// Every access to the table lies between these two; the table is NULL when
// memory ran out.
ihash_table *thread_registry_acquire() {
  ThreadRegistry &r = registry();
  EnterCriticalSection(&r.lock);
  r.uses++;
  if (!r.table) r.table = ihash_new(RegistryBuckets);
  return r.table;
}

void thread_registry_release() {
  ThreadRegistry &r = registry();
  if (--r.uses == 0 && r.threads == 0 && r.table) {
    ihash_free(r.table);
    r.table = nullptr;
  }
  LeaveCriticalSection(&r.lock);
}

// Under the registry lock: records a thread; false when memory runs out.
bool record_thread(ihash_table *table, uint32_t id, HANDLE handle) {
  if (!table) return false;
  ThreadRecord *record = static_cast<ThreadRecord *>(calloc(1, sizeof(ThreadRecord)));
  if (!record) return false;
  record->handle = handle;
  record->serial = registry().next_serial++;
  if (!ihash_insert(table, int32_t(id), record)) {
    free(record);
    return false;
  }
  registry().threads++;
  return true;
}

// Under the registry lock: removes a thread's record and closes its handle.
void forget_thread(ihash_table *table, uint32_t id) {
  ThreadRecord *record = table ? static_cast<ThreadRecord *>(ihash_lookup(table, int32_t(id))) : nullptr;
  if (!record) return;
  ihash_remove(table, int32_t(id));
  registry().threads--;
  CloseHandle(record->handle);
  free(record);
}

void forget_thread_by_id(uint32_t id) {
  ihash_table *table = thread_registry_acquire();
  forget_thread(table, id);
  thread_registry_release();
}

// Handed to the new thread, which frees it before it runs the function.
struct StartBlock {
  ThreadFunction *function;
  void *argument;
  bool cancelled;  // set when the thread could not be recorded: it only ends
};

unsigned __stdcall thread_start(void *block_address) {
  StartBlock *block = static_cast<StartBlock *>(block_address);
  StartBlock start = *block;
  free(block);
  if (start.cancelled) return 0;
  start.function(start.argument);
  forget_thread_by_id(GetCurrentThreadId());
  return 0;
}

}  // namespace

extern "C" {

uint32_t thread_create(size_t stack_size, ThreadFunction *function, void *argument) {
  if (!function) return 0;
  StartBlock *block = static_cast<StartBlock *>(calloc(1, sizeof(StartBlock)));
  if (!block) return 0;
  block->function = function;
  block->argument = argument;
  unsigned id = 0;
  // Made suspended, so that it is in the registry before it can run.
  HANDLE handle = reinterpret_cast<HANDLE>(
      _beginthreadex(nullptr, unsigned(stack_size), thread_start, block, CREATE_SUSPENDED, &id));
  if (!handle) {
    free(block);
    return 0;
  }
  ihash_table *table = thread_registry_acquire();
  bool recorded = record_thread(table, id, handle);
  thread_registry_release();
  if (!recorded) {  // let it end at once without running the function
    block->cancelled = true;
    ResumeThread(handle);
    WaitForSingleObject(handle, INFINITE);
    CloseHandle(handle);
    return 0;
  }
  ResumeThread(handle);
  return id;
}

void thread_exit(void) {
  forget_thread_by_id(GetCurrentThreadId());
  _endthreadex(0);
}

int thread_kill(uint32_t thread_id, uint32_t wait_ms) {
  if (thread_id == GetCurrentThreadId()) return Thread_KillFailed;
  // A handle of our own to wait on: the thread closes the registry's handle
  // when it ends by itself.
  HANDLE own = nullptr;
  uint32_t serial = 0;
  ihash_table *table = thread_registry_acquire();
  ThreadRecord *record = table ? static_cast<ThreadRecord *>(ihash_lookup(table, int32_t(thread_id))) : nullptr;
  if (record) {
    serial = record->serial;
    if (!DuplicateHandle(GetCurrentProcess(), record->handle, GetCurrentProcess(), &own, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
      own = nullptr;
  }
  thread_registry_release();
  if (!own) return Thread_KillFailed;

  bool ended = WaitForSingleObject(own, wait_ms) == WAIT_OBJECT_0;
  int answer = ended ? Thread_KillEnded : Thread_KillFailed;
  table = thread_registry_acquire();
  record = table ? static_cast<ThreadRecord *>(ihash_lookup(table, int32_t(thread_id))) : nullptr;
  if (record && record->serial == serial) {
    // Still recorded: either it ended without leaving the registry, or it is
    // still running.  The registry lock is held, so it is not inside it.
    if (!ended && TerminateThread(record->handle, 0)) answer = Thread_KillTerminated;
    if (answer != Thread_KillFailed) forget_thread(table, thread_id);
  } else if (!ended) {
    answer = Thread_KillEnded;  // it left the registry while we waited
  }
  thread_registry_release();
  if (answer == Thread_KillTerminated) WaitForSingleObject(own, INFINITE);
  CloseHandle(own);
  return answer;
}

}  // extern "C"
