// Making and freeing processor states, tasks and controllers, and the
// finalisation list that runs when a controller goes.
#include <stdlib.h>
#include <string.h>

#include "controller_internal.h"
#include "dbg_errors.h"
#include "memory_cache.h"
#include "memory_map.h"
#include "rdi_layer.h"
#include "sdm_register_map.h"

namespace {

enum { TempBreakBuckets = 7 };

// The list is detached from the task before the first state goes, and each next pointer is read
// before dbg_state_free releases the record that holds it.
void free_states_of(DbgTask *task) {
  DbgProcessorState *state = task->first_state;
  task->first_state = nullptr;
  while (state) {
    DbgProcessorState *next = state->next;
    dbg_state_free(state);
    state = next;
  }
}

}  // namespace

// Only the state's own pointers are set here. The caller still has to put it on the task's list,
// from which free_states_of later frees it.
DbgProcessorState *dbg_state_new(DbgController *controller) {
  DbgProcessorState *state = static_cast<DbgProcessorState *>(calloc(1, sizeof(DbgProcessorState)));
  if (!state) return nullptr;
  state->controller = controller;
  state->task = controller->first_task;
  state->call_layer.run_point = RDI_NoPointHandle;
  dbg_state_reset_frame_regs(state, 0);
  return state;
}

// The fields are cleared after freeing, so a repeated call, such as the one from dbg_state_free,
// does no harm.
void dbg_state_free_frame_records(DbgProcessorState *state) {
  free(state->frames.cache);
  state->frames.cache = nullptr;
  free(state->frames.address_set.addresses);
  state->frames.address_set = DbgAddressSet{};
}

void dbg_state_reset_frame_regs(DbgProcessorState *state, uint32_t frame_address) {
  Dbg_FrameRegs *regs = &state->frames.regs;
  regs->frame_address = frame_address;
  // A saved address of 0 means that the register still holds its value, so clearing the array
  // describes a frame with nothing saved.
  memset(regs->saved, 0, sizeof regs->saved);
  regs->live = 1;
  regs->depth = 0;
  regs->same_address_frames = 0;
}

// The register map and memory cache are released while the state is still intact, because both
// calls take it as their argument. Null is accepted.
void dbg_state_free(DbgProcessorState *state) {
  if (!state) return;
  dbg_sdm_forget_state(state);
  memcache_free(state);
  if (state->points.temp_breaks) ihash_free(state->points.temp_breaks);
  dbg_state_free_frame_records(state);
  free(state->exec.multi_step);
  free(state->exec.skipped_instructions);
  free(state->kind_data);
  free(state);
}

int dbg_state_reset(DbgProcessorState *state) {
  // A deselected processor keeps that state through a reset; the others become waiting if
  // executing, else stopped.
  if (state->program_state != DbgState_Deselected)
    state->program_state = state->executing ? DbgState_Waiting : DbgState_Stopped;
  if (state->points.temp_breaks) ihash_free(state->points.temp_breaks);
  // The old table is replaced, not emptied. If the new one cannot be made the field is left null,
  // which dbg_state_free and a later reset both check for.
  state->points.temp_breaks = ihash_new(TempBreakBuckets);
  if (!state->points.temp_breaks) return ErrMess_OutOfStore;
  state->controller->points.lost_watch_control = 1;
  return 0;
}

// Does nothing unless a call is pending or in progress. The work goes through the current state's
// slot, or the first state's when none is current.
void dbg_task_discard_calls(DbgTask *task) {
  if (!task || (!task->calls.pending && task->calls.depth == 0)) return;
  DbgProcessorState *state = task->current_state ? task->current_state : task->first_state;
  if (state && state->ops.discard_calls) state->ops.discard_calls(state);
}

void dbg_task_free(DbgTask *task) {
  if (!task) return;
  DbgController *controller = task->controller;
  if (controller) {
    // Walking the links instead of the tasks lets the head and later entries be unlinked in the
    // same way. dbg_controller_free depends on this: its loop ends only because each call moves
    // first_task on, so task->controller must be set.
    for (DbgTask **link = &controller->first_task; *link; link = &(*link)->next)
      if (*link == task) {
        *link = task->next;
        break;
      }
  }
  free_states_of(task);
  free(task->command_line);
  slist_free(&task->calls.pending, nullptr);
  free(task);
}

void dbg_run_finalise_list(DbgController *controller) {
  // The list is looked at afresh on each turn, so the run ends only when it is empty, and a second
  // run finds nothing to do.
  while (DbgCallbackEntry *entry = dbg_callback_pop(&controller->on_finalise)) {
    // The entry holds a procedure of another pointer type; it must be cast back to the form
    // dbg_on_finalise took before it is called.
    reinterpret_cast<void (*)(void *)>(entry->proc)(entry->arg);
    free(entry);
  }
}

void dbg_controller_free(DbgController *controller) {
  if (!controller) return;
  // Runs before anything is freed, because the procedures may still use the tasks and states.
  // After Dbg_Finalise, which has run it already, the list is normally empty.
  dbg_run_finalise_list(controller);
  while (controller->first_task) dbg_task_free(controller->first_task);
  while (DbgMemRegion *region = controller->memory_regions) {
    controller->memory_regions = region->next;
    free(region);
  }
  free(controller->error_detail.text);
  free(controller->module_hostifs);
  // The finalisation list is not among these, as running it has already emptied it.
  Dbg_CallbackList DbgController::*const lists[] = {
      &DbgController::on_image_load,      &DbgController::on_execute,      &DbgController::on_object_write,
      &DbgController::on_path_alteration, &DbgController::on_restart,      &DbgController::on_task_switch,
      &DbgController::on_break_altered,   &DbgController::on_watch_altered};
  for (Dbg_CallbackList DbgController::*list : lists) dbg_callback_clear(&(controller->*list));
  // Must come before the free, since it reads the controller's attached flag to decide whether to
  // count it out.
  dbg_messages_detach(controller);
  free(controller);
}

void dbg_controller_discard(DbgController *controller) {
  if (!controller) return;
  // Modules are closed first, then the agent, and the records go last because both closings need
  // them. States with a zero handle are passed over, and a task without states is simply skipped.
  for (DbgTask *task = controller->first_task; task; task = task->next)
    for (DbgProcessorState *state = task->first_state; state; state = state->next)
      if (state->handle) dbg_rdi_close_module(state);
  dbg_rdi_close_agent(controller);
  dbg_controller_free(controller);
}
