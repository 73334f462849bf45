// From an address to the symbol table and the innermost procedure that hold it.
#include "dbg_errors.h"
#include "scope_text.h"
#include "symtab_tasks.h"

namespace {

// Turns an address into the symbol table and the innermost procedure that hold it. A table is
// chosen first, by its image areas, displaced section ranges, base areas and unit blocks in turn;
// its units are then searched through their nested blocks, and line information is asked last.
// dbg_dec_block_of and innermost_in call each other to descend the procedure tree. Ranges are
// half-open: from 0x100 to 0x200, the address 0x200 is already outside.
bool holds(uint32_t start, uint32_t limit, uint32_t address) { return address >= start && address < limit; }

bool block_holds(const Dbg_Block *block, uint32_t address) {
  return block && holds(block->start, block->end, address);
}

// The innermost of the item and the procedures declared in its blocks whose
// own block holds the address; null when none does.
Dbg_DeclItem *innermost_in(uint32_t address, Dbg_DeclItem *item) {
  Dbg_Block *own = dbg_hl_block_of(item);
  // Nested procedures in every block of the item are tried before its own block, so the deepest
  // match wins, even when its code lies outside the parent's block.
  for (Dbg_Block *block = own; block; block = block->next)
    if (Dbg_DeclItem *inner = dbg_dec_block_of(address, block->procedures)) return inner;
  return block_holds(own, address) ? item : nullptr;
}

bool table_holds(Dbg_SymTable *table, uint32_t address) {
  const Dbg_ImageAreaInfo &areas = table->areas;
  for (int32_t i = 0; i < areas.area_count; ++i)
    if (holds(areas.areas[i].start, areas.areas[i].limit, address)) return true;
  for (int32_t i = 0; i < table->section_range_count; ++i) {
    const DbgSectionRange &range = table->section_ranges[i];
    // The displacement is added as unsigned, so a negative one wraps to the right address: start
    // 0x8000 with displacement -0x1000 is tested from 0x7000.
    if (holds(range.start + uint32_t(range.displacement), range.end + uint32_t(range.displacement), address))
      return true;
  }
  if (holds(areas.ro_base, areas.ro_limit, address) || holds(areas.rw_base, areas.rw_limit, address)) return true;
  DbgProcItem *root = dbg_hl_root(table);
  if (!root) return false;
  for (Dbg_DeclItem *unit = root->block.procedures; unit; unit = unit->scope_link)
    if (block_holds(dbg_hl_block_of(unit), address)) return true;
  return dbg_dec_block_of(address, root->block.procedures) != nullptr;
}

// Whether the line information of a unit's source file places the address.
bool file_places(DbgProcessorState *state, const Dbg_DeclItem *unit, uint32_t address) {
  bool procedure =
      unit->kind == DbgDecl_Procedure || unit->kind == DbgDecl_ProcedureLike || unit->kind == DbgDecl_OpenProcedure;
  Dbg_SourceFile *file = procedure ? static_cast<const DbgProcItem *>(unit)->file : nullptr;
  if (!file || !file->line_info || !file->line_info->address_to_pos) return false;
  DbgLineInfoPos position = {file, 0, 0, 0, 0};
  Dbg_AddressRange range = {0, 0};
  // Any nonzero result, a warning included, counts as not placed.
  return file->line_info->address_to_pos(state, file, address, 0, &position, &range, 0) == 0;
}

}  // namespace

Dbg_SymTable *dbg_dec_symtab_of(DbgProcessorState *state, uint32_t address) {
  for (DbgImageNode *node = symtab_task_tables(state); node; node = node->next)
    if (node->table && table_holds(node->table, address)) return node->table;
  return nullptr;
}

Dbg_DeclItem *dbg_dec_block_of(uint32_t address, Dbg_DeclItem *first) {
  for (Dbg_DeclItem *item = first; item; item = item->scope_link)
    if (Dbg_DeclItem *inner = innermost_in(address, item)) return inner;
  return nullptr;
}

int dbg_dec_proc_of(DbgProcessorState *state, uint32_t address, Dbg_DeclItem **procedure) {
  Dbg_SymTable *table = dbg_dec_symtab_of(state, address);
  DbgProcItem *root = table ? dbg_hl_root(table) : nullptr;
  if (!root) return ErrMess_Lost;
  Dbg_DeclItem *units = root->block.procedures;
  for (Dbg_DeclItem *unit = units; unit; unit = unit->scope_link) {
    // The first unit whose own block holds the address settles the search; innermost_in then falls
    // back to the unit itself, so *procedure is not null here.
    if (!block_holds(dbg_hl_block_of(unit), address)) continue;
    *procedure = innermost_in(address, unit);
    return 0;
  }
  // A procedure may lie outside the block of its unit, so the nested procedures of the units
  // passed over are searched too.
  if (Dbg_DeclItem *inner = dbg_dec_block_of(address, units)) {
    *procedure = inner;
    return 0;
  }
  for (Dbg_DeclItem *unit = units; unit; unit = unit->scope_link) {
    const Dbg_Block *block = dbg_hl_block_of(unit);
    // Only a unit with an empty block (start >= end) asks its line information: a block with a
    // real extent has already ruled the address out.
    if (block && block->start >= block->end && file_places(state, unit, address)) {
      *procedure = unit;
      return 0;
    }
  }
  return ErrMess_Lost;
}

int dbg_dec_proc_changed(DbgProcessorState *state, uint32_t address, Dbg_DeclItem **procedure) {
  Dbg_DeclItem *holder = nullptr;
  // The lookup must succeed before holder is read, since a failed one leaves it null.
  if (dbg_dec_proc_of(state, address, &holder) == 0 && (holder->flags & DbgDeclFlag_Inlined) &&
      holder != *procedure) {
    *procedure = holder;
    return 1;
  }
  *procedure = nullptr;
  return 0;
}
