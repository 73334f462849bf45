// The toolbox's growable text buffer (Dbg_Buf) and the appenders that every
// text the toolbox produces is written with: the record and the exported
// appenders are public (tolva/records.h, tolva/values.h); here the form of
// Dbg_BufMsgPrintf that the toolbox's own code calls with typed arguments.
#ifndef TOLVA_DBG_BUF_H
#define TOLVA_DBG_BUF_H

#include <stdint.h>

#include "message_file.h"
#include "tolva/records.h"
#include "tolva/values.h"

// Formats a tag's text with positional arguments into a 256-byte area, then
// appends it.
int dbg_buf_msg_printf_list(Dbg_Buf *buffer, const char *tag, NlsArgList list);

template <typename... Args>
int Dbg_BufMsgPrintf(Dbg_Buf *buffer, const char *tag, const Args &...args) {
  const NlsArg list[] = {NlsArg(args)..., NlsArg()};
  return dbg_buf_msg_printf_list(buffer, tag, NlsArgList{list, int(sizeof...(Args))});
}

#endif
