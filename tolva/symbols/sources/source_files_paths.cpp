// The source search paths of a symbol table: adding, deleting and clearing
// directories, with the client's path-alteration procedures told of each.
#include <stdlib.h>
#include <string.h>

#include "dbg_callback.h"
#include "dbg_errors.h"
#include "fname.h"
#include "host_files.h"
#include "source_files.h"
#include "target_records.h"
#include "tolva/target.h"

namespace {

// Keeps a table's search directories as a singly linked list in the order they were added, with
// search_tail pointing at the link where the next entry goes. Adding and deleting both pass the
// name through srcpath_normalise, so that a plain strcmp can match them. The list is changed
// before the path-alteration procedures are told, and they get a rewritten copy of the name, or
// null when the paths are cleared.
typedef char PathText[DbgSource_PathLength + 1];

// Path-alteration changes.
enum { PathsCleared = 0, PathAdded = 1, PathDeleted = 2 };

void drop_trailing_backslash(char *text) {
  size_t length = strlen(text);
  if (length > 0 && text[length - 1] == host_path_separator()) text[length - 1] = '\0';
}

// The directory as the procedures are told it: split and written back plainly.
void notified_form(const char *directory, PathText &out) {
  // A name that cannot be rewritten is still reported, as given but cut to DbgSource_PathLength
  // characters.
  if (!srcfile_rewrite_name(directory, nullptr, 0, out)) {
    strncpy(out, directory, sizeof out - 1);
    out[sizeof out - 1] = '\0';
  }
}

struct PathChange {
  DbgProcessorState *state;
  Dbg_SymTable *table;
  const char *path;
  int change;
};

int call_path_procedure(const DbgCallbackEntry *entry, void *context) {
  const PathChange *change = static_cast<const PathChange *>(context);
  reinterpret_cast<Dbg_PathAlterationProc *>(entry->proc)(change->state, entry->arg, change->table, change->path,
                                                          change->change);
  return 0;
}

void tell_procedures(DbgProcessorState *state, Dbg_SymTable *table, const char *directory, int change) {
  PathText path;
  if (directory) notified_form(directory, path);
  PathChange call = {state, table, directory ? path : nullptr, change};
  dbg_callback_call_each(&state->controller->on_path_alteration, call_path_procedure, &call);
}

// 0 when the state and the table can take a path change.
int check_arguments(const DbgProcessorState *state, const Dbg_SymTable *table) {
  if (!symtab_is_live(table)) return ErrMess_NoSuchSymTable;
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  return 0;
}

}  // namespace

// The name is cut to DbgSource_PathLength characters and loses one trailing separator before it is
// rewritten, so a directory given with or without that separator comes out the same. The second
// drop covers a rewritten form that ends in a separator. If rewriting fails, the cut copy is kept.
void srcpath_normalise(const char *directory, PathText &out) {
  PathText copy;
  strncpy(copy, directory, DbgSource_PathLength);
  copy[DbgSource_PathLength] = '\0';
  drop_trailing_backslash(copy);
  if (!srcfile_rewrite_name(copy, nullptr, Fname_DirectoryForm, out)) memcpy(out, copy, sizeof out);
  drop_trailing_backslash(out);
}

// Compares addresses and never reads through entry, so the pointer may be one whose directory has
// since been deleted.
bool srcpath_listed(const Dbg_SymTable *table, const DbgSearchPath *entry) {
  if (!table || !entry) return false;
  for (const DbgSearchPath *each = table->search_paths; each; each = each->next)
    if (each == entry) return true;
  return false;
}

void symtab_search_paths_free(Dbg_SymTable *table) {
  if (!table) return;
  while (DbgSearchPath *entry = table->search_paths) {
    table->search_paths = entry->next;
    free(entry);
  }
  // The tail of an empty list is the head link itself; without this the next Dbg_AddPath would
  // write through a freed entry.
  table->search_tail = &table->search_paths;
}

extern "C" {

int Dbg_AddPath(DbgProcessorState *state, Dbg_SymTable *table, const char *directory) {
  int result = check_arguments(state, table);
  if (result != 0) return result;
  if (!directory) return ErrMess_NoSuchPath;
  PathText text;
  srcpath_normalise(directory, text);
  size_t length = strlen(text);
  // The text is stored inside the entry, so a single free releases both.
  DbgSearchPath *entry = static_cast<DbgSearchPath *>(malloc(sizeof(DbgSearchPath) + length));
  if (!entry) return ErrMess_OutOfStore;
  entry->next = nullptr;
  memcpy(entry->directory, text, length + 1);
  *table->search_tail = entry;
  table->search_tail = &entry->next;
  tell_procedures(state, table, entry->directory, PathAdded);
  return 0;
}

int Dbg_DeletePath(DbgProcessorState *state, Dbg_SymTable *table, const char *directory) {
  int result = check_arguments(state, table);
  if (result != 0) return result;
  if (!directory) return ErrMess_NoSuchPath;
  PathText text;
  srcpath_normalise(directory, text);
  // The search stops at the first match, so a directory added twice is still listed once after one
  // delete.
  DbgSearchPath **link = &table->search_paths;
  while (*link && strcmp((*link)->directory, text) != 0) link = &(*link)->next;
  DbgSearchPath *entry = *link;
  if (!entry) return ErrMess_NoSuchPath;
  *link = entry->next;
  // When the last entry goes, the tail moves back to the link that led to it; otherwise the next
  // add would write into freed memory.
  if (table->search_tail == &entry->next) table->search_tail = link;
  free(entry);
  tell_procedures(state, table, text, PathDeleted);
  return 0;
}

int Dbg_ClearPaths(DbgProcessorState *state, Dbg_SymTable *table) {
  int result = check_arguments(state, table);
  if (result != 0) return result;
  symtab_search_paths_free(table);
  tell_procedures(state, table, nullptr, PathsCleared);
  return 0;
}

}  // extern "C"
