// Timing helpers of the timed execute loop: the core and load/store-unit cycle
// counters, their synchronisation, and the load-use and store-read interlocks
// of the registers.  Inline: every instruction uses them.  The fast loop runs
// the same handlers with FastTiming set: the interlocks and pending marks are
// then left out and the core never waits for the load/store unit.
#ifndef SKIV_LOOPS_TIMED_TIMING_H
#define SKIV_LOOPS_TIMED_TIMING_H

#include <stdint.h>

#include "core/skiv_state.h"

inline uint64_t SkivTimed_Cycles(const SkivState *state) { return Skiv_CoreCycles(state); }
inline void SkivTimed_SetCycles(SkivState *state, uint64_t cycles) { Skiv_SetCoreCycles(state, cycles); }
inline void SkivTimed_AddCycles(SkivState *state, uint64_t cycles) {
  Skiv_SetCoreCycles(state, Skiv_CoreCycles(state) + cycles);
}
// Raises the core counter to the time when that is later; time only moves forward.
inline void SkivTimed_RaiseCycles(SkivState *state, uint64_t time) {
  if (time > Skiv_CoreCycles(state)) Skiv_SetCoreCycles(state, time);
}

inline uint64_t SkivTimed_LsuCycles(const SkivState *state) { return Skiv_LsuCycles(state); }
inline void SkivTimed_SetLsuCycles(SkivState *state, uint64_t cycles) {
  CoreBus_SetCycles(&state->Buses.LoadStoreBus, cycles);
}

// Both counters take the later of the two.  The fast loop never waits for
// the load/store unit: only the unit is brought up to the core.
inline void SkivTimed_Synchronise(SkivState *state) {
  const uint64_t core = Skiv_CoreCycles(state), lsu = Skiv_LsuCycles(state);
  if (state->FastTiming) {
    if (core > lsu) SkivTimed_SetLsuCycles(state, core);
    return;
  }
  if (core > lsu)
    SkivTimed_SetLsuCycles(state, core);
  else if (lsu > core)
    Skiv_SetCoreCycles(state, lsu);
}

// Load-use interlock: a register still being loaded holds the core until it is ready.
inline void SkivTimed_LoadUse(SkivState *state, unsigned reg) {
  const uint32_t bit = 1u << reg;
  if (!(state->LoadPending & bit) || state->FastTiming) return;
  state->LoadPending &= ~bit;
  SkivTimed_RaiseCycles(state, state->RegReady[reg]);
}

// Store-read interlock: a register a store is still reading is not overwritten before it is free.
inline void SkivTimed_StoreRead(SkivState *state, unsigned reg) {
  const uint32_t bit = 1u << reg;
  if (!(state->StorePending & bit) || state->FastTiming) return;
  state->StorePending &= ~bit;
  SkivTimed_RaiseCycles(state, state->RegFree[reg]);
}

// The register becomes usable at the ready time.
inline void SkivTimed_MarkLoaded(SkivState *state, unsigned reg, uint64_t ready) {
  if (state->FastTiming) return;
  state->LoadPending |= 1u << reg;
  state->RegReady[reg] = ready;
}

// A store reads the register until the free time; the free time is the
// completion less three cycles, and never earlier than cycle 0.
inline void SkivTimed_MarkStored(SkivState *state, unsigned reg, uint64_t completion) {
  if (state->FastTiming) return;
  state->StorePending |= 1u << reg;
  state->RegFree[reg] = completion > 3 ? completion - 3 : 0;
}

// The live copy of status bit 9, cleared by several transfers.
inline void SkivTimed_ClearStatusBit9(SkivState *state) {
  state->StatusBit9 = 0;
  state->StatusBit9Or10 = state->StatusBit10;
}

#endif
