// How symbol tables hang from a processor's task: the task's table list, its
// last image, and the long-operation flag that image loading polls.
#ifndef TOLVA_SYMTAB_TASKS_H
#define TOLVA_SYMTAB_TASKS_H

#include "dbg_target.h"
#include "symtab.h"

// The task's last image; null without a task or image.
inline Dbg_SymTable *symtab_last_image(const DbgProcessorState *state) {
  return state && state->task ? state->task->last_image : nullptr;
}

// Whether the processor's long-operation flag is set.
inline bool symtab_long_operation(const DbgProcessorState *state) { return state && dbg_long_operation(state); }

// The first node of the task's table list; null without a task.
inline DbgImageNode *symtab_task_tables(const DbgProcessorState *state) {
  return state && state->task ? state->task->images : nullptr;
}

// Whether the task's list holds the table.
bool symtab_task_holds(const DbgProcessorState *state, const Dbg_SymTable *table);

#endif
