// Abbreviation tables of .debug_abbrev: parsing a table once per distinct
// position, finding the table of a unit, and the correction of abbreviation
// offsets that point up to three bytes past the start of their table.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "dwarf2_info.h"

namespace {

// Codes above this many per defined code (plus a margin) are not believed:
// the dense code array would be far larger than the table.
const uint32_t kCodesPerEntry = 64;
const uint32_t kCodeMargin = 256;

// A table position is the start of a table when it is the section start or
// the three bytes before it are zero (the end of the previous table).
bool table_start(const DbgreadReader *reader, uint32_t position) {
  if (position == 0) return true;
  if (position < 3 || position > reader->abbrev_size) return false;
  const uint8_t *bytes = reader->abbrev_buffer + position;
  return bytes[-1] == 0 && bytes[-2] == 0 && bytes[-3] == 0;
}

struct TableShape {
  uint32_t largest_code;
  uint32_t entries;
  uint32_t pairs;
};

// First pass over a table: its largest code, its codes and its pairs.
bool measure_table(const DbgreadReader *reader, uint32_t position, TableShape *shape) {
  DbgCursor cursor = dbg_cursor(reader->abbrev_buffer, reader->abbrev_size);
  cursor.position += position;
  *shape = TableShape{0, 0, 0};
  for (;;) {
    uint32_t code = dbgread_uleb(&cursor);
    if (cursor.overrun) return false;
    if (code == 0) return true;
    if (code > shape->largest_code) shape->largest_code = code;
    ++shape->entries;
    dbgread_uleb(&cursor);  // tag
    if (!dbg_cursor_take(&cursor, 1)) return false;
    for (;;) {
      uint32_t attribute = dbgread_uleb(&cursor);
      dbgread_uleb(&cursor);  // form
      if (cursor.overrun) return false;
      ++shape->pairs;
      if (attribute == 0) break;
    }
  }
}

}  // namespace

uint32_t dwarf2_correct_abbrev_offset(const DbgreadReader *reader, uint32_t offset) {
  if (table_start(reader, offset)) return offset;
  for (uint32_t back = 1; back <= 3 && back <= offset; ++back)
    if (table_start(reader, offset - back)) return offset - back;
  return offset;
}

namespace {

uint32_t slot_of(uint32_t position, uint32_t slot_count) { return (position * 2654435761u) & (slot_count - 1); }

// Enters a table in the position slots, growing them to keep at most half
// full.  When memory runs out the slots are dropped for good and the list
// alone finds the tables.
void drop_slots(DbgreadReader *reader) {
  free(reader->parsed_slots);
  reader->parsed_slots = nullptr;
  reader->parsed_slot_count = 0;
}

void enter_slot(DbgreadReader *reader, Dwarf2AbbrevTable *table) {
  if (reader->parsed_count == UINT32_MAX) return;  // memory once ran out: the list alone
  if (uint64_t(reader->parsed_count + 1) * 2 > reader->parsed_slot_count) {
    uint32_t count = reader->parsed_slot_count ? reader->parsed_slot_count * 2 : 64;
    Dwarf2AbbrevTable **slots =
        count < (1u << 30) ? static_cast<Dwarf2AbbrevTable **>(calloc(count, sizeof *slots)) : nullptr;
    if (!slots) {
      drop_slots(reader);
      reader->parsed_count = UINT32_MAX;
      return;
    }
    for (uint32_t i = 0; i < reader->parsed_slot_count; ++i) {
      Dwarf2AbbrevTable *old = reader->parsed_slots[i];
      if (!old) continue;
      uint32_t s = slot_of(old->position, count);
      while (slots[s]) s = (s + 1) & (count - 1);
      slots[s] = old;
    }
    free(reader->parsed_slots);
    reader->parsed_slots = slots;
    reader->parsed_slot_count = count;
  }
  uint32_t s = slot_of(table->position, reader->parsed_slot_count);
  while (reader->parsed_slots[s]) s = (s + 1) & (reader->parsed_slot_count - 1);
  reader->parsed_slots[s] = table;
  ++reader->parsed_count;
}

}  // namespace

const Dwarf2AbbrevTable *dwarf2_find_abbrevs(const DbgreadReader *reader, uint32_t position) {
  if (reader->parsed_slots) {
    uint32_t mask = reader->parsed_slot_count - 1;
    for (uint32_t s = slot_of(position, reader->parsed_slot_count); reader->parsed_slots[s]; s = (s + 1) & mask)
      if (reader->parsed_slots[s]->position == position) return reader->parsed_slots[s];
    return nullptr;
  }
  for (const Dwarf2AbbrevTable *table = reader->parsed; table; table = table->next)
    if (table->position == position) return table;
  return nullptr;
}

int dwarf2_read_abbrevs(DbgreadReader *reader, uint32_t position) {
  if (dwarf2_find_abbrevs(reader, position)) return 0;
  if (position >= reader->abbrev_size) return ErrMess_BadDbgDataItem;
  TableShape shape;
  if (!measure_table(reader, position, &shape) ||
      uint64_t(shape.largest_code) > uint64_t(shape.entries) * kCodesPerEntry + kCodeMargin) {
    dbg_set_error_detail(".debug_abbrev", int(position));
    return ErrMess_BadDbgDataItem;
  }
  uint32_t count = shape.largest_code + 1;
  size_t size = sizeof(Dwarf2AbbrevTable) + count * sizeof(Dwarf2Abbrev) + shape.pairs * 2 * sizeof(uint32_t);
  Dwarf2AbbrevTable *table = static_cast<Dwarf2AbbrevTable *>(calloc(1, size));
  if (!table) return ErrMess_OutOfStore;
  table->position = position;
  table->count = count;
  table->entries = reinterpret_cast<Dwarf2Abbrev *>(table + 1);
  uint32_t *pairs = reinterpret_cast<uint32_t *>(table->entries + count);
  static const uint32_t kNoAttributeForms[2] = {0, 0};
  for (uint32_t code = 0; code < count; ++code) table->entries[code].attribute_forms = kNoAttributeForms;

  // Second pass: fill the element of each code.
  DbgCursor cursor = dbg_cursor(reader->abbrev_buffer, reader->abbrev_size);
  cursor.position += position;
  for (;;) {
    uint32_t code = dbgread_uleb(&cursor);
    if (code == 0) break;
    Dwarf2Abbrev *element = &table->entries[code];
    element->tag = dbgread_uleb(&cursor);
    element->has_children = *dbg_cursor_take(&cursor, 1);
    element->attribute_forms = pairs;
    for (;;) {
      uint32_t attribute = dbgread_uleb(&cursor);
      uint32_t form = dbgread_uleb(&cursor);
      *pairs++ = attribute;
      *pairs++ = form;
      if (attribute == 0) break;
    }
  }
  table->next = reader->parsed;
  reader->parsed = table;
  enter_slot(reader, table);
  return 0;
}

const Dwarf2AbbrevTable *dwarf2_unit_abbrevs(DbgreadReader *reader, uint32_t offset) {
  DbgreadUnitPair *unit = dbgread_unit_find(&reader->info, reader->info.buffer + offset);
  // A unit passed over (of a later version) has no table this reader uses.
  if (!unit || !unit->value || uint64_t(unit->key) + 10 > reader->info.size) return nullptr;
  DbgCursor cursor = dbg_cursor(reader->info.buffer, reader->info.size);
  cursor.position += unit->key + 6;
  uint32_t abbrev_offset = dbgread_word(reader->info.state, &cursor);
  return dwarf2_find_abbrevs(reader, dwarf2_correct_abbrev_offset(reader, abbrev_offset));
}

int dwarf2_abbrev_of_code(const Dwarf2AbbrevTable *table, uint32_t code, const Dwarf2Abbrev **abbrev) {
  if (!table || code >= table->count || (code != 0 && table->entries[code].tag == 0)) return ErrMess_BadDbgDataItem;
  *abbrev = &table->entries[code];
  return 0;
}

void dwarf2_free_abbrevs(DbgreadReader *reader) {
  drop_slots(reader);
  reader->parsed_count = 0;
  while (reader->parsed) {
    Dwarf2AbbrevTable *next = reader->parsed->next;
    free(reader->parsed);
    reader->parsed = next;
  }
}
