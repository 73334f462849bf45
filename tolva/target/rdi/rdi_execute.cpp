// Execution requests through the agent and the stop handling that follows
// every one: the stopped module's state becomes current, the client yields,
// and the memory caches forget what the program may have changed.
#include "dbg_errors.h"
#include "exec_control.h"
#include "memory_cache.h"
#include "rdi_hook.h"
#include "rdi_layer.h"

namespace {

// The stop-others byte for the caller's flag: the first byte when set, the
// second when clear.
unsigned stop_others_byte(const DbgProcessorState *state, int stop_others) {
  return stop_others ? state->bank_layout[0] : state->bank_layout[1];
}

bool returns_early(int result) {
  return result == RDIError_Executing || result == RDIError_LinkTimeout || result == RDIError_OpenTimeout ||
         result == RDIError_LinkDataError;
}

// Before a run the target gets every register the debugger changed in its
// caches (the stack pointer an evaluation put back, for one): the run starts
// from them, and nothing still marked changed outlives the stop.
int write_back_registers(DbgProcessorState *state) {
  int result = state->ops.flush_registers ? state->ops.flush_registers(state) : 0;
  if (state->ops.fp_flush) state->ops.fp_flush(state);
  return result;
}

// A run starts: nothing cached before it may be shown afterwards.
void begin_run(DbgProcessorState *state) {
  memcache_forget_controller(state->controller);
  state->run_module = state->handle;
  dbg_set_executing(state, 1);
}

}  // namespace

int dbg_rdi_execute(DbgProcessorState *state, int stop_others, int plain_run) {
  if (!state->rdi || !state->rdi->execute) return ErrMess_RDIError;
  int written = write_back_registers(state);
  if (written != 0) return written;
  begin_run(state);
  unsigned word = stop_others_byte(state, stop_others);
  if (!plain_run && state->non_stop_request) word += 0x100;
  DbgController *controller = state->controller;
  int result = state->rdi->execute(controller->agent_handle, &state->run_module, word, &state->run_point);
  result = dbg_through_hook(controller, result, controller->agent_handle, &state->run_module, word,
                            &state->run_point);
  if (returns_early(result)) return result;
  return dbg_handle_stop(state, result, state->run_module, state->run_point);
}

int dbg_rdi_step(DbgProcessorState *state, int stop_others, unsigned count) {
  if (!state->rdi || !state->rdi->step) return ErrMess_RDIError;
  int written = write_back_registers(state);
  if (written != 0) return written;
  begin_run(state);
  unsigned byte = stop_others_byte(state, stop_others);
  DbgController *controller = state->controller;
  int result = state->rdi->step(controller->agent_handle, &state->run_module, byte, count, &state->run_point);
  result = dbg_through_hook(controller, result, controller->agent_handle, &state->run_module, byte, count,
                            &state->run_point);
  if (returns_early(result)) return result;
  return dbg_handle_stop(state, result, state->run_module, state->run_point);
}

int dbg_handle_stop(DbgProcessorState *state, int result, RDI_ModuleHandle module, RDI_PointHandle point) {
  DbgController *controller = state->controller;
  DbgProcessorState *stopped = nullptr;
  for (DbgTask *task = controller->first_task; task && !stopped; task = task->next)
    for (DbgProcessorState *each = task->first_state; each && !stopped; each = each->next)
      if (each->program_state != DbgState_Deselected && each->handle == module) stopped = each;
  if (!stopped) stopped = state;
  if (state->task) state->task->current_state = stopped;
  if (controller->yield_proc) controller->yield_proc(controller->yield_arg);
  dbg_set_executing(state, 0);
  memcache_forget_controller(controller);
  return dbg_stop_all_modules(state, result, point);
}
