// Execution requests through the agent and the stop handling that follows
// every one: the stopped module's state becomes current, the client yields,
// the memory caches forget what the program may have changed, and every
// module kind classifies the stop.
#include "dbg_errors.h"
#include "memory_cache.h"
#include "rdi_hook.h"
#include "rdi_layer.h"

namespace {

// The stop-others byte for the caller's flag: the first byte when set, the
// second when clear.
unsigned stop_others_byte(const DbgProcessorState *state, int stop_others) {
  return stop_others ? state->call_layer.bank_layout[0] : state->call_layer.bank_layout[1];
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
  state->call_layer.run_module = state->handle;
  dbg_set_executing(state, 1);
}

}  // namespace

int dbg_rdi_execute(DbgProcessorState *state, int stop_others, int plain_run) {
  if (!state->rdi || !state->rdi->execute) return ErrMess_RDIError;
  int written = write_back_registers(state);
  if (written != 0) return written;
  begin_run(state);
  unsigned word = stop_others_byte(state, stop_others);
  if (!plain_run && state->call_layer.non_stop_request) word += 0x100;
  DbgController *controller = state->controller;
  int result = state->rdi->execute(controller->agent_handle, &state->call_layer.run_module, word,
                                   &state->call_layer.run_point);
  result = dbg_through_hook(controller, result, controller->agent_handle, &state->call_layer.run_module, word,
                            &state->call_layer.run_point);
  if (returns_early(result)) return result;
  return dbg_handle_stop(state, result, state->call_layer.run_module, state->call_layer.run_point);
}

int dbg_rdi_step(DbgProcessorState *state, int stop_others, unsigned count) {
  if (!state->rdi || !state->rdi->step) return ErrMess_RDIError;
  int written = write_back_registers(state);
  if (written != 0) return written;
  begin_run(state);
  unsigned byte = stop_others_byte(state, stop_others);
  DbgController *controller = state->controller;
  int result = state->rdi->step(controller->agent_handle, &state->call_layer.run_module, byte, count,
                                &state->call_layer.run_point);
  result = dbg_through_hook(controller, result, controller->agent_handle, &state->call_layer.run_module, byte, count,
                            &state->call_layer.run_point);
  if (returns_early(result)) return result;
  return dbg_handle_stop(state, result, state->call_layer.run_module, state->call_layer.run_point);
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
