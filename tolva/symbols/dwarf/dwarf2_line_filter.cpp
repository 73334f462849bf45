// The same-address filter of line rows, and the lookup of the innermost
// procedure of a compile unit that it uses.
#include "dwarf2_line_filter.h"

#include "decl_items.h"

namespace {

// Blocks nest no deeper than this in any image; a deeper chain is corrupt.
const int kMaxNesting = 256;

bool holds(const Dbg_Block &block, uint32_t address) { return address >= block.start && address < block.end; }

// Depth first through the procedures declared in the block: those declared
// inside a procedure's blocks come before the procedure itself.
const DbgProcItem *innermost_in(const Dbg_Block *block, uint32_t address, int depth) {
  if (depth > kMaxNesting) return nullptr;
  for (const Dbg_DeclItem *item = block->procedures; item; item = item->scope_link) {
    const DbgProcItem *procedure = static_cast<const DbgProcItem *>(item);
    for (const Dbg_Block *inner = &procedure->block; inner; inner = inner->next)
      if (const DbgProcItem *found = innermost_in(inner, address, depth + 1)) return found;
    if (holds(procedure->block, address)) return procedure;
  }
  return nullptr;
}

// Whether a row at the last row's address is passed over: the innermost
// procedure there was built by the maker's compiler without a build number
// and declares its position, and the row lies outside it.  Of another
// compiler's rows at one address the last holds, as DWARF 2 publishes them
// (an inlined call's first row follows its caller's row at its address).
bool passed_over(const DbgLineFilter *filter, const Dbg_LineRow *row) {
  if (dwarf2_read_as_published(filter->file)) return false;
  if (!filter->procedure || filter->unit_build_number != 0 || filter->procedure->position == 0) return false;
  uint32_t declared_file = filter->procedure->position >> 16;
  int32_t declared_line = int32_t(filter->procedure->position & 0xFFFFu);
  uint32_t row_file = row->file ? uint32_t(row->file - filter->table->files) : 0;
  if (row_file != declared_file) return true;
  return row->file == filter->last_file && (row->line < declared_line || row->line >= filter->last_line);
}

}  // namespace

const DbgProcItem *dwarf2_line_innermost_proc(const DbgProcItem *unit, uint32_t address) {
  if (!unit) return nullptr;
  for (const Dbg_Block *block = &unit->block; block; block = block->next)
    if (const DbgProcItem *found = innermost_in(block, address, 0)) return found;
  return holds(unit->block, address) ? unit : nullptr;
}

void dwarf2_line_filter_init(DbgLineFilter *filter, const Dbg_SourceFile *file, const Dbg_LineTable *table,
                             DbgLineRowProc *inner, void *inner_arg) {
  *filter = DbgLineFilter{};
  filter->file = file;
  filter->table = table;
  filter->inner = inner;
  filter->inner_arg = inner_arg;
}

int dwarf2_line_filter_row(DbgProcessorState *state, const Dbg_LineRow *row, const uint8_t *position, void *arg) {
  DbgLineFilter *filter = static_cast<DbgLineFilter *>(arg);
  // The end of a sequence is never passed over: it closes the last range.
  if (filter->has_last && !row->end_sequence && row->address == filter->last_address) {
    if (!filter->looked_up) {
      filter->looked_up = 1;
      const DbgProcItem *unit = filter->file ? static_cast<const DbgProcItem *>(filter->file->unit_item) : nullptr;
      filter->procedure = dwarf2_line_innermost_proc(unit, row->address);
      filter->unit_build_number = unit ? unit->build_number : 0;
    }
    if (passed_over(filter, row)) return 0;
  }
  filter->has_last = 1;
  filter->last_address = row->address;
  filter->last_file = row->file;
  filter->last_line = row->line;
  return filter->inner(state, row, position, filter->inner_arg);
}
