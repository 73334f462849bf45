// The judgement of watchpoint hits after a stop: each hit's condition, count
// and client procedure decide whether it counts or is ignored.
#include <string.h>

#include "break_services.h"
#include "breakpoints.h"
#include "watch_internal.h"

namespace {

// A hit condition that reads as false ignores the hit before it is counted;
// one that cannot be evaluated counts as holding.
bool condition_fails(DbgProcessorState *state, DbgWatchpoint *watchpoint) {
  if (!watchpoint->hit_condition) return false;
  Dbg_Value value;
  memset(&value, 0, sizeof value);
  if (dbg_point_services()->eval_text(state, nullptr, watchpoint->hit_condition, 0, &value) != 0) return false;
  return dbg_condition_is_false(state, &value);
}

bool hit_counts(DbgProcessorState *state, DbgWatchpoint *watchpoint) {
  if (condition_fails(state, watchpoint)) return false;
  if (watchpoint->current_count < 1) watchpoint->current_count = watchpoint->initial_count;
  if (--watchpoint->current_count > 0) return false;
  if (!watchpoint->hit_proc) return true;
  return watchpoint->hit_proc(state, watchpoint->hit_arg, &watchpoint->location) != 0;
}

}  // namespace

int dbg_judge_watch_hits(DbgProcessorState *state, int *kind) {
  int found = DbgWatchKind_Changed;
  if (kind) *kind = found;
  if (!state || !state->task || dbg_check_watchpoints(state, &found) != 0) return 0;
  bool any_counts = false;
  for (DbgWatchpoint *hit = state->task->points.watch_hits; hit; hit = hit->next_hit) {
    bool counts = hit_counts(state, hit);
    hit->ignored_hit = counts ? 0 : 1;
    any_counts = any_counts || counts;
  }
  if (kind) *kind = found;
  return any_counts || found == DbgWatchKind_Lost ? 2 : 1;
}
