// The DWARF 1 line tables of .line: one table a compile unit, entries of
// {line, position in the line, address offset}, and the five line operations
// of a source file over its table.
#include <string.h>

#include "dbg_errors.h"
#include "dbgread.h"
#include "dwarf1_reader.h"

namespace {

const uint32_t kHeaderSize = 8;  // length, base address
const uint32_t kEntrySize = 10;  // line, position, address offset
const uint16_t kNoPosition = 0xFFFF;

// The cast is unchecked, so reader_data must hold a Dbg_Dwarf1Lines whenever these operations are
// called; dwarf1_read_lines keeps that by setting reader_data and line_info together.
const Dbg_Dwarf1Lines *lines_of(const Dbg_SourceFile *file) {
  return file ? static_cast<const Dbg_Dwarf1Lines *>(file->reader_data) : nullptr;
}

// The table of one unit, made in the pools: 0 or 0x1005.
int make_table(DbgProcessorState *state, Dbg_SymTable *table, DbgCursor cursor, uint32_t count,
               Dbg_Dwarf1Lines **out) {
  // The cursor comes by value, already past the length word, so the next word is the base address
  // and the entries follow it.
  uint32_t base = dbgread_word(state, &cursor);
  // One block holds the struct and its three arrays. The 2-byte positions go last so that both
  // 4-byte arrays stay aligned for an odd count: with 3 entries the lines start at byte 0 after
  // the struct, the addresses at 12 and the positions at 24.
  size_t bytes = sizeof(Dbg_Dwarf1Lines) + size_t(count) * (sizeof(int32_t) + sizeof(uint16_t) + sizeof(uint32_t));
  uint8_t *block = static_cast<uint8_t *>(symtab_alloc(table, uint32_t(bytes)));
  if (!block) return ErrMess_OutOfStore;
  Dbg_Dwarf1Lines *lines = reinterpret_cast<Dbg_Dwarf1Lines *>(block);
  uint8_t *arrays = block + sizeof(Dbg_Dwarf1Lines);
  lines->lines = reinterpret_cast<int32_t *>(arrays);
  lines->addresses = reinterpret_cast<uint32_t *>(arrays + count * sizeof(int32_t));
  lines->positions = reinterpret_cast<uint16_t *>(arrays + count * (sizeof(int32_t) + sizeof(uint32_t)));
  lines->last = int32_t(count) - 1;
  lines->base = base;
  // Starting at the base leaves a table whose offsets are all 0 with an empty range, which no
  // address matches.
  lines->highest_address = base;
  lines->lowest_line = 0;
  lines->line_limit = 0;
  for (uint32_t i = 0; i < count; ++i) {
    int32_t line = int32_t(dbgread_word(state, &cursor));
    uint16_t position = uint16_t(dbgread_half(state, &cursor));
    uint32_t address = base + dbgread_word(state, &cursor);
    lines->lines[i] = line;
    lines->positions[i] = position == kNoPosition ? 0 : position;
    lines->addresses[i] = address;
    if (address > lines->highest_address) lines->highest_address = address;
    if (line > 0 && (lines->lowest_line == 0 || line < lines->lowest_line)) lines->lowest_line = line;
    if (line + 1 > lines->line_limit) lines->line_limit = line + 1;
  }
  *out = lines;
  return 0;
}

// The statement number of entry i: consecutive entries on its line counted
// from 1.
uint16_t statement_of(const Dbg_Dwarf1Lines *lines, int32_t i) {
  uint16_t statement = 1;
  for (int32_t j = i; j > 0 && lines->lines[j - 1] == lines->lines[i]; --j) ++statement;
  return statement;
}

int addr_to_pos(DbgProcessorState *, Dbg_SourceFile *file, uint32_t address, int, DbgLineInfoPos *position,
                Dbg_AddressRange *range, int end_column) {
  const Dbg_Dwarf1Lines *lines = lines_of(file);
  if (!lines || address < lines->base || address >= lines->highest_address) return ErrMess_Lost;
  // An entry's code ends where the next one starts, so the last entry only supplies an end
  // address.
  for (int32_t i = 0; i < lines->last; ++i) {
    // Two entries at one address give the first an empty range: with 0x100, 0x100, 0x108 the
    // address 0x104 is found at the second.
    if (!(lines->addresses[i] <= address && address < lines->addresses[i + 1])) continue;
    position->file = file;
    position->line = lines->lines[i];
    position->statement = statement_of(lines, i);
    position->column = lines->positions[i];
    if (end_column) position->end_column = lines->lines[i + 1] == lines->lines[i] ? lines->positions[i + 1] : 0;
    if (range) *range = Dbg_AddressRange{lines->addresses[i], lines->addresses[i + 1]};
    return 0;
  }
  return ErrMess_Lost;
}

int pos_to_addr(DbgProcessorState *, Dbg_SourceFile *file, DbgLineInfoPos *position, uint32_t *address) {
  const Dbg_Dwarf1Lines *lines = lines_of(file);
  int32_t line = position->line;
  if (!lines || line < lines->lowest_line || line >= lines->line_limit) return ErrMess_LineNotFound;
  uint16_t wanted = position->statement;
  // With neither a statement nor a column given, the line's first entry is taken.
  if (wanted == 0 && position->column == 0) wanted = 1;
  uint16_t seen = 0;
  for (int32_t i = 0; i <= lines->last; ++i) {
    if (lines->lines[i] != line) continue;
    bool next_same = i < lines->last && lines->lines[i + 1] == line;
    bool found;
    if (wanted != 0) {
      found = ++seen == wanted;
    } else {
      // Picks the entry whose span holds the column: for positions 1, 9, 20 and column 12 it is
      // the one at 9. The last of a run has no upper bound.
      found = lines->positions[i] <= position->column && (!next_same || lines->positions[i + 1] > position->column);
    }
    if (!found) continue;
    *address = lines->addresses[i];
    // The caller's column is overwritten with the entry's own start, 12 becoming 9 in that case;
    // the statement stays as passed.
    position->column = lines->positions[i];
    position->end_column = next_same ? lines->positions[i + 1] : 0;
    return 0;
  }
  return ErrMess_LineNotFound;
}

int line_ranges(DbgProcessorState *, Dbg_SourceFile *file, int32_t first_line, int32_t last_line,
                Dbg_LineRangeProc *proc, void *arg, void *address_set) {
  const Dbg_Dwarf1Lines *lines = lines_of(file);
  if (!lines) return 0;
  int32_t start = -1;
  for (int32_t i = 0; i <= lines->last && start < 0; ++i)
    if (lines->lines[i] >= first_line) start = i;
  if (start < 0) return 0;
  int32_t stop = -1;
  for (int32_t i = start; i <= lines->last && stop < 0; ++i)
    if (lines->lines[i] > last_line) stop = i;
  if (stop < 0 || stop == start) return 0;
  const uint32_t addresses[2] = {lines->addresses[start], lines->addresses[stop]};
  ihash_table **seen = static_cast<ihash_table **>(address_set);
  if (seen && !dbgread_range_seen(seen, uint32_t(first_line), uint32_t(last_line), addresses)) return 0;
  Dbg_AddressRange range = {addresses[0], addresses[1]};
  if (proc) proc(arg, first_line, last_line, &range);
  return 1;
}

int has_line(DbgProcessorState *, Dbg_SourceFile *file, int32_t line) {
  const Dbg_Dwarf1Lines *lines = lines_of(file);
  if (line == 0) return 1;
  // Only the bounds are compared, so a line between them that has no entry still gives 1, while
  // pos_to_addr fails for it.
  return lines && line >= lines->lowest_line && line < lines->line_limit ? 1 : 0;
}

int has_addr(DbgProcessorState *, Dbg_SourceFile *file, uint32_t address) {
  const Dbg_Dwarf1Lines *lines = lines_of(file);
  return lines && address >= lines->base && address < lines->highest_address ? 1 : 0;
}

}  // namespace

const Dbg_LineInfoOps kDwarf1LineInfo = {addr_to_pos, pos_to_addr, line_ranges, has_line, has_addr, nullptr};

int dwarf1_read_lines(DbgProcessorState *state, Dbg_SymTable *table, const uint8_t *buffer, uint32_t size,
                      Dwarf1FileOfTable *file_of, void *arg) {
  uint32_t offset = 0;
  while (offset < size) {
    // A fresh cursor limited to the bytes left makes a length word cut by the section's end show
    // up as an overrun.
    DbgCursor cursor = dbg_cursor(buffer + offset, size - offset);
    uint32_t length = dbgread_word(state, &cursor);
    // A length of 0 would never advance and one below the header would make
    // a negative count; neither may reach past the section.
    if (cursor.overrun || length < kHeaderSize || length > size - offset) {
      dbg_set_error_detail(".line", int(offset));
      return ErrMess_BadDbgDataItem;
    }
    // A length of 38 gives (38 - 8) / 10 = 3 entries; a remainder under 10 bytes is skipped
    // unread.
    uint32_t count = (length - kHeaderSize) / kEntrySize;
    Dbg_SourceFile *file = file_of ? file_of(arg, offset) : nullptr;
    if (file && count > 0) {
      Dbg_Dwarf1Lines *lines = nullptr;
      int result = make_table(state, table, cursor, count, &lines);
      if (result != 0) return result;
      file->reader_data = lines;
      file->line_info = &kDwarf1LineInfo;
    }
    // The length was checked against the bytes left, so offset can reach size but not pass it.
    offset += length;
  }
  return 0;
}
