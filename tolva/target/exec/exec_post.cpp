// The processing every execution request ends with: finishing a run that
// returned early, the step-out breakpoint cleared, the stop reason read
// (completing a returned target call) and the execution procedures told.
#include "dbg_errors.h"
#include "target_records.h"
#include "tolva/execution.h"
#include "exec_control.h"
#include "rdi_layer.h"
#include "tolva/target.h"

namespace {

// Results with which nothing ran, or the target still runs.
bool returned_untouched(int result) {
  // For these results dbg_post_execution returns at once: no stop reason is read, *program_state
  // is not written and the step-out record stays as it is.
  switch (result) {
    case RDIError_NoMorePoints:
    case RDIError_CantSetPoint:
    case ErrMess_TooManyBreakPoints:
    case ErrMess_BPinLitPool: return true;
    default: return dbg_result_leaves_request_open(result);
  }
}

// Agent results that are stop codes: the request's own result stands.
bool is_stop_code(int result) {
  return result == 0 || (result >= 2 && result <= 10) || result == RDIError_BreakpointReached ||
         result == RDIError_WatchpointAccessed || result == RDIError_UserInterrupt ||
         result == RDIError_TargetBroken || result == RDIError_TargetStopped;
}

// The processor's stop reason, completing a returned target call.
int finished_state(DbgProcessorState *state, int *result) {
  // With no finish_call slot the error code is also returned in place of a stop reason. An error
  // already in *result is kept; only a 0 is replaced.
  if (!state->ops.finish_call) {
    if (*result == 0) *result = ErrMess_BadStatusForGo;
    return ErrMess_BadStatusForGo;
  }
  return state->ops.finish_call(state);
}

struct ExecuteCall {
  DbgProcessorState *state;
  int program_state;
};

int call_execute(const DbgCallbackEntry *entry, void *context) {
  const ExecuteCall *call = static_cast<const ExecuteCall *>(context);
  reinterpret_cast<Dbg_ExecuteProc *>(entry->proc)(call->state, entry->arg, call->program_state);
  return 0;
}

}  // namespace

void dbg_call_on_execute(DbgProcessorState *state, int program_state) {
  ExecuteCall call = {state, program_state};
  dbg_callback_call_each(&state->controller->on_execute, call_execute, &call);
}

// The procedures are told about the task's current processor, which may not be the one passed in.
// The given stop reason does not belong to that other processor, so its own is read first; an
// error from that read is dropped.
void dbg_notify_execute(DbgProcessorState *state, int program_state) {
  DbgProcessorState *current = state->task && state->task->current_state ? state->task->current_state : state;
  if (current != state) {
    int ignored = 0;
    program_state = finished_state(current, &ignored);
  }
  dbg_call_on_execute(current, program_state);
}

int dbg_post_execution(DbgProcessorState *state, int32_t *program_state, int agent_result, RDI_ModuleHandle module,
                       RDI_PointHandle point, int inner) {
  if (returned_untouched(agent_result)) return agent_result;
  int result = 0;
  bool executing = dbg_executing(state) != 0;
  // A nonzero result here keeps the execution loop below from running, so the request is not
  // carried on past an error.
  if (executing) result = dbg_handle_stop(state, agent_result, module, point);
  if (!executing || result == 0) {
    result = dbg_execution_loop(state, 1);
    // dbg_continue_step processes its own runs through this function with inner set; continuing
    // the statement step from such a call would enter it again in the middle of its loop.
    if (result == 0 && !inner) result = dbg_continue_step(state);
  }
  // An open run may still have to reach the step-out breakpoint, so it stays set until a later
  // call finds the run ended. It is then cleared whatever the stop was.
  if (dbg_result_leaves_request_open(result)) return result;
  DbgStepOutBreak &step_out = state->exec.step_out_break;
  if (step_out.set) {
    dbg_rdi_clear_break(state, step_out.handle);
    step_out.set = 0;
  }
  int stop = finished_state(state, &result);
  if (program_state) *program_state = stop;
  if (stop == DbgState_UnknownStop) result = state->exec.recorded_error;
  if (!inner && result == 0) dbg_notify_execute(state, stop);
  // Agent result 2 is a stop code, so the outcome of the processing is returned.
  // ErrMess_NotAvailable from a step out that never ran is not one, and it is returned even when
  // result is 0.
  return is_stop_code(agent_result) ? result : agent_result;
}

extern "C" int Dbg_PostExecutionStep(DbgProcessorState *state, int32_t *program_state, int agent_result,
                                     uintptr_t module_handle, RDI_PointHandle point_handle) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  return dbg_post_execution(state, program_state, agent_result, reinterpret_cast<RDI_ModuleHandle>(module_handle),
                            point_handle, 0);
}
