// The standard format procedure of register descriptors and values: runs the
// descriptor's format list in the direction asked for.
#include "regfmt.h"

#include "dbg_errors.h"

extern "C" int regfmt_default_format(DbgProcessorState *state, int direction, char *text, size_t text_size,
                                     uint32_t *words, size_t word_count, const void *format_arg) {
  const Dbg_RegFormatItem *list = static_cast<const Dbg_RegFormatItem *>(format_arg);
  if (direction != 0) {
    if (text_size == 0) return ErrMess_BufferFull;
    char *cursor = text;
    return regfmt_to_text(state, &cursor, text + text_size, words, word_count, &list);
  }
  const char *cursor = text;
  return regfmt_from_text(state, &cursor, words, word_count, &list);
}
