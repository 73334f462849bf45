// The small execution exports: whether a processor can run or runs, the
// stored program arguments, the results of the last target call and whether
// an address is the return address of a pending target call.
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "exec_api.h"

extern "C" {

int Dbg_CanGo(DbgProcessorState *state) {
  if (!state || !(state->installed_vectors & DbgVector_Stepping)) return 0;
  switch (state->program_state) {
    case DbgState_Stopped:
    case DbgState_Error:
    case DbgState_Broken:
    case DbgState_Deselected:
      return 0;
    default:
      return 1;
  }
}

int Dbg_IsExecuting(DbgProcessorState *state) { return state ? dbg_executing(state) : 0; }

int Dbg_SetCommandline(DbgProcessorState *state, const char *text) {
  if (!state || !state->task) return ErrMess_DeviceNotFound;
  if (!text) return ErrMess_Internal;
  size_t length = strlen(text);
  char *copy = static_cast<char *>(malloc(length + 1));
  if (!copy) return ErrMess_OutOfStore;
  memcpy(copy, text, length + 1);
  free(state->task->command_line);
  state->task->command_line = copy;
  return 0;
}

uint32_t *Dbg_GetCallResults(DbgProcessorState *state) {
  return state && state->task ? state->task->call_results : nullptr;
}

int Dbg_IsCallLink(DbgProcessorState *state, unsigned address) {
  if (!state || !state->task) return 0;
  return state->task->call_depth > 0 && state->task->call_link == address ? 1 : 0;
}

}  // extern "C"
