// After an image load or reload: every breakpoint keeps its number, count and
// condition while its position is looked up again in the new tables, and
// then every instance is reinstated.
#include "break_internal.h"
#include "break_services.h"
#include "dbg_errors.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

// A procedure position whose table has gone takes the task's last loaded
// image instead.
void take_last_image(DbgProcessorState *state, DbgBreakpoint *breakpoint) {
  Dbg_ProcPos procedure = dbg_break_proc_pos(&breakpoint->position);
  if (dbg_point_services()->table_is_loaded(state, procedure.table) || !state->task) return;
  procedure.table = state->task->symbols.last_image;
  dbg_break_set_proc_pos(&breakpoint->position, procedure);
}

// A procedure position moves to its new address, or stays out of the target
// while it cannot be found.
int resolve_procedure_position(DbgProcessorState *state, DbgBreakpoint *breakpoint) {
  Dbg_ProcPos procedure = dbg_break_proc_pos(&breakpoint->position);
  uint32_t address = 0;
  int result = dbg_point_services()->proc_pos_to_address(state, &procedure, &address);
  DbgPointInstance *instance = breakpoint->first_instance;
  if (!instance) return result;
  if (result == 0) {
    instance->address = address & ~1u;
    instance->flags &= ~uint32_t(DbgPoint_Unresolved);
  } else {
    instance->flags |= DbgPoint_Unresolved;
  }
  return result;
}

// A procedure exit is carried anew at the procedure's return addresses; the
// new instances are lifted once, so that the reinstatement that follows sets
// each of them.
int resolve_procedure_exit(DbgProcessorState *state, DbgBreakpoint *breakpoint) {
  int result = dbg_release_points(state, breakpoint);
  if (result != 0) return result;
  int32_t count = 0;
  const uint32_t *returns = nullptr;
  result = dbg_break_exit_addresses(state, &breakpoint->position, &count, &returns);
  if (result != 0) return result;
  for (int32_t i = count; i > 0 && result == 0; --i) result = dbg_attach_point(state, returns[i - 1], breakpoint);
  int lifted = dbg_lift_breakpoint(breakpoint);
  return result != 0 ? result : lifted;
}

}  // namespace

int dbg_reresolve_breakpoints(DbgProcessorState *state) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  int remembered = 0;
  for (DbgBreakpoint *breakpoint = state->controller->points.breakpoints; breakpoint;
       breakpoint = breakpoint->next) {
    DbgProcessorState *owner = dbg_breakpoint_processor(breakpoint);
    if (!owner) owner = state;
    // The table is replaced before the condition is parsed again: a table
    // that has gone is never looked into.
    if (breakpoint->position.kind == DbgBreak_ProcPos) take_last_image(owner, breakpoint);
    int result = dbg_parse_bp_condition(owner, breakpoint);
    if (result != 0) remembered = result;
    breakpoint->current_count = breakpoint->initial_count;
    if (breakpoint->position.kind == DbgBreak_ProcPos)
      result = resolve_procedure_position(owner, breakpoint);
    else if (breakpoint->position.kind == DbgBreak_ProcExit)
      result = resolve_procedure_exit(owner, breakpoint);
    else
      result = 0;
    if (result != 0) remembered = result;
  }
  int reinstated = Dbg_ReinstateAllBreakPoints(state);
  return reinstated != 0 ? reinstated : remembered;
}
