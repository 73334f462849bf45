// Setting a watchpoint: the record with its own copies of the texts, placed
// before it is numbered and linked, and the client's calls that evaluate the
// watched expression first or replace a watchpoint on the same location.
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "break_services.h"
#include "dbg_errors.h"
#include "watch_internal.h"

namespace {

// A null text counts as success and leaves a null copy, so false only ever means that strdup
// failed. The copy belongs to the record, and release_record frees it.
bool copy_text(const char *text, char **copy) {
  *copy = nullptr;
  if (!text) return true;
  *copy = strdup(text);
  return *copy != nullptr;
}

// Takes the head of the controller's free list, or a new heap block when the list is empty. Null
// means that malloc failed.
DbgWatchpoint *take_record(DbgController *controller) {
  DbgWatchpoint *watchpoint = controller->points.free_watchpoints;
  if (watchpoint)
    controller->points.free_watchpoints = watchpoint->next;
  else
    watchpoint = static_cast<DbgWatchpoint *>(malloc(sizeof(DbgWatchpoint)));
  // A reused record still carries its free-list link, and a new block holds garbage. Zeroing both
  // makes the text pointers null, so the record can be released at any point while it is being
  // filled.
  if (watchpoint) memset(watchpoint, 0, sizeof *watchpoint);
  return watchpoint;
}

// The lowest number no watchpoint has, and the watchpoint to link after.
int32_t free_number(DbgController *controller, DbgWatchpoint **after) {
  int32_t candidate = 1;
  *after = nullptr;
  // Relies on the list ascending by number. With 1, 2 and 4 in use the candidate goes to 2, then
  // 3; the loop ends at 4, giving 3 with the watchpoint numbered 2 as the one to link after.
  for (DbgWatchpoint *each = controller->points.watchpoints; each && each->number <= candidate; each = each->next) {
    if (each->number == candidate) ++candidate;
    *after = each;
  }
  return candidate;
}

void link_numbered(DbgController *controller, DbgWatchpoint *watchpoint) {
  DbgWatchpoint *after = nullptr;
  watchpoint->number = free_number(controller, &after);
  // Without a predecessor the list is empty or starts above 1, and the record becomes the new
  // head.
  DbgWatchpoint **link = after ? &after->next : &controller->points.watchpoints;
  watchpoint->next = *link;
  *link = watchpoint;
}

// Evaluates a text in an environment; the text is copied, the evaluation
// scanning it in place.
int evaluate(DbgProcessorState *state, Dbg_Environment *env, const char *text, Dbg_Value *value) {
  if (!text) return ErrMess_Internal;
  // The extra 1 takes in the terminating null.
  std::vector<char> writable(text, text + strlen(text) + 1);
  return dbg_point_services()->eval_text(state, env, writable.data(), 0, value);
}

}  // namespace

// The record joins the controller's list only once it is placed, so a failure needs neither
// unlinking nor a notice.
int dbg_set_watchpoint(DbgProcessorState *state, const char *expression, const Dbg_Value *location,
                       const char *wait_text, const Dbg_Value *wait_value, int count, const char *hit_condition,
                       Dbg_WatchHitProc *proc, void *arg, int *number) {
  // Numbers start at 1, so 0 tells the caller that nothing was set.
  if (number) *number = 0;
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  if (!location) return ErrMess_Internal;
  DbgController *controller = state->controller;
  DbgWatchpoint *watchpoint = take_record(controller);
  if (!watchpoint) return ErrMess_OutOfStore;
  // Needed before any failure path: unplace would take the zero left by memset for a live hardware
  // handle and lower the hardware count.
  watchpoint->hardware_handle = RDI_NoPointHandle;
  watchpoint->initial_count = watchpoint->current_count = count;
  watchpoint->hit_proc = proc;
  watchpoint->hit_arg = arg;
  watchpoint->location = *location;
  watchpoint->processor = state;
  watchpoint->status = DbgWatchStatus_Software;
  if (wait_value) {
    watchpoint->wait_value = *wait_value;
    watchpoint->has_wait_value = 1;
  }
  // In the next two lines copy_text stands to the left of &&, so every text is tried and one
  // failure still sticks in copied.
  bool copied = copy_text(hit_condition, &watchpoint->hit_condition);
  copied = copy_text(expression, &watchpoint->expression) && copied;
  copied = copy_text(wait_text, &watchpoint->wait_text) && copied;
  int result = copied ? dbg_place_watchpoint(state, watchpoint) : ErrMess_OutOfStore;
  if (result != 0) {
    // Takes back whatever placing had counted or set on the target, frees the texts and returns
    // the record to the free list.
    dbg_discard_watch_record(state, watchpoint);
    return result;
  }
  link_numbered(controller, watchpoint);
  // Read before the notice, which runs client procedures.
  if (number) *number = watchpoint->number;
  dbg_tell_watch_altered(state, &watchpoint->location, 1);
  return 0;
}

extern "C" int Dbg_SetWatchPoint_V(DbgProcessorState *state, const char *expression, const Dbg_Value *location,
                                   const char *wait_text, const Dbg_Value *wait_value, int count,
                                   const char *hit_condition, Dbg_WatchHitProc *proc, void *arg) {
  int result = Dbg_DeleteWatchPoint_V(state, location);
  // Having nothing to replace is no failure; any other error ends the call before a new record is
  // taken.
  if (result != 0 && result != ErrMess_NoSuchWatchPoint) return result;
  return dbg_set_watchpoint(state, expression, location, wait_text, wait_value, count, hit_condition, proc, arg,
                            nullptr);
}

// Both texts are evaluated before the old watchpoint is deleted, so one that fails to evaluate
// leaves it standing.
extern "C" int Dbg_SetWatchPoint(DbgProcessorState *state, Dbg_Environment *env, const char *expression,
                                 const char *wait_text, int count, const char *hit_condition, Dbg_WatchHitProc *proc,
                                 void *arg) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  Dbg_Value location = {};
  int result = evaluate(state, env, expression, &location);
  if (result != 0) return result;
  Dbg_Value wait_value = {};
  if (wait_text && (result = evaluate(state, env, wait_text, &wait_value)) != 0) return result;
  // Without a wait text a null pointer is passed, not the empty value, so has_wait_value stays 0.
  return Dbg_SetWatchPoint_V(state, expression, &location, wait_text, wait_text ? &wait_value : nullptr, count,
                             hit_condition, proc, arg);
}

// Deletes nothing first, so a location can carry several watchpoints, told apart by number.
extern "C" int Dbgcpp_SetWatchPoint_VH(DbgProcessorState *state, const char *expression, const Dbg_Value *location,
                                       const char *wait_text, const Dbg_Value *wait_value, int count,
                                       const char *hit_condition, Dbg_WatchHitProc *proc, void *arg, int *number) {
  return dbg_set_watchpoint(state, expression, location, wait_text, wait_value, count, hit_condition, proc, arg,
                            number);
}

extern "C" int Dbgcpp_SetWatchPoint_H(DbgProcessorState *state, Dbg_Environment *env, const char *expression,
                                      const char *wait_text, int count, const char *hit_condition,
                                      Dbg_WatchHitProc *proc, void *arg, int *number) {
  // Cleared here too, as the returns below come before dbg_set_watchpoint is reached.
  if (number) *number = 0;
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  Dbg_Value location = {};
  int result = evaluate(state, env, expression, &location);
  if (result != 0) return result;
  Dbg_Value wait_value = {};
  if (wait_text && (result = evaluate(state, env, wait_text, &wait_value)) != 0) return result;
  return dbg_set_watchpoint(state, expression, &location, wait_text, wait_text ? &wait_value : nullptr, count,
                            hit_condition, proc, arg, number);
}
