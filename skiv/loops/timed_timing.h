// Timing helpers of the timed execute loop: the core and load/store-unit cycle
// counters, their synchronisation, and the load-use and store-read interlocks
// of the registers.  Inline: every instruction uses them.  The fast loop runs
// the same handlers with FastTiming set: the interlocks and pending marks are
// then left out and the core never waits for the load/store unit.  The XSTRAL
// loop runs them with XStralTiming set: its interlocks count their stalls on
// the hook lists and its loads, results and shifted operands follow its rules.
#ifndef SKIV_LOOPS_TIMED_TIMING_H
#define SKIV_LOOPS_TIMED_TIMING_H

#include <stdint.h>

#include "bus_access.h"
#include "skiv_state.h"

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
// the load/store unit: only the unit is brought up to the core.  A handler
// made for one loop (SkivFixedTiming, below) has the test folded away.
template <class Timing>
inline void SkivTimed_SynchroniseBy(SkivState *state) {
  const uint64_t core = Skiv_CoreCycles(state), lsu = Skiv_LsuCycles(state);
  if (Timing::fast(state)) {
    if (core > lsu) SkivTimed_SetLsuCycles(state, core);
    return;
  }
  if (core > lsu)
    SkivTimed_SetLsuCycles(state, core);
  else if (lsu > core)
    Skiv_SetCoreCycles(state, lsu);
}

// The hook kinds the XSTRAL loop raises on the counting-hook lists.
enum : uint32_t {
  SkivHookEvent_DependencyStall = 2,  // counts the cycles an interlock held the core
  SkivHookEvent_Branch = 5,           // B, BL and BLX immediate executed
  SkivHookEvent_Mispredicted = 6,     // a branch the buffer predicted wrongly
  SkivHookEvent_Instruction = 7,      // every instruction the pass counts
  SkivHookEvent_SoftwarePC = 13       // a PC write by an instruction
};

// Adds the amount to every counting hook of the kind; an empty list costs one test.
inline void SkivTimed_RaiseEvent(SkivState *state, uint32_t kind, uint32_t amount) {
  if (state->HookKindMask & (1u << kind)) Skiv_CountHookEvent(state, kind, amount);
}

// Which timing rules a handler follows: the loop's flags read at run time
// (the shared decoders, which every loop runs), or fixed when the handler is
// made for one loop (the predecoded handlers of the timed and fast loops), so
// that the tests of the other loops' rules fold away.
struct SkivRuntimeTiming {
  static bool fast(const SkivState *state) { return state->FastTiming != 0; }
  static bool xstral(const SkivState *state) { return state->XStralTiming != 0; }
};
template <uint32_t Fast>
struct SkivFixedTiming {
  static constexpr bool fast(const SkivState *) { return Fast != 0; }
  static constexpr bool xstral(const SkivState *) { return false; }
};

inline void SkivTimed_Synchronise(SkivState *state) { SkivTimed_SynchroniseBy<SkivRuntimeTiming>(state); }

// An interlock that holds the core until the time; the XSTRAL loop counts
// the stall cycles as a dependency stall before the core moves on.
template <class Timing = SkivRuntimeTiming>
inline void SkivTimed_Stall(SkivState *state, uint64_t time) {
  const uint64_t now = Skiv_CoreCycles(state);
  if (time <= now) return;
  if (Timing::xstral(state)) SkivTimed_RaiseEvent(state, SkivHookEvent_DependencyStall, uint32_t(time - now));
  Skiv_SetCoreCycles(state, time);
}

// Load-use interlock: a register still being loaded holds the core until it is ready.
template <class Timing = SkivRuntimeTiming>
inline void SkivTimed_LoadUse(SkivState *state, unsigned reg) {
  if (Timing::fast(state)) return;
  const uint32_t bit = 1u << reg;
  if (!(state->LoadPending & bit)) return;
  state->LoadPending &= ~bit;
  SkivTimed_Stall<Timing>(state, state->RegReady[reg]);
}

// Store-read interlock: a register a store is still reading is not overwritten before it is free.
template <class Timing = SkivRuntimeTiming>
inline void SkivTimed_StoreRead(SkivState *state, unsigned reg) {
  if (Timing::fast(state)) return;
  const uint32_t bit = 1u << reg;
  if (!(state->StorePending & bit)) return;
  state->StorePending &= ~bit;
  SkivTimed_Stall<Timing>(state, state->RegFree[reg]);
}

// The register becomes usable at the ready time.
inline void SkivTimed_MarkLoaded(SkivState *state, unsigned reg, uint64_t ready) {
  if (state->FastTiming) return;
  state->LoadPending |= 1u << reg;
  state->RegReady[reg] = ready;
}

// A register loaded from memory: usable at the access's completion, one cycle
// later on the XSTRAL core.
inline void SkivTimed_MarkLoadedData(SkivState *state, unsigned reg, uint64_t completion) {
  SkivTimed_MarkLoaded(state, reg, completion + (state->XStralTiming ? 1u : 0u));
}

// The XSTRAL core has the result of an arithmetic or multiply instruction at
// once: the ready time becomes now (a pending mark stays, so a later reader
// finds it reached).  The timed loop keeps the ready time it set.
template <class Timing = SkivRuntimeTiming>
inline void SkivTimed_ResultReady(SkivState *state, unsigned reg) {
  if (Timing::xstral(state)) state->RegReady[reg] = Skiv_CoreCycles(state);
}

// The XSTRAL core reads a shifted or doubled operand a cycle early: a register
// whose ready time is now or later holds the core until then, one cycle more
// when no load was pending on it.  The load-use interlock that follows finds
// nothing left to do.
template <class Timing = SkivRuntimeTiming>
inline void SkivTimed_EarlyOperand(SkivState *state, unsigned reg) {
  if (!Timing::xstral(state)) return;
  const uint32_t bit = 1u << reg;
  if (Skiv_CoreCycles(state) > state->RegReady[reg]) return;
  const uint64_t ready = state->RegReady[reg] + ((state->LoadPending & bit) ? 0u : 1u);
  state->LoadPending &= ~bit;
  SkivTimed_Stall<Timing>(state, ready);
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
