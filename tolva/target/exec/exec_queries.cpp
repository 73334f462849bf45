// The small execution exports: whether a processor can run or runs, the
// results of the last target call and whether an address is the return
// address of a pending target call.
#include "dbg_errors.h"
#include "target_records.h"
#include "tolva/execution.h"

extern "C" {

int Dbg_CanGo(DbgProcessorState *state) {
  if (!state || !(state->installed_vectors & DbgVector_Stepping)) return 0;
  switch (state->program_state) {
    case DbgState_Stopped:
    case DbgState_Error:
    case DbgState_Broken:
    case DbgState_Deselected: return 0;
    default: return 1;
  }
}

int Dbg_IsExecuting(DbgProcessorState *state) { return state ? dbg_executing(state) : 0; }

uint32_t *Dbg_GetCallResults(DbgProcessorState *state) {
  return state && state->task ? state->task->calls.results : nullptr;
}

int Dbg_IsCallLink(DbgProcessorState *state, unsigned address) {
  if (!state || !state->task) return 0;
  return state->task->calls.depth > 0 && state->task->calls.link == address ? 1 : 0;
}

}  // extern "C"
