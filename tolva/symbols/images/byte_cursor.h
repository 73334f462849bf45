// A read position in a buffer that knows where its data ends: every read is
// checked against the end, and a read that would pass it reads nothing and
// marks the cursor as overrun.
#ifndef TOLVA_BYTE_CURSOR_H
#define TOLVA_BYTE_CURSOR_H

#include <stddef.h>
#include <stdint.h>

struct DbgCursor {
  const uint8_t *position;
  const uint8_t *end;
  int overrun;  // set by the first read that would pass the end
};

inline DbgCursor dbg_cursor(const void *start, size_t size) {
  const uint8_t *bytes = static_cast<const uint8_t *>(start);
  return DbgCursor{bytes, bytes + size, 0};
}

inline size_t dbg_cursor_left(const DbgCursor *cursor) {
  return cursor->position < cursor->end ? size_t(cursor->end - cursor->position) : 0;
}

// Hands out the next count bytes and passes them; null (and the cursor
// overrun, at its end) when fewer remain.
inline const uint8_t *dbg_cursor_take(DbgCursor *cursor, size_t count) {
  if (dbg_cursor_left(cursor) < count) {
    cursor->position = cursor->end;
    cursor->overrun = 1;
    return nullptr;
  }
  const uint8_t *bytes = cursor->position;
  cursor->position += count;
  return bytes;
}

// The raw bytes of a 4- or 2-byte field in file order, as the host reads them.
uint32_t dbg_raw_word(const uint8_t *bytes);
uint16_t dbg_raw_half(const uint8_t *bytes);

#endif
