// The generic access: the address is translated (a failed translation is an
// abort, never physical address 0); data-side accesses first let the write
// buffer finish (a debugger read instead looks into it), then reach memory.
#include "cached_access.h"

#include "cache_model.h"
#include "mmu.h"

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
  const int result = flat.access(flat.state, address, data, kind);
  return result < 0 ? MemAccess_Abort : MemAccess_Done;
}
