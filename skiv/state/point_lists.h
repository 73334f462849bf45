// The breakpoint and watchpoint lists as the rest of the core sees them:
// finding a point by its handle and releasing the lists.
#ifndef SKIV_STATE_POINT_LISTS_H
#define SKIV_STATE_POINT_LISTS_H

#include <inttypes.h>
#include <stdint.h>

#include "skiv_state.h"

// The handle given to the debugger for a point: the record's address, a whole
// pointer-sized word.
inline RDI_PointHandle Skiv_PointHandleOf(const void *record) {
  return RDI_PointHandle(reinterpret_cast<uintptr_t>(record));
}

// A point handle in log lines: eight hex digits at least, every digit of the
// pointer-sized word.
#define SKIV_POINT_HANDLE_FORMAT "%.8" PRIxPTR

SkivBreakpoint *Skiv_FindBreakpoint(const SkivState *state, RDI_PointHandle handle);
SkivWatchpoint *Skiv_FindWatchpoint(const SkivState *state, RDI_PointHandle handle);
// Frees every breakpoint and watchpoint and forgets a pending watch hit.
void Skiv_FreePoints(SkivState *state);

#endif
