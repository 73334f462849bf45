// How symbol tables hang from a processor's task: the task's table list, its
// last image, and the long-operation flag that image loading polls.
#ifndef TOLVA_SYMTAB_TASKS_H
#define TOLVA_SYMTAB_TASKS_H

#include "symtab.h"
#include "target_records.h"

// The task's last image; null without a task or image.
inline Dbg_SymTable *symtab_last_image(const DbgProcessorState *state) {
  return state && state->task ? state->task->symbols.last_image : nullptr;
}

// Whether the processor's long-operation flag is set.
inline bool symtab_long_operation(const DbgProcessorState *state) { return state && dbg_long_operation(state); }

// The first node of the task's table list; null without a task.
inline DbgImageNode *symtab_task_tables(const DbgProcessorState *state) {
  return state && state->task ? state->task->symbols.images : nullptr;
}

// Whether the task's list holds the table.
bool symtab_task_holds(const DbgProcessorState *state, const Dbg_SymTable *table);

// Gives a new task its image list from the source task's (the task tables'
// share_images): with share a copy of the whole list, without it the
// controller's base image alone, each table's use count raised.
int symtab_share_images(DbgTask *task, const DbgTask *source, int share);
// Gives every processor state of the task that has none the mapping of its
// memory cache over the areas of the task's images (image_cache_map.cpp).
void symtab_install_cache_map(DbgTask *task);

// Deletes every table of the image list of the state's task (with the
// source files read for them, the task tables' delete_images).
void symtab_delete_images(DbgProcessorState *state);

#endif
