// The bus access through which all timed traffic leaves the core: the memory
// bus catches up with the requester, wait states repeat the access, the memory
// bus's due callbacks run and an abort answer becomes the core's memory abort.
#include "bus_access.h"

#include "flat_memory_direct.h"
#include "plain_access.h"
#include "processor_state.h"

namespace {

// The page every unwritten part of the flat memory reads; its address never changes.
const uint32_t *const kFillPage = Skiv_FillPage();

// One access on the flat memory: plain RAM through the direct path, anything
// else through the flat interface's own entry.
inline int flat_access(SkivState *state, const MemoryInterface &flat, bool direct, uint32_t address, uint32_t *data,
                       MemAccessKind kind) {
  if (direct) {
    const int answer = Skiv_FlatDirectAccess(&state->Memory, kFillPage, address, data, kind);
    if (answer != FlatDirect_NotServed) return answer;
  }
  return flat.access(flat.state, address, data, kind);
}

}  // namespace

uint64_t Skiv_BusAccess(SkivState *state, CoreBus *requester, uint32_t address, uint32_t *data, MemAccessKind kind) {
  const MemoryInterface &flat = state->Memory.FlatMemory;
  const uint64_t requested = Skiv_BusInCoreCycles(CoreBus_Cycles(requester), Skiv_BusRatio(requester));
  // The flat memory is served directly unless a plug-in's memory model stands
  // in for it.
  const bool direct = flat.access == Skiv_FlatMemAccess && flat.state == &state->Memory;
  if (kind & MemAccess_Untimed) {
    flat_access(state, flat, direct, address, data, kind);
    return requested;
  }

  CoreBus *memory = state->Memory.MemoryBus;
  const uint32_t ratio = Skiv_BusRatio(memory);
  uint64_t count = CoreBus_Cycles(memory);
  if (Skiv_BusInCoreCycles(count, ratio) < requested) {
    if (direct) {
      // The flat memory answers an idle cycle at once without looking at it,
      // so the bus can be brought up to the requester in one step.
      count = Skiv_MemoryBusCaughtUp(count, ratio, requested);
    } else {
      uint32_t idle = 0;
      while (Skiv_BusInCoreCycles(count, ratio) < requested) {
        ++count;
        CoreBus_SetCycles(memory, count);
        flat.access(flat.state, 0, &idle, MemAccess_Idle);
      }
    }
  }

  int answer;
  do {
    ++count;
    CoreBus_SetCycles(memory, count);
    answer = flat_access(state, flat, direct, address, data, kind);
  } while (answer == MemAccess_Wait);

  if (memory->callbacks) {
    Skiv_EventQueueRun(&memory->callbacks, BusCallbackMode_Call, uint32_t(count), uint32_t(count >> 32));
    Skiv_EventQueueRun(&memory->callbacks, BusCallbackMode_Retire, uint32_t(count), uint32_t(count >> 32));
  }
  if (answer == MemAccess_Abort) Skiv_RaiseBusAbort(state, kind, data);
  return Skiv_BusInCoreCycles(count, ratio);
}

void Skiv_RaiseBusAbort(SkivState *state, MemAccessKind kind, uint32_t *data) {
  // The abort selector of the core's memory callbacks raises the abort for the
  // access; without a cached memory system the core answers it itself.
  Skiv_MemAbortFor(state, kind, data);
}
