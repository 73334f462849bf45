// Finding a watchpoint by the location it watches or by its number.
#include "dbg_errors.h"
#include "watch_internal.h"

namespace {

// Number addresses are compared as word addresses.
constexpr uintptr_t kWordAddressMask = ~uintptr_t(3);

bool watches(DbgProcessorState *state, const DbgWatchpoint *watchpoint, const Dbg_Value &location) {
  const Dbg_Value &own = watchpoint->location;
  if (own.kind != location.kind) return false;
  switch (location.kind) {
    case DbgValue_Register:
      // Both the register number and the frame address must agree, so one register watched in two
      // frames is two watchpoints. Processors are compared after resolving, so a location that
      // names none matches one that names the calling processor.
      return own.location[0] == location.location[0] && own.location[1] == location.location[1] &&
             dbg_watch_item_processor(state, own) == dbg_watch_item_processor(state, location);
    case DbgValue_TargetMemory:
      return own.location[0] == location.location[0] &&
             dbg_watch_item_processor(state, own) == dbg_watch_item_processor(state, location);
    case DbgValue_Immediate:
      // The low two bits are dropped on both sides: 0x8002 finds a watchpoint set at 0x8000. The
      // processor is the one recorded in the watchpoint, and it must be the calling one.
      return watchpoint->processor == state &&
             (own.location[0] & kWordAddressMask) == (location.location[0] & kWordAddressMask);
    default: return false;
  }
}

}  // namespace

// The outputs are cleared before any check, so they are null on each failure. A result of 0 with
// `found` null means no match; a null predecessor beside a found watchpoint means it heads the
// list.
int dbg_find_watchpoint(DbgProcessorState *state, const Dbg_Value *location, DbgWatchpoint **found,
                        DbgWatchpoint **predecessor) {
  if (found) *found = nullptr;
  if (predecessor) *predecessor = nullptr;
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  if (!location) return ErrMess_Internal;
  // A watchpoint on a moving variable, or on an accessor item, is not found by location; its
  // number still finds it.
  if (location->kind == DbgValue_Moving) return ErrMess_SetWatchPointOnMovingVarFailed;
  if (location->kind != DbgValue_Register && location->kind != DbgValue_TargetMemory &&
      location->kind != DbgValue_Immediate)
    return ErrMess_BadWatchPointSort;
  DbgWatchpoint *previous = nullptr;
  for (DbgWatchpoint *watchpoint = state->controller->points.watchpoints; watchpoint;
       previous = watchpoint, watchpoint = watchpoint->next)
    if (watches(state, watchpoint, *location)) {
      if (found) *found = watchpoint;
      if (predecessor) *predecessor = previous;
      return 0;
    }
  return 0;
}

// Follows the same rules for results and outputs as the search by location, but puts no condition
// on the kind of item.
int dbg_find_watchpoint_by_number(DbgProcessorState *state, int number, DbgWatchpoint **found,
                                  DbgWatchpoint **predecessor) {
  if (found) *found = nullptr;
  if (predecessor) *predecessor = nullptr;
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  DbgWatchpoint *previous = nullptr;
  for (DbgWatchpoint *watchpoint = state->controller->points.watchpoints; watchpoint;
       previous = watchpoint, watchpoint = watchpoint->next)
    if (watchpoint->number == number) {
      if (found) *found = watchpoint;
      if (predecessor) *predecessor = previous;
      return 0;
    }
  return 0;
}
