// The growable text buffer: making, freeing, growing by doubling, and the
// text and message appenders.
#include "dbg_buf.h"

#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"

namespace {

// The growth procedure of owned buffers: a zeroed block of twice the size
// takes the text; when it cannot be had nothing changes.
void grow_owned_buffer(Dbg_Buf *buffer) {
  // Only blocks from Dbg_NewBuf may be freed and replaced here. A refusal is not reported, so
  // callers measure the room again after calling on_full.
  if (buffer->owned != DbgBuf_Owned || buffer->size <= 0) return;
  char *larger = static_cast<char *>(calloc(size_t(buffer->size) * 2, 1));
  if (!larger) return;
  memcpy(larger, buffer->data, size_t(buffer->size));
  free(buffer->data);
  // Pointers into the old text are stale after a growth, so callers must read buffer->data afresh.
  buffer->data = larger;
  buffer->size *= 2;
}

enum { TextFormatAreaSize = 256 };

}  // namespace

extern "C" int Dbg_NewBuf(Dbg_Buf **out, int size) {
  if (!out) return ErrMess_Internal;
  *out = nullptr;
  // One byte is the least that holds the ending null, and doubling needs a size above zero to get
  // anywhere.
  if (size < 1) size = 1;
  Dbg_Buf *buffer = static_cast<Dbg_Buf *>(calloc(1, sizeof(Dbg_Buf)));
  if (!buffer) return ErrMess_OutOfStore;
  buffer->data = static_cast<char *>(calloc(size_t(size), 1));
  if (!buffer->data) {
    free(buffer);
    return ErrMess_OutOfStore;
  }
  buffer->size = size;
  buffer->length = 0;
  buffer->on_full = grow_owned_buffer;
  buffer->owned = DbgBuf_Owned;
  *out = buffer;
  return 0;
}

extern "C" int Dbg_FreeBuf(Dbg_Buf *buffer) {
  if (buffer && buffer->owned == DbgBuf_Owned) {
    free(buffer->data);
    free(buffer);
  }
  return 0;
}

int Dbg_CharToBuf(Dbg_Buf *buffer, int character) {
  if (!buffer || !buffer->data) return ErrMess_Internal;
  // Two bytes are needed, one for the character and one for the null. One doubling of an owned
  // buffer always yields them.
  if (buffer->size - buffer->length < 2 && buffer->on_full) buffer->on_full(buffer);
  if (buffer->size - buffer->length < 2) return ErrMess_BufferFull;
  buffer->data[buffer->length++] = char(character);
  buffer->data[buffer->length] = '\0';
  return 0;
}

int Dbg_StringToBuf(Dbg_Buf *buffer, const char *text) {
  if (!buffer || !buffer->data) return ErrMess_Internal;
  if (!text) text = "<NULL>";
  int32_t length = int32_t(strlen(text));
  // The buffer is asked to grow once only. An empty owned buffer of 8 given 20 characters grows to
  // 16, takes 15 of them and answers ErrMess_BufferFull.
  if (buffer->size - buffer->length <= length && buffer->on_full) buffer->on_full(buffer);
  int32_t room = buffer->size - buffer->length;
  if (room <= length) {
    // One byte of the room is kept for the null, so a cut text is still properly ended.
    int32_t take = room > 0 ? room - 1 : 0;
    if (take > 0) memcpy(buffer->data + buffer->length, text, size_t(take));
    buffer->length += take;
    if (room > 0) buffer->data[buffer->length] = '\0';
    return ErrMess_BufferFull;
  }
  memcpy(buffer->data + buffer->length, text, size_t(length) + 1);
  buffer->length += length;
  return 0;
}

int Dbg_MsgToBuf(Dbg_Buf *buffer, const char *tag) { return Dbg_StringToBuf(buffer, msg_lookup(tag)); }

// The message is first formatted in a local area of 256 bytes, which bounds what one call can
// append whatever the size of the buffer.
int dbg_buf_msg_printf_list(Dbg_Buf *buffer, const char *tag, NlsArgList list) {
  char area[TextFormatAreaSize];
  msg_vsnprintf(area, sizeof area, tag, list);
  return Dbg_StringToBuf(buffer, area);
}
