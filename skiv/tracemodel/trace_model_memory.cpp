// The wrappers the trace-model pipeline puts in place of the core's
// instruction-fetch, data-read and data-write entries: each access of the
// instruction being executed for the prepared packet becomes a memory packet
// on the to-issue list and an entry of that packet's memory list.
#include "trace_model.h"

#include <stddef.h>

namespace {

// An entry that keeps answering "wait" is given up on after this many calls.
constexpr uint32_t kMaxWaitCalls = 1u << 16;

enum Side : uint32_t { SideFetch = 0, SideData = 1 };

int call_entry(TraceModel_MemoryEntryProc *entry, void *state, uint32_t address, uint32_t *data, uint32_t kind,
               uint64_t *time) {
  int answer = entry(state, address, data, kind, time);
  for (uint32_t calls = 1; answer == 0 && calls < kMaxWaitCalls; ++calls)
    answer = entry(state, address, data, kind, time);
  return answer;
}

int wrap(void *core, uint32_t address, uint32_t *data, uint32_t kind, uint64_t *time, Side side,
         TraceModel_MemoryEntryProc *MemoryPacketPool::*saved) {
  SkivState *state = static_cast<SkivState *>(core);
  TraceModelInstance *instance = TraceModel_OfState(state);
  MemoryPacketPool *pool = &instance->pool;
  TraceModel_MemoryEntryProc *entry = pool->*saved;
  InstructionPacket *owner = instance->pipeline.prepared;
  // Outside an instruction of the pipeline (a debugger access, a model's
  // access between packets) there is no owner: the access is not recorded.
  if (!owner) return call_entry(entry, core, address, data, kind, time);
  // An instruction whose list is full keeps its further accesses unrecorded.
  if (owner->memory_count >= TraceModel_MemoryListSize) {
    ++instance->unrecorded_accesses;
    return call_entry(entry, core, address, data, kind, time);
  }
  MemoryPacket *packet = TraceModel_NewMemPacket(pool);
  // The core's entries answer "done" and raise the memory-abort signal for
  // an aborted access; an entry may also answer the abort itself.
  const uint32_t abort_before = state->AbortFlag;
  const int answer = call_entry(entry, core, address, data, kind, time);
  if (!packet) return answer;  // the pool overflowed: the run stops, the access stands
  packet->kind = kind;
  packet->side = side;
  packet->address = address;
  packet->aborted = answer < 0 || (!abort_before && state->AbortFlag) ? 1u : 0u;
  packet->owner = owner;
  owner->memory_packets[owner->memory_count++] = &packet->side;
  return answer;
}

}  // namespace

int TraceModel_WrapFetch(void *state, uint32_t address, uint32_t *data, uint32_t kind, uint64_t *time) {
  return wrap(state, address, data, kind, time, SideFetch, &MemoryPacketPool::saved_fetch);
}

int TraceModel_WrapDataRead(void *state, uint32_t address, uint32_t *data, uint32_t kind, uint64_t *time) {
  return wrap(state, address, data, kind, time, SideData, &MemoryPacketPool::saved_data_read);
}

int TraceModel_WrapDataWrite(void *state, uint32_t address, uint32_t *data, uint32_t kind, uint64_t *time) {
  return wrap(state, address, data, kind, time, SideData, &MemoryPacketPool::saved_data_write);
}
