// The installer of the Qor core's stepping vector, and the prediction it
// offers clients: where a step over the current instruction would stop.
#include "exec_control.h"
#include "step_vector.h"

namespace {

enum { VectorProgramEnds = 163 };

int predict_next_pc(DbgProcessorState *state, int step_over, uint32_t *address, int *code_kind,
                    int instruction_granularity) {
  int single_step = 1;
  DbgCallWatch watch = {0, 0, 0};
  int result =
      dbg_predict_next_pc(state, step_over, 0, &single_step, &watch, address, code_kind, instruction_granularity);
  if (result == VectorProgramEnds || result == DbgStep_MovedPastBlock || result == DbgStep_NoBlock) return 0;
  return result;
}

}  // namespace

int dbg_install_stepping_vector(DbgProcessorState *state) {
  DbgOperationSlots &ops = state->ops;
  ops.restore_after_call = dbg_restore_after_call;
  ops.prepare_execute = dbg_prepare_execute;
  ops.call_procedure = dbg_call_procedure;
  ops.finish_call = dbg_finish_call;
  ops.classify_stop = dbg_classify_stop;
  ops.predict_next_pc = predict_next_pc;
  ops.discard_calls = dbg_discard_calls;
  ops.return_to_frame = dbg_return_to_frame;
  state->installed_vectors |= DbgVector_Stepping;
  return 0;
}
