// Tasks: further views of the same agent whose processor states are copies
// of another task's, made, deleted, attached and detached by the client.
#include <stdlib.h>
#include <string.h>

#include "controller_internal.h"
#include "controller_services.h"
#include "dbg_errors.h"
#include "kind_services.h"
#include "memory_cache.h"
#include "rdi_layer.h"
#include "task_tables.h"
#include "text_compare.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

// A copy of a processor state for another task.  The copy owns its own kind
// data, temporary-break table, memory cache and DWARF frame records, and is
// linked into no module tree, so that neither task ever frees what the other
// still uses.  It carries no load or stop request of the source's.
DbgProcessorState *copy_state(const DbgProcessorState *source, DbgTask *task) {
  // Each failure after this point has to release whatever the copy has gained by then, and the
  // caller sees every one of them as a null result.
  DbgProcessorState *state = static_cast<DbgProcessorState *>(malloc(sizeof(DbgProcessorState)));
  if (!state) return nullptr;
  // The copy starts with the source's pointers, including those to things the source owns. The
  // resets that follow must stay ahead of the memcache_init step, because its failure path hands
  // the copy to dbg_state_free.
  memcpy(state, source, sizeof *state);
  state->task = task;
  state->next = nullptr;
  state->parent = nullptr;
  state->first_child = nullptr;
  state->next_sibling = nullptr;
  state->points.temp_breaks = nullptr;
  state->cache.buckets = nullptr;
  state->cache.bucket_count = 0;
  state->cache.block_count = 0;
  state->kind_data = nullptr;
  state->symbols.loading = 0;
  state->stop_requested = 0;
  state->long_operation = 0;
  state->frames.cache = nullptr;
  state->env.record = nullptr;
  state->env.record_table = nullptr;
  state->variables.statistics = DbgStatisticsBuffers{};
  state->frames.address_set = DbgAddressSet{};
  state->exec.request_kind = 0;
  state->exec.multi_step = nullptr;
  state->exec.skipped_instructions = nullptr;
  state->exec.step_break.set = 0;
  state->exec.step_out_break.set = 0;
  dbg_state_reset_frame_regs(state, 0);
  // A deselected state stays deselected. Any other, one that is waiting for instance, begins
  // stopped in the new task.
  if (state->program_state != DbgState_Deselected) state->program_state = DbgState_Stopped;
  // The kind data is duplicated as kind_data_size raw bytes, so a pointer stored inside it still
  // leads to the same object as the source's. With a null pointer or a size of zero the copy keeps
  // the null set above.
  if (source->kind_data && source->kind_data_size) {
    state->kind_data = malloc(source->kind_data_size);
    if (!state->kind_data) {
      free(state);
      return nullptr;
    }
    memcpy(state->kind_data, source->kind_data, source->kind_data_size);
  }
  // A deselected state gets no cache and keeps the null buckets and zero counts set above. On
  // failure the copy may already own kind data, so it goes through dbg_state_free and not plain
  // free.
  if (state->program_state != DbgState_Deselected && memcache_init(state) != 0) {
    dbg_state_free(state);
    return nullptr;
  }
  return state;
}

// Copies the source's states in list order, which counterpart relies on to match them by position.
// On failure the copies already made stay linked to the task, and Dbg_CreateTask hands them to
// dbg_task_free with it.
int copy_states(DbgTask *task, const DbgTask *source) {
  DbgProcessorState **tail = &task->first_state;
  for (const DbgProcessorState *each = source->first_state; each; each = each->next) {
    DbgProcessorState *copy = copy_state(each, task);
    if (!copy) return ErrMess_OutOfStore;
    *tail = copy;
    // copy_state leaves next null, so the list is properly ended after each step, even when the
    // following copy fails.
    tail = &copy->next;
  }
  return 0;
}

// The copy of `state` in `task`: the state at the same place in the list.
DbgProcessorState *counterpart(const DbgTask *source, const DbgProcessorState *state, DbgTask *task) {
  // Both lists are walked in step: if `state` is third in the source's list, the third copy is
  // returned. The result is null when `state` is not in the source's list.
  DbgProcessorState *copy = task->first_state;
  for (const DbgProcessorState *each = source->first_state; each && copy; each = each->next, copy = copy->next)
    if (each == state) return copy;
  return nullptr;
}

// Carries the attached state through the untyped context of dbg_callback_call_each to
// call_task_switch.
struct TaskSwitchCall {
  DbgProcessorState *state;
};

// The entry holds its procedure under a general type, so it must have been registered with the
// Dbg_TaskSwitchProc signature for this cast to hold.
int call_task_switch(const DbgCallbackEntry *entry, void *context) {
  TaskSwitchCall *call = static_cast<TaskSwitchCall *>(context);
  return reinterpret_cast<Dbg_TaskSwitchProc *>(entry->proc)(entry->arg, call->state);
}

}  // namespace

// Builds the task apart from the controller, links it in, then resets its states and gives it its
// symbol tables. Once the arguments are accepted, *out is null until every step has succeeded.
extern "C" int Dbg_CreateTask(DbgProcessorState **out, DbgProcessorState *source, int share_images) {
  if (!out || !source || !source->task) return ErrMess_DeviceNotFound;
  *out = nullptr;
  DbgController *controller = source->controller;
  const DbgTask *from = source->task;
  // Zeroed memory gives an empty state list and no command line, so the task can go to
  // dbg_task_free from any later step.
  DbgTask *task = static_cast<DbgTask *>(calloc(1, sizeof(DbgTask)));
  if (!task) return ErrMess_OutOfStore;
  task->controller = controller;
  task->download_block_size = from->download_block_size;
  int result = copy_states(task, from);
  // The copies carry no parent, child or sibling links, so the module tree is built afresh among
  // them. The feature bit of the first state decides for the whole task.
  if (result == 0 && task->first_state && (task->first_state->capabilities.features & DbgFeature_SystemDescription))
    result = dbg_link_child_modules(task);
  // The new task gets its own copy of the text, because Dbg_SetCommandline frees the old text of
  // the task it is called on.
  if (result == 0 && share_images && from->command_line) {
    task->command_line = text_dup(from->command_line);
    if (!task->command_line) result = ErrMess_OutOfStore;
  }
  if (result != 0) {
    dbg_task_free(task);
    return result;
  }
  task->top_of_memory = from->top_of_memory;
  // The source's current state belongs to the other task, so the state at the same position in the
  // new list takes its place.
  task->current_state = from->current_state ? counterpart(from, from->current_state, task) : nullptr;
  task->vector_catch = share_images ? from->vector_catch : -1;
  task->next = controller->first_task;
  controller->first_task = task;
  // The first reset that fails ends the loop, and its result also holds back the finaliser and the
  // symbol tables below.
  for (DbgProcessorState *state = task->first_state; state && result == 0; state = state->next)
    result = dbg_state_reset(state);
  const auto register_point_finaliser = dbg_controller_services()->register_point_finaliser;
  if (result == 0 && task->first_state && register_point_finaliser) register_point_finaliser(task->first_state);
  const DbgTaskTableProcs *tables = dbg_task_table_procs();
  if (result == 0 && tables->share_images) result = tables->share_images(task, from, share_images);
  if (result != 0) {
    dbg_task_free(task);
    return result;
  }
  *out = task->first_state;
  return 0;
}

// Deletes the whole task that `state` belongs to, so the caller must not use `state` afterwards.
extern "C" int Dbg_DeleteTask(DbgProcessorState *state) {
  if (!state || !state->task) return ErrMess_DeviceNotFound;
  // The call breakpoint of a call still pending goes with the task.
  dbg_task_discard_calls(state->task);
  const DbgTaskTableProcs *tables = dbg_task_table_procs();
  // The tables are reached through the state and its task, so they must go before dbg_task_free.
  if (tables->delete_images) tables->delete_images(state);
  dbg_task_free(state->task);
  return 0;
}

// Registers are refreshed before the program counter is read for the environment, and the
// callbacks run last, when both are up to date. The callbacks' result is the result of the attach.
extern "C" int Dbg_AttachTask(DbgProcessorState *state) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  if (state->ops.refresh_registers) state->ops.refresh_registers(state, 1);
  const auto set_current = dbg_kind_services()->set_current_environment;
  if (set_current && state->ops.current_pc) set_current(state, state->ops.current_pc(state));
  TaskSwitchCall call = {state};
  return dbg_callback_call_each(&state->controller->on_task_switch, call_task_switch, &call);
}

// Unlike the other task calls, this one takes a null state and still answers 0.
extern "C" int Dbg_DetachTask(DbgProcessorState *state) {
  if (state && state->ops.fp_flush) state->ops.fp_flush(state);
  return 0;
}

// The program arguments kept for the task (a copy of the text).
extern "C" int Dbg_SetCommandline(DbgProcessorState *state, const char *text) {
  if (!state || !state->task) return ErrMess_DeviceNotFound;
  if (!text) return ErrMess_Internal;
  size_t length = strlen(text);
  // The new copy is complete before the old text is freed. A failed allocation thus leaves the old
  // arguments in place, and `text` may even be the task's present command line.
  char *copy = static_cast<char *>(malloc(length + 1));
  if (!copy) return ErrMess_OutOfStore;
  memcpy(copy, text, length + 1);
  free(state->task->command_line);
  state->task->command_line = copy;
  return 0;
}
