// A statement step into: one step at a time, passing through call veneers and
// stepping out of the routines the step-through tables name; a run still going
// on is resumed when the client completes the request.
#include <stdlib.h>

#include "dbg_errors.h"
#include "exec_control.h"
#include "invariant.h"

namespace {

enum { ResumeStart = 0, ResumeAfterStep = 1, ResumeAfterPassThrough = 2 };
enum { ThroughNothing = 0, ThroughStepOn = 1, ThroughStepOut = 2 };

struct StepRun {
  DbgProcessorState *state;
  DbgMultiStep *step;
  int result = 0;
  int32_t stop = 0;
};

// Processes the stop of one run (inner processing: no execution procedures,
// no further statement step); false when the run is still open, the phase
// then being recorded for the resumption.
bool finish_run(StepRun &run, int run_result, int phase) {
  run.result = run_result;
  if (!dbg_result_leaves_request_open(run.result)) {
    DbgProcessorState *state = run.state;
    run.result = dbg_post_execution(state, &run.stop, run.result, 0, RDI_NoPointHandle, 1);
  }
  if (dbg_result_leaves_request_open(run.result)) {
    run.step->resume_phase = phase;
    return false;
  }
  return true;
}

// Step c: where the step landed.  False when the loop ends or the run is
// still open (run.result tells which).
bool look_through(StepRun &run, bool *passed_through) {
  DbgProcessorState *state = run.state;
  uint32_t pc = state->ops.current_pc ? state->ops.current_pc(state) : 0;
  int kind = ThroughNothing;
  int value = 0;
  run.result = dbg_step_through_kind(state, pc, 0, &kind, &value);
  if (run.result != 0) return false;
  *passed_through = false;
  switch (kind) {
    case ThroughNothing: return true;
    case ThroughStepOn: {
      run.step->pass_throughs_left -= 1;
      DbgProcessorState *runner = state;
      int result = dbg_step_request(&runner, value, run.step->flags);
      run.step->passed_through = 1;
      *passed_through = true;
      return finish_run(run, result, ResumeAfterPassThrough);
    }
    case ThroughStepOut: {
      DbgProcessorState *runner = state;
      int result = dbg_step_out_request(&runner);
      return finish_run(run, result, ResumeAfterPassThrough);
    }
    default:
      QOR_INVARIANT(!"the step-through tables hold no other kind");
      run.result = ErrMess_Internal;
      return false;
  }
}

// Step d: the step and its pass-through are done.
bool count_step(StepRun &run, bool passed_through) {
  if (run.stop != DbgState_StepDone) return false;
  if (passed_through) run.step->count += 1;
  run.step->steps_done += 1;
  return true;
}

// The stop of a run that returned early, processed now that it has ended.
void resume_stop(StepRun &run) { run.result = dbg_post_execution(run.state, &run.stop, 0, 0, RDI_NoPointHandle, 1); }

}  // namespace

int dbg_continue_step(DbgProcessorState *state) {
  DbgMultiStep *step = state->exec.multi_step;
  if (!step) return 0;
  StepRun run;
  run.state = state;
  run.step = step;
  int phase = step->resume_phase;
  step->resume_phase = ResumeStart;
  bool going = true;
  if (phase == ResumeAfterStep) {
    resume_stop(run);
    if (dbg_result_leaves_request_open(run.result)) {
      step->resume_phase = phase;
      return run.result;
    }
    bool passed_through = false;
    if (run.stop != DbgState_StepDone) {
      going = false;
    } else if (run.result != 0) {
      step->steps_done += 1;
      going = false;
    } else {
      going = look_through(run, &passed_through);
      if (dbg_result_leaves_request_open(run.result)) return run.result;
      if (going) going = count_step(run, passed_through);
    }
  } else if (phase == ResumeAfterPassThrough) {
    resume_stop(run);
    if (dbg_result_leaves_request_open(run.result)) {
      step->resume_phase = phase;
      return run.result;
    }
    going = count_step(run, step->passed_through != 0);
  }
  while (going && step->steps_done < step->count && step->pass_throughs_left > 0 && run.result == 0) {
    bool passed_through = false;
    if (step->passed_through) {
      step->passed_through = 0;
    } else {
      DbgProcessorState *runner = state;
      int result = dbg_step_request(&runner, 1, step->flags);
      if (!finish_run(run, result, ResumeAfterStep)) return run.result;
      if (run.stop != DbgState_StepDone) break;
      if (run.result != 0) {
        step->steps_done += 1;
        break;
      }
    }
    going = look_through(run, &passed_through);
    if (dbg_result_leaves_request_open(run.result)) return run.result;
    if (!going) break;
    going = count_step(run, passed_through);
  }
  free(step);
  state->exec.multi_step = nullptr;
  return run.result;
}
