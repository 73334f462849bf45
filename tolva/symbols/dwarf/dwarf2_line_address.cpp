// Address to source position over the sequences of a DWARF 2 source file,
// and the two containment tests.
#include <string.h>

#include "dbg_errors.h"
#include "dwarf2_line.h"
#include "dwarf2_line_filter.h"

namespace {

// Finds the source position for an address by replaying line rows, and answers containment tests
// from bounds stored in the sequences. For an address, the sequences whose range holds it are
// tried in list order: the program runs through the same-address filter into a row callback, which
// keeps the last row not above the target and stops at the first row above it. Those two rows then
// give the position, statement number and covered address range. The containment tests run no
// program.
struct AddressSearch {
  uint32_t target;
  int32_t have_best;
  Dbg_LineRow best;
  uint16_t best_statement;
  int32_t have_previous;
  int32_t previous_line;
  uint16_t statement;
  int32_t have_next;
  Dbg_LineRow next;
};

// With rows at 0x10, 0x14 and 0x20 and target 0x18, the row at 0x14 ends as best and the one at
// 0x20 as next; this relies on addresses not falling within a sequence.
int search_row(DbgProcessorState *, const Dbg_LineRow *row, const uint8_t *, void *arg) {
  AddressSearch *search = static_cast<AddressSearch *>(arg);
  if (row->address > search->target) {
    search->have_next = 1;
    search->next = *row;
    return 1;
  }
  // A change of line restarts the count at 1 whatever is_stmt says, so a line left and entered
  // again is counted anew.
  if (!search->have_previous || row->line != search->previous_line) {
    search->statement = 1;
  } else if (row->is_stmt) {
    ++search->statement;
  }
  search->have_previous = 1;
  search->previous_line = row->line;
  search->have_best = 1;
  search->best = *row;
  search->best_statement = search->statement;
  return 0;
}

}  // namespace

int dwarf2_addr_to_pos(DbgProcessorState *state, Dbg_SourceFile *file, uint32_t address, int,
                       DbgLineInfoPos *position, Dbg_AddressRange *range, int end_column) {
  DbgLineSequenceList *list = dwarf2_line_sequences(file);
  for (Dbg_LineSequence *sequence = list ? list->first : nullptr; sequence; sequence = sequence->next) {
    if (address < sequence->low_address || address >= sequence->high_address) continue;
    AddressSearch search = {};
    search.target = address;
    DbgLineFilter filter;
    dwarf2_line_filter_init(&filter, file, sequence->table, search_row, &search);
    Dbg_LineRow row;
    dwarf2_line_row_init(&row, sequence->table);
    int result = dwarf2_line_program(state, sequence, &row, dwarf2_line_filter_row, &filter);
    // 1 is search_row stopping at a higher row, the normal outcome; other nonzero results are
    // errors and end the search without trying later sequences.
    if (result != 0 && result != 1) return result;
    if (!search.have_best) continue;

    const Dbg_LineRow &best = search.best;
    if (position) {
      // The file of the row: a header's lines belong to another record than the one asked.
      position->file = best.file && best.file->files ? best.file->files->file : file;
      position->line = best.line;
      position->column = uint16_t(best.column);
      position->statement = search.best_statement;
      // The end column is the column of the next statement on the line; the
      // end of the sequence is none.
      if (end_column) {
        const char *name = dwarf2_line_entry_name(best.file);
        position->end_column =
            name ? dwarf2_stmt_end_column(state, sequence, name, best.line, uint16_t(best.column)) : 0;
      } else {
        bool same_line = search.have_next && !search.next.end_sequence && search.next.line == best.line;
        position->end_column = same_line ? uint16_t(search.next.column) : 0;
      }
    }
    if (range) {
      range->start = best.address;
      range->end = search.have_next ? search.next.address : sequence->high_address;
    }
    return 0;
  }
  return ErrMess_Lost;
}

int dwarf2_has_line(DbgProcessorState *, Dbg_SourceFile *file, int32_t line) {
  if (line == 0) return 1;
  DbgLineSequenceList *list = dwarf2_line_sequences(file);
  for (Dbg_LineSequence *sequence = list ? list->first : nullptr; sequence; sequence = sequence->next)
    if (line >= sequence->lowest_line && line <= sequence->highest_line) return 1;
  return 0;
}

int dwarf2_has_addr(DbgProcessorState *, Dbg_SourceFile *file, uint32_t address) {
  DbgLineSequenceList *list = dwarf2_line_sequences(file);
  for (Dbg_LineSequence *sequence = list ? list->first : nullptr; sequence; sequence = sequence->next)
    if (address >= sequence->low_address && address < sequence->high_address) return 1;
  return 0;
}
