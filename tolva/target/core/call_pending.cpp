// Target calls that stopped before they returned: the newest completed when
// the program comes back to the call link, all of them abandoned before an
// image is loaded again, and the call breakpoint deleted with the last.
#include <stdlib.h>

#include "breakpoints.h"
#include "containers.h"
#include "step_vector.h"

int dbg_delete_call_break(DbgProcessorState *state) {
  DbgBreakPosition position = {};
  position.kind = DbgBreak_Address;
  position.words[0] = state->task->calls.link;
  return Dbg_DeleteBreakPoint(state, &position);
}

int dbg_finish_call(DbgProcessorState *state) {
  int program_state = state->program_state;
  DbgTask *task = state->task;
  if (program_state != DbgState_CallReturned || !task || !task->calls.pending) return program_state;
  DbgPendingCall *record = task->calls.pending;
  dbg_restore_after_call(state, record);
  qor_cache(state)->r[QorReg_SP] = record->cache_stack_pointer;
  task->calls.pending = record->next;
  free(record);
  if (task->calls.depth > 0 && --task->calls.depth == 0) dbg_delete_call_break(state);
  return program_state;
}

int dbg_discard_calls(DbgProcessorState *state) {
  DbgTask *task = state->task;
  if (!task) return 0;
  slist_free(&task->calls.pending, nullptr);
  if (task->calls.depth != 0) {
    task->calls.depth = 0;
    dbg_delete_call_break(state);
  }
  return 0;
}
