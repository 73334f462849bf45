// The bus access through which all timed traffic leaves the core: the memory
// bus catches up with the requester, wait states repeat the access, the memory
// bus's due callbacks run and an abort answer becomes the core's memory abort.
#include "bus_access.h"

#include <string.h>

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

bool Skiv_BusLineRead(SkivState *state, CoreBus *requester, uint32_t line_address, uint32_t accesses, uint32_t *line,
                      uint64_t *first_done) {
  FlatMemoryModel &memory = state->Memory;
  const MemoryInterface &flat = memory.FlatMemory;
  CoreBus *memory_bus = memory.MemoryBus;
  if (flat.access != Skiv_FlatMemAccess || flat.state != &memory || !memory_bus || memory_bus->callbacks ||
      (memory_bus->clock_ratio | requester->clock_ratio) > 1)
    return false;
  const uint32_t last = line_address + 31;
  if (last < line_address || (last >= memory.PeripheralLow && line_address <= memory.PeripheralHigh)) return false;
  // Every access of the line would find the memory bus at the requester's
  // time or later and take one cycle; the first starts from the later of the
  // two counts.
  const uint64_t requested = CoreBus_Cycles(requester), current = CoreBus_Cycles(memory_bus);
  const uint64_t from = current >= requested ? current : requested;
  memcpy(line, &memory.PageTable[line_address >> 16][(line_address & 0xFFFFu) >> 2], 32);
  CoreBus_SetCycles(memory_bus, from + accesses);
  *first_done = from + 1;
  return true;
}
