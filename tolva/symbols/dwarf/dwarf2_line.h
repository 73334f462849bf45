// DWARF 2 line numbers: the line table and sequences a line program is cut
// into, the line-number program interpreter and the line operations over the
// sequences of a source file.
#ifndef TOLVA_DWARF2_LINE_H
#define TOLVA_DWARF2_LINE_H

#include <stdint.h>

#include "dwarf2_readers.h"
#include "symtab.h"

struct DbgProcessorState;
struct Dbg_Buf;

// A source file that a file-table entry stands for.
struct DbgLineSourceNode {
  DbgLineSourceNode *next;
  Dbg_SourceFile *file;
};

// One entry of a line program's file table.
struct DbgLineFileEntry {
  const char *name;          // in the kept .debug_line
  uint32_t directory;        // 0, or an index into the directory table
  int32_t used;              // a row of the program refers to the entry
  DbgLineSourceNode *files;  // the first one is the entry's file
};

// The header of one line program.
struct Dbg_LineTable {
  const uint8_t *header;  // minimum_instruction_length onwards, in the kept .debug_line
  int32_t directory_count;
  const char **directories;  // index 0 empty
  int32_t file_count;
  DbgLineFileEntry *files;  // (file_count + 1) entries, entry 0 empty
};

// Offsets of the header fields behind Dbg_LineTable::header.
enum {
  DbgLineHeader_MinInstructionLength = 0,
  DbgLineHeader_DefaultIsStmt = 1,
  DbgLineHeader_LineBase = 2,
  DbgLineHeader_LineRange = 3,
  DbgLineHeader_OpcodeBase = 4,
  DbgLineHeader_OpcodeLengths = 5
};

// The registers of the line-number state machine.
struct Dbg_LineRow {
  uint32_t address;
  DbgLineFileEntry *file;  // null for a file number outside the table
  int32_t line;
  uint32_t column;
  int32_t is_stmt;
  int32_t basic_block;
  int32_t end_sequence;
  int32_t resume;  // continue from resume_position
  const uint8_t *resume_position;
};

// One sequence of a line program: a run of rows ending with end_sequence.
// The pointers come first and the 32-bit fields after them, so that no
// padding opens between them.
struct Dbg_LineSequence {
  Dbg_LineSequence *next;
  const uint8_t *start;        // program position of the first opcode
  const uint8_t *end;          // program position behind the end_sequence row
  const Dbg_LineTable *table;  // the program's header, one record all its sequences share
  uint32_t low_address;
  uint32_t high_address;  // the address of the end_sequence row
  int32_t first_line;
  uint32_t first_column;
  int32_t lowest_line;
  int32_t highest_line;
  int32_t lines_ascending;  // no row's line is below the highest line met before it
  int32_t cache_slot;       // line-index cache slot, -1 when none
};
// A program of tens of thousands of sequences keeps one each: their size in
// the two Windows configurations.
static_assert(sizeof(Dbg_LineSequence) == (sizeof(void *) == 8 ? 64 : 48), "line sequence layout");

// The sequence list all source files of one line program share (their reader data).
struct DbgLineSequenceList {
  Dbg_LineSequence *first;
  Dbg_LineSequence *last;
};

// Called for every row with the program position behind the opcode that
// reported it; nonzero stops the run.
typedef int DbgLineRowProc(DbgProcessorState *state, const Dbg_LineRow *row, const uint8_t *position, void *arg);

// The registers at the start of a sequence.
void dwarf2_line_row_init(Dbg_LineRow *row, const Dbg_LineTable *table);

// Runs a sequence's program from its start, or from the row's resume position
// when its resume flag is set, to the sequence's end: 1 when the callback
// stopped it (the row then resumes behind the stopping row), 0 at the end,
// 0x101E for an unknown extended opcode in strict mode or an opcode cut by the
// end of the sequence.
int dwarf2_line_program(DbgProcessorState *state, Dbg_LineSequence *sequence, Dbg_LineRow *row, DbgLineRowProc *proc,
                        void *arg);

// The name a row's file entry stands for (the entry's first source file), or
// null.
const char *dwarf2_line_entry_name(const DbgLineFileEntry *entry);

// The sequence list of a source file with DWARF 2 line information, or null.
DbgLineSequenceList *dwarf2_line_sequences(const Dbg_SourceFile *file);

// ---- The six line operations (the members of kDwarf2LineInfo) ----
int dwarf2_addr_to_pos(DbgProcessorState *state, Dbg_SourceFile *file, uint32_t address, int nearest,
                       DbgLineInfoPos *position, Dbg_AddressRange *range, int end_column);
int dwarf2_pos_to_addr(DbgProcessorState *state, Dbg_SourceFile *file, DbgLineInfoPos *position, uint32_t *address);
int dwarf2_line_ranges(DbgProcessorState *state, Dbg_SourceFile *file, int32_t first_line, int32_t last_line,
                       Dbg_LineRangeProc *proc, void *arg, void *address_set);
int dwarf2_has_line(DbgProcessorState *state, Dbg_SourceFile *file, int32_t line);
int dwarf2_has_addr(DbgProcessorState *state, Dbg_SourceFile *file, uint32_t address);
int dwarf2_file_of_pos(DbgProcessorState *state, Dbg_SourceFile *file, uint32_t position, int32_t *line,
                       Dbg_Buf *buffer);

// ---- Statements through the line-index cache ----

// The statement of a position in one sequence through the cache (the program
// is run directly when the cache cannot hold the sequence).  Fills column and
// end column and the address: 0 found, 1 found several (collect mode; every
// address went to the address set), 2 not found; 0x1005 when the address set
// cannot grow.
int dwarf2_stmt_search(DbgProcessorState *state, Dbg_LineSequence *sequence, const char *file_name,
                       DbgLineInfoPos *position, int has_column, uint32_t *address);

// The end column of the statement at a line and column, through the cache; 0
// when there is no later statement on the line.
uint16_t dwarf2_stmt_end_column(DbgProcessorState *state, Dbg_LineSequence *sequence, const char *file_name,
                                int32_t line, uint16_t column);

#endif
