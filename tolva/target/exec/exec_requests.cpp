// The execution requests: go, step and step out as the client asks for
// them, the restart procedures asked before each, and the start of a request
// (its count, flags and first pass).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "target_records.h"
#include "tolva/execution.h"
#include "exec_control.h"
#include "exec_services.h"
#include "rdi_info.h"
#include "rdi_layer.h"
#include "tolva/target.h"

namespace {

enum { BrisaInstructionSize = 8 };

// Holds the address of the requester's state pointer, so that a replacement made by a restart
// procedure reaches dbg_execution_request and its callers.
struct RestartCall {
  DbgProcessorState **state;
};

int call_restart(const DbgCallbackEntry *entry, void *context) {
  RestartCall *call = static_cast<RestartCall *>(context);
  // The pointer is read afresh for each entry: once one procedure has replaced the state, the next
  // is given the replacement.
  return reinterpret_cast<Dbg_RestartProc *>(entry->proc)(entry->arg, *call->state, call->state);
}

bool brisa_state(DbgProcessorState *state) {
  // A processor without the instruction_size slot counts as not being of this kind, so steps are
  // not refused for it.
  return state->ops.instruction_size && state->ops.instruction_size(state) == BrisaInstructionSize;
}

bool refuses_new_request(int program_state) {
  return program_state == DbgState_Stopped || program_state == DbgState_Error || program_state == DbgState_Broken;
}

bool step_over_statements(int flags) { return (flags & DbgRequest_Step) && !(flags & DbgRequest_Instruction); }

// The command line sent before the first run after an image load: the
// image's name in double quotes, a blank and the stored arguments; the name
// alone when no arguments are stored.  0, or 0x1005 when no memory.
int send_command_line(DbgProcessorState *state) {
  DbgTask *task = state->task;
  const DbgExecServices *services = dbg_exec_services();
  // Without a last image or an image_name procedure the name becomes empty, which selects the
  // unquoted form below.
  const char *image =
      task->symbols.last_image && services->image_name ? services->image_name(task->symbols.last_image) : nullptr;
  if (!image) image = "";
  const char *arguments = task->command_line;
  size_t image_length = strlen(image);
  // The 3 covers two quotes and the blank; malloc adds the terminator. A 5-character image name
  // with 4 characters of arguments gives 5 + 4 + 3 = 12, just what the quoted form writes.
  size_t length = image_length + (arguments ? strlen(arguments) + 3 : 0);
  char *text = static_cast<char *>(malloc(length + 1));
  if (!text) return ErrMess_OutOfStore;
  if (!arguments)
    strcpy(text, image);
  else if (image_length == 0)
    snprintf(text, length + 1, " %s", arguments);
  else
    snprintf(text, length + 1, "\"%s\" %s", image, arguments);
  // The result is not looked at: a command line that could not be set does not keep the run from
  // starting.
  dbg_rdi_info(state, RDI_Set_Cmdline, text, nullptr);
  free(text);
  return 0;
}

}  // namespace

int dbg_start_execution(DbgProcessorState *state, int count, int flags) {
  // The in-call flag and return address belong to one request, so a new one starts without them;
  // follow_calls is left as it was.
  state->exec.call_watch.in_call = 0;
  state->exec.call_watch.return_address = 0;
  // The state checks and the command line apply only when nothing is executing. A refusal returns
  // before the request fields below are changed.
  if (!dbg_executing(state)) {
    if (state->task) state->task->current_state = state;
    if (refuses_new_request(state->program_state)) return ErrMess_BadStatusForGo;
    if (state->program_state == DbgState_Loaded) {
      int result = send_command_line(state);
      if (result != 0) return result;
    }
  }
  state->exec.request_count = count;
  state->exec.step_place = DbgLinePlace{};
  const DbgExecServices *services = dbg_exec_services();
  // The place is recorded only for statement steps, before the target moves. It is zeroed again
  // when the lookup fails, so a partly filled place is never used as the starting point.
  if (step_over_statements(flags) && services->current_place &&
      services->current_place(state, &state->exec.step_place) != 0)
    state->exec.step_place = DbgLinePlace{};
  dbg_set_stop_requested(state, 0);
  state->exec.request_flags = flags;
  state->exec.request_kind = DbgRequestKind_Execute;
  if (step_over_statements(flags)) state->exec.sync_selector = 1;
  // The 0 marks the first pass of a request; dbg_post_execution calls the same loop with 1 after a
  // stop.
  return dbg_execution_loop(state, 0);
}

int dbg_execution_request(DbgProcessorState **state, int count, int flags) {
  DbgController *controller = (*state)->controller;
  for (DbgTask *task = controller->first_task; task; task = task->next) {
    if (task == (*state)->task) continue;
    if ((*state)->ops.invalidate_registers) (*state)->ops.invalidate_registers(*state);
    if ((*state)->ops.fp_invalidate) (*state)->ops.fp_invalidate(*state);
  }
  // A restart procedure may hand the request to another processor state.
  RestartCall call = {state};
  // A nonzero result from the restart procedures ends the request before dbg_start_execution has
  // touched its count or flags.
  int result = dbg_callback_call_each(&controller->on_restart, call_restart, &call);
  if (result != 0) return result;
  // The state is checked again because a restart procedure may have replaced it since the caller's
  // own check.
  if (!*state || !(*state)->controller) return ErrMess_DeviceNotFound;
  return dbg_start_execution(*state, count, flags);
}

int dbg_go_request(DbgProcessorState **state) {
  // With software watchpoints present, a go is made of single instruction steps instead of a free
  // run. The count of 0 is the same in both cases.
  int flags =
      (*state)->controller->points.software_watchpoints > 0 ? DbgRequest_Instruction | DbgRequest_SingleStep : 0;
  return dbg_execution_request(state, 0, flags);
}

int dbg_step_request(DbgProcessorState **state, int count, int flags) {
  return dbg_execution_request(state, count, flags | DbgRequest_Step);
}

// A step out is a go with a breakpoint at the return address. If the address can't be found or the
// breakpoint can't be set, the error is returned and nothing runs; after the run
// dbg_post_execution clears the breakpoint.
int dbg_step_out_request(DbgProcessorState **state) {
  uint32_t address = 0;
  int code_kind = 0;
  int result = dbg_step_out_bp(*state, &address, &code_kind);
  if (result != 0) return result;
  const DbgExecServices *services = dbg_exec_services();
  if (!services->set_step_out_break) return ErrMess_NotAvailable;
  (*state)->exec.step_out_break = DbgStepOutBreak{RDI_NoPointHandle, 0, 0};
  result = services->set_step_out_break(*state, address, &(*state)->exec.step_out_break);
  if (result != 0) return result;
  return dbg_go_request(state);
}

extern "C" {

int Dbg_Go(DbgProcessorState *state, int32_t *program_state) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  int32_t stop = 0;
  // The address of the local state is passed, so the processing below works on the processor a
  // restart procedure may have chosen.
  int result = dbg_go_request(&state);
  result = dbg_post_execution(state, &stop, result, 0, RDI_NoPointHandle, 0);
  if (program_state) *program_state = stop;
  return result;
}

int Dbg_Step(DbgProcessorState *state, int count, int flags, int32_t *program_state) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  if (brisa_state(state)) return ErrMess_NotSupportedForBrisa;
  int result;
  // Only a statement step into needs the multi-step record; with DbgRequest_Instruction set, it is
  // made as a plain step request.
  if ((flags & DbgRequest_StepInto) && !(flags & DbgRequest_Instruction)) {
    // A step into that was left open still has its record here; it is dropped in favour of the new
    // request.
    free(state->exec.multi_step);
    state->exec.multi_step = static_cast<DbgMultiStep *>(calloc(1, sizeof(DbgMultiStep)));
    // Without the record the step into could not be made: nothing runs.
    if (!state->exec.multi_step) return ErrMess_OutOfStore;
    state->exec.multi_step->count = count;
    state->exec.multi_step->flags = flags;
    // Allows one step-on through a veneer. With count 1, a step landing at a "$Ven$" symbol asks
    // for 2 more steps; that uses up the 1, count becomes 2, steps_done 1, and the loop ends.
    state->exec.multi_step->pass_throughs_left = 1;
    // When the run stays open the record is kept with its resume phase, and a later outer
    // dbg_post_execution goes on from there. Otherwise dbg_continue_step has freed it.
    result = dbg_continue_step(state);
  } else {
    result = dbg_step_request(&state, count, flags);
  }
  int32_t stop = 0;
  // The runs inside a step into are processed as inner ones, which tell no execution procedures;
  // this outer call does so once for the whole request.
  result = dbg_post_execution(state, &stop, result, 0, RDI_NoPointHandle, 0);
  if (program_state) *program_state = stop;
  return result;
}

int Dbg_StepOut(DbgProcessorState *state, int32_t *program_state) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  if (brisa_state(state)) return ErrMess_NotSupportedForBrisa;
  int32_t stop = 0;
  int result = dbg_step_out_request(&state);
  // A failed step-out request also passes through here, and its error comes back unchanged because
  // it is no stop code.
  result = dbg_post_execution(state, &stop, result, 0, RDI_NoPointHandle, 0);
  if (program_state) *program_state = stop;
  return result;
}

}  // extern "C"
