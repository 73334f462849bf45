// Dbg_ErrorToChars: the text of any result code, from the message files, the
// agent's own texts or the processor's last stop, with the fallback buffer
// through which a failed start-up's text is read back.
#include <string.h>

#include <string>

#include "controller_services.h"
#include "dbg_buf.h"
#include "dbg_errors.h"
#include "error_detail.h"
#include "rdi_layer.h"
#include "target_records.h"

namespace {

enum { FallbackSize = 1024, UnknownToolboxAreaSize = 64, UnknownRdiAreaSize = 1024 };

char fallback_area[FallbackSize];
Dbg_Buf fallback_buffer;

Dbg_Buf *reset_fallback_buffer() {
  fallback_buffer.data = fallback_area;
  fallback_buffer.size = FallbackSize;
  fallback_buffer.length = 0;
  fallback_buffer.on_full = nullptr;
  fallback_buffer.owned = 0;
  return &fallback_buffer;
}

// Codes whose text is followed by the controller's parse-error detail.
bool takes_parse_detail(int code) {
  static const int codes[] = {
      ErrMess_ExprNotFound,   ErrMess_ExprUnexpected, ErrMess_ExprOutOfStore,       ErrMess_EscapedChar,
      ErrMess_CharConstant,   ErrMess_UnclosedString, ErrMess_NotIntegralType,      ErrMess_BadNumber,
      ErrMess_PP_TooManyArgs, ErrMess_PP_TooFewArgs,  ErrMess_PP_MissingCloseParen, ErrMess_PP_RecSleep,
      ErrMess_BadField};
  for (int listed : codes)
    if (listed == code) return true;
  return false;
}

int append_with_parse_detail(DbgProcessorState *state, int code, Dbg_Buf *buf) {
  int result = Dbg_MsgToBuf(buf, dbg_toolbox_error_tag(code));
  const DbgController *controller = state->controller;
  if (result != 0 || !controller || controller->error_detail.length <= 0 || !controller->error_detail.text)
    return result;
  int32_t length = controller->error_detail.length;
  if (length > controller->error_detail.capacity) length = controller->error_detail.capacity;
  std::string detail(controller->error_detail.text, strnlen(controller->error_detail.text, size_t(length)));
  result = Dbg_StringToBuf(buf, ": ");
  if (result == 0) result = Dbg_StringToBuf(buf, detail.c_str());
  return result;
}

// The last stop's text is execution control's, installed as a service.
int last_stop_text(DbgProcessorState *state, Dbg_Buf *buf) {
  if (const auto stop_text = dbg_controller_services()->stop_text)
    return stop_text(state, state->program_state, buf);
  return Dbg_BufMsgPrintf(buf, "PSMess_Unknown", int(state->program_state));
}

int append_bad_item(Dbg_Buf *buf) {
  const char *text = nullptr;
  int value = 0;
  if (dbg_take_error_detail(&text, &value)) return Dbg_BufMsgPrintf(buf, "ErrMess_BadDbgDataItemPos", value, text);
  return Dbg_MsgToBuf(buf, "ErrMess_BadDbgDataItem");
}

int append_toolbox_text(DbgProcessorState *state, int code, Dbg_Buf *buf) {
  if (code == ErrMess_LastStop) return last_stop_text(state, buf);
  if (code == ErrMess_InitStatus) return Dbg_ErrorToChars(state, state->init_status, buf);
  if (code == ErrMess_BadDbgDataItem) return append_bad_item(buf);
  if (takes_parse_detail(code)) return append_with_parse_detail(state, code, buf);
  if (code >= ErrMess_RegVarEx && code <= ErrMess_RegVarExLast)
    return Dbg_BufMsgPrintf(buf, "ErrMess_RegVarEx", code - ErrMess_RegVarEx);
  if (code == ErrMess_WatchTooLarge) return Dbg_BufMsgPrintf(buf, "ErrMess_WatchTooLarge", int(DbgWatchMaxSize));
  if (const char *tag = dbg_toolbox_error_tag(code)) return Dbg_MsgToBuf(buf, tag);
  char area[UnknownToolboxAreaSize];
  msg_snprintf(area, sizeof area, "Errmess_Unknown", code);
  return Dbg_StringToBuf(buf, area);
}

// Writes the text of a code below 0x1000 into dst (at most room - 1
// characters and a terminator); returns the number of characters written.
int rdi_error_text(DbgProcessorState *state, char *dst, int room, int code) {
  if (!dst || room <= 0) return 0;
  const char *tag = code > 0 && code < DbgError_FirstAgentCode ? dbg_rdi_error_tag(code) : nullptr;
  const char *text = nullptr;
  char unknown[UnknownRdiAreaSize];
  if (tag) {
    text = msg_lookup(tag);
  } else if (state && state->controller && code >= DbgError_FirstAgentCode && code < DbgError_FirstToolboxCode) {
    int answered = dbg_rdi_errmess(state->controller, code, dst, room);
    if (answered > 0) {
      // The agent wrote the text itself; never count more than the room holds.
      if (answered > room - 1) answered = room - 1;
      dst[answered] = '\0';
      return answered;
    }
  }
  if (!text) {
    msg_snprintf(unknown, sizeof unknown, "RDIErrMess_Unknown", code);
    text = unknown;
  }
  size_t length = strlen(text);
  if (length > size_t(room - 1)) length = size_t(room - 1);
  memmove(dst, text, length);
  dst[length] = '\0';
  return int(length);
}

// Codes below 0x1000 go straight into the room left, without growing.
int append_rdi_text(DbgProcessorState *state, int code, Dbg_Buf *buf) {
  int room = buf->size - buf->length;
  if (room <= 0) return 0;
  int written = rdi_error_text(state, buf->data + buf->length, room, code);
  buf->length += written;
  return written;
}

}  // namespace

extern "C" int Dbg_ErrorToChars(DbgProcessorState *state, int code, Dbg_Buf *buf) {
  if (!buf) buf = reset_fallback_buffer();
  if (!state) {
    if (buf == &fallback_buffer) {
      // The text is already in place: take it back as the buffer's content.
      buf->length = int32_t(strnlen(fallback_area, FallbackSize - 1));
      fallback_area[buf->length] = '\0';
      return 0;
    }
    std::string kept(fallback_area, strnlen(fallback_area, FallbackSize - 1));
    return Dbg_StringToBuf(buf, kept.c_str());
  }
  if (code >= DbgError_FirstToolboxCode) return append_toolbox_text(state, code, buf);
  return append_rdi_text(state, code, buf);
}
