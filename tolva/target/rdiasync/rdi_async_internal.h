// The asynchronous converter's records: the request a client entry builds,
// the queue of requests with its worker, the converter with its handle
// table, relays and flags, and the process-wide registry of the threads
// that may call a converter.
#ifndef TOLVA_RDI_ASYNC_INTERNAL_H
#define TOLVA_RDI_ASYNC_INTERNAL_H

#include <stdint.h>

#include "containers.h"
#include "host_services.h"
#include "hostif.h"
#include "rdi.h"
#include "tolva/converters.h"

// The converter's own results.
enum : int {
  RDIAsync_Pending = 4093,
  RDIAsync_NotInitialised = 4094,
  RDIAsync_TargetException = 4095,
  RDIAsync_NoMemory = 154,
  RDIAsync_Stopped = 163,
  RDIAsync_Busy = 166,
  RDIAsync_Detached = 168,
  RDIAsync_NotOffered = 254
};

// How the caller waits for a request.
enum RDIAsyncKind : int32_t { RDIAsyncKind_Waiting = 0, RDIAsyncKind_Detached = 1, RDIAsyncKind_Yielding = 2 };

enum { RDIAsyncMaxArguments = 7 };

// A call as a client entry records it.  The argument words are
// pointer-sized, since several arguments are pointers.
struct RDIAsyncRequest {
  uint16_t call;  // RDI_EntryIndex
  uint16_t argument_count;
  int32_t kind;    // RDIAsyncKind
  int32_t result;  // RDIAsync_Pending until a thread runs the request
  uintptr_t arguments[RDIAsyncMaxArguments];
};

struct RDIAsyncNode {
  RDIAsyncNode *next;  // towards newer nodes
  RDIAsyncNode *previous;
  RDIAsyncRequest *request;
  host_event completion;  // manual reset, created clear
  void *routing;          // the handle the call is addressed to
};

struct RDIAsyncQueue {
  int32_t count;
  RDIAsyncNode *head;  // oldest
  RDIAsyncNode *tail;  // newest
  host_event work;
  int32_t stop;
  uint32_t worker;
  HostLock *lock;
  host_event exit;
};

struct RDIAsyncConverter;
typedef int RDIAsyncDispatchProc(RDIAsyncConverter *converter, const RDI_ProcVec *vector, RDIAsyncRequest *request);

struct RDIAsyncConverter {
  const RDI_ProcVec *vector;              // "RDI151ASYNC"
  RDIAsyncDispatchProc *const *dispatch;  // 26 worker-side procedures by call number
  const RDI_ProcVec *target;              // the target's agent vector
  ihash_table *handles;                   // module handle (low word) to RDIAsyncHandle chain
  RDI_ProcVec allowed;                    // the allowed-calls answer of Info 50
  int32_t target_allows_calls;
  RDIAsyncQueue *queue;
  RDIASyncConv_YieldProc *yield;
  void *yield_argument;
  RDIASyncConv_NotifyProc *notifier;
  void *notifier_argument;
  RDI_AgentHandle agent_handle;
  dynarr *relays;  // HostIF relay records, 16 to a chunk
  int32_t reread;
  int32_t input_refused;
  HostLock *lock;
  int32_t client_count;
  uint32_t *clients;
  RDIAsyncConverter *next_abandoned;  // on the list of converters whose worker was killed
};

// One entry of the handle table.
struct RDIAsyncHandle {
  RDIAsyncHandle *next;  // another handle with the same low word
  void *handle;
  const RDI_ProcVec *vector;
};

// ---- The registry (rdi_async_registry.cpp) ----
// Takes a use of the registry (making its table on the first use); false
// when memory runs out.  Release gives the use back (the last one frees the
// table).
bool rdiasync_registry_use();
void rdiasync_registry_release();
// Enters (or removes) a thread under the registry lock.
bool rdiasync_register_thread(uint32_t thread, RDIAsyncConverter *converter);
void rdiasync_forget_thread(uint32_t thread);
void rdiasync_registry_lock();
void rdiasync_registry_unlock();
// The converter of the calling thread, or null.
RDIAsyncConverter *rdiasync_current();
// The handle table.
bool rdiasync_enter_handle(RDIAsyncConverter *converter, void *handle, const RDI_ProcVec *vector);
const RDI_ProcVec *rdiasync_handle_vector(RDIAsyncConverter *converter, void *handle);
void rdiasync_free_handles(RDIAsyncConverter *converter);

// ---- The queue and its worker (rdi_async_queue.cpp) ----
RDIAsyncQueue *rdiasync_queue_new();
bool rdiasync_start_worker(RDIAsyncQueue *queue);
// Stops the worker: true when it ended (the queue is then freed), false when
// it was killed (the queue, its lock and events are then left as they are).
bool rdiasync_queue_free(RDIAsyncQueue *queue);
// Queues a node on the converter's queue and waits by the request's kind.
void rdiasync_submit(RDIAsyncConverter *converter, RDIAsyncNode *node);
// A client call: queues the request on the calling thread's converter.
int rdiasync_call(RDIAsyncRequest *request, void *routing);
// Runs a request on the calling thread: the result (4095 for an exception
// inside the target).
int rdiasync_run(RDIAsyncRequest *request, void *routing);
// Runs queued waiting requests outside the worker.
int rdiasync_service_one(RDIAsyncConverter *converter);
void rdiasync_service(RDIAsyncConverter *converter, int passes, uint32_t pause_ms);

// ---- The worker-side procedures (rdi_async_target.cpp) ----
extern RDIAsyncDispatchProc *const kRDIAsyncDispatch[RDIEntry_Count];
// The relay record of a controller's host interface, from the pool; null
// when none can be made.
const HostIF *rdiasync_relay(RDIAsyncConverter *converter, const HostIF *controller);

#endif
