// The core's memory path when its memory system is off: no MMU, no caches, no
// XSTRAL fill buffers, an empty write buffer that no write goes into, nothing
// watching or counting the accesses, and the flat memory itself behind the
// bus.  A fetch, read or write of plain RAM (outside the peripheral window; a
// write to a page that already has its own chunk) is then served straight
// from the flat memory's page, with the fetch buffer and the timing exactly as
// the full entries (Skiv_CachedFetch, Skiv_CachedDataRead,
// Skiv_CachedDataWrite over Skiv_BusAccess) give them: the memory bus brought
// up to the requester in one step, one memory cycle, the memory bus's due
// callbacks.  Every function answers false, with nothing changed, for an
// access it leaves to the full entry.
#ifndef SKIV_MEMSYSTEM_PLAIN_ACCESS_H
#define SKIV_MEMSYSTEM_PLAIN_ACCESS_H

#include <stdint.h>

#include "bus.h"
#include "flat_memory.h"
#include "flat_memory_direct.h"
#include "hot_path.h"
#include "mmu.h"
#include "skiv_state.h"
#include "write_buffer.h"

// A bus whose ratio was left at 0 counts one core cycle per bus cycle; a ratio
// of 0 would never let the memory bus catch up.
inline uint32_t Skiv_BusRatio(const CoreBus *bus) { return bus->clock_ratio ? bus->clock_ratio : 1u; }

// Bus cycles as core cycles.  Most buses run at the core clock, so the
// multiplication is left out for them.
inline uint64_t Skiv_BusInCoreCycles(uint64_t cycles, uint32_t ratio) {
  return ratio == 1 ? cycles : cycles * ratio;
}

// The memory-bus count from which an access of the requester starts when the
// flat memory answers idle cycles at once: the bus is brought up to the
// requester in one step.
inline uint64_t Skiv_MemoryBusCaughtUp(uint64_t count, uint32_t ratio, uint64_t requested) {
  if (Skiv_BusInCoreCycles(count, ratio) >= requested) return count;
  return ratio == 1 ? requested : (requested + ratio - 1) / ratio;
}

// The modified virtual address: the first 32 MB belong to the current process.
inline uint32_t Skiv_PlainRemapFor(uint32_t process_id, uint32_t address) {
  return address < 0x2000000u ? address | process_id : address;
}
inline uint32_t Skiv_PlainRemap(const SkivState *state, uint32_t address) {
  return Skiv_PlainRemapFor(state->ProcessID, address);
}

// Whether a flat TLB entry (the translation while that side's MMU is off)
// maps every address onto itself and refuses nothing.
inline bool Skiv_PlainFlatEntry(const TLBEntry *entry, uint32_t mmu_on) {
  return !entry || (!mmu_on && !entry->Valid && entry->Kind == TLBFault_None);
}

// What both sides ask: the flat memory itself, nothing in between.
inline bool Skiv_PlainMemory(const SkivState *state) {
  const MemoryInterface &flat = state->Memory.FlatMemory;
  return state->Variant != SkivVariant_XStral && !state->DataAccessHooks && !state->TraceModel &&
         flat.access == Skiv_FlatMemAccess && flat.state == &state->Memory && state->Memory.MemoryBus;
}

inline bool Skiv_InPeripheralWindow(const FlatMemoryModel &memory, uint32_t address) {
  return memory.PeripheralLow <= address && address <= memory.PeripheralHigh;
}

// One memory cycle when the memory bus and the requester both run at the core
// clock (ratios 0 or 1), as most processors run every bus: the memory bus
// takes the later of its count and the requester's, plus one, which is the
// completion.  No callbacks are run.
SKIV_HOT_INLINE uint64_t Skiv_CoreClockMemoryCycle(CoreBus *memory_bus, const CoreBus *requester) {
  const uint64_t requested = CoreBus_Cycles(requester), current = CoreBus_Cycles(memory_bus);
  const uint64_t count = (current >= requested ? current : requested) + 1;
  CoreBus_SetCycles(memory_bus, count);
  return count;
}

// One cycle of plain RAM on the memory bus for the requester, with the memory
// bus's due callbacks: the completion in core cycles.
SKIV_HOT_INLINE uint64_t Skiv_PlainMemoryCycle(SkivState *state, const CoreBus *requester) {
  CoreBus *memory_bus = state->Memory.MemoryBus;
  const bool core_clock = (memory_bus->clock_ratio | requester->clock_ratio) <= 1;
  uint64_t count;
  if (core_clock) {
    count = Skiv_CoreClockMemoryCycle(memory_bus, requester);
  } else {
    const uint64_t requested = Skiv_BusInCoreCycles(CoreBus_Cycles(requester), Skiv_BusRatio(requester));
    count = Skiv_MemoryBusCaughtUp(CoreBus_Cycles(memory_bus), Skiv_BusRatio(memory_bus), requested) + 1;
    CoreBus_SetCycles(memory_bus, count);
  }
  if (memory_bus->callbacks) {
    Skiv_EventQueueRun(&memory_bus->callbacks, BusCallbackMode_Call, uint32_t(count), uint32_t(count >> 32));
    Skiv_EventQueueRun(&memory_bus->callbacks, BusCallbackMode_Retire, uint32_t(count), uint32_t(count >> 32));
  }
  return core_clock ? count : Skiv_BusInCoreCycles(count, Skiv_BusRatio(memory_bus));
}

// ---- Instruction fetch ----

SKIV_HOT_INLINE bool Skiv_PlainFetchApplies(const SkivState *state) {
  return Skiv_PlainFlatEntry(state->FlatIEntry, state->InstrMMUOn) &&
         !(state->ICacheEnabled && state->CacheSections) && (state->HookKindMask & 3u) == 0 &&
         Skiv_PlainMemory(state);
}

// The word or halfword of a fetch out of the words the fetch buffer holds.
inline uint32_t Skiv_PlainFetchLine(const SkivState *state, uint32_t mva, uint32_t width) {
  const uint32_t offset = mva & ~state->FetchMask;
  const uint32_t word = state->FetchLine[(offset & 0x1C) >> 2];
  if (width >= MemAccess_Word) return word;
  const uint32_t lane = (offset & 2u) ^ (state->DataBigEndian ? 2u : 0u);
  return (word >> (8 * lane)) & 0xFFFFu;
}

// A fetch narrower than the prefetch bus at an address with bit 2 clear: one
// bus-width unit into the fetch buffer.  False for the peripheral window.
bool Skiv_PlainFetchUnit(SkivState *state, uint32_t mva, uint32_t *data, uint32_t width, uint64_t *time);

// One fetch of kind 4 (halfword) or 5 (word) at the address: the fetched
// value, the prefetch bus moved to the completion less one and the
// completion in *time.
SKIV_HOT_INLINE bool Skiv_PlainFetch(SkivState *state, uint32_t address, uint32_t *data, uint32_t kind,
                                     uint64_t *time) {
  CoreBus *bus = &state->Buses.PrefetchBus;
  const uint32_t width = kind & MemAccess_WidthMask;
  const uint32_t mva = Skiv_PlainRemap(state, address);
  uint64_t done;
  if ((mva & state->FetchMask) == state->FetchTag) {
    done = CoreBus_Cycles(bus) + 1;
    *data = Skiv_PlainFetchLine(state, mva, width);
  } else {
    const uint32_t width_code = bus->width_code;
    // A fetch narrower than the bus brings one bus-width unit into the fetch
    // buffer, unless it is at an address with bit 2 set.
    if (width < width_code && !(address & 4u) && width_code <= MemAccess_DoubleWord)
      return Skiv_PlainFetchUnit(state, mva, data, width, time);
    FlatMemoryModel &memory = state->Memory;
    if (Skiv_InPeripheralWindow(memory, mva)) return false;
    // The flat entry holds the address it translated last.
    if (state->FlatIEntry) state->FlatIEntry->Physical = mva;
    // The word is read before the memory bus's due callbacks run, as the
    // full path reads it.
    *data = FlatMemory_ReadLane(FlatMemory_WordAt(memory, mva), mva, width, memory.MemBigEndian != 0);
    done = Skiv_PlainMemoryCycle(state, bus);
    state->FetchTag = 0xFFFFFFFFu;
    state->FetchMask = 0;
    state->FetchLine = state->FetchBuffer;
  }
  CoreBus_SetCycles(bus, done - 1);
  *time = done;
  return true;
}

// The fetch fast path of the core's fetch entry (Skiv_CachedFetch) in line,
// for the loops outside the plain configuration: a fetch on the I-cache line,
// fill-buffer line or fetch-buffer unit the entry kept from the last fetch
// (see there for what drops it) is answered as the entry answers it, one
// prefetch-bus cycle after the bus's count.  False, with nothing changed,
// for every other fetch, while the trace model's pipeline records the entries'
// traffic, and while data-access hooks watch fetches.
SKIV_HOT_INLINE bool Skiv_KeptLineFetch(SkivState *state, uint32_t address, uint32_t *data, uint32_t kind,
                                        uint64_t *time) {
  const uint32_t mva = Skiv_PlainRemap(state, address);
  if ((mva & state->FetchMask) != state->FetchTag || state->DataAccessHooks ||
      (state->TraceModel && state->CachedMemory))
    return false;
  *data = Skiv_PlainFetchLine(state, mva, kind & MemAccess_WidthMask);
  *time = CoreBus_Cycles(&state->Buses.PrefetchBus) + 1;
  return true;
}

// ---- Data reads and writes ----

// Data accesses also need the data cache off, no write-back line held, the
// write buffer empty and no write of the flat entry going into it, and no
// CACHE_ADDRESS_HACK.
SKIV_HOT_INLINE bool Skiv_PlainDataApplies(const SkivState *state) {
  const TLBEntry *entry = state->FlatDEntry;
  return Skiv_PlainFlatEntry(entry, state->DataMMUOn) && !(state->CacheSections && state->DCacheEnabled) &&
         (state->HookKindMask & 0xC00u) == 0 && !state->CacheAddressHack &&
         (!state->WriteBuffer || (state->WriteBuffer->Count == 0 && !(entry && entry->Bufferable))) &&
         Skiv_PlainMemory(state);
}

inline bool Skiv_PlainDataWidth(uint32_t kind) {
  const uint32_t width = kind & MemAccess_WidthMask;
  return (kind & (MemAccess_NoTransfer | MemAccess_Untimed)) == 0 && width >= MemAccess_Byte &&
         width <= MemAccess_Word;
}

// A read of a byte, halfword or word on the load/store-unit bus from *time.
SKIV_HOT_INLINE bool Skiv_PlainDataRead(SkivState *state, uint32_t address, uint32_t *data, uint32_t kind,
                                        uint64_t *time) {
  FlatMemoryModel &memory = state->Memory;
  const uint32_t mva = Skiv_PlainRemap(state, address);
  if (!Skiv_PlainDataWidth(kind) || (mva >> 5) == state->ReadLine || Skiv_InPeripheralWindow(memory, mva))
    return false;
  CoreBus *bus = &state->Buses.LoadStoreBus;
  if (CoreBus_Cycles(bus) < *time) CoreBus_SetCycles(bus, *time);
  if (state->FlatDEntry) state->FlatDEntry->Physical = mva;
  // The memory answers during its cycle, before the callbacks due then run.
  const uint32_t word = FlatMemory_WordAt(memory, mva);
  *data = FlatMemory_ReadLane(word, mva, kind & MemAccess_WidthMask, memory.MemBigEndian != 0);
  uint64_t t = Skiv_PlainMemoryCycle(state, bus);
  state->ReadLine = 0xFFFFFFFFu;
  state->WriteTag = 0xFFFFFFFFu;
  if (CoreBus_Cycles(bus) > t) t = CoreBus_Cycles(bus);
  CoreBus_SetCycles(bus, t);
  *time = t;
  return true;
}

// A write of a byte, halfword or word on the load/store-unit bus from *time,
// to a page that has its own chunk (the first write of a page takes the full
// path, which gives the page its chunk and its first contents).
SKIV_HOT_INLINE bool Skiv_PlainDataWrite(SkivState *state, uint32_t address, uint32_t *data, uint32_t kind,
                                         uint64_t *time) {
  FlatMemoryModel &memory = state->Memory;
  const uint32_t mva = Skiv_PlainRemap(state, address);
  uint32_t *chunk = memory.PageTable[mva >> 16];
  if (!Skiv_PlainDataWidth(kind) || (mva & state->WriteMask) == state->WriteTag ||
      Skiv_InPeripheralWindow(memory, mva) || chunk == Skiv_FillPage())
    return false;
  CoreBus *bus = &state->Buses.LoadStoreBus;
  if (*time > CoreBus_Cycles(bus)) CoreBus_SetCycles(bus, *time);
  if (state->FlatDEntry) state->FlatDEntry->Physical = mva;
  state->WriteTag = 0xFFFFFFFFu;
  // The word is written during the memory cycle, before the callbacks due then run.
  uint32_t &word = chunk[(mva & 0xFFFFu) >> 2];
  word = FlatMemory_MergeLane(word, *data, mva, kind & MemAccess_WidthMask, memory.MemBigEndian != 0);
  *time = Skiv_PlainMemoryCycle(state, bus);
  return true;
}

// A run of `count` word accesses (1 to 16) at consecutive addresses on the
// load/store-unit bus, as a block transfer makes them, is served whole when
// the caller has found the data side plain (Skiv_PlainDataApplies) and the
// run needs nothing word by word: a 32-bit load/store unit (a wider one pairs
// words into double words, which take the full path), a memory bus of its own
// without callbacks (they could change what the next word finds), every word
// in one page outside the peripheral window, a page with its own chunk for a
// write, and a first word that is not on the read line (a read) or the write
// line (a write) of the cached paths.
//
// Skiv_PlainDataRunBuses answers whether the buses serve runs, and
// Skiv_PlainDataRunPlaceAt, for buses that do, the first word's place in the
// page, from which the caller moves the words, or null for a run the caller
// must take word by word; Skiv_PlainDataRunPlace asks both.  None changes
// anything.
SKIV_HOT_INLINE bool Skiv_PlainDataRunBuses(const SkivState *state) {
  const CoreBus *bus = &state->Buses.LoadStoreBus;
  const CoreBus *memory_bus = state->Memory.MemoryBus;
  return !memory_bus->callbacks && bus->width_code <= MemAccess_Word && memory_bus != bus &&
         memory_bus != &state->Buses.PrefetchBus;
}

template <bool Write>
SKIV_HOT_INLINE uint32_t *Skiv_PlainDataRunPlaceAt(SkivState *state, uint32_t address, uint32_t count) {
  FlatMemoryModel &memory = state->Memory;
  const uint32_t span = 4 * (count - 1);
  if (((address ^ (address + span)) >> 16) != 0) return nullptr;  // crosses a page (or the top of memory)
  const uint32_t first = Skiv_PlainRemap(state, address), final = first + span;
  if (final >= memory.PeripheralLow && first <= memory.PeripheralHigh) return nullptr;
  uint32_t *chunk = memory.PageTable[first >> 16];
  if (Write) {
    // After the first word the write tag is all ones, which only a word at
    // the top of memory could meet under an all-ones mask.
    if (chunk == Skiv_FillPage() || (first & state->WriteMask) == state->WriteTag ||
        (final & state->WriteMask) == 0xFFFFFFFFu)
      return nullptr;
  } else if ((first >> 5) == state->ReadLine) {
    return nullptr;
  }
  return chunk + ((first & 0xFFFFu) >> 2);
}

template <bool Write>
SKIV_HOT_INLINE uint32_t *Skiv_PlainDataRunPlace(SkivState *state, uint32_t address, uint32_t count) {
  return Skiv_PlainDataRunBuses(state) ? Skiv_PlainDataRunPlaceAt<Write>(state, address, count) : nullptr;
}

// Then Skiv_PlainDataRunTime times the run Skiv_PlainDataRunPlace accepted:
// the memory bus, the load/store-unit counter, the fast-path tags and the
// flat entry end as `count` single plain accesses leave them, `times` (when
// given) receives each word's completion and the answer is the last one.  A
// run of writes also leaves its page in PlainWritePage, for the plain pass
// to tell whether it wrote over code it has checked.
template <bool Write>
SKIV_HOT_INLINE uint64_t Skiv_PlainDataRunTime(SkivState *state, uint32_t address, uint32_t count, uint64_t *times) {
  CoreBus *bus = &state->Buses.LoadStoreBus;
  CoreBus *memory_bus = state->Memory.MemoryBus;
  // Each word: the memory bus brought up to the load/store unit, one memory
  // cycle; a read moves the unit to its completion, a write leaves it.
  uint64_t unit = CoreBus_Cycles(bus), memory_count = CoreBus_Cycles(memory_bus), done;
  if ((memory_bus->clock_ratio | bus->clock_ratio) <= 1) {
    // Both at the core clock: the first word starts from the later of the
    // two counts and every word after it one cycle later.
    const uint64_t from = memory_count >= unit ? memory_count : unit;
    if (times)
      for (uint32_t i = 0; i < count; ++i) times[i] = from + 1 + i;
    memory_count = done = from + count;
    if (!Write) unit = done;
  } else {
    const uint32_t ratio = Skiv_BusRatio(bus), memory_ratio = Skiv_BusRatio(memory_bus);
    done = 0;
    for (uint32_t i = 0; i < count; ++i) {
      memory_count = Skiv_MemoryBusCaughtUp(memory_count, memory_ratio, Skiv_BusInCoreCycles(unit, ratio)) + 1;
      done = Skiv_BusInCoreCycles(memory_count, memory_ratio);
      if (!Write) {
        if (unit > done) done = unit;
        unit = done;
      }
      if (times) times[i] = done;
    }
  }
  CoreBus_SetCycles(memory_bus, memory_count);
  if (!Write) {
    CoreBus_SetCycles(bus, unit);
    state->ReadLine = 0xFFFFFFFFu;
  }
  state->WriteTag = 0xFFFFFFFFu;
  const uint32_t first = Skiv_PlainRemap(state, address);
  if (Write) state->PlainWritePage = first >> 16;
  if (state->FlatDEntry) state->FlatDEntry->Physical = first + 4 * (count - 1);
  return done;
}

// Both in one: the place, with the run timed and the last completion in
// *last; null, with nothing changed, for a run taken word by word.
template <bool Write>
SKIV_HOT_INLINE uint32_t *Skiv_PlainDataRun(SkivState *state, uint32_t address, uint32_t count, uint64_t *times,
                                            uint64_t *last) {
  uint32_t *place = Skiv_PlainDataRunPlace<Write>(state, address, count);
  if (place) *last = Skiv_PlainDataRunTime<Write>(state, address, count, times);
  return place;
}

#endif
