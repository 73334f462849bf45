// The same-address filter of line rows: of several rows at one address, the
// rows that do not belong to the innermost procedure there are passed over.
#ifndef TOLVA_DWARF2_LINE_FILTER_H
#define TOLVA_DWARF2_LINE_FILTER_H

#include "dwarf2_line.h"

struct DbgProcItem;

struct DbgLineFilter {
  const Dbg_SourceFile *file;  // the file asked: its compile unit holds the procedures
  const Dbg_LineTable *table;
  DbgLineRowProc *inner;  // gets the rows that pass
  void *inner_arg;
  int32_t has_last;
  uint32_t last_address;  // of the last row passed on
  const DbgLineFileEntry *last_file;
  int32_t last_line;
  int32_t looked_up;             // the procedure was looked up (once per run)
  const DbgProcItem *procedure;  // the innermost procedure at the address, or null
  uint32_t unit_build_number;
};

void dwarf2_line_filter_init(DbgLineFilter *filter, const Dbg_SourceFile *file, const Dbg_LineTable *table,
                             DbgLineRowProc *inner, void *inner_arg);

// The row procedure to run a program with (its argument the filter).
int dwarf2_line_filter_row(DbgProcessorState *state, const Dbg_LineRow *row, const uint8_t *position, void *arg);

// The innermost procedure of a compile unit whose code range holds the
// address (the unit item itself when no procedure of it does), or null.
const DbgProcItem *dwarf2_line_innermost_proc(const DbgProcItem *unit, uint32_t address);

#endif
