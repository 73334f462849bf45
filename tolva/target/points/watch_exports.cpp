// The exported watchpoint calls that find a watchpoint by its location or
// number: deleting, status, enumerating, the removal procedure, and the
// client's flatter forms of them.
#include <string.h>

#include <vector>

#include "break_services.h"
#include "dbg_errors.h"
#include "watch_internal.h"

namespace {

// Asked by the calls that go straight to the controller's list or settings. Calls that start with
// a search leave it out, since both searches answer ErrMess_DeviceNotFound for a null state or
// controller themselves.
bool watch_usable(const DbgProcessorState *state) { return state && state->controller; }

// The outputs of the flatter status calls: hardware 1 when the watchpoint is
// set in hardware, the resource word then (else -1), and the current count.
void flat_status(const Dbg_WatchStatus &status, int *hardware, int *resource, int *count) {
  bool in_hardware = status.status == DbgWatchStatus_Hardware;
  if (hardware) *hardware = in_hardware ? 1 : 0;
  if (resource) *resource = in_hardware ? int(status.hardware_resource) : -1;
  if (count) *count = status.current_count;
}

}  // namespace

// The location goes on to the removal as the name told to the watch-altered procedures, so they
// see it as the client wrote it. The predecessor found by the search spares the removal a second
// walk of the list.
extern "C" int Dbg_DeleteWatchPoint_V(DbgProcessorState *state, const Dbg_Value *location) {
  DbgWatchpoint *watchpoint = nullptr;
  DbgWatchpoint *predecessor = nullptr;
  int result = dbg_find_watchpoint(state, location, &watchpoint, &predecessor);
  if (result != 0) return result;
  // The search answers 0 even when nothing matches, so the null watchpoint is the one sign of a
  // miss.
  if (!watchpoint) return ErrMess_NoSuchWatchPoint;
  dbg_remove_watchpoint(state, watchpoint, predecessor, location, false);
  return 0;
}

extern "C" int Dbg_DeleteWatchPoint(DbgProcessorState *state, Dbg_Environment *env, const char *expression) {
  if (!watch_usable(state)) return ErrMess_DeviceNotFound;
  if (!expression) return ErrMess_Internal;
  // The evaluator is handed a copy it may write to, terminating null included, so the client's
  // const text stays as it was: "x[1]" becomes five characters.
  std::vector<char> writable(expression, expression + strlen(expression) + 1);
  Dbg_Value location = {};
  int result = dbg_point_services()->eval_text(state, env, writable.data(), 0, &location);
  if (result != 0) return result;
  return Dbg_DeleteWatchPoint_V(state, &location);
}

extern "C" int Dbg_DeleteAllWatchPoints(DbgProcessorState *state) {
  if (!watch_usable(state)) return ErrMess_DeviceNotFound;
  // The head is read afresh on each turn because each removal unlinks it. The null predecessor
  // fits, since the watchpoint removed is the first of the list.
  while (DbgWatchpoint *watchpoint = state->controller->points.watchpoints)
    dbg_remove_watchpoint(state, watchpoint, nullptr, nullptr, false);
  return 0;
}

extern "C" int Dbg_WatchPointStatus(DbgProcessorState *state, const Dbg_Value *location, Dbg_WatchStatus *status) {
  DbgWatchpoint *watchpoint = nullptr;
  int result = dbg_find_watchpoint(state, location, &watchpoint, nullptr);
  if (result != 0) return result;
  if (!watchpoint) return ErrMess_NoSuchWatchPoint;
  // Brought up to date before it is copied out, and also when the client passes no status to fill.
  dbg_refresh_watch_status(watchpoint);
  if (status) dbg_watch_status_of(watchpoint, status);
  return 0;
}

extern "C" int Dbg_EnumerateWatchPoints(DbgProcessorState *state, Dbg_WatchEnumProc *proc, void *arg) {
  if (!watch_usable(state) || !proc) return ErrMess_DeviceNotFound;
  for (DbgWatchpoint *watchpoint = state->controller->points.watchpoints; watchpoint;) {
    // Taken before the client's procedure runs, so the walk goes on even if that procedure deletes
    // the watchpoint it is being told of.
    DbgWatchpoint *next = watchpoint->next;
    dbg_refresh_watch_status(watchpoint);
    Dbg_WatchStatus status;
    dbg_watch_status_of(watchpoint, &status);
    int answer = proc(state, &status, arg);
    // A non-zero answer ends the walk and becomes the result of the call.
    if (answer != 0) return answer;
    watchpoint = next;
  }
  return 0;
}

extern "C" int Dbg_RegisterWPRemovalProc(DbgProcessorState *state, Dbg_WatchRemovalProc *proc, void *arg) {
  if (!watch_usable(state)) return ErrMess_DeviceNotFound;
  // Kept in the controller, not in the state, with one slot: a later registration replaces the
  // earlier procedure and its argument.
  state->controller->points.watch_removal_proc = proc;
  state->controller->points.watch_removal_arg = arg;
  return 0;
}

extern "C" int Dbgcpp_DeleteWatchPoint_VH(DbgProcessorState *state, int number) {
  DbgWatchpoint *watchpoint = nullptr;
  DbgWatchpoint *predecessor = nullptr;
  int result = dbg_find_watchpoint_by_number(state, number, &watchpoint, &predecessor);
  if (result != 0) return result;
  if (!watchpoint) return ErrMess_NoSuchWatchPoint;
  // The client gave no location, so null is passed and the notices name the watchpoint's own.
  dbg_remove_watchpoint(state, watchpoint, predecessor, nullptr, false);
  return 0;
}

extern "C" int Dbgcpp_GetWatchPointStatus_H(DbgProcessorState *state, int number, int *hardware, int *resource,
                                            int *count) {
  DbgWatchpoint *watchpoint = nullptr;
  int result = dbg_find_watchpoint_by_number(state, number, &watchpoint, nullptr);
  if (result != 0) return result;
  if (!watchpoint) return ErrMess_NoSuchWatchPoint;
  dbg_refresh_watch_status(watchpoint);
  Dbg_WatchStatus status;
  dbg_watch_status_of(watchpoint, &status);
  flat_status(status, hardware, resource, count);
  return 0;
}

// An unknown number is told by the result alone: `valid` is then left as it was, and nothing but 1
// is ever written to it.
extern "C" int Dbgcpp_IsWatchPointValid_H(DbgProcessorState *state, int number, int *valid) {
  DbgWatchpoint *watchpoint = nullptr;
  int result = dbg_find_watchpoint_by_number(state, number, &watchpoint, nullptr);
  if (result != 0) return result;
  if (!watchpoint) return ErrMess_NoSuchWatchPoint;
  if (valid) *valid = 1;
  return 0;
}

extern "C" int Dbgcpp_GetWatchPointStatus(DbgProcessorState *state, const Dbg_Value *location, int *hardware,
                                          int *resource, int *count) {
  // Zeroed because the outputs are filled even when the lookup fails; the count then reads 0, and
  // the result has to be looked at before the outputs are used.
  Dbg_WatchStatus status = {};
  int result = Dbg_WatchPointStatus(state, location, &status);
  flat_status(status, hardware, resource, count);
  return result;
}

extern "C" int Dbgcpp_HitValidWP(DbgProcessorState *state, const Dbg_Value *location) {
  DbgWatchpoint *watchpoint = nullptr;
  if (dbg_find_watchpoint(state, location, &watchpoint, nullptr) != 0 || !watchpoint) return 0;
  // The judging of hits counts down and reloads below 1: an initial count of 3 goes 2, 1, 0, so
  // the third hit answers 1 here and the first two answer 0. A failed lookup also answers 0.
  return watchpoint->current_count == 0 ? 1 : 0;
}

extern "C" void Dbgcpp_LostWatchControl(DbgProcessorState *state, int flags) {
  // Read at each check: when non-zero, an item whose frame has left the live stack is reported as
  // lost and its watchpoint removed; when 0, the item is taken as unchanged and the watchpoint
  // stays listed.
  if (watch_usable(state)) state->controller->points.lost_watch_control = flags;
}
