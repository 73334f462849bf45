// The debug sections an image reader finds, sorted into the lists of the
// three debug-table readers, and the reading of those lists.
#ifndef TOLVA_DEBUG_SECTIONS_H
#define TOLVA_DEBUG_SECTIONS_H

#include <stdint.h>
#include <stdio.h>

struct DbgProcessorState;
struct Dbg_SymTable;

// One section for a debug-table reader; name null for a whole QIF debug area.
struct DbgDebugSection {
  DbgDebugSection *next;
  const char *name;  // points at name_text, or null
  uint32_t file_offset;
  uint32_t size;
  char name_text[1];
};

// The record the three readers fill with the languages they meet.
struct DbgProducerRecord {
  uint32_t entry;
  int32_t language;    // language of the compile unit holding the entry
  uint32_t languages;  // bit n set for each language code n met
};

enum {
  DbgSections_None = -1,
  DbgSections_Older = 0,
  DbgSections_Dwarf1 = 1,
  DbgSections_Dwarf2 = 2,
  DbgSections_Lists = 3
};

struct DbgDebugSectionLists {
  DbgDebugSection *heads[DbgSections_Lists];
  DbgDebugSection **tails[DbgSections_Lists];
};

// A debug-table reader, called with its list of an image's sections.
typedef int DbgDebugTableReader(DbgProcessorState *state, FILE *file, Dbg_SymTable *table, DbgDebugSection *sections,
                                DbgProducerRecord *producer);
// The readers (older tables, DWARF 1, DWARF 2) are the symbol-table
// services' read_older, read_dwarf1 and read_dwarf2.

void debug_sections_init(DbgDebugSectionLists *lists);
// Appends a section (a null name for a nameless area); 0 or 0x1005.
int debug_sections_add(DbgDebugSectionLists *lists, int list, const char *name, uint32_t file_offset, uint32_t size);
void debug_sections_free(DbgDebugSectionLists *lists);

// Runs the older-table, DWARF 1 and DWARF 2 readers over their lists:
// warnings are kept, another error ends the reading.  Then the mixed-image
// warning and the table's language fields.  Returns 0, a warning or an error.
int debug_sections_read(DbgProcessorState *state, FILE *file, Dbg_SymTable *table, DbgDebugSectionLists *lists,
                        uint32_t entry);

// The list an ELF section goes to by its exact name and flags, or
// DbgSections_None for a section no debug-table reader reads.
int elf_section_list(const char *name, uint32_t flags);

// The language fields of the table's areas from a producer record.
void debug_sections_set_languages(Dbg_SymTable *table, const DbgProducerRecord *producer);

#endif
