// The passes of an execution request: every processor prepares, the target
// runs (or steps once, or does not run when the instruction was carried out
// by the toolbox), and every processor's module kind classifies the stop.
#include "exec_control.h"
#include "rdi_layer.h"

namespace {

bool selector_kept(int flags) { return (flags & DbgRequest_Step) && !(flags & DbgRequest_Instruction); }

int run_pass(DbgProcessorState *state) {
  int result = dbg_pre_execute_all(state);
  if (result != 0) return result;
  int flags = state->request_flags;
  if (!selector_kept(flags))
    state->sync_selector = (flags & DbgRequest_Step) || !state->single_step_pass ? 1 : 0;
  switch (state->request_kind) {
    case DbgRequestKind_Step:
      result = dbg_rdi_step(state, state->sync_selector, 1);
      break;
    case DbgRequestKind_ProcessStop:
      result = dbg_stop_all_modules(state, 0, RDI_NoPointHandle);
      break;
    default:
      result = dbg_rdi_execute(state, state->sync_selector, flags != 0);
      break;
  }
  if (selector_kept(flags)) state->sync_selector = 0;
  return result;
}

}  // namespace

int dbg_pre_execute_all(DbgProcessorState *state) {
  int result = 0;
  for (DbgTask *task = state->controller->first_task; task; task = task->next)
    for (DbgProcessorState *each = task->first_state; each; each = each->next) {
      if (each->program_state == DbgState_Deselected || !each->ops.prepare_execute) continue;
      int answer = each->ops.prepare_execute(each);
      if (answer != 0) result = answer;
    }
  return result;
}

int dbg_execution_loop(DbgProcessorState *state, int continuing) {
  int result = 0;
  bool forced = !continuing;
  while (forced || (state->request_kind != DbgRequestKind_None && state->task &&
                    state->task->current_state == state && result == 0)) {
    forced = false;
    result = run_pass(state);
  }
  // A pass that failed ends the request; one whose run goes on keeps it open
  // for the client to complete.
  if (result != 0 && !dbg_result_leaves_request_open(result)) state->request_kind = DbgRequestKind_None;
  return result;
}

int dbg_stop_all_modules(DbgProcessorState *state, int stop_code, RDI_PointHandle point) {
  int result = stop_code >= 256 && stop_code <= 4094 ? stop_code : 0;
  DbgProcessorState *current = state->task && state->task->current_state ? state->task->current_state : state;
  for (DbgTask *task = state->controller->first_task; task; task = task->next)
    for (DbgProcessorState *each = task->first_state; each; each = each->next) {
      if (each->program_state == DbgState_Deselected || each == task->current_state || each == current ||
          !each->ops.classify_stop)
        continue;
      int answer = each->ops.classify_stop(each, stop_code, point);
      if (answer != 0) result = answer;
    }
  if (current->program_state != DbgState_Deselected && current->ops.classify_stop) {
    int answer = current->ops.classify_stop(current, stop_code, point);
    if (answer != 0) result = answer;
  }
  return result;
}
