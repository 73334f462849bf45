// The reader of the older debug tables: the C$$debug areas of an ELF image
// and the debug area of a QIF image, each holding the items of one compile
// unit, a frame map or a low-level symbol table.
#ifndef TOLVA_OLDSYM_READER_H
#define TOLVA_OLDSYM_READER_H

#include <stdint.h>
#include <stdio.h>

#include "debug_sections.h"
#include "symtab.h"

struct DbgProcessorState;

// The older-table reader of an image's list of areas: 0, a warning (0x1082
// for a file entry that ends outside its area, 0x101E for a type word that
// names no type) or an error, which ends the reading of the list.
int oldsym_read(DbgProcessorState *state, FILE *file, Dbg_SymTable *table, DbgDebugSection *sections,
                DbgProducerRecord *producer);

// The code range and language of the compile unit of one area.
struct OldsymUnitRange {
  uint32_t start;
  uint32_t end;
  int32_t language;
};

// Reads one area of `size` bytes (its section item's size, checked by the
// caller to fit the buffer).  0, a warning or an error code.
int oldsym_read_items(DbgProcessorState *state, Dbg_SymTable *table, const uint8_t *area, uint32_t size,
                      OldsymUnitRange *range);

// The primitive code of a base type code; an unknown code prints
// "Bad typecode %ld" and gives 0.
int32_t oldsym_base_type(DbgProcessorState *state, int32_t code);

// The reader data of a source file with line fragments: the table version,
// the fragment count, then the fragments in host order (each {length, first
// line, last line, start address, code size} and its line entries).
struct OldsymLines {
  int16_t zero;
  int16_t fragment_count;
  uint8_t fragments[4];
};

enum { OldsymFragmentHeader = 20 };

// The line operations of a file whose reader data is an OldsymLines; the
// file's count field holds the table version.
extern const Dbg_LineInfoOps kOldsymLineInfo;

#endif
