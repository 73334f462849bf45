// The data accesses of the load and store handlers, in line: one read at the
// core's time, one access on the load/store unit, and a block transfer's run
// of words over plain RAM.  Each is what Skiv_ReadAtCoreTime, Skiv_LSURead and
// Skiv_LSUWrite do for it, with the plain test the only step between the
// handler and the page (core_memory_entries.h); the run hands the handler
// the words' place in the page, so that it moves them between its registers
// and memory itself.
#ifndef SKIV_LOOPS_LSU_ACCESS_H
#define SKIV_LOOPS_LSU_ACCESS_H

#include <stdint.h>

#include "core_memory_entries.h"
#include "hot_path.h"
#include "plain_access.h"
#include "skiv_state.h"
#include "timed_timing.h"

// Every access on the load/store unit starts at its counter, raised first to
// the core's when the core is ahead.
SKIV_HOT_INLINE void SkivLsu_CatchUp(SkivState *state) {
  const uint64_t core = Skiv_CoreCycles(state);
  if (core > Skiv_LsuCycles(state)) SkivTimed_SetLsuCycles(state, core);
}

// One read (byte, halfword or word) starting at the core counter; answers its completion.
SKIV_HOT_INLINE uint64_t SkivLsu_ReadAtCore(SkivState *state, uint32_t address, uint32_t *value, uint32_t kind) {
  uint64_t time = Skiv_CoreCycles(state);
  SkivLoop_DataRead(state, address, value, kind, &time);
  return time;
}

// One read on the load/store unit; answers its completion.
SKIV_HOT_INLINE uint64_t SkivLsu_Read(SkivState *state, uint32_t address, uint32_t *value, uint32_t kind) {
  SkivLsu_CatchUp(state);
  uint64_t time = Skiv_LsuCycles(state);
  SkivLoop_DataRead(state, address, value, kind, &time);
  return time;
}

// One write on the load/store unit; answers its completion.
SKIV_HOT_INLINE uint64_t SkivLsu_Write(SkivState *state, uint32_t address, uint32_t *value, uint32_t kind) {
  SkivLsu_CatchUp(state);
  uint64_t time = Skiv_LsuCycles(state);
  SkivLoop_DataWrite(state, address, value, kind, &time);
  return time;
}

// A run of `count` words (1 to 16) of a block transfer served whole by the
// plain path (Skiv_PlainDataRun): the first word's place in the page, with
// each word's completion in `times` (when given) and the last in `*last`; the
// caller reads or writes the words there.  Null, with nothing but the
// load/store unit's catch-up done, for a run that goes word by word through
// Skiv_LSURead or Skiv_LSUWrite.
template <bool Write>
SKIV_HOT_INLINE uint32_t *SkivLsu_PlainRun(SkivState *state, uint32_t address, uint32_t count, uint64_t *times,
                                           uint64_t *last) {
  if (!Skiv_PlainDataApplies(state)) return nullptr;
  SkivLsu_CatchUp(state);
  return Skiv_PlainDataRun<Write>(state, address, count, times, last);
}

#endif
