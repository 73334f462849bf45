// Lists of debug sections for the three debug-table readers, and running
// the readers over them in their fixed order.
#include "debug_sections.h"

#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "symtab.h"
#include "symtab_services.h"

namespace {

// The readers in the order an image's tables are read: older tables, DWARF 1,
// DWARF 2 (null when no area reads it).
void readers(DbgDebugTableReader *(&out)[DbgSections_Lists]) {
  // The slots use the same numbering as the section lists, so reader i is given list i.
  out[DbgSections_Older] = dbg_symtab_services()->read_older;
  out[DbgSections_Dwarf1] = dbg_symtab_services()->read_dwarf1;
  out[DbgSections_Dwarf2] = dbg_symtab_services()->read_dwarf2;
}

}  // namespace

// Must run before the first add. An empty list's tail points into the structure itself, so the
// structure must not be copied or moved while in use.
void debug_sections_init(DbgDebugSectionLists *lists) {
  for (int i = 0; i < DbgSections_Lists; ++i) {
    lists->heads[i] = nullptr;
    lists->tails[i] = &lists->heads[i];
  }
}

// The list number indexes the arrays unchecked, so DbgSections_None must be sorted out by the
// caller. The name is copied.
int debug_sections_add(DbgDebugSectionLists *lists, int list, const char *name, uint32_t file_offset,
                       uint32_t size) {
  size_t length = name ? strlen(name) : 0;
  // The one byte of name_text holds the terminating zero, so only the length is added. Clearing
  // the memory also leaves next null, which ends the list.
  DbgDebugSection *section = static_cast<DbgDebugSection *>(calloc(1, sizeof(DbgDebugSection) + length));
  if (!section) return ErrMess_OutOfStore;
  if (name) {
    memcpy(section->name_text, name, length + 1);
    section->name = section->name_text;
  }
  section->file_offset = file_offset;
  section->size = size;
  *lists->tails[list] = section;
  lists->tails[list] = &section->next;
  return 0;
}

void debug_sections_free(DbgDebugSectionLists *lists) {
  for (int i = 0; i < DbgSections_Lists; ++i) {
    while (lists->heads[i]) {
      DbgDebugSection *next = lists->heads[i]->next;
      free(lists->heads[i]);
      lists->heads[i] = next;
    }
    // The tail pointed into a freed section; resetting it leaves an empty list that can be filled
    // again.
    lists->tails[i] = &lists->heads[i];
  }
}

void debug_sections_set_languages(Dbg_SymTable *table, const DbgProducerRecord *producer) {
  table->areas.language = producer->language;
  // A value above 1 means that some language code from 1 up was met. With codes 1 and 5 the bits
  // are 0x22, and an entry language of 0 becomes 1.
  if (producer->language == 0 && producer->languages > 1) table->areas.language = 1;
  table->areas.languages = producer->languages;
}

int debug_sections_read(DbgProcessorState *state, FILE *file, Dbg_SymTable *table, DbgDebugSectionLists *lists,
                        uint32_t entry) {
  DbgProducerRecord producer = {entry, 0, 0};
  int kept = 0;
  DbgDebugTableReader *reader[DbgSections_Lists];
  readers(reader);
  for (int i = 0; i < DbgSections_Lists; ++i) {
    if (!reader[i]) continue;
    // A reader is called even when its list is empty, and all of them share one producer record.
    int result = reader[i](state, file, table, lists->heads[i], &producer);
    if (result == 0) continue;
    // An error returns before the table's language fields are set; a warning lets the remaining
    // readers run.
    if (!dbg_error_is_warning(result)) return result;
    // A later warning replaces an earlier one, and the mixed-image warning below replaces both.
    kept = result;
  }
  if (lists->heads[DbgSections_Older] && (lists->heads[DbgSections_Dwarf1] || lists->heads[DbgSections_Dwarf2]))
    kept = ErrMess_MixedImage;
  debug_sections_set_languages(table, &producer);
  return kept;
}
