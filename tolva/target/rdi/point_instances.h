// Breakpoints as the target carries them: the point instances of the
// controller (their records are points_records.h), each one RDI breakpoint at
// one address of one processor, which memory access lifts and restores around
// its transfers and which image loading and agent downloads suspend.
#ifndef TOLVA_POINT_INSTANCES_H
#define TOLVA_POINT_INSTANCES_H

#include <stddef.h>
#include <stdint.h>

#include "target_records.h"
#include "tolva/points.h"

// The breakpoint position, its kinds, the hit procedure, the instruction sets
// and the status codes are public (tolva/records.h, tolva/points.h); the
// suspending and reinstating of every breakpoint is exported there too.

// The instance of this processor at the address (bit 0 ignored), or null.
DbgPointInstance *dbg_find_point_at(DbgProcessorState *state, uint32_t address);
DbgPointInstance *dbg_find_point_by_handle(DbgProcessorState *state, RDI_PointHandle handle);
// True when an instance of this processor lies in [low, high) (bit 0 of low
// clear).
bool dbg_range_has_points(DbgProcessorState *state, uint32_t low, uint64_t high);
// Lifts an instance out of the target (nested); restores it.
int dbg_lift_point(DbgProcessorState *state, DbgPointInstance *instance);
int dbg_restore_point(DbgProcessorState *state, DbgPointInstance *instance);

// Visits every instance the breakpoint is carried by: all of a procedure
// exit's chain; for the other kinds, each instance it owns (one, or one at
// each place of a breakpoint set at several addresses, such as every copy
// of a procedure), the first of them first.  The next one is taken before
// the visit, which may release the instance.  A non-zero answer ends the
// walk.
template <typename Visit>
int dbg_each_break_instance(DbgBreakpoint *breakpoint, Visit visit) {
  DbgPointInstance *first = breakpoint->first_instance;
  if (breakpoint->position.kind == DbgBreak_ProcExit) {
    for (DbgPointInstance *instance = first; instance;) {
      DbgPointInstance *next = instance->next_same;
      int result = visit(instance);
      if (result != 0) return result;
      instance = next;
    }
    return 0;
  }
  if (!first) return 0;
  // An instance it shares with a procedure exit lies in that one's chain:
  // the others are found by their owner.
  DbgController *controller = first->state->controller;
  int result = visit(first);
  for (DbgPointInstance *instance = controller->points.instances; instance && result == 0;) {
    DbgPointInstance *next = instance->next;
    if (instance != first && instance->owner == breakpoint) result = visit(instance);
    instance = next;
  }
  return result;
}

#endif
