// The line-index cache: ten process-wide slots that hold, for recently used
// line sequences, every statement by file name, line and column.
#ifndef TOLVA_DWARF2_LINE_INDEX_H
#define TOLVA_DWARF2_LINE_INDEX_H

#include <stdint.h>

#include "dwarf2_line.h"

enum { LineIdx_Slots = 10, LineIdx_Chunk = 10 };

// A statement query.
struct DbgLineIndexQuery {
  const char *file;  // exact file name
  int32_t line;
  int32_t has_column;
  uint16_t column;          // with has_column: the last group not above it
  uint16_t statement;       // without: the Nth statement (1 the first)
  int32_t end_column_only;  // nothing goes to the address set
  // Out:
  uint16_t found_column;
  uint16_t end_column;  // column of the next group, 0 when none
  uint32_t address;
};

enum { LineIdx_Found = 0, LineIdx_FoundSeveral = 1, LineIdx_NotFound = 2 };

int lineidx_alloc(Dbg_LineSequence *sequence);
int lineidx_fill(DbgProcessorState *state, Dbg_LineSequence *sequence, Dbg_LineRow *row);
// 0, 1 or 2 as above; 0x1005 when the address set cannot grow.
int lineidx_lookup(DbgProcessorState *state, int slot, DbgLineIndexQuery *query);
void lineidx_release(int slot);
int lineidx_invalid_slot();
void dbg_line_cache_slot_reset(Dbg_LineSequence *sequence);
// The symbol table's release hook: frees the slots of every sequence of its files.
void lineidx_release_table(Dbg_SourceFile *files);

// The controller's line-index switch: position-to-address searches go through
// the cache while it is on (it is on from initialisation).
int dwarf2_line_index_switch(const DbgProcessorState *state);

// The slot's use count (0 free), and its owner.
int32_t lineidx_use_count(int slot);
const Dbg_LineSequence *lineidx_owner(int slot);

#endif
