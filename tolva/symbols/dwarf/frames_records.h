// What the DWARF 2 call-frame reader keeps in a processor state: its cache of
// frame descriptions, where the selected frame's registers were saved, and
// the addresses a position search collects.
#ifndef TOLVA_FRAMES_RECORDS_H
#define TOLVA_FRAMES_RECORDS_H

#include <stdint.h>

struct Dbg_FrameCache;

enum { DbgFrame_Registers = 64 };
// The deepest frame a walk outward from the current frame reaches: a corrupt
// frame description whose frames each move outward a little would otherwise
// walk up the whole address space.  More frames than a program's stack holds.
enum { DbgFrame_MaxDepth = 1024 };

// Where the registers of the selected (outer) frame were saved, filled by the
// stack walk: a saved address of 0 means the register still holds the value.
struct Dbg_FrameRegs {
  uint32_t frame_address;              // the frame described, 0 when none
  uint32_t saved[DbgFrame_Registers];  // target address of each saved register
  int32_t return_register;             // return-address column of the last description used
  int32_t live;                        // 1: the registers are the processor's own
  int32_t frame_base_known;            // 1 when the current environment's frame is located
  uint32_t frame_base;                 // that frame's frame base
  int32_t depth;                       // steps outward from the current frame to the one described
  // The frames of the walk that share the described frame's frame address,
  // outermost last: their pcs.  A walk never comes back to a frame address
  // below one it reached, so only these can be met again.
  int32_t same_address_frames;
  uint32_t same_address_pcs[DbgFrame_MaxDepth + 1];
};

// The addresses a position-to-address search collects while it is active.
struct DbgAddressSet {
  int32_t active;
  int32_t count;
  int32_t capacity;
  uint32_t *addresses;  // malloc
};

// The processor state's `frames`: the call-frame cache (malloc, made on
// first use), the saved-register record of the selected frame (live from the
// start), and the address set of a position search.
struct DbgStateFrames {
  Dbg_FrameCache *cache;
  Dbg_FrameRegs regs;
  DbgAddressSet address_set;
};

#endif
