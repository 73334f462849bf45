// The address ranges that hold the code of a range of source lines, over the
// sequences of a DWARF 2 source file.
#include <stdlib.h>

#include "dbg_errors.h"
#include "dbgread.h"
#include "dwarf2_line.h"
#include "dwarf2_line_filter.h"

namespace {

struct RangeGather {
  int32_t first_line;
  int32_t last_line;
  bool ascending;
  // The row whose range is open: it ends at the next row's address.
  bool open;
  uint32_t open_start;
  // Ascending sequences: the one range.
  bool started;
  // Other sequences: the disjoint ranges met.
  int32_t count;
  Dbg_AddressRange *ranges;
  bool out_of_memory;
};

bool in_lines(const RangeGather *gather, int32_t line) {
  return line >= gather->first_line && line <= gather->last_line;
}

// Adds [start, end) to the list, joining it to the last range it touches.
bool add_range(RangeGather *gather, uint32_t start, uint32_t end) {
  if (end <= start) return true;
  if (gather->count > 0) {
    Dbg_AddressRange *last = &gather->ranges[gather->count - 1];
    if (start <= last->end && end >= last->start) {
      if (start < last->start) last->start = start;
      if (end > last->end) last->end = end;
      return true;
    }
  }
  void *grown = realloc(gather->ranges, sizeof(Dbg_AddressRange) * (size_t(gather->count) + 1));
  if (!grown) return false;
  gather->ranges = static_cast<Dbg_AddressRange *>(grown);
  gather->ranges[gather->count++] = Dbg_AddressRange{start, end};
  return true;
}

int gather_row(DbgProcessorState *, const Dbg_LineRow *row, const uint8_t *, void *arg) {
  RangeGather *gather = static_cast<RangeGather *>(arg);
  if (gather->ascending) {
    // One range from the first address of the lines to the first address beyond.
    if (!gather->started) {
      if (row->end_sequence || !in_lines(gather, row->line)) return 0;
      gather->started = true;
      gather->open_start = row->address;
      return 0;
    }
    if (!row->end_sequence && row->line <= gather->last_line) return 0;
    if (!add_range(gather, gather->open_start, row->address)) gather->out_of_memory = true;
    return 1;
  }
  if (gather->open) {
    gather->open = false;
    if (!add_range(gather, gather->open_start, row->address)) {
      gather->out_of_memory = true;
      return 1;
    }
  }
  if (!row->end_sequence && in_lines(gather, row->line)) {
    gather->open = true;
    gather->open_start = row->address;
  }
  return 0;
}

}  // namespace

int dwarf2_line_ranges(DbgProcessorState *state, Dbg_SourceFile *file, int32_t first_line, int32_t last_line,
                       Dbg_LineRangeProc *proc, void *arg, void *address_set) {
  DbgLineSequenceList *list = dwarf2_line_sequences(file);
  ihash_table **seen = static_cast<ihash_table **>(address_set);
  int reported = 0;
  for (Dbg_LineSequence *sequence = list ? list->first : nullptr; sequence; sequence = sequence->next) {
    if (sequence->highest_line < first_line || sequence->lowest_line > last_line) continue;
    RangeGather gather = {};
    gather.first_line = first_line;
    gather.last_line = last_line;
    gather.ascending = sequence->lines_ascending != 0;
    DbgLineFilter filter;
    dwarf2_line_filter_init(&filter, file, sequence->table, gather_row, &gather);
    Dbg_LineRow row;
    dwarf2_line_row_init(&row, sequence->table);
    dwarf2_line_program(state, sequence, &row, dwarf2_line_filter_row, &filter);

    for (int32_t i = 0; i < gather.count; ++i) {
      const uint32_t addresses[2] = {gather.ranges[i].start, gather.ranges[i].end};
      if (seen && !dbgread_range_seen(seen, uint32_t(first_line), uint32_t(last_line), addresses)) continue;
      if (proc) proc(arg, first_line, last_line, &gather.ranges[i]);
      ++reported;
    }
    free(gather.ranges);
  }
  return reported;
}
