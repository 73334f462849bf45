// The core's memory entries without caches, memory management and write
// buffer: instruction fetches on the prefetch-unit bus with the one-unit fetch
// buffer as their fast path, and data reads and writes on the load/store-unit
// bus, each timed by the bus access and seen by the data-access hooks.
#include "bus_access.h"

#include "core/points.h"
#include "core/processor_state.h"

namespace {

constexpr uint32_t kNoLine = 0xFFFFFFFFu;

SkivState *core_of(void *state) { return static_cast<SkivState *>(state); }

void watch(SkivState *state, uint32_t address, uint32_t *data, MemAccessKind kind) {
  if (state->DataAccessHooks) Skiv_CallDataAccessHooks(state, address, data, kind);
}

// A word or halfword out of the words held by the fetch fast path.
uint32_t read_fetch_line(const SkivState *state, uint32_t address, MemAccessKind kind) {
  const uint32_t offset = address & ~state->FetchMask;
  const uint32_t word = state->FetchLine[(offset & 0x1C) >> 2];
  if ((kind & MemAccess_WidthMask) >= MemAccess_Word) return word;
  const uint32_t lane = (offset & 2u) ^ (state->DataBigEndian ? 2u : 0u);
  return (word >> (8 * lane)) & 0xFFFFu;
}

void count_hooks(SkivState *state, uint32_t kind, uint32_t amount) {
  if (state->HookKindMask & (1u << kind)) Skiv_CountHookEvent(state, kind, amount);
}

}  // namespace

void Skiv_InvalidateFetchPath(SkivState *state) {
  state->FetchTag = kNoLine;
  state->FetchMask = 0;
  state->FetchLine = state->FetchBuffer;
}

int Skiv_CachedFetch(void *core, uint32_t address, uint32_t *data, MemAccessKind kind, uint64_t *time) {
  SkivState *state = core_of(core);
  CoreBus *bus = &state->Buses.PrefetchBus;
  uint64_t done = CoreBus_Cycles(bus) + 1;
  if ((address & state->FetchMask) != state->FetchTag) {
    count_hooks(state, SkivHookEvent_InstructionMiss, 1);
    const uint32_t width_code = bus->width_code;
    uint64_t before = CoreBus_Cycles(bus);
    if ((kind & MemAccess_WidthMask) < width_code && !(address & 4u) && width_code <= MemAccess_DoubleWord) {
      // One bus-width unit goes into the fetch buffer; the next fetches within
      // it are served from there.
      const uint32_t unit_bytes = 1u << (width_code - 3);
      const uint32_t unit = address & ~(unit_bytes - 1);
      const uint32_t earlier_abort = state->AbortFlag;
      state->AbortFlag = 0;
      done = Skiv_BusAccess(state, bus, unit, state->FetchBuffer, width_code);
      if (state->AbortFlag) {
        // An aborted unit holds nothing worth keeping.
        Skiv_InvalidateFetchPath(state);
        *data = 0xEFFFFFFFu;
      } else {
        state->FetchLine = state->FetchBuffer;
        state->FetchMask = ~(unit_bytes - 1);
        state->FetchTag = unit;
        *data = read_fetch_line(state, address, kind);
      }
      state->AbortFlag |= earlier_abort;
    } else {
      Skiv_InvalidateFetchPath(state);
      done = Skiv_BusAccess(state, bus, address, data, kind);
    }
    count_hooks(state, SkivHookEvent_InstructionCycles, uint32_t(done - before));
  } else {
    *data = read_fetch_line(state, address, kind);
  }
  watch(state, address, data, kind);
  CoreBus_SetCycles(bus, done - 1);
  *time = done;
  return MemAccess_Done;
}

int Skiv_CachedDataRead(void *core, uint32_t address, uint32_t *data, MemAccessKind kind, uint64_t *time) {
  SkivState *state = core_of(core);
  CoreBus *bus = &state->Buses.LoadStoreBus;
  count_hooks(state, SkivHookEvent_DataAccess, 1);
  uint64_t t = *time;
  if (CoreBus_Cycles(bus) > t) t = CoreBus_Cycles(bus);
  CoreBus_SetCycles(bus, t);
  // Every read misses: there is no cache to hit in one cycle.
  count_hooks(state, SkivHookEvent_DataMiss, 1);
  t = Skiv_BusAccess(state, bus, address, data, kind);
  watch(state, address, data, kind);
  if (CoreBus_Cycles(bus) > t) t = CoreBus_Cycles(bus);
  CoreBus_SetCycles(bus, t);
  *time = t;
  return MemAccess_Done;
}

int Skiv_CachedDataWrite(void *core, uint32_t address, uint32_t *data, MemAccessKind kind, uint64_t *time) {
  SkivState *state = core_of(core);
  CoreBus *bus = &state->Buses.LoadStoreBus;
  kind |= MemAccess_Sequential;
  if (*time > CoreBus_Cycles(bus)) CoreBus_SetCycles(bus, *time);
  count_hooks(state, SkivHookEvent_DataAccess, 1);
  watch(state, address, data, kind);
  count_hooks(state, SkivHookEvent_DataMiss, 1);
  *time = Skiv_BusAccess(state, bus, address, data, kind);
  return MemAccess_Done;
}
