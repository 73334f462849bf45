// The DWARF 1 reader: the entries of .debug turned into declarations and
// types through the entry routines it shares with the DWARF 2 reader, and the
// line tables of .line with the five line operations over them.
#ifndef TOLVA_DWARF1_READER_H
#define TOLVA_DWARF1_READER_H

#include <stdint.h>
#include <stdio.h>

#include "debug_sections.h"
#include "symtab.h"

struct DbgProcessorState;

// The DWARF 1 reader of an image's debug sections (.debug and .line).
int dwarf1_read(DbgProcessorState *state, FILE *file, Dbg_SymTable *table, DbgDebugSection *sections,
                DbgProducerRecord *producer);

// One line table of .line, the reader data of its unit's source file: the
// entries in table order, the last one marking the end of the unit's code.
struct Dbg_Dwarf1Lines {
  int32_t last;              // entry count - 1
  uint32_t base;             // the table's base address
  uint32_t highest_address;  // the highest address of an entry
  int32_t lowest_line;       // the lowest line above 0
  int32_t line_limit;        // the highest line + 1
  int32_t *lines;
  uint16_t *positions;  // the position in the line, 0 when none was given
  uint32_t *addresses;  // base + the entry's offset
};

// Reads the line tables of a .line section (buffer, size; words in the
// image's byte order) one after the other, attaching each to the file whose unit named its offset through the
// lookup (null: the table is read and dropped).  0, 0x1005, or 0x1038 for a
// table whose length is below 8 or reaches past the section (the tables
// before it stay).
typedef Dbg_SourceFile *Dwarf1FileOfTable(void *arg, uint32_t offset);
int dwarf1_read_lines(DbgProcessorState *state, Dbg_SymTable *table, const uint8_t *buffer, uint32_t size,
                      Dwarf1FileOfTable *file_of, void *arg);

// The line operations of a file whose reader data is a Dbg_Dwarf1Lines.
extern const Dbg_LineInfoOps kDwarf1LineInfo;

#endif
