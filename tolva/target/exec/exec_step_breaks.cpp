// The private step breakpoint that a pass runs to, and the breakpoint
// instance under the pc that a pass lifts so that the target can leave it.
#include "dbg_errors.h"
#include "exec_control.h"
#include "invariant.h"
#include "point_instances.h"
#include "rdi_layer.h"

int dbg_set_step_break(DbgProcessorState *state, uint32_t address, unsigned point_type) {
  DbgStepOutBreak &step_break = state->exec.step_break;
  RDI_PointHandle handle = RDI_NoPointHandle;
  int result = dbg_rdi_set_break(state, address, point_type, 0, &handle);
  if (result == RDIError_NoMorePoints) return ErrMess_TooManyBreakPoints;
  // A breakpoint the agent refused is not there: the pass must not run as if
  // it would stop at it.
  if (result != 0) return result;
  step_break.handle = handle;
  step_break.address = address;
  step_break.set = 1;
  return 0;
}

int dbg_clear_step_break(DbgProcessorState *state) {
  DbgStepOutBreak &step_break = state->exec.step_break;
  if (step_break.set) dbg_rdi_clear_break(state, step_break.handle);
  step_break.set = 0;
  return 0;
}

int dbg_lift_point_for_step(DbgProcessorState *state, DbgPointInstance *instance) {
  if (!QOR_INVARIANT(state->task && instance)) return ErrMess_Internal;
  state->task->exec.step_instance = instance;
  return dbg_lift_point(state, instance);
}

int dbg_restore_step_point(DbgProcessorState *state) {
  DbgTask *task = state->task;
  if (!task || !task->exec.step_instance) return 0;
  DbgPointInstance *instance = task->exec.step_instance;
  task->exec.step_instance = nullptr;
  return dbg_restore_point(state, instance);
}
