// Entering a low-level symbol-table area (the older debug tables' layout,
// also found at the end of a QIF debug area) as low-level symbols.
#include <string.h>

#include "byte_cursor.h"
#include "byte_order.h"
#include "dbg_errors.h"
#include "image_readers.h"
#include "llsym.h"
#include "qif_layout.h"

namespace {

// The Lisk bit is consulted only for class 1: flags 0x12000000 have class 1 and bit 28 set, giving
// LLKind_LiskCode.
int kind_of(uint32_t flags) {
  switch ((flags >> qif::kSymbolClassShift) & qif::kSymbolClassMask) {
    case 0: return LLKind_Absolute;
    case 1: return (flags & qif::kSymbolLisk) ? LLKind_LiskCode : LLKind_QorCode;
    default: return LLKind_Data;
  }
}

}  // namespace

int oldsym_read_symbols(DbgProcessorState *state, Dbg_SymTable *table, const uint8_t *area, uint32_t size) {
  // The size and count words are read below, so the fixed 36 bytes must be present first.
  if (size < qif::kSymbolEntries) return ErrMess_BadDbgDataItem;
  uint32_t area_size = dbg_image_word(state, dbg_raw_word(area + qif::kSymbolAreaSize));
  uint32_t count = dbg_image_word(state, dbg_raw_word(area + qif::kSymbolCount));
  if (area_size > size) return ErrMess_BadDbgDataItem;
  // Computed in 64 bits because a count of 0x20000000 times 8 would wrap to 0. The check below
  // also refuses an area with no string bytes, even when the count is 0.
  uint64_t strings = uint64_t(qif::kSymbolEntries) + uint64_t(count) * qif::kSymbolEntrySize;
  if (strings >= area_size) return ErrMess_BadDbgDataItem;

  const char *string_table = reinterpret_cast<const char *>(area + strings);
  uint32_t strings_size = area_size - uint32_t(strings);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t *entry = area + qif::kSymbolEntries + i * qif::kSymbolEntrySize;
    uint32_t flags = dbg_image_word(state, dbg_raw_word(entry));
    uint32_t value = dbg_image_word(state, dbg_raw_word(entry + 4));
    uint32_t name_offset = flags & qif::kSymbolNameMask;
    // The terminator must lie inside the string table, so reading a name cannot run past the area.
    if (name_offset >= strings_size || !memchr(string_table + name_offset, '\0', strings_size - name_offset))
      return ErrMess_BadDbgDataItem;
    int result = llsym_add(table, string_table + name_offset, kind_of(flags), value, 0);
    // Symbols entered before a failure stay in the table, and the index is then not finished.
    if (result != 0) return result;
  }
  llsym_finish_index(table);
  return 0;
}
