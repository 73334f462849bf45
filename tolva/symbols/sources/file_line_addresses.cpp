// The source files of a table that carry a name and hold a line, with the
// compile-unit items they belong to.
#include <string.h>

#include "dbg_errors.h"
#include "source_files.h"

int dbg_file_line_addresses(DbgProcessorState *state, Dbg_SymTable *table, const char *file_name, int line,
                            Dbg_SourceFile **files, Dbg_DeclItem **units, int *count) {
  int room = *count;
  int found = 0;
  if (table && file_name) {
    for (Dbg_SourceFile *file = table->source_files; file; file = file->next) {
      if (strcmp(file->name, file_name) != 0 || !file->line_info || !file->line_info->holds_line) continue;
      if (!file->line_info->holds_line(state, file, line)) continue;
      if (found < room) {
        files[found] = file;
        units[found] = static_cast<Dbg_DeclItem *>(file->unit_item);
      }
      ++found;
    }
  }
  *count = found;
  if (found == 0) return ErrMess_FileLineNotFound;
  return found > room ? ErrMess_Ambiguous : 0;
}
