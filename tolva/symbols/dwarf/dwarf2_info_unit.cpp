// Reading one compile unit of .debug_info: its header, its abbreviation
// table, the compile-unit entry and the walk of the unit's entries.
#include "dbg_errors.h"
#include "dwarf2_info.h"

namespace {

const uint32_t kTagCompileUnit = 0x11;
// 4 + 2 + 4 + 1 bytes.
const uint32_t kHeaderSize = 11;  // length, version, abbreviation offset, address size

// Clears what belongs to a single unit. The type map is not touched, so types decoded earlier
// remain known.
void reset_unit(DbgreadReader *reader, uint32_t start, uint32_t end) {
  dbgread_context &info = reader->info;
  info.unit_start = start;
  info.unit_low_pc = 0xFFFFFFFFu;
  info.unit_high_pc = 0xFFFFFFFFu;
  info.unit_language = 0;
  info.unit_file = nullptr;
  info.overrun = 0;
  reader->unit_end = end;
  reader->maker = 0;
  reader->build_number = 0;
  reader->loc_base = 0;
  reader->unit_item = nullptr;
  reader->unit_abandoned = 0;
  reader->nesting = 0;
  reader->type_chain_depth = 0;
}

}  // namespace

// Expects info.offset at a unit header. On success it stands at the unit's end or beyond; an
// abandoned unit also counts as success.
int dwarf2_read_unit(DbgreadReader *reader) {
  dbgread_context &info = reader->info;
  uint32_t start = info.offset;
  // The length does not include its own 4 bytes: a unit at 0x100 with length 0x50 ends at 0x154,
  // and its entries start at 0x10B.
  uint32_t length = dbgread_ctx_word(&info);
  // The first pass checked the header of every unit this pass meets.
  reset_unit(reader, start, start + length + 4);
  info.offset = start + kHeaderSize;

  uint32_t abbrev_offset = 0;
  if (DbgreadUnitPair *unit = dbgread_unit_find(&info, info.buffer + start)) {
    DbgCursor cursor = dbg_cursor(info.buffer, info.size);
    // Skips the 4 length bytes and 2 version bytes to reach the abbreviation offset.
    cursor.position += unit->key + 6;
    abbrev_offset = dbgread_word(info.state, &cursor);
  }
  reader->abbrevs = dwarf2_find_abbrevs(reader, dwarf2_correct_abbrev_offset(reader, abbrev_offset));
  if (!reader->abbrevs) {
    dbgread_report(reader, ErrMess_DbgTable_Corrupt,
                   "ERROR: Abbreviation table at 0x%lx at position 0x%lx was not found\n",
                   (unsigned long)abbrev_offset, (unsigned long)info.offset);
    return ErrMess_DbgTable_Corrupt;
  }

  // Kept before the code is read, so that errors name the start of the entry.
  uint32_t entry_offset = info.offset;
  uint32_t code = dbgread_ctx_uleb(&info);
  const Dwarf2Abbrev *abbrev = nullptr;
  if (info.overrun || dwarf2_abbrev_of_code(reader->abbrevs, code, &abbrev) != 0 || abbrev->tag != kTagCompileUnit)
    return dbgread_bad_item(reader, entry_offset);
  reader->abbrev = abbrev;
  reader->entry_offset = entry_offset;
  int result = dwarf2_read_entry_attributes(reader, abbrev);
  // A corrupt result is forgiven only if the unit was marked abandoned; reading then resumes at
  // the next unit.
  if (result == ErrMess_DbgTable_Corrupt && reader->unit_abandoned) {
    info.offset = reader->unit_end;
    return 0;
  }
  if (result != 0) return result;

  uint32_t sibling = 0;
  result = dbgread_compile_unit(reader, &kDwarf2LineInfo, &sibling);
  if (result != 0) return result;
  // Must precede the walk, because dwarf2_location_attr copies loc_base into each location-list
  // variable.
  reader->loc_base = info.unit_low_pc;
  if (abbrev->has_children && reader->unit_item) {
    result = dwarf2_read_dies(reader, reader->unit_item, &reader->unit_item->block, DbgCtx_Unit, nullptr);
    if (result == ErrMess_DbgTable_Corrupt && reader->unit_abandoned) result = 0;
    if (result != 0) return result;
  }
  // Also passes over children that were not walked for want of a unit item.
  if (info.offset < reader->unit_end || reader->unit_abandoned) info.offset = reader->unit_end;
  return 0;
}
