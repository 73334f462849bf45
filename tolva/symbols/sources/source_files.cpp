// Source-file records of a symbol table: making and finding them by name,
// the base name of a compile unit, and the vector of a file without lines.
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "fname.h"
#include "llsym.h"
#include "symtab.h"

namespace {

enum { NameArea = 256 };

int no_address_to_pos(DbgProcessorState *, Dbg_SourceFile *, uint32_t, int, DbgLineInfoPos *, Dbg_AddressRange *,
                      int) {
  return ErrMess_LineNotFound;
}
int no_pos_to_address(DbgProcessorState *, Dbg_SourceFile *, DbgLineInfoPos *, uint32_t *) {
  return ErrMess_LineNotFound;
}
int no_address_ranges(DbgProcessorState *, Dbg_SourceFile *, int32_t, int32_t, Dbg_LineRangeProc *, void *, void *) {
  return 0;
}
int no_holds_line(DbgProcessorState *, Dbg_SourceFile *, int32_t) { return 0; }
int no_holds_address(DbgProcessorState *, Dbg_SourceFile *, uint32_t) { return 0; }

// The form in which a source-file name is stored: a name that does not
// begin with '<' is split and written back in its own style.  `stored`
// receives the text (or points at the name itself when it is kept as
// given); the extension letter is set.
const char *stored_form(const char *name, char (&area)[NameArea], uint8_t *extension) {
  *extension = 0;
  if (name[0] == '<') return name;
  fname_parts parts = {};
  parts.style = Fname_StyleBackslash;
  if (fname_nparse(name, "c C h H s S", &parts) != 0) return name;
  if (parts.ext && parts.ext_length > 0) *extension = uint8_t(parts.ext[0]);
  if (fname_unparse(&parts, fname_style(&parts), area, sizeof area) < 0) return name;
  return area;
}

// ---- The table's source files by name ----

enum { kFirstNameSlots = 64 };

// Enters the record in free room or, with `replace`, over the record of the
// same name; without `replace` an existing record of the name stays.
void names_enter(DbgSourceNames &names, Dbg_SourceFile *file, uint32_t hash, bool replace) {
  uint32_t mask = names.slot_count - 1;
  for (uint32_t at = hash & mask;; at = (at + 1) & mask) {
    DbgSourceNameSlot &slot = names.slots[at];
    if (!slot.file) {
      slot.hash = hash;
      slot.file = file;
      ++names.count;
      return;
    }
    if (slot.hash == hash && strcmp(slot.file->name, file->name) == 0) {
      if (replace) slot.file = file;
      return;
    }
  }
}

// Gives the names table at least twice as many slots as `wanted` names
// (the names it holds move across): false when memory runs out, the
// table then being dropped.
bool names_room(DbgSourceNames &names, uint32_t wanted) {
  if (names.slots && uint64_t(wanted) * 2 <= names.slot_count) return true;
  uint32_t slot_count = names.slot_count ? names.slot_count : uint32_t(kFirstNameSlots);
  while (uint64_t(wanted) * 2 > slot_count && slot_count < (1u << 30)) slot_count *= 2;
  DbgSourceNameSlot *slots = static_cast<DbgSourceNameSlot *>(calloc(slot_count, sizeof *slots));
  DbgSourceNameSlot *old = names.slots;
  uint32_t old_count = names.slots ? names.slot_count : 0;
  names.slots = slots;
  names.slot_count = slots ? slot_count : 0;
  names.count = 0;
  if (slots) {
    // The names held are distinct: each goes to the first free slot.
    for (uint32_t i = 0; i < old_count; ++i) {
      if (!old[i].file) continue;
      uint32_t at = old[i].hash & (slot_count - 1);
      while (slots[at].file) at = (at + 1) & (slot_count - 1);
      slots[at] = old[i];
      ++names.count;
    }
  }
  free(old);
  return slots != nullptr;
}

// Makes the names table again from the table's list (for each name its
// newest record, the first met): false when memory runs out.
bool names_rebuild(Dbg_SymTable *table) {
  DbgSourceNames &names = table->source_names;
  free(names.slots);
  names = DbgSourceNames{};
  uint32_t files = 0;
  for (const Dbg_SourceFile *f = table->source_files; f; f = f->next) ++files;
  if (!names_room(names, files)) return false;
  for (Dbg_SourceFile *f = table->source_files; f; f = f->next) names_enter(names, f, llsym_hash(f->name), false);
  names.head = table->source_files;
  return true;
}

// The newest record of the name in the table's list, or null.
Dbg_SourceFile *find_named(Dbg_SymTable *table, const char *text) {
  DbgSourceNames &names = table->source_names;
  if ((!names.slots || names.head != table->source_files) && !names_rebuild(table)) {
    for (Dbg_SourceFile *f = table->source_files; f; f = f->next)
      if (strcmp(f->name, text) == 0) return f;
    return nullptr;
  }
  uint32_t hash = llsym_hash(text);
  uint32_t mask = names.slot_count - 1;
  for (uint32_t at = hash & mask; names.slots[at].file; at = (at + 1) & mask) {
    const DbgSourceNameSlot &slot = names.slots[at];
    if (slot.hash == hash && strcmp(slot.file->name, text) == 0) return slot.file;
  }
  return nullptr;
}

// Keeps the names table up with a record just put at the head of the list
// (a table that describes an older list is left to be made again).
void names_added(Dbg_SymTable *table, Dbg_SourceFile *file) {
  DbgSourceNames &names = table->source_names;
  if (!names.slots || names.head != file->next) return;
  if (!names_room(names, names.count + 1)) return;
  names_enter(names, file, llsym_hash(file->name), true);
  names.head = file;
}

Dbg_SourceFile *make_record(Dbg_SymTable *table, const char *text, uint8_t extension) {
  size_t length = strlen(text);
  Dbg_SourceFile *file = static_cast<Dbg_SourceFile *>(calloc(1, sizeof(Dbg_SourceFile) + length));
  if (!file) return nullptr;
  memcpy(file->name_text, text, length + 1);
  file->name = file->name_text;
  file->name_length = uint8_t(length);
  file->extension = extension;
  file->line_info = &kDbgNoLineInfo;
  file->next = table->source_files;
  table->source_files = file;
  names_added(table, file);
  return file;
}

}  // namespace

const Dbg_LineInfoOps kDbgNoLineInfo = {no_address_to_pos, no_pos_to_address, no_address_ranges,
                                        no_holds_line,     no_holds_address,  nullptr};

Dbg_SourceFile *srcfile_new(Dbg_SymTable *table, const char *name) {
  if (!table || !name) return nullptr;
  char area[NameArea];
  uint8_t extension;
  const char *text = stored_form(name, area, &extension);
  return make_record(table, text, extension);
}

Dbg_SourceFile *srcfile_find_or_add(Dbg_SymTable *table, const char *name, uint32_t data_size, int force) {
  if (!table || !name) return nullptr;
  char area[NameArea];
  uint8_t extension;
  const char *text = stored_form(name, area, &extension);

  Dbg_SourceFile *file = find_named(table, text);
  if (file && data_size == 0 && !force) return file;
  if (file && ((file->flags & DbgSourceFile_ReaderOwned) || file->reader_data)) file = nullptr;
  if (!file) file = make_record(table, text, extension);
  if (!file) return nullptr;
  if (data_size != 0) {
    file->reader_data = symtab_alloc(table, data_size);
    if (!file->reader_data) return nullptr;
  }
  return file;
}

char *symtab_base_name(const char *text, int length, char *buffer, size_t size) {
  if (!buffer || size == 0) return buffer;
  buffer[0] = '\0';
  if (!text || length <= 0) return buffer;
  size_t count = size_t(length) < size - 1 ? size_t(length) : size - 1;
  memcpy(buffer, text, count);
  buffer[count] = '\0';
  fname_parts parts = {};
  parts.style = Fname_StyleBackslash;
  if (fname_nparse(buffer, "c C s S o O", &parts) != 0 || !parts.name) return buffer;
  memmove(buffer, parts.name, parts.name_length);
  buffer[parts.name_length] = '\0';
  return buffer;
}
