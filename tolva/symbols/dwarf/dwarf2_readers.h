// Where the DWARF 2 information reader meets the DWARF 2 line-number reader
// and the call-frame unwinder: the line programs the compile units name, and
// the entries of those readers that dwarf2_read calls for one image.
#ifndef TOLVA_DWARF2_READERS_H
#define TOLVA_DWARF2_READERS_H

#include <stdint.h>

#include <stdio.h>

#include "containers.h"
#include "debug_sections.h"
#include "symtab.h"

struct DbgProcessorState;

// The DWARF 2 reader of an image's debug sections: information, lines and
// call frames.
int dwarf2_read(DbgProcessorState *state, FILE *file, Dbg_SymTable *table, DbgDebugSection *sections,
                DbgProducerRecord *producer);

// The reader data of a compile unit's source file that has DW_AT_stmt_list:
// a node of the line-table list (12 bytes from the table's pools).  The
// information reader clears the file's reader-data pointer once all units are
// read; the line reader fills it again with the file's sequence list.
struct Dwarf2LineFile {
  Dwarf2LineFile *next;
  uint32_t program_offset;  // offset of the unit's line program in .debug_line
  Dbg_SourceFile *file;
};

// One element of the line-program list (a dynarr of 32 elements a chunk): a
// line program named by a compile unit, in the order the units were read.
struct dwarf2_line_program {
  uint32_t program_offset;  // offset in .debug_line
  uint32_t unit_cursor;     // .debug_info offset of the naming unit's entry
};

enum { Dwarf2_LineProgramChunk = 32 };

// Location lists point into the table's kept .debug_loc and are bounded by
// its end: a frame-base record of a list holds -(bytes from the list to the
// section's end) as its expression length, and a variable of storage class
// 0x20 holds the list at its first location word, the list's base address at
// its second and that byte count at its cached-location word.

// ---- The line-number reader ----

// Reads every line program of the list into sequences of the listed source
// files; keeps .debug_line (the buffer lives in the table's pools).  Warnings
// go to *warning; returns 0 or an error that ends the reading.
int dwarf2_read_lines(DbgProcessorState *state, Dbg_SymTable *table, const uint8_t *buffer, uint32_t size,
                      Dwarf2LineFile *files, int32_t *warning, dynarr *programs);

// The line-information operations of a source file with a DWARF 2 line program.
extern const Dbg_LineInfoOps kDwarf2LineInfo;

// Whether a compile unit's source file is read as DWARF 2 publishes it: a
// unit with DWARF 2 line information of another compiler than the maker's.
bool dwarf2_read_as_published(const Dbg_SourceFile *file);

// Once the line programs are read: the entry of each procedure of such a unit
// (other than an inlined call) becomes where its body starts, the address of
// its first line-table row whose line differs from the first row at its low
// pc (the low pc itself when such a row stands there too),
// when its code before that row neither calls nor branches out (the code
// read from the image file); else it stays the low pc.  The file position is
// kept.
void dwarf2_find_bodies(DbgProcessorState *state, FILE *file, Dbg_SymTable *table);

// ---- The call-frame unwinder ----

// Builds the table's frame index over .debug_frame (a buffer in the table's
// pools): 0, 0x1005 or 0x1001.
int dwarf2_frame_index(DbgProcessorState *state, Dbg_SymTable *table, const uint8_t *buffer, uint32_t size);

// Frees the processor state's frame-information cache.
void dwarf2_frame_free(DbgProcessorState *state);

#endif
