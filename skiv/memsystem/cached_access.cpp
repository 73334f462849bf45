// The generic access: the address is translated (a failed translation is an
// abort, never physical address 0); data-side accesses first let the write
// buffer finish (a debugger read instead looks into it), then reach memory.
#include "cached_access.h"

#include <stdlib.h>
#include <string.h>

#include "bus_access.h"
#include "cache_model.h"
#include "instance_errors.h"
#include "mmu.h"
#include "processor_state.h"
#include "rdi.h"

namespace {

constexpr int kUnknownCallbackSelector = 254;

}  // namespace

int Skiv_CachedAccess(void *core, uint32_t address, uint32_t *data, MemAccessKind kind) {
  SkivState *state = static_cast<SkivState *>(core);
  const MemoryInterface &flat = state->Memory.FlatMemory;
  const uint32_t mva = (address < 0x2000000u && state->ProcessID) ? address | state->ProcessID : address;
  int translated = 1;
  address = MMU_Translate(state, mva, kind, &translated);
  if (!translated) {
    *data = (kind & MemAccess_DataSide) ? 0u : 0xEFFFFFFFu;
    return MemAccess_Abort;
  }
  if (kind & MemAccess_DataSide) {
    const bool debugger_read = !(kind & MemAccess_Write) && state->DebuggerAccessDepth != 0;
    if (!debugger_read) {
      uint64_t time = Skiv_CoreCycles(state);
      if (state->WriteBufferDrain) state->WriteBufferDrain(state, &time);
      if (state->AbortFlag) {
        state->AbortFlag = 0;
        *data = 0;
        return MemAccess_Abort;
      }
    }
    // A line in the data cache is what the program sees: reads come from it,
    // writes go into it and on to memory.
    if (state->CacheSections && (state->DCacheEnabled || state->Variant == SkivVariant_XStral) &&
        Cache_DValid(state, mva)) {
      CacheImage_Access(state, state->DCacheImage[mva >> 16], mva, data, kind);
      if (!(kind & MemAccess_Write)) return MemAccess_Done;
    } else if (debugger_read && state->WriteBufferReadLookup &&
               state->WriteBufferReadLookup(state, address, data, kind)) {
      return MemAccess_Done;
    }
  } else {
    if (state->AbortFlag) {
      *data = 0xEFFFFFFFu;
      state->AbortFlag = 0;
      return MemAccess_Abort;
    }
    if (state->CacheSections && state->ICacheEnabled && Cache_IValid(state, mva)) {
      CacheImage_Access(state, state->ICacheImage[mva >> 16], mva, data, kind);
      if (!(kind & MemAccess_Write)) return MemAccess_Done;
    }
  }
  if (kind & MemAccess_Write) {
    // Whatever the fast paths and fill buffers hold of these bytes is old.
    Skiv_InvalidateFetchPath(state);
    Skiv_InvalidateDataPaths(state);
    Skiv_EmptyFillBuffers(state);
  }
  const int result = flat.access(flat.state, address, data, kind);
  return result < 0 ? MemAccess_Abort : MemAccess_Done;
}

namespace {

// The cached MemoryInterface and its callback block live together, owned by
// the instance.
struct CachedInterface {
  MemoryInterface memory;
  MemCallbackBlock callbacks;
};

const MemoryInterface &flat_of(void *core) { return static_cast<SkivState *>(core)->Memory.FlatMemory; }

void put_double_word(uint32_t *value, uint64_t number) {
  value[0] = uint32_t(number);
  value[1] = uint32_t(number >> 32);
}

// Reads of the core cycle count and the memory clock are answered here, on
// the core's own clock; everything else is the flat memory's.
int cached_control(void *core, uint32_t flags, const uint32_t *selector, uint32_t *value) {
  SkivState *state = static_cast<SkivState *>(core);
  if (selector && value && !(flags & MemControl_Write)) {
    if (*selector == MemControl_Cycles) {
      put_double_word(value, Skiv_CoreCycles(state));
      return RDIError_NoError;
    }
    if (*selector == MemControl_MemoryClock) {
      put_double_word(value, state->Memory.MemoryClock);
      return RDIError_NoError;
    }
  }
  const MemoryInterface &flat = flat_of(core);
  return flat.control(flat.state, flags, selector, value);
}

// Microseconds: the host's clock without a memory clock, else the core's
// cycles at the length of one cycle (tenths of a nanosecond).
uint64_t cached_read_clock(void *core) {
  SkivState *state = static_cast<SkivState *>(core);
  const MemoryInterface &flat = flat_of(core);
  if (state->Memory.MemoryClock == 0) return flat.read_clock(flat.state);
  return Skiv_CoreCycles(state) * flat.cycle_time(flat.state) / 10000u;
}

MemStats *cached_statistics(void *core) {
  const MemoryInterface &flat = flat_of(core);
  return flat.statistics(flat.state);
}

uint64_t cached_cycle_time(void *core) {
  const MemoryInterface &flat = flat_of(core);
  return flat.cycle_time(flat.state);
}

}  // namespace

int CachedMem_Callback(void *handle, uint32_t, const uint32_t *selector, uint32_t *value) {
  SkivState *state = static_cast<SkivState *>(handle);
  if (!selector || *selector != MemCallback_Abort) return kUnknownCallbackSelector;
  uint32_t *data = nullptr;
  if (value) memcpy(&data, value + 2, sizeof data);
  uint32_t ignored = 0;
  Skiv_MemAbortFor(state, value ? value[0] : 0u, data ? data : &ignored);
  return 0;
}

int Skiv_InitCachedMemory(SkivState *state) {
  CachedInterface *cached = static_cast<CachedInterface *>(calloc(1, sizeof(CachedInterface)));
  if (!cached) {
    Skiv_OutOfMemory(state, "the cached memory interface");
    return RDIError_OutOfStore;
  }
  MemoryInterface &memory = cached->memory;
  memory.state = state;
  memory.callbacks = &cached->callbacks;
  memory.version = MemoryInterface_CachedVersion;
  memory.control = cached_control;
  memory.read_clock = cached_read_clock;
  memory.statistics = cached_statistics;
  memory.cycle_time = cached_cycle_time;
  memory.access = Skiv_CachedAccess;
  // The CACHE_ADDRESS_HACK forms of the data entries are these same entries:
  // they keep only the low twelve bits of a data address while the hack is on.
  memory.fetch = Skiv_CachedFetch;
  memory.data_read = Skiv_CachedDataRead;
  memory.data_write = Skiv_CachedDataWrite;
  cached->callbacks.owner = &memory;
  cached->callbacks.handle = state;
  cached->callbacks.function = CachedMem_Callback;
  state->CachedMemory = &memory;
  state->Memory.CachedCallbacks = &cached->callbacks;
  return RDIError_NoError;
}

void Skiv_FreeCachedMemory(SkivState *state) {
  if (!state->CachedMemory) return;
  state->Memory.CachedCallbacks = nullptr;
  // The interface is the first member of its block.
  free(reinterpret_cast<CachedInterface *>(state->CachedMemory));
  state->CachedMemory = nullptr;
}
