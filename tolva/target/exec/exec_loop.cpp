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
  int flags = state->exec.request_flags;
  if (!selector_kept(flags))
    state->exec.sync_selector = (flags & DbgRequest_Step) || !state->exec.single_step_pass ? 1 : 0;
  switch (state->exec.request_kind) {
    case DbgRequestKind_Step: result = dbg_rdi_step(state, state->exec.sync_selector, 1); break;
    case DbgRequestKind_ProcessStop: result = dbg_stop_all_modules(state, 0, RDI_NoPointHandle); break;
    default: result = dbg_rdi_execute(state, state->exec.sync_selector, flags != 0); break;
  }
  if (selector_kept(flags)) state->exec.sync_selector = 0;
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
  while (forced || (state->exec.request_kind != DbgRequestKind_None && state->task &&
                    state->task->current_state == state && result == 0)) {
    forced = false;
    result = run_pass(state);
  }
  // A pass that failed ends the request; one whose run goes on keeps it open
  // for the client to complete.
  if (result != 0 && !dbg_result_leaves_request_open(result)) state->exec.request_kind = DbgRequestKind_None;
  return result;
}
