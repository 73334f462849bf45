// The DWARF 2 records a processor state keeps between calls (held in the
// state itself): the saved-register record of the selected frame with its
// frame base, and the address set a position search collects into.
#ifndef TOLVA_DWARF2_FRAME_STATE_H
#define TOLVA_DWARF2_FRAME_STATE_H

#include <stdint.h>

#include "controller_internal.h"
#include "target_records.h"

// The selected frame's register record; null for a null state.
inline Dbg_FrameRegs *dbg_frame_regs(DbgProcessorState *state) { return state ? &state->frames.regs : nullptr; }

// Resets the frame registers: frame address as given, nothing saved, live.
inline void dbg_frame_regs_reset(DbgProcessorState *state, uint32_t frame_address) {
  if (state) dbg_state_reset_frame_regs(state, frame_address);
}

// ---- The address set of a position search ----

// Makes the set anew (empty, 16 slots) and starts collecting: 0 or 0x1005.
int dbg_address_set_start(DbgProcessorState *state);
// Whether the set is collecting.
int dbg_address_set_active(const DbgProcessorState *state);
// Adds an address unless present: 0, or 0x1005 when the set cannot grow.
int dbgcpp_address_set_add(DbgProcessorState *state, uint32_t address);
int32_t dbg_address_set_count(const DbgProcessorState *state);
// The address at an index (0 to count - 1); 0 outside.
uint32_t dbg_address_set_at(const DbgProcessorState *state, int32_t index);
// Drops the addresses and ends the collection.
void dbg_address_set_discard(DbgProcessorState *state);

#endif
