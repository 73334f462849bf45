// Callback lists: adding, removing, calling each entry while procedures may
// remove themselves or others, and emptying.
#include "dbg_callback.h"

#include <stdlib.h>

#include "dbg_errors.h"

namespace {

// Unlinks and frees the entries marked removed.
void sweep_removed(Dbg_CallbackList *list) {
  // Working through the address of the link lets the head and a later entry be unlinked by the
  // same assignment; link stays put after a removal, so two marked neighbours are both taken.
  DbgCallbackEntry **link = &list->head;
  while (*link) {
    DbgCallbackEntry *entry = *link;
    if (!entry->proc) {
      *link = entry->next;
      free(entry);
    } else {
      link = &entry->next;
    }
  }
  list->removed = 0;
}

}  // namespace

int dbg_callback_add(Dbg_CallbackList *list, DbgCallbackProc proc, void *arg) {
  DbgCallbackEntry **link = &list->head;
  // Without a match the walk ends with link at the null tail slot, where the new entry goes. A
  // marked entry has a null proc and matches no real procedure, so a pair removed during a call
  // can be added again.
  for (; *link; link = &(*link)->next)
    if ((*link)->proc == proc && (*link)->arg == arg) return 0;
  DbgCallbackEntry *entry = static_cast<DbgCallbackEntry *>(calloc(1, sizeof(DbgCallbackEntry)));
  if (!entry) return ErrMess_OutOfStore;
  entry->proc = proc;
  entry->arg = arg;
  *link = entry;
  return 0;
}

int dbg_callback_remove(Dbg_CallbackList *list, DbgCallbackProc proc, void *arg) {
  // A null proc would match entries already marked removed.
  if (!proc) return ErrMess_NotFound;
  for (DbgCallbackEntry **link = &list->head; *link; link = &(*link)->next) {
    DbgCallbackEntry *entry = *link;
    if (entry->proc != proc || (arg && entry->arg != arg)) continue;
    if (list->calling > 0) {
      entry->proc = nullptr;
      list->removed = 1;
    } else {
      *link = entry->next;
      free(entry);
    }
    return 0;
  }
  return ErrMess_NotFound;
}

int dbg_callback_call_each(Dbg_CallbackList *list, DbgCallbackVisit *call, void *context) {
  int result = 0;
  ++list->calling;
  // A marked entry keeps its next, so the walk can go on from it; entries appended meanwhile are
  // reached too.
  for (DbgCallbackEntry *entry = list->head; entry; entry = entry->next) {
    if (!entry->proc) continue;
    result = call(entry, context);
    if (result != 0) break;
  }
  // A stopped walk also passes here, which keeps the depth balanced.
  if (--list->calling == 0 && list->removed) sweep_removed(list);
  return result;
}

void dbg_callback_clear(Dbg_CallbackList *list) {
  while (DbgCallbackEntry *entry = dbg_callback_pop(list)) free(entry);
}

DbgCallbackEntry *dbg_callback_pop(Dbg_CallbackList *list) {
  DbgCallbackEntry *entry = list->head;
  if (entry) list->head = entry->next;
  return entry;
}
