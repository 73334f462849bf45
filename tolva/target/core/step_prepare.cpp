// Before every pass: the breakpoint under the pc lifted, and the choice of one
// RDI step, a run to the private step breakpoint at the predicted address, or
// no run when the toolbox carried the instruction out.
#include "break_temp.h"
#include "exec_control.h"
#include "point_instances.h"
#include "step_vector.h"

namespace {

// Settles how the next pass runs. dbg_prepare_execute lifts a breakpoint under the pc and, if the
// pass is a step, has dbg_step_off predict the successor and choose between an RDI step and a stop
// at that address. The outcome reaches the caller through exec.request_kind, which stays as it was
// when a breakpoint does the stopping.
enum : uint32_t { StepWordSingleInstruction = 0x4 };
enum { ProgramEnds = 163 };

bool instruction_granularity(int flags) {
  return (flags & DbgRequest_Instruction) && !(flags & DbgRequest_NestedBlocks);
}

}  // namespace

int dbg_step_off(DbgProcessorState *state, int step_over, int run_ahead, DbgCallWatch *watch) {
  // Only a starting value: the prediction clears it when one RDI step will not do.
  int single_step = (state->capabilities.step & StepWordSingleInstruction) ? 1 : 0;
  uint32_t next = 0;
  int code_kind = StepCode_Qor;
  int result = dbg_predict_next_pc(state, step_over, run_ahead, &single_step, watch, &next, &code_kind,
                                   instruction_granularity(state->exec.request_flags) ? 1 : 0);
  if (result == ProgramEnds) return 0;
  // The predicted address lies beyond a whole block, which a single step would not reach.
  if (result == DbgStep_MovedPastBlock)
    single_step = 0;
  else if (result != 0 && result != DbgStep_NoBlock)
    return result;
  state->exec.step_break.address = next;
  if (single_step) return DbgStep_SingleStep;
  // A point or valid temporary breakpoint already there will stop the run, so no second one is
  // set.
  if (dbg_find_point_at(state, next)) return 0;
  DbgTempBreak *temp = dbgcpp_find_temp_break(state, next);
  if (temp && Dbgcpp_IsValidTempBreak(state, temp)) return 0;
  return dbg_set_step_break(state, next, code_kind == StepCode_Lisk ? RDIPoint_Lisk : RDIPoint_Exact);
}

int dbg_prepare_execute(DbgProcessorState *state) {
  uint32_t pc = state->ops.current_pc(state);
  DbgPointInstance *instance = dbg_find_point_at(state, pc);
  if (state->exec.request_kind != DbgRequestKind_None) {
    if (instance) dbg_lift_point_for_step(state, instance);
    int flags = state->exec.request_flags;
    // A plain run that starts on a breakpoint also becomes a step pass, to get past the lifted
    // instruction.
    state->exec.single_step_pass = (flags & (DbgRequest_Step | DbgRequest_SingleStep)) || instance ? 1 : 0;
    if (state->exec.single_step_pass) {
      DbgController *controller = state->controller;
      state->exec.call_watch.follow_calls = controller->points.software_watchpoints > 0 ? 1 : 0;
      int step_over = (flags & DbgRequest_Step) && !(flags & DbgRequest_StepInto);
      int run_ahead = (flags & DbgRequest_SingleStep) && controller->points.special_watchpoints == 0;
      int result = dbg_step_off(state, step_over, run_ahead, &state->exec.call_watch);
      if (result == DbgStep_SingleStep) {
        state->exec.request_kind = DbgRequestKind_Step;
      } else if (result == DbgStep_Emulated) {
        // The toolbox has already carried the instruction out, so the processor must not run it
        // again.
        state->exec.request_kind = DbgRequestKind_ProcessStop;
      } else if (result != 0) {
        dbg_restore_step_point(state);
        return result;
      }
    }
  }
  if (state->ops.fp_flush) state->ops.fp_flush(state);
  return 0;
}
