// The tables of a task's image list: whether the list holds a table, and
// what a new task takes of another's list and a deleted task gives up (the
// procedures of task creation and deletion, installed by the service list).
#include "symtab_tasks.h"

#include <stdlib.h>

#include "dbg_errors.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"

namespace {

// Appends a node for the table at the tail link and raises its use count.
bool take_table(DbgImageNode ***tail, Dbg_SymTable *table) {
  DbgImageNode *node = static_cast<DbgImageNode *>(calloc(1, sizeof(DbgImageNode)));
  if (!node) return false;
  node->table = table;
  symtab_retain(table);
  **tail = node;
  *tail = &node->next;
  return true;
}

}  // namespace

// With share the new task's list is a copy of the source's; without it the
// list holds the controller's base image alone.  A processor state whose "#"
// table the new list does not hold makes its own when first asked.
int symtab_share_images(DbgTask *task, const DbgTask *source, int share) {
  DbgImageNode *list = nullptr;
  DbgImageNode **tail = &list;
  bool taken = true;
  if (share) {
    for (const DbgImageNode *node = source->symbols.images; node && taken; node = node->next)
      taken = take_table(&tail, node->table);
  } else if (Dbg_SymTable *base = task->controller ? task->controller->symbols.base_image : nullptr) {
    taken = take_table(&tail, base);
  }
  if (!taken) {
    while (DbgImageNode *node = list) {
      list = node->next;
      symtab_release(node->table);  // the source still holds each one: nothing is emptied
      free(node);
    }
    return ErrMess_OutOfStore;
  }
  task->symbols.images = list;
  for (DbgProcessorState *state = task->first_state; state; state = state->next)
    if (!symtab_task_holds(state, state->symbols.own_table)) state->symbols.own_table = nullptr;
  if (task->first_state) symtab_register_finalise(task->first_state);
  symtab_install_cache_map(task);
  return 0;
}

// Every table of the task's list is deleted (the task's references
// released).
void symtab_delete_images(DbgProcessorState *state) {
  while (DbgImageNode *node = symtab_task_tables(state)) {
    Dbg_SymTable *table = node->table;
    if (Dbg_DeleteSymbols(state, &table) != 0) {  // a node without a table
      state->task->symbols.images = node->next;
      free(node);
    }
  }
}

bool symtab_task_holds(const DbgProcessorState *state, const Dbg_SymTable *table) {
  for (DbgImageNode *node = symtab_task_tables(state); node; node = node->next)
    if (node->table == table) return true;
  return false;
}
