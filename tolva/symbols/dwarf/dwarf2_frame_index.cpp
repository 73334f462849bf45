// The frame index of a symbol table: every FDE of .debug_frame by its initial
// location, sorted once so that a pc's FDE is found by bisection.
#include <stdint.h>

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
    index->entries[filled].initial_location = dbgread_word(state, &cursor);
    index->entries[filled].offset = offset;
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
