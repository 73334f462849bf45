// The toolbox's growable text buffer (Dbg_Buf) and the appenders that every
// text the toolbox produces is written with.
#ifndef TOLVA_DBG_BUF_H
#define TOLVA_DBG_BUF_H

#include <stdint.h>

#include "message_file.h"

extern "C" {

struct Dbg_Buf;
typedef void Dbg_BufFullProc(Dbg_Buf *buffer);

// A text buffer: data always terminated after a successful append.
struct Dbg_Buf {
  char *data;
  int32_t size;       // capacity of data in bytes
  int32_t length;     // characters held, not counting the terminator
  Dbg_BufFullProc *on_full;  // called once when an append does not fit, or null
  int32_t owned;      // -1 when the toolbox made the buffer (Dbg_NewBuf)
};
// Clients hold buffers: 20 bytes in the 32-bit configuration, 32 in the 64-bit one.
static_assert(sizeof(Dbg_Buf) == (sizeof(void *) == 4 ? 20 : 32), "a buffer is 20 bytes (32)");

enum { DbgBuf_Owned = -1 };

// A new owned buffer of `size` bytes (zeroed), growing by doubling.
int Dbg_NewBuf(Dbg_Buf **out, int size);
// Frees an owned buffer and its text; a client's buffer is left alone.  0.
int Dbg_FreeBuf(Dbg_Buf *buffer);

// Appends one character; 0x1007 when fewer than 2 bytes are free after one
// call of on_full.
int Dbg_CharToBuf(Dbg_Buf *buffer, int character);
// Appends a text (null appends "<NULL>"), cut when it does not fit after one
// call of on_full: then 0x1007.
int Dbg_StringToBuf(Dbg_Buf *buffer, const char *text);
// Appends the text of a message tag.
int Dbg_MsgToBuf(Dbg_Buf *buffer, const char *tag);
// Formats with the runtime library's rules into a 256-byte area, then
// appends; a text longer than 255 characters is cut and gives 0x1007.
int Dbg_BufPrintf(Dbg_Buf *buffer, const char *format, ...);
// The exported form of Dbg_BufMsgPrintf for clients: the arguments are taken
// by the conversions of the tag's text (position order), then formatted as
// dbg_buf_msg_printf_list does.
int dbg_buf_msg_printf_export(Dbg_Buf *buffer, const char *tag, ...);

}  // extern "C"

// Formats a tag's text with positional arguments into a 256-byte area, then
// appends it.
int dbg_buf_msg_printf_list(Dbg_Buf *buffer, const char *tag, NlsArgList list);

template <typename... Args>
int Dbg_BufMsgPrintf(Dbg_Buf *buffer, const char *tag, const Args &...args) {
  const NlsArg list[] = {NlsArg(args)..., NlsArg()};
  return dbg_buf_msg_printf_list(buffer, tag, NlsArgList{list, int(sizeof...(Args))});
}

#endif
