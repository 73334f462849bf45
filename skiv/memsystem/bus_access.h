// The core's timed memory traffic below the execute loops: the bus access that
// every transfer leaving the core goes through, and the fetch, data-read and
// data-write entries of the core's memory path as they are without caches,
// memory management and write buffer.
#ifndef SKIV_MEMSYSTEM_BUS_ACCESS_H
#define SKIV_MEMSYSTEM_BUS_ACCESS_H

#include <stdint.h>

#include "skiv_state.h"

// Counting-hook kinds the memory path raises.
enum {
  SkivHookEvent_InstructionMiss = 0,    // counts 1 per instruction fetch that misses
  SkivHookEvent_InstructionCycles = 1,  // counts the cycles an instruction fetch took on the bus
  SkivHookEvent_DataAccess = 10,        // counts 1 per data read or write
  SkivHookEvent_DataMiss = 11           // counts 1 per data read or write that misses
};

// One timed access on behalf of the requester bus: the memory bus catches up
// with the requester by idle cycles, the access is repeated while memory asks
// for wait states, the memory bus's due callbacks run, and an abort answer
// raises the core's memory-abort signal.  Returns the core cycle at which the
// access completed (the requester's own time for an untimed kind).
uint64_t Skiv_BusAccess(SkivState *state, CoreBus *requester, uint32_t address, uint32_t *data, MemAccessKind kind);
// The reads of a whole 32-byte line at a line address (`accesses` of them,
// the requested unit first and the rest wrapping round the line) in one step,
// when nothing could tell them from single bus accesses: the flat memory
// itself behind a memory bus without callbacks, both buses at the core
// clock, and the line outside the peripheral window.  The memory bus ends as
// the accesses leave it, `line` receives the eight words and *first_done
// the completion of the first access.  False, with nothing changed, when the
// accesses must go one by one through Skiv_BusAccess.
bool Skiv_BusLineRead(SkivState *state, CoreBus *requester, uint32_t line_address, uint32_t accesses, uint32_t *line,
                      uint64_t *first_done);
// Raises the memory abort for an access of this kind (an instruction read
// also gets 0xEFFFFFFF as its data).
void Skiv_RaiseBusAbort(SkivState *state, MemAccessKind kind, uint32_t *data);

// Adds the amount to every counting hook on the hook list of the kind; a hook
// whose count carries out of 32 bits has its callback called with the hook.
void Skiv_CountHookEvent(SkivState *state, uint32_t kind, uint32_t amount);

// The core's memory entries (state is the SkivState).  Each takes the
// requester's time, moves it to the cycle at which the access completed and
// answers 1.  fetch: kinds 4 (halfword) and 5 (word), time normally the
// prefetch-unit bus's count; data_read and data_write: kinds 3-6 with the data
// side bit, time on the load/store-unit bus.
int Skiv_CachedFetch(void *state, uint32_t address, uint32_t *data, MemAccessKind kind, uint64_t *time);
int Skiv_CachedDataRead(void *state, uint32_t address, uint32_t *data, MemAccessKind kind, uint64_t *time);
int Skiv_CachedDataWrite(void *state, uint32_t address, uint32_t *data, MemAccessKind kind, uint64_t *time);

// Runs of the word accesses of a block transfer (a 32-bit load/store unit,
// words at consecutive addresses): the words that the data-read or
// data-write entry would serve without the cache model, the MMU walk or the
// bus are served in one call, with each word's completion in `times` and
// the buses, fast paths and write buffer left as the entry calls would leave
// them.  They apply only while nothing watches or counts data accesses and
// CACHE_ADDRESS_HACK is off.  The answer is the number of words served from
// the first; the caller takes the next word through the entry.
//
// Reads: words on the line read last.  Writes: words on the dirty
// write-back line written last, and words of the kept page that miss the
// cache of a bufferable page without write allocation, which go to the
// write buffer (the words of one block merged at once when the page allows
// coalescing).
inline bool Skiv_CachedRunsApply(const SkivState *state) {
  return !state->KeptPathsOff && !state->DataAccessHooks && (state->HookKindMask & 0xC00u) == 0 &&
         !state->CacheAddressHack && !(state->Memory.MemoryBus && state->Memory.MemoryBus->callbacks);
}
uint32_t Skiv_CachedReadRun(SkivState *state, uint32_t address, uint32_t *words, uint32_t count, uint64_t *times);
uint32_t Skiv_CachedWriteRun(SkivState *state, uint32_t address, const uint32_t *words, uint32_t count,
                             uint64_t *times);

// Forgets the instruction words held by the fetch fast path (after memory
// changed behind it, and at core reset).
void Skiv_InvalidateFetchPath(SkivState *state);
// Forgets the data lines held by the read and write fast paths (after lines,
// translations or memory changed behind them).
void Skiv_InvalidateDataPaths(SkivState *state);
// Forgets the kept data-side translation (after a TLB entry was removed or
// replaced, a walk, and every CP15 write, which may change domains,
// permissions or the MMU's configuration).
void Skiv_DropKeptDataPage(SkivState *state);
// Forgets the XSTRAL fill buffers' instruction lines.
void Skiv_EmptyFillBuffers(SkivState *state);

#endif
