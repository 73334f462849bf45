// The breakpoint list: setting and clearing breakpoints through the processor
// vector, and the breakpoint test of the execute loops with its window.
#include "points.h"

#include <stdlib.h>

#include "point_lists.h"
#include "processor_state.h"

namespace {

void unlink_breakpoint(SkivState *state, SkivBreakpoint *point) {
  for (SkivBreakpoint **link = &state->BreakList; *link; link = &(*link)->next) {
    if (*link != point) continue;
    *link = point->next;
    return;
  }
}

SkivBreakpoint *find_same(const SkivState *state, uint32_t address, uint32_t type) {
  for (SkivBreakpoint *point = state->BreakList; point; point = point->next)
    if (point->address == address && point->type == type) return point;
  return nullptr;
}

}  // namespace

int Corvel_SetBreak(RDI_ModuleHandle module, uint32_t address, unsigned type, uint32_t bound, RDI_ThreadHandle,
                    RDI_PointHandle *point) {
  SkivState *state = static_cast<SkivState *>(module);
  if (!state) return RDIError_NotInitialised;
  if (Skiv_Logging(state))
    Corvel_LogPrintf(state->Host, "Corvel_SetBreak: address=%.8lx type=%d bound=%.8lx\n", (unsigned long)address,
                     int(type), (unsigned long)bound);
  if (!point) return RDIError_BadValue;
  const uint32_t stored_type = type & ~SkivPoint_BreakClearedBit;
  // The new record is made before an equal one goes, so that the replaced
  // point's handle, which the debugger may still hold, is never handed out
  // again for the new point.
  SkivBreakpoint *added = static_cast<SkivBreakpoint *>(calloc(1, sizeof(SkivBreakpoint)));
  if (!added) return RDIError_OutOfStore;
  if (SkivBreakpoint *same = find_same(state, address, stored_type)) {
    unlink_breakpoint(state, same);
    free(same);
    Skiv_PointRemoved(state);
  }
  added->address = address;
  added->type = stored_type;
  added->bound = bound;
  added->kind = 0;
  added->next = state->BreakList;
  state->BreakList = added;
  Skiv_ComputeBreakWindow(state, Skiv_ReadPC(state));
  Skiv_PointAdded(state);
  *point = Skiv_PointHandleOf(added);
  if (Skiv_Logging(state)) Corvel_LogPrintf(state->Host, " returns " SKIV_POINT_HANDLE_FORMAT "\n", *point);
  return RDIError_NoError;
}

int Corvel_ClearBreak(RDI_ModuleHandle module, RDI_PointHandle point) {
  SkivState *state = static_cast<SkivState *>(module);
  if (!state) return RDIError_NotInitialised;
  if (Skiv_Logging(state))
    Corvel_LogPrintf(state->Host, "Corvel_ClearBreak: handle=" SKIV_POINT_HANDLE_FORMAT "\n", point);
  SkivBreakpoint *found = Skiv_FindBreakpoint(state, point);
  if (!found) return RDIError_NoSuchPoint;
  // The window is left as it is: with a point fewer it can only be too narrow,
  // which costs an extra test and never misses a match.
  unlink_breakpoint(state, found);
  free(found);
  Skiv_PointRemoved(state);
  return RDIError_NoError;
}

int Skiv_MatchBreakpoint(SkivState *state, uint32_t address) {
  for (const SkivBreakpoint *point = state->BreakList; point; point = point->next) {
    if (!Skiv_BreakpointMatches(state, point, address)) continue;
    if (Skiv_Logging(state)) Corvel_LogPrintf(state->Host, "Breakpoint reached at %.8lx\n", (unsigned long)address);
    state->LastPointHit = Skiv_PointHandleOf(point);
    return RDIError_BreakpointReached;
  }
  Skiv_ComputeBreakWindow(state, address);
  return RDIError_NoError;
}
