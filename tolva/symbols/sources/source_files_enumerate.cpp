// The source files of a symbol table for the client: those of the compile
// units under the table's root scope, every file with reader data once per
// name, and the name the image gives a file handed out by either.
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "decl_items.h"
#include "source_files.h"

namespace {

// The names already reported, compared exactly; when the list cannot grow
// it is dropped and the later names are reported without the check.
class SeenNames {
 public:
  ~SeenNames() { free(names_); }
  bool seen(const char *name) const {
    for (size_t i = 0; i < count_; ++i)
      if (strcmp(names_[i], name) == 0) return true;
    return false;
  }
  void add(const char *name) {
    if (dropped_) return;
    if (count_ == room_) {
      size_t room = room_ ? room_ * 2 : 1;
      const char **grown = static_cast<const char **>(realloc(names_, room * sizeof(const char *)));
      if (!grown) {
        free(names_);
        names_ = nullptr;
        count_ = room_ = 0;
        dropped_ = true;
        return;
      }
      names_ = grown;
      room_ = room;
    }
    names_[count_++] = name;
  }

 private:
  const char **names_ = nullptr;
  size_t count_ = 0;
  size_t room_ = 0;
  bool dropped_ = false;
};

bool is_procedure(const Dbg_DeclItem *item) {
  return item->kind == DbgDecl_Procedure || item->kind == DbgDecl_ProcedureLike ||
         item->kind == DbgDecl_OpenProcedure;
}

bool task_holds_file(const DbgTask *task, const Dbg_SourceFile *handle) {
  for (const DbgImageNode *node = task->symbols.images; node; node = node->next)
    for (const Dbg_SourceFile *file = node->table ? node->table->source_files : nullptr; file; file = file->next)
      if (file == handle) return true;
  return false;
}

}  // namespace

extern "C" {

int Dbg_EnumerateFiles(DbgProcessorState *state, Dbg_SymTable *table, Dbg_SourceFileProc *proc, void *arg) {
  if (!symtab_is_live(table)) return ErrMess_NoSuchSymTable;
  DbgProcItem *root = dbg_hl_root(table);
  if (!proc || !root) return 0;
  for (Dbg_DeclItem *item = root->block.procedures; item; item = item->scope_link) {
    if (!is_procedure(item)) continue;
    Dbg_SourceFile *file = static_cast<DbgProcItem *>(item)->file;
    if (!file) continue;
    int answer = proc(state, file->name, file, arg);
    if (answer != 0) return answer;
  }
  return 0;
}

int Dbg_EnumerateSources(DbgProcessorState *state, Dbg_SymTable *table, Dbg_SourceFileProc *proc, void *arg) {
  if (!symtab_is_live(table)) return ErrMess_NoSuchSymTable;
  if (!proc) return 0;
  SeenNames names;
  for (Dbg_SourceFile *file = table->source_files; file; file = file->next) {
    if (!file->reader_data || names.seen(file->name)) continue;
    names.add(file->name);
    int answer = proc(state, file->name, file, arg);
    if (answer != 0) return answer;
  }
  return 0;
}

const char *Dbg_GetImagePath(DbgProcessorState *state, const Dbg_SourceFile *handle) {
  if (!state || !state->task || !handle || !task_holds_file(state->task, handle)) return nullptr;
  return handle->name;
}

}  // extern "C"
