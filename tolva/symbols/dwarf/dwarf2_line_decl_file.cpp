// The file of a declaration position: the file-table entry a declaration's
// decl_file names, written out as a file name.
#include <string.h>

#include "dbg_buf.h"
#include "dwarf2_line.h"
#include "fname.h"

namespace {

enum { kNameSize = 260 };

// Directory, separator and entry name joined into name; false when they do
// not fit.
bool join_name(const Dbg_LineTable *table, const DbgLineFileEntry *entry, char (&name)[kNameSize]) {
  size_t length = 0;
  if (entry->directory != 0) {
    const char *directory = table->directories[entry->directory];
    size_t directory_length = strlen(directory);
    if (directory_length + 1 >= sizeof name) return false;
    memcpy(name, directory, directory_length);
    // Follows the directory's own style: src/lib gives src/lib/a.c, while a directory without a
    // forward slash gets a backslash.
    name[directory_length] = strchr(directory, '/') ? '/' : '\\';
    length = directory_length + 1;
  }
  size_t entry_length = strlen(entry->name);
  if (length + entry_length + 1 > sizeof name) return false;
  memcpy(name + length, entry->name, entry_length + 1);
  return true;
}

}  // namespace

int dwarf2_file_of_pos(DbgProcessorState *, Dbg_SourceFile *file, uint32_t position, int32_t *line,
                       Dbg_Buf *buffer) {
  uint32_t index = position >> 16;
  int32_t position_line = int32_t(position & 0xFFFFu);
  if (position_line == 0 || !file || !buffer) return 0;
  if (index == 0) {
    *line = position_line;
    Dbg_StringToBuf(buffer, file->name);
    return 1;
  }
  DbgLineSequenceList *list = dwarf2_line_sequences(file);
  if (!list || !list->first) return 0;
  const Dbg_LineTable *table = list->first->table;
  // Entry 0 being the empty one, file_count itself is still a valid index.
  if (index > uint32_t(table->file_count)) return 0;

  char name[kNameSize];
  if (!join_name(table, &table->files[index], name)) return 0;
  char normal[kNameSize];
  const char *text = name;
  if (name[0] != '<') {
    fname_parts parts = {};
    parts.style = Fname_StyleBackslash;
    // If parsing or unparsing fails, text still points at the joined name, which is then written
    // out as it is.
    if (fname_nparse(name, "c C h H s S", &parts) == 0 &&
        fname_unparse(&parts, fname_style(&parts), normal, sizeof normal) >= 0)
      text = normal;
  }
  *line = position_line;
  Dbg_StringToBuf(buffer, text);
  return 1;
}
