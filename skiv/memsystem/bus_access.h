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

// Forgets the instruction words held by the fetch fast path (after memory
// changed behind it, and at core reset).
void Skiv_InvalidateFetchPath(SkivState *state);
// Forgets the data lines held by the read and write fast paths (after lines,
// translations or memory changed behind them).
void Skiv_InvalidateDataPaths(SkivState *state);
// Forgets the XSTRAL fill buffers' instruction lines.
void Skiv_EmptyFillBuffers(SkivState *state);

#endif
