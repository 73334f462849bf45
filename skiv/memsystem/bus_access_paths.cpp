// The core's memory entries: instruction fetches on the prefetch-unit bus
// with the one-unit fetch buffer as their fast path, and data reads and
// writes on the load/store-unit bus, each through the process-ID remap and
// the MMU's translation and permission check, bufferable writes through the
// write buffer, timed by the bus access and seen by the data-access hooks.
#include "bus_access.h"

#include <string.h>

#include "cache_model.h"
#include "mmu.h"
#include "points.h"
#include "processor_state.h"
#include "write_buffer.h"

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

// The modified virtual address: the first 32 MB belong to the current process.
inline uint32_t remap(const SkivState *state, uint32_t address) {
  return (address < 0x2000000u && state->ProcessID) ? address | state->ProcessID : address;
}

// Every data access of the CACHE_ADDRESS_HACK falls into the first 4 KB.
inline uint32_t data_address(const SkivState *state, uint32_t address) {
  return state->CacheAddressHack ? address & 0xFFFu : address;
}

// A fetch out of a line of the I-cache image, which the fetch fast path
// keeps for the next fetches on the line.
uint32_t fetch_from_line(SkivState *state, const uint8_t *page, uint32_t mva, MemAccessKind kind) {
  state->FetchLine = reinterpret_cast<const uint32_t *>(page + (mva & 0xFFE0));
  state->FetchTag = mva & ~31u;
  state->FetchMask = ~31u;
  const uint32_t data = read_fetch_line(state, mva, kind);
  if (state->KeptPathsOff) Skiv_InvalidateFetchPath(state);
  return data;
}

// Whether an access the entry allowed would be allowed in every processor
// mode: the fast paths skip the check, so they keep only such translations
// (a mode change then cannot make them wrong).
bool same_in_every_mode(const SkivState *state, const TLBEntry *entry, bool write) {
  if (!entry || !entry->Valid) return true;
  switch (state->DomainMode[entry->Domain & 15]) {
    case 3: return true;
    case 1: return entry->Permission == 3 || (!write && (entry->Permission == 2 || entry->Permission == 5));
    default: return false;
  }
}

// The read fast path on the line just read from the data cache.
void point_read_path(SkivState *state, const TLBEntry *entry, uint32_t mva) {
  if (state->KeptPathsOff || !same_in_every_mode(state, entry, false)) return;
  state->ReadLine = mva >> 5;
  state->ReadPage = state->DCacheImage[mva >> 16];
}

// Keeps the translation that a write just passed its check with for the
// write runs of block transfers, when a write there is allowed in every
// processor mode (the runs skip the check).  A translation covers the addresses from its
// virtual base through its offset mask; the flat entry covers them all.
void keep_data_page(SkivState *state, TLBEntry *entry) {
  if (state->KeptPathsOff || !same_in_every_mode(state, entry, true)) return;
  state->KeptDataEntry = entry;
  state->KeptDataMask = ~entry->OffsetMask;
  state->KeptDataBase = entry->Valid ? entry->VirtualBase & ~entry->OffsetMask : 0u;
}

void drain_write_buffer(SkivState *state, uint64_t time) {
  if (state->WriteBuffer && !WriteBufferFIFO_IsEmpty(state->WriteBuffer)) WriteBuffer_Drain(state, &time);
}

}  // namespace

void Skiv_InvalidateFetchPath(SkivState *state) {
  state->FetchTag = kNoLine;
  state->FetchMask = 0;
  state->FetchLine = state->FetchBuffer;
}

void Skiv_InvalidateDataPaths(SkivState *state) {
  state->ReadLine = kNoLine;
  state->WriteTag = kNoLine;
}

void Skiv_DropKeptDataPage(SkivState *state) { state->KeptDataEntry = nullptr; }

void Skiv_EmptyFillBuffers(SkivState *state) {
  state->FillBufferCount = 0;
  if (state->FetchLine == state->FillBufferData[0] || state->FetchLine == state->FillBufferData[1])
    Skiv_InvalidateFetchPath(state);
}

namespace {

// XSTRAL: an uncached instruction line comes through one of two line
// buffers; the buffer holding the line (the current one first) serves it,
// otherwise the other buffer is filled critical word first and becomes the
// current one.  The time the word is there; false in *ok after an abort.
uint64_t fill_buffer_fetch(SkivState *state, CoreBus *bus, uint32_t mva, uint32_t physical, uint64_t done,
                           bool *ok) {
  const uint32_t line = physical & ~31u;
  uint32_t current = state->FillBufferCurrent & 1u;
  *ok = true;
  if (state->FillBufferCount > 1 && state->FillBufferLine[current] != line &&
      state->FillBufferLine[current ^ 1u] == line)
    current ^= 1u;
  if (!(state->FillBufferCount > 0 && state->FillBufferLine[current] == line)) {
    current = state->FillBufferCurrent ^ 1u;
    done = Cache_FillLine(state, bus, mva, physical, state->FillBufferData[current], ok);
    if (!*ok) {
      Skiv_EmptyFillBuffers(state);
      Skiv_InvalidateFetchPath(state);
      return done;
    }
    state->FillBufferLine[current] = line;
    if (state->FillBufferCount < 2) state->FillBufferCount++;
  }
  state->FillBufferCurrent = current;
  state->FetchLine = state->FillBufferData[current];
  state->FetchTag = mva & ~31u;
  state->FetchMask = ~31u;
  return done;
}

}  // namespace

int Skiv_CachedFetch(void *core, uint32_t address, uint32_t *data, MemAccessKind kind, uint64_t *time) {
  SkivState *state = core_of(core);
  CoreBus *bus = &state->Buses.PrefetchBus;
  uint64_t done = CoreBus_Cycles(bus) + 1;
  const uint32_t mva = remap(state, address);
  if ((mva & state->FetchMask) != state->FetchTag) {
    uint32_t physical = mva;
    TLBEntry *entry = nullptr;
    if (state->FlatIEntry) {
      entry = MMU_LookupITLB(state, 0, mva, &done);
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
    if (cached && Cache_IValid(state, mva)) {
      *data = fetch_from_line(state, state->ICacheImage[mva >> 16], mva, kind);
    } else {
      count_hooks(state, SkivHookEvent_InstructionMiss, 1);
      const uint32_t width_code = bus->width_code;
      const uint64_t before = CoreBus_Cycles(bus);
      if (cached && entry && entry->Cacheable && Cache_CanHoldLine(state, state->ICacheImage, mva)) {
        // The fill counts its own stall cycles.
        bool filled = false;
        done = ICache_Fill(state, mva, physical, &filled);
        if (filled) {
          *data = fetch_from_line(state, state->ICacheImage[mva >> 16], mva, kind);
        } else {
          MMU_RecordPrefetchAbort(state, entry, mva, 1);
          Skiv_InvalidateFetchPath(state);
          *data = Skiv_MemAbort(state);
        }
      } else if (state->Variant == SkivVariant_XStral) {
        const uint32_t earlier_abort = state->AbortFlag;
        state->AbortFlag = 0;
        bool filled = false;
        done = fill_buffer_fetch(state, bus, mva, physical, done, &filled);
        if (filled) {
          *data = read_fetch_line(state, mva, kind);
          state->AbortFlag |= earlier_abort;
        } else {
          if (entry) MMU_RecordPrefetchAbort(state, entry, mva, 1);
          *data = Skiv_MemAbort(state);
        }
      } else if ((kind & MemAccess_WidthMask) < width_code && !(address & 4u) &&
                 width_code <= MemAccess_DoubleWord) {
        // One bus-width unit goes into the fetch buffer; the next fetches
        // within it are served from there.
        const uint32_t unit_bytes = 1u << (width_code - 3);
        const uint32_t unit = mva & ~(unit_bytes - 1);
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
        count_hooks(state, SkivHookEvent_InstructionCycles, uint32_t(done - before));
      } else {
        Skiv_InvalidateFetchPath(state);
        done = Skiv_BusAccess(state, bus, physical, data, kind);
        count_hooks(state, SkivHookEvent_InstructionCycles, uint32_t(done - before));
      }
    }
    // The fast path skips the permission check: it is kept only for
    // translations that answer alike in every processor mode.
    if (!same_in_every_mode(state, entry, false)) Skiv_InvalidateFetchPath(state);
  } else {
    *data = read_fetch_line(state, mva, kind);
  }
  watch(state, address, data, kind);
  CoreBus_SetCycles(bus, done - 1);
  *time = done;
  return MemAccess_Done;
}

int Skiv_CachedDataRead(void *core, uint32_t address, uint32_t *data, MemAccessKind kind, uint64_t *time) {
  SkivState *state = core_of(core);
  CoreBus *bus = &state->Buses.LoadStoreBus;
  address = data_address(state, address);
  count_hooks(state, SkivHookEvent_DataAccess, 1);
  uint64_t t = *time;
  if (CoreBus_Cycles(bus) > t) t = CoreBus_Cycles(bus);
  CoreBus_SetCycles(bus, t);
  const uint32_t mva = remap(state, address);
  if ((mva >> 5) == state->ReadLine) {
    // The line read last is still in the data cache.
    CacheImage_Access(state, const_cast<uint8_t *>(state->ReadPage), mva, data, kind);
    t += 1;
    watch(state, address, data, kind);
    if (CoreBus_Cycles(bus) > t) t = CoreBus_Cycles(bus);
    CoreBus_SetCycles(bus, t);
    *time = t;
    return MemAccess_Done;
  }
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
    // A walk delays the access until its last descriptor has arrived.
    t = walked - 1;
  }
  const bool enabled = state->CacheSections && (state->DCacheEnabled || state->Variant == SkivVariant_XStral);
  if (enabled && entry && entry->Cacheable && Cache_DValid(state, mva)) {
    // A hit costs one cycle.
    CacheImage_Access(state, state->DCacheImage[mva >> 16], mva, data, kind);
    t += 1;
    point_read_path(state, entry, mva);
  } else {
    count_hooks(state, SkivHookEvent_DataMiss, 1);
    if (entry && entry->Cacheable && state->DCacheEnabled && state->CacheSections &&
        Cache_CanHoldLine(state, state->DCacheImage, mva)) {
      bool filled = false;
      t = DCache_Fill(state, entry, mva, physical, t, &filled);
      if (!filled) {
        *time = t;
        return MemAccess_Done;
      }
      CacheImage_Access(state, state->DCacheImage[mva >> 16], mva, data, kind);
      point_read_path(state, entry, mva);
    } else {
      drain_write_buffer(state, t);
      t = Skiv_BusAccess(state, bus, physical, data, kind);
      Skiv_InvalidateDataPaths(state);
    }
  }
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
  address = data_address(state, address);
  if (*time > CoreBus_Cycles(bus)) CoreBus_SetCycles(bus, *time);
  count_hooks(state, SkivHookEvent_DataAccess, 1);
  watch(state, address, data, kind);
  const uint32_t mva = remap(state, address);
  if ((mva & state->WriteMask) == state->WriteTag) {
    // The dirty write-back line written last is still in the data cache.
    Cache_MarkDirty(state, mva);
    CacheImage_Access(state, state->WritePage, mva, data, kind);
    *time += 1;
    return MemAccess_Done;
  }
  TLBEntry *entry = nullptr;
  uint32_t physical = mva;
  uint64_t walked = *time + 1;
  if (state->FlatDEntry) {
    entry = MMU_LookupDTLB(state, 0, mva, &walked);
    if (MMU_CheckAccess(state, mva, entry, 1, 0)) {
      MMU_RecordDataAbort(state, entry->FaultStatus, mva);
      *time = walked;
      return MemAccess_Done;
    }
    keep_data_page(state, entry);
    physical = entry->Physical;
  }
  const bool xstral = state->Variant == SkivVariant_XStral;
  const bool hit = entry && state->CacheSections && (state->DCacheEnabled || xstral) && Cache_DValid(state, mva);
  bool allocate = false;
  if (!hit) {
    count_hooks(state, SkivHookEvent_DataMiss, 1);
    state->WriteTag = kNoLine;
    if (entry && entry->Cacheable && entry->WriteAllocate && state->DCacheEnabled && state->CacheSections &&
        Cache_CanHoldLine(state, state->DCacheImage, mva)) {
      bool filled = false;
      DCache_Fill(state, entry, mva, physical, *time + 1, &filled);
      if (!filled) return MemAccess_Done;
      allocate = true;
    }
  }
  if (hit || allocate) {
    uint8_t *page = state->DCacheImage[mva >> 16];
    uint64_t t = walked;
    if (entry->WriteBack) {
      Cache_MarkDirty(state, mva);
      if (!state->KeptPathsOff && same_in_every_mode(state, entry, true)) {
        state->WriteTag = mva & state->WriteMask;
        state->WritePage = page;
      }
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
  const uint32_t earlier_abort = state->AbortFlag;
  state->AbortFlag = 0;
  *time = Skiv_BusAccess(state, bus, physical, data, kind);
  if (state->AbortFlag && entry) MMU_RecordExternalAbort(state, entry, mva, 0);
  state->AbortFlag |= earlier_abort;
  return MemAccess_Done;
}

uint32_t Skiv_CachedReadRun(SkivState *state, uint32_t address, uint32_t *words, uint32_t count, uint64_t *times) {
  // Each word on the line read last takes one cycle of the load/store unit,
  // as the read entry's fast path gives it.
  CoreBus *bus = &state->Buses.LoadStoreBus;
  uint64_t t = CoreBus_Cycles(bus);
  uint32_t n = 0;
  for (; n < count; ++n) {
    const uint32_t mva = remap(state, address + 4 * n);
    if ((mva >> 5) != state->ReadLine) break;
    memcpy(&words[n], state->ReadPage + (mva & 0xFFFCu), 4);
    times[n] = ++t;
  }
  CoreBus_SetCycles(bus, t);
  return n;
}

uint32_t Skiv_CachedWriteRun(SkivState *state, uint32_t address, const uint32_t *words, uint32_t count,
                             uint64_t *times) {
  const bool xstral = state->Variant == SkivVariant_XStral;
  uint32_t n = 0;
  while (n < count && Skiv_CachedRunsApply(state)) {
    const uint32_t mva = remap(state, address + 4 * n);
    if ((mva & state->WriteMask) == state->WriteTag) {
      // The dirty write-back line written last: one cycle from the unit's
      // count, which the write leaves where it was.
      Cache_MarkDirty(state, mva);
      memcpy(state->WritePage + (mva & 0xFFFCu), &words[n], 4);
      times[n++] = CoreBus_Cycles(&state->Buses.LoadStoreBus) + 1;
      continue;
    }
    // Otherwise only a miss of a bufferable page without write allocation:
    // the word goes to the write buffer.
    TLBEntry *entry = state->KeptDataEntry;
    if (!entry || (mva & state->KeptDataMask) != state->KeptDataBase || !state->WriteBuffer || !entry->Bufferable ||
        (entry->Cacheable && entry->WriteAllocate))
      break;
    if (state->CacheSections && (state->DCacheEnabled || xstral) &&
        (state->CacheSections[mva >> 20]->DValid[(mva >> 10) & 0x3FFu] >> ((mva >> 5) & 31u)) & 1u)
      break;
    const uint32_t physical = entry->PhysicalBase | (mva & entry->OffsetMask);
    state->WriteTag = kNoLine;
    uint32_t served = 1;
    uint64_t done;
    if (entry->Coalesce && state->CoalesceEnabled) {
      // The following words on the same line (so in the same page and
      // alike in the data cache) go in with it, each block's merged into
      // its entry.
      const uint32_t room = (32u - (mva & 0x1Cu)) / 4;
      served = count - n < room ? count - n : room;
      done = WriteBuffer_WriteWords(state, physical, &words[n], &served);
    } else {
      done = WriteBuffer_Write(state, physical, &words[n],
                               MemAccess_DataSide | MemAccess_Sequential | MemAccess_Write | MemAccess_Word, 0);
    }
    entry->Physical = physical + 4 * (served - 1);
    for (uint32_t i = 0; i < served; ++i) times[n + i] = done;
    n += served;
  }
  return n;
}
