// Source position to address over the sequences of a DWARF 2 source file:
// the statement of a line by column or by number, through the line-index
// cache or by running the program, checked by converting it back.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "dbg_errors.h"
#include "decl_items.h"
#include "dwarf2_frame_state.h"
#include "dwarf2_line.h"
#include "dwarf2_line_index.h"

namespace {

// A statement found for a position.
struct Candidate {
  uint32_t address;
  uint16_t column;
  uint16_t end_column;
};

// The statements of one line of one file, in program order.
struct LineRows {
  const char *name;
  int32_t line;
  int32_t count;
  int32_t capacity;
  struct Row {
    uint32_t address;
    uint32_t column;
  } * rows;
  bool out_of_memory;
};

int gather_row(DbgProcessorState *, const Dbg_LineRow *row, const uint8_t *, void *arg) {
  LineRows *gathered = static_cast<LineRows *>(arg);
  if (row->end_sequence || !row->is_stmt || row->line != gathered->line) return 0;
  const char *name = dwarf2_line_entry_name(row->file);
  if (!name || strcmp(name, gathered->name) != 0) return 0;
  if (gathered->count == gathered->capacity) {
    int32_t capacity = gathered->capacity ? gathered->capacity * 2 : 8;
    void *grown = realloc(gathered->rows, sizeof(LineRows::Row) * size_t(capacity));
    if (!grown) {
      gathered->out_of_memory = true;
      return 1;
    }
    gathered->rows = static_cast<LineRows::Row *>(grown);
    gathered->capacity = capacity;
  }
  gathered->rows[gathered->count++] = LineRows::Row{row->address, row->column};
  return 0;
}

// The statement of a line found by running the program: by column, the first
// statement of that column, else the nearest one before it; by number, the
// Nth statement in program order.  The end column is the next larger column
// of the line.  In collect mode every address of the chosen column goes to
// the address set.
int search_directly(DbgProcessorState *state, Dbg_LineSequence *sequence, const char *name, int32_t line,
                    int has_column, uint16_t column, uint16_t statement, bool collect, Candidate *found) {
  LineRows gathered = {};
  gathered.name = name;
  gathered.line = line;
  Dbg_LineRow row;
  dwarf2_line_row_init(&row, sequence->table);
  int result = dwarf2_line_program(state, sequence, &row, gather_row, &gathered);
  if (gathered.out_of_memory) result = ErrMess_OutOfStore;
  if (result != 0) {
    free(gathered.rows);
    return result;
  }

  int32_t chosen = -1;
  if (has_column) {
    for (int32_t i = 0; i < gathered.count && (chosen < 0 || gathered.rows[chosen].column != column); ++i) {
      uint32_t c = gathered.rows[i].column;
      if (c == column || (c < column && (chosen < 0 || c > gathered.rows[chosen].column))) chosen = i;
    }
  } else {
    int32_t wanted = statement ? statement : 1;
    if (wanted <= gathered.count) chosen = wanted - 1;
  }
  if (chosen < 0) {
    free(gathered.rows);
    return LineIdx_NotFound;
  }

  found->address = gathered.rows[chosen].address;
  found->column = uint16_t(gathered.rows[chosen].column);
  uint32_t end = 0;
  int members = 0;
  for (int32_t i = 0; i < gathered.count && result == 0; ++i) {
    uint32_t c = gathered.rows[i].column;
    if (c > found->column && (end == 0 || c < end)) end = c;
    if (c == found->column) {
      ++members;
      if (collect && dbgcpp_address_set_add(state, gathered.rows[i].address) != 0) result = ErrMess_OutOfStore;
    }
  }
  free(gathered.rows);
  if (result != 0) return result;
  found->end_column = uint16_t(end);
  return collect && members > 1 ? LineIdx_FoundSeveral : LineIdx_Found;
}

// The procedure of the unit (one of those the unit declares, not one
// inside them) whose range holds the address; null outside all of them.
const Dbg_DeclItem *unit_procedure_at(const DbgProcItem *unit, uint32_t address) {
  for (const Dbg_Block *block = unit ? &unit->block : nullptr; block; block = block->next)
    for (Dbg_DeclItem *item = block->procedures; item; item = item->scope_link)
      for (const Dbg_Block *own = dbg_hl_block_of(item); own; own = own->next)
        if (address >= own->start && address < own->end) return item;
  return nullptr;
}

// In a collection of other producers' rows: the line's statement (by
// number, in program order) in each procedure of the unit where the line
// has code, whatever the sequences hold (a compiler may write every
// function of a unit in one sequence, the instances of a template among
// them); rows outside every procedure count as one more place.  Each goes
// into the address set; the last is the candidate.
int collect_by_procedure(DbgProcessorState *state, Dbg_LineSequence *sequence, const Dbg_SourceFile *file,
                         int32_t line, uint16_t statement, Candidate *last) {
  LineRows gathered = {};
  gathered.name = file->name;
  gathered.line = line;
  Dbg_LineRow row;
  dwarf2_line_row_init(&row, sequence->table);
  int result = dwarf2_line_program(state, sequence, &row, gather_row, &gathered);
  if (gathered.out_of_memory) result = ErrMess_OutOfStore;
  const DbgProcItem *unit = static_cast<const DbgProcItem *>(file->unit_item);
  const int32_t wanted = statement ? statement : 1;
  struct Place {
    const Dbg_DeclItem *procedure;
    int32_t rows;
  };
  std::vector<Place> places;
  bool found = false;
  for (int32_t i = 0; i < gathered.count && result == 0; ++i) {
    const Dbg_DeclItem *procedure = unit_procedure_at(unit, gathered.rows[i].address);
    auto place =
        std::find_if(places.begin(), places.end(), [&](const Place &p) { return p.procedure == procedure; });
    if (place == places.end()) place = places.insert(places.end(), Place{procedure, 0});
    if (++place->rows != wanted) continue;
    if (dbgcpp_address_set_add(state, gathered.rows[i].address) != 0) {
      result = ErrMess_OutOfStore;
      break;
    }
    // The end column: the next larger column of the line in that procedure.
    uint32_t column = gathered.rows[i].column;
    uint32_t end = 0;
    for (int32_t j = 0; j < gathered.count; ++j) {
      uint32_t c = gathered.rows[j].column;
      if (c > column && (end == 0 || c < end) && unit_procedure_at(unit, gathered.rows[j].address) == procedure)
        end = c;
    }
    *last = Candidate{gathered.rows[i].address, uint16_t(column), uint16_t(end)};
    found = true;
  }
  free(gathered.rows);
  if (result != 0) return result;
  return found ? LineIdx_Found : LineIdx_NotFound;
}

// Whether the row after the statement's row has the same address (the
// statement has no code of its own).
struct NextRowCheck {
  const Candidate *candidate;
  const char *name;
  int32_t line;
  bool seen;
  bool empty;
};

int check_next_row(DbgProcessorState *, const Dbg_LineRow *row, const uint8_t *, void *arg) {
  NextRowCheck *check = static_cast<NextRowCheck *>(arg);
  if (check->seen) {
    check->empty = row->address == check->candidate->address;
    return 1;
  }
  const char *name = dwarf2_line_entry_name(row->file);
  check->seen = !row->end_sequence && row->is_stmt && row->line == check->line &&
                row->address == check->candidate->address && row->column == check->candidate->column && name &&
                strcmp(name, check->name) == 0;
  return 0;
}

int statement_without_code(DbgProcessorState *state, Dbg_LineSequence *sequence, const char *name, int32_t line,
                           const Candidate *candidate) {
  NextRowCheck check = {candidate, name, line, false, false};
  Dbg_LineRow row;
  dwarf2_line_row_init(&row, sequence->table);
  dwarf2_line_program(state, sequence, &row, check_next_row, &check);
  return check.empty;
}

// A candidate is kept when its address converts back to the line, at a column
// inside the candidate's columns.
bool converts_back(DbgProcessorState *state, Dbg_SourceFile *file, int32_t line, const Candidate *candidate) {
  DbgLineInfoPos back = {};
  if (dwarf2_addr_to_pos(state, file, candidate->address, 0, &back, nullptr, 0) != 0) return false;
  if (back.line != line || back.column < candidate->column) return false;
  return candidate->end_column == 0 || back.column < candidate->end_column;
}

}  // namespace

int dwarf2_stmt_search(DbgProcessorState *state, Dbg_LineSequence *sequence, const char *file_name,
                       DbgLineInfoPos *position, int has_column, uint32_t *address) {
  Dbg_LineRow row;
  Candidate found = {};
  int result;
  if (lineidx_fill(state, sequence, &row)) {
    DbgLineIndexQuery query = {};
    query.file = file_name;
    query.line = position->line;
    query.has_column = has_column;
    query.column = position->column;
    query.statement = position->statement;
    result = lineidx_lookup(state, sequence->cache_slot, &query);
    found = Candidate{query.address, query.found_column, query.end_column};
  } else {
    result = search_directly(state, sequence, file_name, position->line, has_column, position->column,
                             position->statement, dbg_address_set_active(state) != 0, &found);
  }
  if (result == LineIdx_Found || result == LineIdx_FoundSeveral) {
    position->column = found.column;
    position->end_column = found.end_column;
    *address = found.address;
  }
  return result;
}

uint16_t dwarf2_stmt_end_column(DbgProcessorState *state, Dbg_LineSequence *sequence, const char *file_name,
                                int32_t line, uint16_t column) {
  Dbg_LineRow row;
  if (lineidx_fill(state, sequence, &row)) {
    DbgLineIndexQuery query = {};
    query.file = file_name;
    query.line = line;
    query.has_column = 1;
    query.column = column;
    query.end_column_only = 1;
    return lineidx_lookup(state, sequence->cache_slot, &query) == LineIdx_Found ? query.end_column : 0;
  }
  Candidate found = {};
  int result = search_directly(state, sequence, file_name, line, 1, column, 0, false, &found);
  return result == LineIdx_Found ? found.end_column : 0;
}

int dwarf2_pos_to_addr(DbgProcessorState *state, Dbg_SourceFile *file, DbgLineInfoPos *position, uint32_t *address) {
  DbgLineSequenceList *list = dwarf2_line_sequences(file);
  if (!list || !position || !address) return ErrMess_LineNotFound;
  const int32_t line = position->line;
  const int has_column = position->column != 0;
  const bool collect = dbg_address_set_active(state) != 0;
  const int32_t before = dbg_address_set_count(state);
  Candidate accepted = {};
  // The units of other compilers write a line as several rows, the row of the
  // smallest column often not the first; their statements are counted in
  // program order, so that the first is the line's lowest address, and a
  // collection takes that one address in every procedure where the line
  // has code.
  // Such a row is the line's own: it needs no converting back, and a row at
  // the same address after it (code inlined there) makes it a statement
  // without code.  The maker's units (a build number in the unit) keep the
  // statements of the line-index cache.
  const DbgProcItem *unit = static_cast<const DbgProcItem *>(file->unit_item);
  const bool program_order =
      !has_column && !(file->flags & DbgSourceFile_FromMaker) && !(unit && unit->build_number != 0);

  for (Dbg_LineSequence *sequence = list->first; sequence; sequence = sequence->next) {
    if (line < sequence->lowest_line || line > sequence->highest_line) continue;
    Candidate candidate = {};
    int result;
    if (program_order && collect) {
      result = collect_by_procedure(state, sequence, file, line, position->statement, &candidate);
      if (result == LineIdx_NotFound) continue;
      if (result != LineIdx_Found) return result;
      accepted = candidate;
      continue;
    }
    if (program_order) {
      // The candidate joins a collection below.
      result = search_directly(state, sequence, file->name, line, 0, 0, position->statement, false, &candidate);
    } else if (dwarf2_line_index_switch(state)) {
      DbgLineInfoPos query = *position;
      result = dwarf2_stmt_search(state, sequence, file->name, &query, has_column, &candidate.address);
      candidate.column = query.column;
      candidate.end_column = query.end_column;
    } else {
      result = search_directly(state, sequence, file->name, line, has_column, position->column, position->statement,
                               collect, &candidate);
    }
    if (result == LineIdx_NotFound) continue;
    if (result != LineIdx_Found && result != LineIdx_FoundSeveral) return result;
    if (!program_order && !converts_back(state, file, line, &candidate)) continue;

    if (!collect) {
      position->column = candidate.column;
      position->end_column = candidate.end_column;
      *address = candidate.address;
      return statement_without_code(state, sequence, file->name, line, &candidate) ? ErrMess_EmptyStatement : 0;
    }
    if (dbgcpp_address_set_add(state, candidate.address) != 0) return ErrMess_OutOfStore;
    accepted = candidate;
  }

  if (collect) {
    int32_t added = dbg_address_set_count(state) - before;
    if (added == 1) {
      position->column = accepted.column;
      position->end_column = accepted.end_column;
      *address = dbg_address_set_at(state, before);
      return 0;
    }
    if (added > 1) {
      position->end_column = position->column;
      return ErrMess_Ambiguous;
    }
  }
  return ErrMess_LineNotFound;
}
