// Reading 32- and 16-bit values in the image's byte order and LEB128
// numbers, through a bounded cursor or the reading context.
#include "byte_order.h"
#include "dbgread.h"

namespace {

// The 7-bit groups of a LEB128 number; groups beyond bit 31 are dropped.
// Returns the number of bytes, 0 when the data ends before the last byte.
int read_leb(DbgCursor *cursor, uint32_t *value, uint8_t *last) {
  uint32_t result = 0;
  int count = 0;
  for (;;) {
    const uint8_t *byte = dbg_cursor_take(cursor, 1);
    // The failed take has already marked the cursor as overrun. The last byte is left unset here,
    // so a caller may use it only when the count is above 0.
    if (!byte) {
      *value = 0;
      return 0;
    }
    unsigned shift = 7u * unsigned(count);
    // The bytes 0xAC 0x02 give 44 + (2 << 7) = 300. The fifth byte has shift 28 and keeps only its
    // low four bits; later bytes are passed but add nothing, as a shift of 32 or more is
    // undefined.
    if (shift < 32) result |= uint32_t(*byte & 0x7Fu) << shift;
    ++count;
    if (!(*byte & 0x80u)) {
      *value = result;
      *last = *byte;
      return count;
    }
  }
}

}  // namespace

// A read past the end gives 0, just like a stored zero; only the cursor's overrun mark tells them
// apart.
uint32_t dbgread_word(DbgProcessorState *state, DbgCursor *cursor) {
  const uint8_t *bytes = dbg_cursor_take(cursor, 4);
  return bytes ? dbg_image_word(state, dbg_raw_word(bytes)) : 0;
}

uint32_t dbgread_half(DbgProcessorState *state, DbgCursor *cursor) {
  const uint8_t *bytes = dbg_cursor_take(cursor, 2);
  return bytes ? dbg_image_half(state, dbg_raw_half(bytes)) & 0xFFFFu : 0;
}

uint32_t dbgread_uleb(DbgCursor *cursor) {
  // Most numbers are one byte.
  if (cursor->position < cursor->end && *cursor->position < 0x80u) return *cursor->position++;
  uint32_t value;
  uint8_t last;
  read_leb(cursor, &value, &last);
  return value;
}

int32_t dbgread_sleb(DbgCursor *cursor) {
  if (cursor->position < cursor->end && *cursor->position < 0x80u) {
    uint8_t byte = *cursor->position++;
    // Bit 0x40 is the sign of a one-byte number: 0x7F becomes -1, while 0x3F stays 63.
    return int32_t(byte & 0x40u ? uint32_t(byte) | ~uint32_t(0x7Fu) : uint32_t(byte));
  }
  uint32_t value;
  uint8_t last;
  int count = read_leb(cursor, &value, &last);
  unsigned shift = 7u * unsigned(count);
  // Fills the bits above the last group with the sign. For 0x80 0x7F the value is 0x3F80 and the
  // shift 14, which gives -128. Five or more bytes already cover all 32 bits.
  if (count > 0 && (last & 0x40u) && shift < 32) value |= ~uint32_t(0) << shift;
  return int32_t(value);
}

// The cursor is a copy, so reads through it move the context only once dbgread_ctx_settle is
// called. An offset beyond the size starts at the end, where the next read fails.
DbgCursor dbgread_ctx_cursor(const dbgread_context *context) {
  DbgCursor cursor = dbg_cursor(context->buffer, context->size);
  if (context->offset <= context->size)
    cursor.position += context->offset;
  else
    cursor.position = cursor.end;
  return cursor;
}

void dbgread_ctx_settle(dbgread_context *context, const DbgCursor *cursor) {
  context->offset = uint32_t(cursor->position - context->buffer);
  // The mark is only ever set here, so one check after a series of reads is enough. After a failed
  // read the offset equals the size.
  if (cursor->overrun) context->overrun = 1;
}

uint32_t dbgread_ctx_word(dbgread_context *context) {
  DbgCursor cursor = dbgread_ctx_cursor(context);
  uint32_t value = dbgread_word(context->state, &cursor);
  dbgread_ctx_settle(context, &cursor);
  return value;
}

uint32_t dbgread_ctx_half(dbgread_context *context) {
  DbgCursor cursor = dbgread_ctx_cursor(context);
  uint32_t value = dbgread_half(context->state, &cursor);
  dbgread_ctx_settle(context, &cursor);
  return value;
}

uint32_t dbgread_ctx_uleb(dbgread_context *context) {
  DbgCursor cursor = dbgread_ctx_cursor(context);
  uint32_t value = dbgread_uleb(&cursor);
  dbgread_ctx_settle(context, &cursor);
  return value;
}
