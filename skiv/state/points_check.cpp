// The point checks an execute loop makes at its points level: a watch hit
// left by the data-access hook, then the breakpoints outside the window; and
// the point count the check level depends on.
#include "points.h"

#include "point_lists.h"
#include "processor_state.h"

int Skiv_TakeWatchHit(SkivState *state) {
  SkivWatchpoint *point = state->PendingWatchHit.point;
  if (!point) return RDIError_NoError;
  state->PendingWatchHit.point = nullptr;
  Skiv_PointRemoved(state);
  if (point->kind != 0) return RDIError_NoError;
  state->LastPointHit = Skiv_PointHandleOf(point);
  return RDIError_WatchpointAccessed;
}

int Skiv_CheckPoints(SkivState *state, uint32_t address) {
  const int watched = Skiv_TakeWatchHit(state);
  if (watched != RDIError_NoError) return watched;
  if (!Skiv_OutsideBreakWindow(state, address)) return RDIError_NoError;
  const RDI_PointHandle earlier = state->LastPointHit;
  if (Skiv_MatchBreakpoint(state, address) != RDIError_BreakpointReached) return RDIError_NoError;
  // Only a breakpoint the debugger set (kind 0) stops the run; another one
  // does not become the stopping point either.
  const SkivBreakpoint *hit = Skiv_FindBreakpoint(state, state->LastPointHit);
  if (hit && hit->kind == 0) return RDIError_BreakpointReached;
  state->LastPointHit = earlier;
  return RDIError_NoError;
}

void Skiv_RecountPoints(SkivState *state) {
  uint32_t count = 0;
  for (const SkivBreakpoint *point = state->BreakList; point; point = point->next) ++count;
  state->PendingWatchHit.point = nullptr;
  state->PointCount = count;
  state->UpdateCheckLevelOp(state);
}
