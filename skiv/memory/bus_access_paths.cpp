// The core's memory entries: instruction fetches on the prefetch-unit bus
// with the one-unit fetch buffer as their fast path, and data reads and
// writes on the load/store-unit bus, each through the process-ID remap and
// the MMU's translation and permission check, bufferable writes through the
// write buffer, timed by the bus access and seen by the data-access hooks.
#include "bus_access.h"

#include "core/points.h"
#include "core/processor_state.h"
#include "cache_model.h"
#include "mmu.h"
#include "write_buffer.h"

namespace {

// Fetches are first compared with a small window, held in FetchLine, FetchTag and FetchMask, which
// points either at a line of the I-cache image or at FetchBuffer. On a mismatch the address is
// translated and checked, and the window is then refilled from the cache or the bus, or emptied.
// Data accesses have no such window: they go through the MMU whenever FlatDEntry is set, then
// choose between cache image, line fill, write buffer and bus. The bus cycle counts link the
// entries in time, so each entry brings its bus's count up to date.
constexpr uint32_t kNoLine = 0xFFFFFFFFu;

SkivState *core_of(void *state) { return static_cast<SkivState *>(state); }

// Callers pass the address as it was before the process-ID remap, so that is the one the hooks
// see.
void watch(SkivState *state, uint32_t address, uint32_t *data, MemAccessKind kind) {
  if (state->DataAccessHooks) Skiv_CallDataAccessHooks(state, address, data, kind);
}

// A word or halfword out of the words held by the fetch fast path.
uint32_t read_fetch_line(const SkivState *state, uint32_t address, MemAccessKind kind) {
  // With a 32-byte window, address 0x8016 has offset 0x16 and selects word 5. For a halfword, bit
  // 1 picks the upper half on a little-endian target; big-endian flips the lane and takes the
  // lower half.
  const uint32_t offset = address & ~state->FetchMask;
  const uint32_t word = state->FetchLine[(offset & 0x1C) >> 2];
  if ((kind & MemAccess_WidthMask) >= MemAccess_Word) return word;
  const uint32_t lane = (offset & 2u) ^ (state->DataBigEndian ? 2u : 0u);
  return (word >> (8 * lane)) & 0xFFFFu;
}

// HookKindMask has one bit per event kind, so a kind whose bit is clear costs no call.
void count_hooks(SkivState *state, uint32_t kind, uint32_t amount) {
  if (state->HookKindMask & (1u << kind)) Skiv_CountHookEvent(state, kind, amount);
}

// The modified virtual address: the first 32 MB belong to the current process.
inline uint32_t remap(const SkivState *state, uint32_t address) {
  // With ProcessID 0x04000000, address 0x1000 becomes 0x04001000, while 0x2000000 and above stay
  // as they are.
  return (address < 0x2000000u && state->ProcessID) ? address | state->ProcessID : address;
}

// Every data access of the CACHE_ADDRESS_HACK falls into the first 4 KB.
inline uint32_t data_address(const SkivState *state, uint32_t address) {
  return state->CacheAddressHack ? address & 0xFFFu : address;
}

// The fetch fast path on a line of the I-cache image.
void point_at_line(SkivState *state, const uint8_t *page, uint32_t mva) {
  // The caller picks the 64 KB page with mva >> 16; this adds the line's offset in it. For mva
  // 0x18034 that is page 1, offset 0x8020 and tag 0x18020.
  state->FetchLine = reinterpret_cast<const uint32_t *>(page + (mva & 0xFFE0));
  state->FetchTag = mva & ~31u;
  state->FetchMask = ~31u;
}

// Called before a data access goes directly to the bus, so that writes still waiting in the buffer
// reach memory ahead of it. The drain works on a copy of the time; the caller's value does not
// change.
void drain_write_buffer(SkivState *state, uint64_t time) {
  if (state->WriteBuffer && !WriteBufferFIFO_IsEmpty(state->WriteBuffer)) WriteBuffer_Drain(state, &time);
}

}  // namespace

// A mask of 0 turns any address into 0, which cannot equal kNoLine, so the next fetch must take
// the slow path. FetchLine is moved as well, so that it no longer points into a cache image.
void Skiv_InvalidateFetchPath(SkivState *state) {
  state->FetchTag = kNoLine;
  state->FetchMask = 0;
  state->FetchLine = state->FetchBuffer;
}

// Each path returns MemAccess_Done, even for an abort, which shows in the data word and the
// recorded state instead. The time argument is only written, never read.
int Skiv_CachedFetch(void *core, uint32_t address, uint32_t *data, MemAccessKind kind, uint64_t *time) {
  SkivState *state = core_of(core);
  CoreBus *bus = &state->Buses.PrefetchBus;
  // The bus count is stored back as done - 1. A hit at count 100 therefore reports time 101 and
  // leaves the count at 100.
  uint64_t done = CoreBus_Cycles(bus) + 1;
  const uint32_t mva = remap(state, address);
  if ((mva & state->FetchMask) != state->FetchTag) {
    uint32_t physical = mva;
    TLBEntry *entry = nullptr;
    if (state->FlatIEntry) {
      entry = MMU_LookupITLB(state, 0, mva, &done);
      // A nonzero result means the access is refused. The last argument of the abort record is 0
      // here and 1 after a failed line fill.
      if (MMU_CheckAccess(state, mva, entry, 0, 1)) {
        MMU_RecordPrefetchAbort(state, entry, mva, 0);
        Skiv_InvalidateFetchPath(state);
        *data = Skiv_MemAbort(state);
        watch(state, address, data, kind);
        CoreBus_SetCycles(bus, done - 1);
        *time = done;
        return MemAccess_Done;
      }
      physical = entry->Physical;
    }
    const bool cached = state->ICacheEnabled && state->CacheSections;
    // A valid line is used without looking at the MMU entry, and no miss is counted. Filling a
    // line, further down, needs an entry marked Cacheable.
    if (cached && Cache_IValid(state, mva)) {
      point_at_line(state, state->ICacheImage[mva >> 16], mva);
      *data = read_fetch_line(state, mva, kind);
      watch(state, address, data, kind);
      CoreBus_SetCycles(bus, done - 1);
      *time = done;
      return MemAccess_Done;
    }
    count_hooks(state, SkivHookEvent_InstructionMiss, 1);
    const uint32_t width_code = bus->width_code;
    uint64_t before = CoreBus_Cycles(bus);
    if (cached && entry && entry->Cacheable) {
      bool filled = false;
      done = ICache_Fill(state, mva, physical, &filled);
      if (filled) {
        point_at_line(state, state->ICacheImage[mva >> 16], mva);
        *data = read_fetch_line(state, mva, kind);
      } else {
        MMU_RecordPrefetchAbort(state, entry, mva, 1);
        Skiv_InvalidateFetchPath(state);
        *data = Skiv_MemAbort(state);
      }
    } else if ((kind & MemAccess_WidthMask) < width_code && !(address & 4u) && width_code <= MemAccess_DoubleWord) {
      // One bus-width unit goes into the fetch buffer; the next fetches within
      // it are served from there.
      const uint32_t unit_bytes = 1u << (width_code - 3);
      // A width code of 6, a 64-bit bus, gives units of 8 bytes: a word fetch at 0x1000 loads the
      // unit, and the one at 0x1004 is then a hit.
      const uint32_t unit = mva & ~(unit_bytes - 1);
      // The flag is cleared so that the test after the access sees only this access's abort; the
      // earlier value is merged back afterwards and stays pending.
      const uint32_t earlier_abort = state->AbortFlag;
      state->AbortFlag = 0;
      done = Skiv_BusAccess(state, bus, physical & ~(unit_bytes - 1), state->FetchBuffer, width_code);
      if (state->AbortFlag) {
        // An aborted unit holds nothing worth keeping.
        Skiv_InvalidateFetchPath(state);
        *data = 0xEFFFFFFFu;
      } else {
        state->FetchLine = state->FetchBuffer;
        state->FetchMask = ~(unit_bytes - 1);
        state->FetchTag = unit;
        *data = read_fetch_line(state, mva, kind);
      }
      state->AbortFlag |= earlier_abort;
    } else {
      Skiv_InvalidateFetchPath(state);
      done = Skiv_BusAccess(state, bus, physical, data, kind);
    }
    count_hooks(state, SkivHookEvent_InstructionCycles, uint32_t(done - before));
  } else {
    *data = read_fetch_line(state, mva, kind);
  }
  watch(state, address, data, kind);
  CoreBus_SetCycles(bus, done - 1);
  *time = done;
  return MemAccess_Done;
}

// A translation or permission fault returns MemAccess_Abort here, whereas the write entry records
// it and returns MemAccess_Done.
int Skiv_CachedDataRead(void *core, uint32_t address, uint32_t *data, MemAccessKind kind, uint64_t *time) {
  SkivState *state = core_of(core);
  CoreBus *bus = &state->Buses.LoadStoreBus;
  address = data_address(state, address);
  count_hooks(state, SkivHookEvent_DataAccess, 1);
  uint64_t t = *time;
  // The access starts at the later of the caller's time and the bus count: time 50 with the bus at
  // 60 starts at 60.
  if (CoreBus_Cycles(bus) > t) t = CoreBus_Cycles(bus);
  CoreBus_SetCycles(bus, t);
  const uint32_t mva = remap(state, address);
  uint32_t physical = mva;
  TLBEntry *entry = nullptr;
  if (state->FlatDEntry) {
    uint64_t walked = t + 1;
    entry = MMU_LookupDTLB(state, 0, mva, &walked);
    if (MMU_CheckAccess(state, mva, entry, 0, 0)) {
      // A preload's fault aborts nothing.
      if (!state->PreloadDepth) MMU_RecordDataAbort(state, entry->FaultStatus, mva);
      *time = t;
      return MemAccess_Abort;
    }
    physical = entry->Physical;
  }
  // The XStral variant may hit in the data cache even with DCacheEnabled off, but a new line is
  // filled only when it is on.
  const bool enabled = state->CacheSections && (state->DCacheEnabled || state->Variant == SkivVariant_XStral);
  if (enabled && entry && entry->Cacheable && Cache_DValid(state, mva)) {
    // A hit costs one cycle.
    CacheImage_Access(state, state->DCacheImage[mva >> 16], mva, data, kind);
    t += 1;
  } else {
    count_hooks(state, SkivHookEvent_DataMiss, 1);
    if (entry && entry->Cacheable && state->DCacheEnabled && state->CacheSections) {
      bool filled = false;
      t = DCache_Fill(state, entry, mva, physical, t, &filled);
      if (!filled) {
        *time = t;
        return MemAccess_Done;
      }
      CacheImage_Access(state, state->DCacheImage[mva >> 16], mva, data, kind);
    } else {
      drain_write_buffer(state, t);
      t = Skiv_BusAccess(state, bus, physical, data, kind);
    }
  }
  watch(state, address, data, kind);
  // The bus may already be past t, so the later value is kept and the count does not run
  // backwards.
  if (CoreBus_Cycles(bus) > t) t = CoreBus_Cycles(bus);
  CoreBus_SetCycles(bus, t);
  *time = t;
  return MemAccess_Done;
}

int Skiv_CachedDataWrite(void *core, uint32_t address, uint32_t *data, MemAccessKind kind, uint64_t *time) {
  SkivState *state = core_of(core);
  CoreBus *bus = &state->Buses.LoadStoreBus;
  kind |= MemAccess_Sequential;
  address = data_address(state, address);
  if (*time > CoreBus_Cycles(bus)) CoreBus_SetCycles(bus, *time);
  count_hooks(state, SkivHookEvent_DataAccess, 1);
  // The hooks run before translation and the permission check, so they also see writes that are
  // then refused. Reads call them only once the data is there.
  watch(state, address, data, kind);
  const uint32_t mva = remap(state, address);
  TLBEntry *entry = nullptr;
  uint32_t physical = mva;
  if (state->FlatDEntry) {
    uint64_t walked = *time + 1;
    entry = MMU_LookupDTLB(state, 0, mva, &walked);
    if (MMU_CheckAccess(state, mva, entry, 1, 0)) {
      MMU_RecordDataAbort(state, entry->FaultStatus, mva);
      *time = walked;
      return MemAccess_Done;
    }
    physical = entry->Physical;
  }
  const bool xstral = state->Variant == SkivVariant_XStral;
  // Both a hit and an allocation require an entry, which is why the branch for them reads
  // entry->WriteBack without a null test.
  const bool hit = entry && state->CacheSections && (state->DCacheEnabled || xstral) && Cache_DValid(state, mva);
  bool allocate = false;
  if (!hit) {
    count_hooks(state, SkivHookEvent_DataMiss, 1);
    if (entry && entry->Cacheable && entry->WriteAllocate && state->DCacheEnabled && state->CacheSections) {
      bool filled = false;
      DCache_Fill(state, entry, mva, physical, *time + 1, &filled);
      if (!filled) return MemAccess_Done;
      allocate = true;
    }
  }
  if (hit || allocate) {
    uint8_t *page = state->DCacheImage[mva >> 16];
    uint64_t t = *time + 1;
    // A write-back line is only marked dirty, leaving memory for later. Otherwise the write also
    // goes to the write buffer, whose returned time replaces the one-cycle cost.
    if (entry->WriteBack) {
      Cache_MarkDirty(state, mva);
    } else if (state->WriteBuffer) {
      t = WriteBuffer_Write(state, physical, data, kind, entry->Coalesce && state->CoalesceEnabled);
    }
    CacheImage_Access(state, page, mva, data, kind);
    *time = t;
    return MemAccess_Done;
  }
  if (entry && entry->Bufferable && state->WriteBuffer) {
    *time = WriteBuffer_Write(state, physical, data, kind, entry->Coalesce && state->CoalesceEnabled);
    return MemAccess_Done;
  }
  drain_write_buffer(state, *time);
  // As in the fetch, the flag is isolated so that only this write's abort is recorded, and an
  // earlier one survives.
  const uint32_t earlier_abort = state->AbortFlag;
  state->AbortFlag = 0;
  *time = Skiv_BusAccess(state, bus, physical, data, kind);
  if (state->AbortFlag && entry) MMU_RecordExternalAbort(state, entry, mva, 0);
  state->AbortFlag |= earlier_abort;
  return MemAccess_Done;
}
