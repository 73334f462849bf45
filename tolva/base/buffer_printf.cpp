// The formatting appenders of text buffers: runtime-library formatting and
// the exported message-tag formatting of variable argument lists.
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "dbg_buf.h"
#include "dbg_errors.h"
#include "nls_conversion.h"

namespace {

enum { FormatAreaSize = 256 };

// What each argument position of a message text takes, by its conversions.
struct PositionKinds {
  NlsArgKind kind[Nls_MaxArgs];
};

NlsArgKind kind_of_letter(const NlsConversion &conversion) {
  if (conversion.letter == 's') return NlsArg_Text;
  if (conversion.letter == 'p' || conversion.letter == 'n') return NlsArg_Pointer;
  if (conversion.type == NlsType_Double) return NlsArg_Double;
  if (conversion.type == NlsType_Word) return NlsArg_Word;
  return NlsArg_Missing;
}

void note(PositionKinds *kinds, const NlsItem &item, NlsArgKind kind) {
  if (item.present && item.position >= 0 && item.position < Nls_MaxArgs) kinds->kind[item.position] = kind;
}

PositionKinds kinds_of(const char *text) {
  PositionKinds kinds = {};
  int next_position = 0;
  for (const char *p = text; (p = strchr(p, '%')) != nullptr;) {
    if (p[1] == '%') {
      p += 2;
      continue;
    }
    if (p[1] == '\0') break;
    NlsConversion conversion = nls_read_conversion(p, &next_position);
    note(&kinds, conversion.width_star, NlsArg_Word);
    note(&kinds, conversion.precision_star, NlsArg_Word);
    note(&kinds, conversion.letter_item, kind_of_letter(conversion));
    p = conversion.end;
  }
  return kinds;
}

}  // namespace

extern "C" int Dbg_BufPrintf(Dbg_Buf *buffer, const char *format, ...) {
  if (!buffer || !format) return ErrMess_Internal;
  char area[FormatAreaSize];
  va_list args;
  va_start(args, format);
  int length = vsnprintf(area, sizeof area, format, args);
  va_end(args);
  if (length < 0) return ErrMess_BadFormatString;
  int result = Dbg_StringToBuf(buffer, area);
  if (result == 0 && length >= int(sizeof area)) result = ErrMess_BufferFull;
  return result;
}

extern "C" int Dbg_BufMsgPrintf(Dbg_Buf *buffer, const char *tag, ...) {
  if (!buffer || !tag) return ErrMess_Internal;
  // The arguments are fetched in position order up to the first position the
  // text does not use, each as its conversion takes it.
  PositionKinds kinds = kinds_of(msg_lookup(tag));
  NlsArg list[Nls_MaxArgs];
  int count = 0;
  va_list args;
  va_start(args, tag);
  for (; count < Nls_MaxArgs && kinds.kind[count] != NlsArg_Missing; ++count) {
    switch (kinds.kind[count]) {
      case NlsArg_Text: list[count] = NlsArg(va_arg(args, const char *)); break;
      case NlsArg_Pointer: list[count] = NlsArg(va_arg(args, const void *)); break;
      case NlsArg_Double: list[count] = NlsArg(va_arg(args, double)); break;
      default: list[count] = NlsArg(va_arg(args, int)); break;
    }
  }
  va_end(args);
  return dbg_buf_msg_printf_list(buffer, tag, NlsArgList{list, count});
}
