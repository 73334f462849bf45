// The message printers: a tag's text formatted with the caller's arguments.
#include "message_file.h"

#include <stdint.h>

int msg_vsnprintf(char *buffer, size_t size, const char *tag, NlsArgList list) {
  return nls_snprintf_list(buffer, size, msg_lookup(tag), list);
}

int msg_vsprintf(char *buffer, const char *tag, NlsArgList list) {
  return msg_vsnprintf(buffer, SIZE_MAX, tag, list);
}

int msg_fprintf_va(FILE *stream, const char *tag, NlsArgList list) {
  return nls_fprintf_list(stream, msg_lookup(tag), list);
}
