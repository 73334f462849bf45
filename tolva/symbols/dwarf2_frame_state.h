// The DWARF 2 records a processor state keeps between calls: the call-frame
// cache, the saved-register record of the selected frame with its frame base,
// and the address set a position search collects into.
#ifndef TOLVA_DWARF2_FRAME_STATE_H
#define TOLVA_DWARF2_FRAME_STATE_H

#include <stdint.h>

struct DbgProcessorState;
struct Dbg_FrameCache;

enum { DbgFrame_Registers = 64 };

// Where the registers of the selected (outer) frame were saved, filled by the
// stack walk: a saved address of 0 means the register still holds the value.
struct Dbg_FrameRegs {
  uint32_t frame_address;                    // the frame described, 0 when none
  uint32_t saved[DbgFrame_Registers];        // target address of each saved register
  int32_t return_register;                   // return-address column of the last description used
  int32_t live;                              // 1: the registers are the processor's own
  int32_t frame_base_known;                  // 1 when the current environment's frame is located
  uint32_t frame_base;                       // that frame's frame base
};

// The addresses a position-to-address search collects while it is active.
struct Dbg_AddressSet {
  int32_t active;
  int32_t count;
  int32_t capacity;
  uint32_t *addresses;
};

struct Dbg_Dwarf2StateRecords {
  Dbg_FrameCache *frame_cache;               // made on first use, see dwarf2_frame.h
  Dbg_FrameRegs frame_regs;
  Dbg_AddressSet address_set;
};

// The records of a processor state, made (zeroed, frame registers live) on
// first use; null when memory runs out or the state is null.  The records of
// a controller's states are freed when the controller is finalised.
Dbg_Dwarf2StateRecords *dwarf2_state_records(DbgProcessorState *state);

// The records when they exist, without making them.
Dbg_Dwarf2StateRecords *dwarf2_state_records_find(const DbgProcessorState *state);

// Frees the records of a processor state that is being freed.
void dwarf2_state_records_free(DbgProcessorState *state);

// The selected frame's register record (null when memory runs out).
Dbg_FrameRegs *dbg_frame_regs(DbgProcessorState *state);

// Resets the frame registers: frame address as given, nothing saved, live.
void dbg_frame_regs_reset(DbgProcessorState *state, uint32_t frame_address);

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
