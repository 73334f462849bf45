// The breakpoint and watchpoint lists as the rest of the core sees them:
// finding a point by its handle and releasing the lists.
#ifndef SKIV_CORE_POINT_LISTS_H
#define SKIV_CORE_POINT_LISTS_H

#include "core/skiv_state.h"

SkivBreakpoint *Skiv_FindBreakpoint(const SkivState *state, uint32_t handle);
SkivWatchpoint *Skiv_FindWatchpoint(const SkivState *state, uint32_t handle);
// Frees every breakpoint and watchpoint and forgets a pending watch hit.
void Skiv_FreePoints(SkivState *state);

#endif
