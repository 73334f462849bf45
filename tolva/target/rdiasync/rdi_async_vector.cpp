// The "RDI151ASYNC" vector, whose entries turn every call into a request
// for the calling thread's converter, and the exports that make a converter
// (worker started, the creating thread registered), set its yield
// procedure and free it.
#include <stdlib.h>
#include <string.h>

#include <type_traits>

#include "rdi_async_internal.h"
#include "rdi_info.h"

namespace {

// Each vector entry packs its arguments into an RDIAsyncRequest on the caller's stack and hands it
// to rdiasync_call with a routing handle; the result comes back as the entry's own. Execute and
// step pass through run, which picks the request's kind from the flags, and one Info code is
// answered on the spot. The rest manages a converter's life: it is built with its worker running,
// then its threads are entered in the registry, and freeing undoes this in reverse. Where both
// locks are needed, the registry lock is taken before the converter's own.
enum { HandleBuckets = 17 };

// The agent's own entries always go to the agent's vector. An agent handle
// may also be a module handle in the handle table (a simulator's agent is
// its processor), and a module's vector lacks the agent entries: routed
// there, closing the agent would never reach the target.
void *const kAgentRouting = nullptr;

// Widens one argument to a request word. Pointers, function pointers included, need
// reinterpret_cast, which does not convert between integers of different sizes, so the branch is
// chosen at compile time. A negative int is sign-extended: a length of -1 becomes a word of all
// ones.
template <typename T>
uintptr_t word(T value) {
  if constexpr (std::is_pointer<T>::value)
    return reinterpret_cast<uintptr_t>(value);
  else
    return uintptr_t(value);
}

// Builds a waiting request whose words stand in the order of the target entry's parameters; info,
// for example, gives an argument_count of 4. Pass at least one argument, since the local array
// takes its size from the pack, and no more than request.arguments can hold, since the copy goes
// by the pack's size alone.
template <typename... Arguments>
RDIAsyncRequest request_of(RDI_EntryIndex call, Arguments... arguments) {
  RDIAsyncRequest request;
  // Slots beyond the passed arguments must start as zero: names reads the last one after the call
  // and takes zero as "no list".
  memset(&request, 0, sizeof request);
  request.call = uint16_t(call);
  request.argument_count = uint16_t(sizeof...(arguments));
  request.kind = RDIAsyncKind_Waiting;
  request.result = RDIAsync_Pending;
  uintptr_t words[] = {word(arguments)...};
  memcpy(request.arguments, words, sizeof words);
  return request;
}

// The routing handle is separate from the arguments and is not itself sent as one. That is why
// module entries name their module twice, first to route the call and then as the target's first
// argument.
template <typename... Arguments>
int call(RDI_EntryIndex index, void *routing, Arguments... arguments) {
  RDIAsyncRequest request = request_of(index, arguments...);
  return rdiasync_call(&request, routing);
}

int open_agent(RDI_AgentHandle *agent, unsigned type, ToolConf *config, const HostIF *hostif, void *open_argument) {
  // Routed with null because the agent's handle does not exist until this call has filled it in.
  int result = call(RDIEntry_OpenAgent, nullptr, agent, type, config, hostif, open_argument);
  // The handle is read back only after the call, through the caller's own pointer. With a null
  // pointer, or on a thread that has no converter, nothing is recorded.
  if (agent)
    if (RDIAsyncConverter *converter = rdiasync_current()) converter->agent_handle = *agent;
  return result;
}

int close_agent(RDI_AgentHandle agent) { return call(RDIEntry_CloseAgent, kAgentRouting, agent); }

int open(RDI_ModuleHandle module, unsigned type, ToolConf *config, const HostIF *hostif, void *open_argument) {
  return call(RDIEntry_Open, module, module, type, config, hostif, open_argument);
}

int close(RDI_ModuleHandle module) { return call(RDIEntry_Close, module, module); }

int read(RDI_ModuleHandle module, uint32_t source, void *destination, uint32_t *count, unsigned access) {
  return call(RDIEntry_Read, module, module, source, destination, count, access);
}

int write(RDI_ModuleHandle module, const void *source, uint32_t destination, uint32_t *count, unsigned access) {
  return call(RDIEntry_Write, module, module, source, destination, count, access);
}

int cpu_read(RDI_ModuleHandle module, unsigned mode, uint32_t mask, uint32_t *values) {
  return call(RDIEntry_CPURead, module, module, mode, mask, values);
}

int cpu_write(RDI_ModuleHandle module, unsigned mode, uint32_t mask, const uint32_t *values) {
  return call(RDIEntry_CPUWrite, module, module, mode, mask, values);
}

int cp_read(RDI_ModuleHandle module, unsigned coprocessor, uint32_t mask, uint32_t *values) {
  return call(RDIEntry_CPRead, module, module, coprocessor, mask, values);
}

int cp_write(RDI_ModuleHandle module, unsigned coprocessor, uint32_t mask, const uint32_t *values) {
  return call(RDIEntry_CPWrite, module, module, coprocessor, mask, values);
}

int set_break(RDI_ModuleHandle module, uint32_t address, unsigned type, uint32_t bound, RDI_ThreadHandle thread,
              RDI_PointHandle *point) {
  return call(RDIEntry_SetBreak, module, module, address, type, bound, thread, point);
}

int clear_break(RDI_ModuleHandle module, RDI_PointHandle point) {
  return call(RDIEntry_ClearBreak, module, module, point);
}

int set_watch(RDI_ModuleHandle module, uint32_t address, unsigned type, unsigned data_type, uint32_t bound,
              RDI_ThreadHandle thread, RDI_PointHandle *point) {
  return call(RDIEntry_SetWatch, module, module, address, type, data_type, bound, thread, point);
}

int clear_watch(RDI_ModuleHandle module, RDI_PointHandle point) {
  return call(RDIEntry_ClearWatch, module, module, point);
}

// Execute and step: detached with the flag bit, which the target does not
// see, else a yielding wait; routed to the module the caller names.
int run(RDI_EntryIndex index, RDIAsyncRequest &request, RDI_ModuleHandle *module) {
  // Word 2 is stop_others in both execute and step, so new arguments in either must go behind it.
  // Flags of RDIASync_Detach | 1, for example, make the request detached and leave 1 as the word
  // the target gets.
  unsigned flags = unsigned(request.arguments[2]);
  request.kind = (flags & RDIASync_Detach) ? RDIAsyncKind_Detached : RDIAsyncKind_Yielding;
  request.arguments[2] = flags & ~RDIASync_Detach;
  (void)index;
  // The module is passed by pointer, so its handle is read here, on the calling thread, before the
  // request goes out; a null pointer routes with null.
  return rdiasync_call(&request, module ? *module : nullptr);
}

int execute(RDI_AgentHandle agent, RDI_ModuleHandle *module, unsigned stop_others, RDI_PointHandle *point) {
  RDIAsyncRequest request = request_of(RDIEntry_Execute, agent, module, stop_others, point);
  return run(RDIEntry_Execute, request, module);
}

int step(RDI_AgentHandle agent, RDI_ModuleHandle *module, unsigned stop_others, unsigned count,
         RDI_PointHandle *point) {
  RDIAsyncRequest request = request_of(RDIEntry_Step, agent, module, stop_others, count, point);
  return run(RDIEntry_Step, request, module);
}

int info(RDI_ModuleHandle module, unsigned code, void *argument1, void *argument2) {
  if (code == RDIASyncInfo_ReRead) {
    // Made at once on the calling thread: an input relay may be waiting.
    RDIAsyncConverter *converter = rdiasync_current();
    if (!converter) return RDIAsync_NotInitialised;
    // The refusal is tested before the flag is set, so a refused call leaves reread as it was.
    if (__atomic_load_n(&converter->input_refused, __ATOMIC_SEQ_CST)) return RDIAsync_Stopped;
    // Nothing is queued for this code: the flag is the whole message, and the module and both
    // arguments go unused. The 0 returned says only that the flag was set.
    __atomic_store_n(&converter->reread, 1, __ATOMIC_SEQ_CST);
    return 0;
  }
  return call(RDIEntry_Info, module, module, code, argument1, argument2);
}

int point_inquiry(RDI_ModuleHandle module, uint32_t *address, unsigned type, unsigned data_type, uint32_t *bound) {
  return call(RDIEntry_PointInquiry, module, module, address, type, data_type, bound);
}

int add_config(RDI_AgentHandle agent, uint32_t size) { return call(RDIEntry_AddConfig, kAgentRouting, agent, size); }

int load_config_data(RDI_AgentHandle agent, uint32_t size, const char *data) {
  return call(RDIEntry_LoadConfigData, kAgentRouting, agent, size, data);
}

int select_config(RDI_AgentHandle agent, unsigned aspect, const char *name, unsigned match_type, unsigned requested,
                  unsigned *actual) {
  return call(RDIEntry_SelectConfig, kAgentRouting, agent, aspect, name, match_type, requested, actual);
}

// The entries return a pointer, which the int result of rdiasync_call cannot carry, so the list
// comes back in the request's last argument slot. Only slot 0 is filled here; if the call stores
// no list, the cleared slot gives null.
const RDI_NameList *names(RDI_EntryIndex index, RDI_AgentHandle agent) {
  RDIAsyncRequest request = request_of(index, agent);
  rdiasync_call(&request, kAgentRouting);
  return reinterpret_cast<const RDI_NameList *>(request.arguments[RDIAsyncMaxArguments - 1]);
}

const RDI_NameList *driver_names(RDI_AgentHandle agent) { return names(RDIEntry_DriverNames, agent); }
const RDI_NameList *cpu_names(RDI_AgentHandle agent) { return names(RDIEntry_CPUNames, agent); }

int err_mess(RDI_AgentHandle agent, char *buffer, int length, int code) {
  return call(RDIEntry_ErrMess, kAgentRouting, agent, buffer, length, code);
}

int load_agent(RDI_AgentHandle agent, uint32_t destination, uint32_t size, RDI_GetBufferProc *read_piece,
               void *read_argument) {
  return call(RDIEntry_LoadAgent, kAgentRouting, agent, destination, size, read_piece, read_argument);
}

int target_is_dead(RDI_AgentHandle agent) { return call(RDIEntry_TargetIsDead, kAgentRouting, agent); }

// The initialisers are positional and must follow the field order of RDI_ProcVec. Some neighbours
// share a signature, such as cpu_read and cp_read, so the compiler would accept them swapped.
const RDI_ProcVec kAsyncVector = {
    "RDI151ASYNC", open_agent,   close_agent, open,     close,         read,           write,
    cpu_read,      cpu_write,    cp_read,     cp_write, set_break,     clear_break,    set_watch,
    clear_watch,   execute,      step,        info,     point_inquiry, add_config,     load_config_data,
    select_config, driver_names, cpu_names,   err_mess, load_agent,    target_is_dead,
};

int service(RDIAsyncConverter *converter) { return rdiasync_service_one(converter); }

// Frees what a converter holds but its queue (which the caller settles).
void free_converter(RDIAsyncConverter *converter) {
  // make_converter also comes here with a half-built converter, whose missing pieces are still
  // null from calloc, so each call here has to accept that.
  rdiasync_free_handles(converter);
  dynarr_free(converter->relays);
  free(converter->clients);
  lock_free(converter->lock);
  free(converter);
}

// Returns a converter with its worker running, or null with the pieces already made given back. It
// does not touch the registry; that is left to the exported function.
RDIAsyncConverter *make_converter(const RDI_ProcVec *target) {
  // Zeroed memory matters later: client_count starts at 0 and clients at null, so the first
  // realloc in add_client acts as a plain allocation.
  RDIAsyncConverter *converter = static_cast<RDIAsyncConverter *>(calloc(1, sizeof(RDIAsyncConverter)));
  if (!converter) return nullptr;
  converter->vector = &kAsyncVector;
  converter->dispatch = kRDIAsyncDispatch;
  converter->target = target;
  converter->handles = ihash_new(HandleBuckets);
  // Eight bytes are the seven letters and the terminating zero.
  memcpy(converter->allowed.name, "ALLOWED", 8);
  converter->lock = lock_new();
  converter->queue = rdiasync_queue_new();
  if (!converter->handles || !converter->lock || !converter->queue) {
    rdiasync_queue_free(converter->queue);
    free_converter(converter);
    return nullptr;
  }
  // Started last, when the handle table, the lock and the queue are known to exist, so the earlier
  // failure path has no running thread to stop.
  if (!rdiasync_start_worker(converter->queue)) {
    rdiasync_queue_free(converter->queue);
    free_converter(converter);
    return nullptr;
  }
  return converter;
}

// Converters whose worker had to be killed: kept (with their queues) for the
// process, since the killed worker may have held or still touch them.
RDIAsyncConverter *abandoned = nullptr;

// Stops the worker as the shut-down does; the converter goes only when the
// worker ended.
void discard_converter(RDIAsyncConverter *converter) {
  // A true result means the worker has ended and nothing else runs on the converter's memory; only
  // then may it be freed.
  if (rdiasync_queue_free(converter->queue)) {
    free_converter(converter);
    return;
  }
  rdiasync_registry_lock();
  // Pushed at the head, so the list runs from the newest to the oldest.
  converter->next_abandoned = abandoned;
  abandoned = converter;
  rdiasync_registry_unlock();
}

// Grows the array by one per client: with two entries, room for three is asked for and the thread
// goes into index 2. If memory runs out, the old array and the count stay valid and the result is
// false.
bool add_client(RDIAsyncConverter *converter, uint32_t thread) {
  lock_enter(converter->lock);
  uint32_t *grown =
      static_cast<uint32_t *>(realloc(converter->clients, sizeof(uint32_t) * size_t(converter->client_count + 1)));
  if (grown) {
    grown[converter->client_count++] = thread;
    converter->clients = grown;
  }
  lock_leave(converter->lock);
  return grown != nullptr;
}

}  // namespace

extern "C" {

RDIAsyncConverter *RDIASyncConv_WINRDI_151ToASync(const RDI_ProcVec *target, const RDI_ProcVec **vector,
                                                  RDIASyncConv_RegisterProc *registration) {
  RDIAsyncConverter *converter = make_converter(target);
  // A successful use is paired with one rdiasync_registry_release, made either on the failure path
  // below or in RDIASyncConv_Free.
  if (converter && !rdiasync_registry_use()) {
    discard_converter(converter);
    converter = nullptr;
  }
  if (converter) {
    uint32_t client = thread_current_id();
    rdiasync_registry_lock();
    // The worker is registered as well as the creating thread, so that both map to this converter.
    // The chain stops at the first failure, and everything happens under one hold of the registry
    // lock, so a half-made registration is undone before the lock is let go.
    bool registered = rdiasync_register_thread(client, converter) &&
                      rdiasync_register_thread(converter->queue->worker, converter) && add_client(converter, client);
    if (!registered) {
      rdiasync_forget_thread(client);
      rdiasync_forget_thread(converter->queue->worker);
    }
    rdiasync_registry_unlock();
    if (!registered) {
      rdiasync_registry_release();
      discard_converter(converter);
      converter = nullptr;
    }
  }
  // On failure the caller's vector is set to null rather than left alone, and the registration
  // procedure is still called, with a null converter. Both parameters are optional.
  if (vector) *vector = converter ? &kAsyncVector : nullptr;
  if (registration) registration(service, converter);
  return converter;
}

void RDIASyncConv_WINRDI_Register_YC(RDIAsyncConverter *converter, RDIASyncConv_YieldProc *yield, void *argument) {
  if (!converter) return;
  lock_enter(converter->lock);
  // The procedure and its argument change under one lock, so code that reads them under it cannot
  // pair a new procedure with an old argument.
  converter->yield = yield;
  converter->yield_argument = argument;
  lock_leave(converter->lock);
}

int RDIASyncConv_Free(RDIAsyncConverter *converter) {
  if (!converter) return 0;
  rdiasync_registry_lock();
  lock_enter(converter->lock);
  // Kept in a local because the field is zeroed before the locks are released, while the result is
  // decided after.
  int clients = converter->client_count;
  // The threads are forgotten before the worker is stopped, so their later calls no longer find a
  // converter that is about to go.
  for (int i = 0; i < clients; ++i) rdiasync_forget_thread(converter->clients[i]);
  rdiasync_forget_thread(converter->queue->worker);
  converter->client_count = 0;
  lock_leave(converter->lock);
  rdiasync_registry_unlock();
  rdiasync_registry_release();
  if (clients == 0) return 0;
  // Both locks must be free by now: this may wait for the worker, destroys the converter's own
  // lock, and takes the registry lock itself if the worker had to be killed.
  discard_converter(converter);
  return 1;
}

}  // extern "C"
