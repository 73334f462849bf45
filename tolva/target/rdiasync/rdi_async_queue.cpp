// The request queue of a converter: submission and the caller's waits, the
// worker thread that makes the target's calls, detached runs with their two
// notifications, the running of queued requests outside the worker, and the
// worker's shut-down.
#include <stdlib.h>
#include <string.h>

#if defined(__GLIBCXX__)
#include <cxxabi.h>
#endif

#include "rdi_async_internal.h"
#include "rdi_info.h"

namespace {

// Carries a caller's requests to one worker thread and hands the results back. rdiasync_call wraps
// a request in a node, rdiasync_submit links it at the tail and waits on the node's completion
// event, and the worker takes it from the head, runs it through rdiasync_run and dispatch, stores
// the result and only then sets that event. queue->lock guards the links, the count and the stop
// flag; converter->lock guards the yield and notifier pairs. rdiasync_service lets a thread that
// is already inside a target call take a queued request itself.
enum : uint32_t { YieldSliceMs = 5, RetryPauseMs = 500, ShutDownWaitMs = 2000 };
// Bounds the wakes that find the result still RDIAsync_Pending: six waits, each followed by a 500
// ms pause, so at most 3 seconds of pauses before rdiasync_submit returns.
enum { WaitingRetries = 6 };

// Under the queue lock: unlinks the head.
RDIAsyncNode *unlink_head(RDIAsyncQueue *queue) {
  RDIAsyncNode *node = queue->head;
  if (!node) return nullptr;
  queue->head = node->next;
  // The new head must not point back at the removed node, which its caller frees. With no head
  // left the tail is cleared too, or the next submit would append to a freed node.
  if (queue->head)
    queue->head->previous = nullptr;
  else
    queue->tail = nullptr;
  node->next = node->previous = nullptr;
  queue->count--;
  return node;
}

// Under the queue lock: the work event goes clear with the last request.
void settle_work_event(RDIAsyncQueue *queue) {
  if (!queue->head) event_reset(queue->work);
}

struct GuardedRun {
  RDIAsyncRequest *request;
  void *routing;
  int result;
};

// Finds the converter by the calling thread's id, so it works only on a thread entered in the
// registry.
void dispatch(void *argument) {
  GuardedRun *run = static_cast<GuardedRun *>(argument);
  RDIAsyncConverter *converter = rdiasync_current();
  if (!converter || !converter->dispatch || !converter->handles) {
    run->result = RDIAsync_NotInitialised;
    return;
  }
  const RDI_ProcVec *vector = rdiasync_handle_vector(converter, run->routing);
  // A null or unknown routing handle falls back to the target's own vector; a module entered by
  // rdiasync_enter_handle gets the module's.
  if (!vector) vector = converter->target;
  RDIAsyncDispatchProc *procedure =
      run->request->call < RDIEntry_Count ? converter->dispatch[run->request->call] : nullptr;
  run->result = procedure ? procedure(converter, vector, run->request) : RDIAsync_NotInitialised;
}

// Decides whether a request may enter the target while another call of it is in progress: either
// the open's probe found that it takes such calls, or the request is the Info signal.
bool may_run_outside_worker(const RDIAsyncConverter *converter, const RDIAsyncRequest *request) {
  if (converter->target_allows_calls) return true;
  return request->call == RDIEntry_Info && unsigned(request->arguments[1]) == RDIInfo_Signal;
}

RDI_ModuleHandle pointed_handle(uintptr_t word) {
  return word ? *reinterpret_cast<RDI_ModuleHandle *>(word) : nullptr;
}
RDI_PointHandle pointed_point(uintptr_t word) {
  return word ? *reinterpret_cast<RDI_PointHandle *>(word) : RDI_NoPointHandle;
}

// A detached run: the caller has been released; the copy runs here and the
// notifier is told of its start and its end.
void run_detached(RDIAsyncConverter *converter, RDIAsyncRequest copy, void *routing) {
  lock_enter(converter->lock);
  // Both words are copied under the lock that Info writes them under, so the procedure always gets
  // its matching argument; the notifier is then called without the lock.
  RDIASyncConv_NotifyProc *notify = converter->notifier;
  void *notify_argument = converter->notifier_argument;
  lock_leave(converter->lock);
  if (notify) notify(notify_argument, pointed_handle(copy.arguments[1]), RDIAsync_Detached, RDI_NoPointHandle);
  int result = rdiasync_run(&copy, routing);
  // The address for the point handle is word 3 of Execute but word 4 of Step, which carries one
  // more word before it.
  uintptr_t point_word = copy.call == RDIEntry_Execute ? copy.arguments[3] : copy.arguments[4];
  if (notify) notify(notify_argument, pointed_handle(copy.arguments[1]), result, pointed_point(point_word));
}

void worker(void *argument) {
  RDIAsyncQueue *queue = static_cast<RDIAsyncQueue *>(argument);
  for (;;) {
    event_wait(queue->work, Host_WaitForever);
    lock_enter(queue->lock);
    // Tested before the head, so once the stop is seen no queued request is run; those left are
    // released below the loop.
    if (queue->stop) {
      lock_leave(queue->lock);
      break;
    }
    RDIAsyncNode *node = queue->head;
    // rdiasync_submit sets the event after leaving the lock, so the request may already have been
    // taken by then. Such an empty wake clears the event, or the loop would spin.
    if (!node) {
      event_reset(queue->work);
      lock_leave(queue->lock);
      continue;
    }
    RDIAsyncRequest *request = node->request;
    if (request->kind != RDIAsyncKind_Detached) {
      // Unlinked before it runs, so that a service pass made by a relay during the call sees the
      // next request and not this one again. The lock is free during the run, so others can still
      // submit.
      unlink_head(queue);
      lock_leave(queue->lock);
      request->result = rdiasync_run(request, node->routing);
      lock_enter(queue->lock);
      settle_work_event(queue);
      lock_leave(queue->lock);
      // The last use of the node: its caller wakes here and frees both the node and the event.
      event_set(node->completion);
      continue;
    }
    // Detached: everything needed is copied before the caller is released.
    RDIAsyncRequest copy = *request;
    void *routing = node->routing;
    bool runs = copy.call == RDIEntry_Execute || copy.call == RDIEntry_Step;
    // The caller learns only that the run was detached; the real outcome goes to the notifier. A
    // detached request for another call is refused and never runs.
    request->result = runs ? RDIAsync_Detached : RDIAsync_NotInitialised;
    unlink_head(queue);
    settle_work_event(queue);
    lock_leave(queue->lock);
    event_set(node->completion);
    if (runs) {
      RDIAsyncConverter *converter = rdiasync_current();
      if (converter) run_detached(converter, copy, routing);
    }
  }
  lock_enter(queue->lock);
  while (RDIAsyncNode *node = unlink_head(queue)) {
    // Without this release the callers still queued would wait on for a worker that has gone.
    node->request->result = RDIAsync_Stopped;
    event_set(node->completion);
  }
  lock_leave(queue->lock);
  event_set(queue->exit);
}

void free_queue(RDIAsyncQueue *queue) {
  if (queue->work) handle_close(queue->work);
  if (queue->exit) handle_close(queue->exit);
  lock_free(queue->lock);
  free(queue);
}

}  // namespace

// Turns both a guarded call that did not return and a C++ exception into RDIAsync_TargetException,
// so a failing target does not end the worker.
int rdiasync_run(RDIAsyncRequest *request, void *routing) {
  GuardedRun run = {request, routing, RDIAsync_TargetException};
  try {
    if (host_call_guarded(dispatch, &run) != Host_CallReturned) run.result = RDIAsync_TargetException;
#if defined(__GLIBCXX__)
  } catch (abi::__forced_unwind &) {
    throw;  // the thread is being cancelled: its frames must unwind
#endif
  } catch (...) {
    run.result = RDIAsync_TargetException;
  }
  return run.result;
}

RDIAsyncQueue *rdiasync_queue_new() {
  RDIAsyncQueue *queue = static_cast<RDIAsyncQueue *>(calloc(1, sizeof(RDIAsyncQueue)));
  if (!queue) return nullptr;
  queue->work = event_new(0);
  queue->exit = event_new(0);
  queue->lock = lock_new();
  // calloc zeroed the fields, so free_queue can tell which events were made.
  if (!queue->work || !queue->exit || !queue->lock) {
    free_queue(queue);
    return nullptr;
  }
  return queue;
}

// The new thread also has to be entered with rdiasync_register_thread, since dispatch looks up its
// converter by thread id.
bool rdiasync_start_worker(RDIAsyncQueue *queue) {
  queue->worker = thread_create(0, worker, queue);
  return queue->worker != 0;
}

// False means that the worker did not report its exit within 2000 ms and the queue was not freed.
bool rdiasync_queue_free(RDIAsyncQueue *queue) {
  if (!queue) return true;
  if (!queue->worker) {
    free_queue(queue);
    return true;
  }
  lock_enter(queue->lock);
  queue->stop = 1;
  event_set(queue->work);
  lock_leave(queue->lock);
  if (event_wait(queue->exit, ShutDownWaitMs) != 0) {
    // Still running: killed, and whatever it may hold or touch (the queue,
    // its lock and events) is left to it rather than freed under it.
    thread_kill(queue->worker, 0);
    return false;
  }
  // It has set its exit event and only returns: wait for its end before its
  // records go.
  thread_kill(queue->worker, Host_WaitForever);
  free_queue(queue);
  return true;
}

// Blocks the caller; the node stays the caller's and must outlive the wait.
void rdiasync_submit(RDIAsyncConverter *converter, RDIAsyncNode *node) {
  RDIAsyncQueue *queue = converter->queue;
  lock_enter(queue->lock);
  node->previous = queue->tail;
  node->next = nullptr;
  if (queue->tail)
    queue->tail->next = node;
  else
    queue->head = node;
  queue->tail = node;
  queue->count++;
  lock_leave(queue->lock);
  event_set(queue->work);

  RDIAsyncRequest *request = node->request;
  if (request->kind == RDIAsyncKind_Yielding) {
    for (;;) {
      lock_enter(converter->lock);
      // Read anew in each 5 ms slice, so a yield procedure that is changed or removed during the
      // wait takes effect at the next slice.
      RDIASyncConv_YieldProc *yield = converter->yield;
      void *yield_argument = converter->yield_argument;
      lock_leave(converter->lock);
      if (!yield) {
        event_wait(node->completion, Host_WaitForever);
        return;
      }
      if (event_wait(node->completion, YieldSliceMs) == 0) return;
      yield(yield_argument);
    }
  }
  for (int attempt = 0; attempt < WaitingRetries; ++attempt) {
    event_wait(node->completion, Host_WaitForever);
    if (__atomic_load_n(&request->result, __ATOMIC_SEQ_CST) != RDIAsync_Pending) return;
    host_sleep(RetryPauseMs);
  }
}

int rdiasync_call(RDIAsyncRequest *request, void *routing) {
  RDIAsyncConverter *converter = rdiasync_current();
  if (!converter || !converter->queue) return RDIAsync_NotInitialised;
  // On the worker itself (a yield procedure called by a relay, say) the
  // request runs at once: the worker cannot wait for itself.
  if (thread_current_id() == converter->queue->worker) {
    request->result = rdiasync_run(request, routing);
    return request->result;
  }
  RDIAsyncNode *node = static_cast<RDIAsyncNode *>(calloc(1, sizeof(RDIAsyncNode)));
  if (!node) return RDIAsync_NoMemory;
  node->completion = event_new(0);
  if (!node->completion) {
    free(node);
    return RDIAsync_NoMemory;
  }
  node->request = request;
  node->routing = routing;
  rdiasync_submit(converter, node);
  handle_close(node->completion);
  free(node);
  return request->result;
}

// Looks only at the head: a request of another kind stays there for the worker and holds back
// those behind it, which keeps the order. Answers 1 when a request was taken, even if it was
// refused.
int rdiasync_service_one(RDIAsyncConverter *converter) {
  if (!converter || !converter->queue) return 0;
  RDIAsyncQueue *queue = converter->queue;
  lock_enter(queue->lock);
  RDIAsyncNode *node = queue->head;
  if (!node || node->request->kind != RDIAsyncKind_Waiting) {
    lock_leave(queue->lock);
    return 0;
  }
  unlink_head(queue);
  lock_leave(queue->lock);
  RDIAsyncRequest *request = node->request;
  // A refused request gets RDIAsync_Busy at once, so its caller need not wait for the running call
  // to end.
  request->result =
      may_run_outside_worker(converter, request) ? rdiasync_run(request, node->routing) : RDIAsync_Busy;
  lock_enter(queue->lock);
  settle_work_event(queue);
  lock_leave(queue->lock);
  event_set(node->completion);
  return 1;
}

// Yields after each pass whether or not a request was found. read_input's calls with (4, 0) and
// then (1, 1) make five passes and one pause of 1 ms.
void rdiasync_service(RDIAsyncConverter *converter, int passes, uint32_t pause_ms) {
  for (int pass = 0; pass < passes; ++pass) {
    rdiasync_service_one(converter);
    lock_enter(converter->lock);
    RDIASyncConv_YieldProc *yield = converter->yield;
    void *yield_argument = converter->yield_argument;
    lock_leave(converter->lock);
    if (yield) yield(yield_argument);
    if (pause_ms) host_sleep(pause_ms);
  }
}
