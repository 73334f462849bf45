// The frame index of a symbol table: every FDE of .debug_frame by its initial
// location, sorted once so that a pc's FDE is found by bisection.
#include <stdint.h>
#include <stdlib.h>

#include <algorithm>

#include "byte_cursor.h"
#include "dbg_errors.h"
#include "dbgread.h"
#include "dwarf2_frame.h"
#include "image_load.h"

namespace {

const uint32_t kCieId = 0xFFFFFFFFu;
// An FDE holds at least its CIE pointer, initial location and address range.
const uint32_t kFdeHeader = 12;

uint32_t last_generation = 0;

// Walks the entries of the section: calls visit(offset, length, id) for
// every entry that lies wholly inside it; an entry cut by the end ends the walk.
template <typename Visit>
int walk_entries(DbgProcessorState *state, const uint8_t *buffer, uint32_t size, Visit visit) {
  uint32_t offset = 0;
  while (size >= 8 && offset <= size - 8) {
    DbgCursor cursor = dbg_cursor(buffer + offset, size - offset);
    uint32_t length = dbgread_word(state, &cursor);
    uint32_t id = dbgread_word(state, &cursor);
    if (length > size - offset - 4) break;
    int result = visit(offset, length, id);
    if (result != 0) return result;
    offset += length + 4;
  }
  return 0;
}

bool is_fde(uint32_t length, uint32_t id) { return id != kCieId && length >= kFdeHeader; }

// Shell sort over the gaps 1, 4, 13, 40, ... from the largest below the count.
void sort_entries(DbgFrameIndexEntry *entries, int32_t count) {
  int32_t gap = 1;
  while (gap * 3 + 1 < count) gap = gap * 3 + 1;
  for (; gap > 0; gap /= 3) {
    for (int32_t i = gap; i < count; ++i) {
      DbgFrameIndexEntry moving = entries[i];
      int32_t j = i;
      for (; j >= gap && entries[j - gap].initial_location > moving.initial_location; j -= gap)
        entries[j] = entries[j - gap];
      entries[j] = moving;
    }
  }
}

// The compile units' ranges by their start, to find the unit of each FDE.
struct UnitRanges {
  const DbgUnitRange **ranges = nullptr;
  int32_t count = 0;
  ~UnitRanges() { free(ranges); }

  bool make(const Dbg_SymTable *table) {
    for (const DbgUnitRange *range = table->unit_ranges; range; range = range->next) ++count;
    if (count == 0) return true;
    ranges = static_cast<const DbgUnitRange **>(malloc(size_t(count) * sizeof *ranges));
    if (!ranges) return false;
    int32_t i = 0;
    for (const DbgUnitRange *range = table->unit_ranges; range; range = range->next) ranges[i++] = range;
    std::sort(ranges, ranges + count,
              [](const DbgUnitRange *a, const DbgUnitRange *b) { return a->start < b->start; });
    return true;
  }

  // Whether the unit that covers the address is the maker's: the unit that
  // starts nearest at or below it, when its range holds the address (the
  // units of an image do not overlap).
  bool maker_at(uint32_t address) const {
    int32_t low = 0, high = count - 1, last = -1;
    while (low <= high) {
      int32_t middle = low + (high - low) / 2;
      if (ranges[middle]->start <= address) {
        last = middle;
        low = middle + 1;
      } else {
        high = middle - 1;
      }
    }
    return last >= 0 && address < ranges[last]->end && ranges[last]->maker != 0;
  }
};

}  // namespace

int dwarf2_frame_index(DbgProcessorState *state, Dbg_SymTable *table, const uint8_t *buffer, uint32_t size) {
  if (!table) return ErrMess_DbgTableFormat;
  table->frame_index = nullptr;
  if (!buffer) size = 0;

  int32_t count = 0;
  walk_entries(state, buffer, size, [&](uint32_t, uint32_t length, uint32_t id) {
    if (is_fde(length, id)) ++count;
    return 0;
  });

  UnitRanges units;
  if (!units.make(table)) return ErrMess_OutOfStore;
  Dbg_FrameIndex *index = static_cast<Dbg_FrameIndex *>(symtab_alloc(table, sizeof(Dbg_FrameIndex)));
  if (!index) return ErrMess_OutOfStore;
  if (count > 0) {
    index->entries = static_cast<DbgFrameIndexEntry *>(
        symtab_alloc(table, uint32_t(sizeof(DbgFrameIndexEntry)) * uint32_t(count)));
    if (!index->entries) return ErrMess_OutOfStore;
  }
  int32_t filled = 0;
  int result = walk_entries(state, buffer, size, [&](uint32_t offset, uint32_t length, uint32_t id) {
    if (!is_fde(length, id)) return 0;
    DbgCursor cursor = dbg_cursor(buffer + offset + 8, length - 4);
    uint32_t initial_location = dbgread_word(state, &cursor);
    index->entries[filled].initial_location = initial_location;
    index->entries[filled].offset = offset;
    index->entries[filled].factored_cfa = units.maker_at(initial_location) ? 1 : 0;
    ++filled;
    return dbg_check_interrupted(state);
  });
  if (result != 0) return result;

  sort_entries(index->entries, filled);
  index->data = buffer;
  index->size = size;
  index->count = filled;
  index->generation = ++last_generation;
  table->frame_index = index;
  return 0;
}
