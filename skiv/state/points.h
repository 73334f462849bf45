// Breakpoints and watchpoints: the RDI entries that keep the two lists, the
// match rules by point type, the break window the execute loops test against,
// the watch hook on the data-access path and the point checks of a loop pass.
#ifndef SKIV_STATE_POINTS_H
#define SKIV_STATE_POINTS_H

#include <stdint.h>

#include "rdi.h"
#include "skiv_state.h"

// The point type bits the match rules read, and the bit a breakpoint loses
// when it is set.
enum : uint32_t {
  SkivPoint_TypeMask = 0x0F,
  SkivPoint_BreakClearedBit = 0x08,
  SkivPoint_LaneShift = 5,  // lanes (type 8): bits 5-8 of the bound or data-type mask
  SkivPoint_LaneMask = 0x0F
};

// The data-type mask of a watchpoint: which accesses qualify.
enum : uint32_t {
  SkivWatch_ByteRead = 0x01,
  SkivWatch_HalfwordRead = 0x02,
  SkivWatch_WordRead = 0x04,
  SkivWatch_ByteWrite = 0x08,
  SkivWatch_HalfwordWrite = 0x10,
  SkivWatch_WordWrite = 0x20,
  SkivWatch_AnyAccess = 0x3F
};

// ---- RDI entries of the processor vector ----
int Corvel_SetBreak(RDI_ModuleHandle module, uint32_t address, unsigned type, uint32_t bound,
                    RDI_ThreadHandle thread, RDI_PointHandle *point);
int Corvel_ClearBreak(RDI_ModuleHandle module, RDI_PointHandle point);
int Corvel_SetWatch(RDI_ModuleHandle module, uint32_t address, unsigned type, unsigned data_type, uint32_t bound,
                    RDI_ThreadHandle thread, RDI_PointHandle *point);
int Corvel_ClearWatch(RDI_ModuleHandle module, RDI_PointHandle point);

// ---- Match rules ----
// True when the breakpoint matches an instruction at the address, with the
// instruction width and byte order of the core's current state.
bool Skiv_BreakpointMatches(const SkivState *state, const SkivBreakpoint *point, uint32_t address);
// True when the data-type mask lets an access of this kind be watched:
// data side, timed, not the debugger's, of a selected width and direction.
bool Skiv_WatchQualifies(uint32_t data_type, uint32_t kind);
// True when the watchpoint's address rule matches an access of this kind
// (the data-type mask is not looked at).
bool Skiv_WatchAddressMatches(const SkivState *state, const SkivWatchpoint *point, uint32_t address, uint32_t kind);

// ---- Break window ----
// Recomputes BreakGapLow and BreakGapHigh for the instruction address: the
// widest gap around it in which no listed breakpoint can match.
void Skiv_ComputeBreakWindow(SkivState *state, uint32_t address);
// True when the loop must test the breakpoints at this instruction address.
inline bool Skiv_OutsideBreakWindow(const SkivState *state, uint32_t address) {
  return address <= state->BreakGapLow || address >= state->BreakGapHigh;
}
// Tests the breakpoints in list order: on the first match records it as the
// stopping point and answers 143; without a match recomputes the window for
// the address and answers 0.
int Skiv_MatchBreakpoint(SkivState *state, uint32_t address);

// ---- Watch side ----
// A data-access hook: function(hook record, address, data pointer, access
// kind); each hook passes the access on to the next hook of the chain.
typedef int SkivDataAccessHookProc(CoreHookRecord *hook, uint32_t address, uint32_t *data, uint32_t kind);
// Walks the data-access hook chain from its head; 0 when it is empty.
int Skiv_CallDataAccessHooks(SkivState *state, uint32_t address, uint32_t *data, uint32_t kind);
// The watchpoints' data-access hook (its data word is the SkivState).
int Skiv_WatchHook(CoreHookRecord *hook, uint32_t address, uint32_t *data, uint32_t kind);
// Tests the watchpoints in list order: on the first match records it as the
// stopping point and answers 144; else 0.
int Skiv_WatchMatch(SkivState *state, uint32_t address, uint32_t kind);

// ---- Loop side ----
// Takes a pending watch hit: 144 when it stops the run (the stopping point is
// recorded), else 0.
int Skiv_TakeWatchHit(SkivState *state);
// The point checks of one loop pass in their order: a pending watch hit, then
// the breakpoints when the address lies outside the window.  Answers the stop
// reason (144 or 143) or 0.
int Skiv_CheckPoints(SkivState *state, uint32_t address);

// The point count anew from the lists (every breakpoint; a pending watch hit
// is dropped): what a core reset leaves.
void Skiv_RecountPoints(SkivState *state);

#endif
