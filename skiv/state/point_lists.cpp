// The breakpoint and watchpoint lists: look-up by handle (the record's
// address) and release.
#include "point_lists.h"

#include <stdlib.h>

#include "hook_lists.h"

// Finds points by comparing each listed record's address with the handle, so an unknown handle
// gives null without being dereferenced. Release empties both lists, then resets the state that
// depended on them.
SkivBreakpoint *Skiv_FindBreakpoint(const SkivState *state, RDI_PointHandle handle) {
  for (SkivBreakpoint *point = state->BreakList; point; point = point->next)
    if (Skiv_PointHandleOf(point) == handle) return point;
  return nullptr;
}

SkivWatchpoint *Skiv_FindWatchpoint(const SkivState *state, RDI_PointHandle handle) {
  for (SkivWatchpoint *point = state->WatchList; point; point = point->next)
    if (Skiv_PointHandleOf(point) == handle) return point;
  return nullptr;
}

void Skiv_FreePoints(SkivState *state) {
  while (state->BreakList) {
    SkivBreakpoint *next = state->BreakList->next;
    free(state->BreakList);
    state->BreakList = next;
  }
  while (state->WatchList) {
    SkivWatchpoint *next = state->WatchList->next;
    free(state->WatchList);
    state->WatchList = next;
  }
  // Without watchpoints the data-access path needs no watch hook.
  if (state->WatchHook) Skiv_RemoveHookCopy(&state->DataAccessHooks, state->WatchHook);
  state->WatchHook = nullptr;
  // A pending hit would still point at a freed record, which Skiv_TakeWatchHit reads.
  state->PendingWatchHit.point = nullptr;
  state->PointCount = 0;
  // The check level depends on the point count, so the update follows the reset to zero.
  if (state->UpdateCheckLevelOp) state->UpdateCheckLevelOp(state);
}
