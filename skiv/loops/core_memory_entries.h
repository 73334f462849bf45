// The core's memory entries as the execute loops reach them: the core's own
// fetch, data-read and data-write entries, called directly, except while the
// trace-model pipeline of variant 4 has put its recording wrappers into the
// cached MemoryInterface, when the loops go through that interface.  Data
// accesses of plain RAM while the memory system is off are served in line.
#ifndef SKIV_LOOPS_CORE_MEMORY_ENTRIES_H
#define SKIV_LOOPS_CORE_MEMORY_ENTRIES_H

#include "bus_access.h"
#include "hot_path.h"
#include "plain_access.h"
#include "skiv_state.h"

inline bool SkivLoop_EntriesWrapped(const SkivState *state) { return state->TraceModel && state->CachedMemory; }

inline int SkivLoop_Fetch(void *core, uint32_t address, uint32_t *data, MemAccessKind kind, uint64_t *time) {
  SkivState *state = static_cast<SkivState *>(core);
  if (SkivLoop_EntriesWrapped(state)) return state->CachedMemory->fetch(state, address, data, kind, time);
  return Skiv_CachedFetch(state, address, data, kind, time);
}

SKIV_HOT_INLINE int SkivLoop_DataRead(void *core, uint32_t address, uint32_t *data, MemAccessKind kind,
                                      uint64_t *time) {
  SkivState *state = static_cast<SkivState *>(core);
  if (SkivLoop_EntriesWrapped(state)) return state->CachedMemory->data_read(state, address, data, kind, time);
  // Plain RAM behind a memory system that is off is read in line.
  if (Skiv_PlainDataApplies(state) && Skiv_PlainDataRead(state, address, data, kind, time)) return MemAccess_Done;
  return Skiv_CachedDataRead(state, address, data, kind, time);
}

SKIV_HOT_INLINE int SkivLoop_DataWrite(void *core, uint32_t address, uint32_t *data, MemAccessKind kind,
                                       uint64_t *time) {
  SkivState *state = static_cast<SkivState *>(core);
  if (SkivLoop_EntriesWrapped(state)) return state->CachedMemory->data_write(state, address, data, kind, time);
  if (Skiv_PlainDataApplies(state) && Skiv_PlainDataWrite(state, address, data, kind, time)) return MemAccess_Done;
  return Skiv_CachedDataWrite(state, address, data, kind, time);
}

#endif
