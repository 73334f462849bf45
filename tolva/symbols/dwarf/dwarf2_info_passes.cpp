// The two passes over .debug_info: the first checks every unit header,
// corrects and parses its abbreviation table and maps the unit starts; the
// second reads each unit into the symbol table.
#include <string.h>

#include "dbg_errors.h"
#include "debug_sections.h"
#include "dwarf2_info.h"
#include "image_load.h"

namespace {

const uint32_t kUnitHeaderSize = 10;  // length, version, abbreviation offset
const uint32_t kVersion = 2;
// Units of the later versions are passed over, each with a warning: their
// entries use forms and attributes this reader does not know.  Version 5
// moved the abbreviation offset behind a unit type and the address size.
const uint32_t kFirstLaterVersion = 3;
const uint32_t kLastLaterVersion = 5;
const uint32_t kTagCompileUnit = 0x11;
const uint32_t kAtName = 0x03;

bool later_version(uint32_t version) { return version >= kFirstLaterVersion && version <= kLastLaterVersion; }

struct UnitHeader {
  uint32_t length;
  uint32_t version;
  uint32_t abbrev_offset;
};

bool read_header(const DbgreadReader *reader, uint32_t offset, UnitHeader *header) {
  if (uint64_t(offset) + kUnitHeaderSize > reader->info.size) return false;
  DbgCursor cursor = dbg_cursor(reader->info.buffer, reader->info.size);
  cursor.position += offset;
  header->length = dbgread_word(reader->info.state, &cursor);
  header->version = dbgread_half(reader->info.state, &cursor);
  header->abbrev_offset = dbgread_word(reader->info.state, &cursor);
  return !cursor.overrun;
}

// Units may be padded to a multiple of 4: the rounded cursor is kept only
// when a plausible header lies there.
uint32_t aligned_unit_start(const DbgreadReader *reader, uint32_t cursor) {
  uint32_t rounded = (cursor + 3) & ~3u;
  if (rounded == cursor || rounded < cursor) return cursor;
  UnitHeader header;
  if (!read_header(reader, rounded, &header)) return cursor;
  bool plausible =
      header.length <= reader->info.size &&
      ((header.version == kVersion && header.abbrev_offset <= reader->abbrev_size) || later_version(header.version));
  return plausible ? rounded : cursor;
}

// First pass over one unit: the header check, the map entry and the table.
int map_unit(DbgreadReader *reader, uint32_t start, uint32_t *next) {
  UnitHeader header;
  if (!read_header(reader, start, &header)) return dbgread_bad_item(reader, start);
  // A unit of a later version is mapped, so that no position inside it is
  // taken for one of the unit before, and passed over.
  if (later_version(header.version) && header.length <= reader->info.size - start - 4) {
    *next = start + header.length + 4;
    return dbgread_unit_add(&reader->info, start, nullptr);
  }
  // A unit must lie inside the section, with its table inside .debug_abbrev.
  if (header.version != kVersion || header.length > reader->info.size - start - 4 ||
      header.abbrev_offset >= reader->abbrev_size)
    return dbgread_bad_item(reader, start);
  int result =
      dbgread_unit_add(&reader->info, start, const_cast<uint8_t *>(reader->abbrev_buffer + header.abbrev_offset));
  if (result != 0) return result;

  uint32_t offset = dwarf2_correct_abbrev_offset(reader, header.abbrev_offset);
  if (offset != header.abbrev_offset)
    dbgread_report(reader, ErrMess_DbgTable_Corrupt,
                   "WARNING: Had to correct pointer to abbreviation table from 0x%lx to 0x%lx\n",
                   (unsigned long)header.abbrev_offset, (unsigned long)offset);
  result = dwarf2_read_abbrevs(reader, offset);
  if (result != 0) return result;
  *next = start + header.length + 4;
  return 0;
}

// The name of a unit of a later version, when its first entry gives one in
// forms this reader knows before any it does not; else null.
const char *later_unit_name(DbgreadReader *reader, uint32_t start, const UnitHeader &header) {
  dbgread_context &info = reader->info;
  const uint32_t end = start + header.length + 4;
  const uint32_t abbrev_at = start + (header.version >= 5 ? 8 : 6);
  const uint32_t entry_at = start + (header.version >= 5 ? 12 : 11);
  if (entry_at >= end) return nullptr;
  DbgCursor cursor = dbg_cursor(info.buffer, end);
  cursor.position += abbrev_at;
  uint32_t abbrev_offset = dbgread_word(info.state, &cursor);
  if (cursor.overrun || dwarf2_read_abbrevs(reader, abbrev_offset) != 0) return nullptr;
  cursor.position = info.buffer + entry_at;
  const Dwarf2Abbrev *abbrev = nullptr;
  uint32_t code = dbgread_uleb(&cursor);
  if (cursor.overrun || dwarf2_abbrev_of_code(dwarf2_find_abbrevs(reader, abbrev_offset), code, &abbrev) != 0 ||
      abbrev->tag != kTagCompileUnit)
    return nullptr;
  for (const uint32_t *pair = abbrev->attribute_forms; pair[0] != 0; pair += 2) {
    DbgreadAttribute value = {};
    if (dbgread_attribute_value(&info, pair[0], pair[1], &value, &cursor) != 0) return nullptr;
    if (pair[0] == kAtName) return dbgread_string_of(reader, &value);
  }
  return nullptr;
}

// Passes over a unit of a later version with a message that names it (when
// its name is in a form this reader knows) and the version read.  Nothing in
// it is corrupt: the image keeps its symbols and the other units, and the
// result keeps what the rest of the reading gives.
void pass_over_later_unit(DbgreadReader *reader, uint32_t start, const UnitHeader &header) {
  const char *name = later_unit_name(reader, start, header);
  int kept = reader->info.warning;
  if (name)
    dbgread_report(reader, kept,
                   "WARNING: Compile unit '%s' at 0x%lx is of DWARF version %u, which this reader does not read "
                   "(it reads version %u): passed over\n",
                   name, (unsigned long)start, (unsigned)header.version, (unsigned)kVersion);
  else
    dbgread_report(reader, kept,
                   "WARNING: A compile unit at 0x%lx is of DWARF version %u, which this reader does not read "
                   "(it reads version %u): passed over\n",
                   (unsigned long)start, (unsigned)header.version, (unsigned)kVersion);
  reader->info.offset = start + header.length + 4;
}

void note_language(const DbgreadReader *reader, DbgProducerRecord *producer) {
  if (!producer) return;
  const dbgread_context &info = reader->info;
  if (producer->entry >= info.unit_low_pc && producer->entry < info.unit_high_pc)
    producer->language = info.unit_language;
  if (info.unit_language >= 0 && info.unit_language < 32) producer->languages |= 1u << info.unit_language;
}

int read_passes(DbgreadReader *reader, DbgProducerRecord *producer) {
  dbgread_context &info = reader->info;

  // First pass: every unit header.
  uint32_t cursor = 0;
  int result = 0;
  while (info.size > 8 && cursor < info.size - 8) {
    cursor = aligned_unit_start(reader, cursor);
    uint32_t next = cursor;
    result = map_unit(reader, cursor, &next);
    if (result != 0) return result;
    cursor = next;
  }
  result = dbgread_unit_map_build(&info);
  if (result != 0) return result;

  // Second pass: the units.
  cursor = 0;
  while (info.size > 8 && cursor < info.size - 8) {
    info.offset = aligned_unit_start(reader, cursor);
    UnitHeader header;
    if (read_header(reader, info.offset, &header) && header.version != kVersion) {
      pass_over_later_unit(reader, info.offset, header);
      cursor = info.offset;
      continue;
    }
    result = dwarf2_read_unit(reader);
    if (result != 0) return result;
    result = dbg_check_interrupted(info.state);
    if (result != 0) return result;
    note_language(reader, producer);
    cursor = info.offset;
  }
  return 0;
}

}  // namespace

int dwarf2_read_info(DbgProcessorState *state, Dbg_SymTable *table, DbgreadReader *reader,
                     DbgProducerRecord *producer) {
  if (!reader->abbrev_buffer) return ErrMess_BadQIF;
  int result = dwarf2_reader_init(reader, state, table);
  if (result == 0) result = read_passes(reader, producer);
  dwarf2_reader_free(reader);
  // The line reader fills the reader data of these files again.
  for (Dwarf2LineFile *node = reader->line_files; node; node = node->next) node->file->reader_data = nullptr;
  return result;
}
