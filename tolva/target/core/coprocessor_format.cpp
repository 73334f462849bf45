// Rendering and reading the words of a target-described coprocessor register.
#include "coprocessor_format.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>

#include "dbg_errors.h"

namespace {

// A word prints as eight hexadecimal digits, and a part word as two digits for each byte it has.
enum { WordBytes = 4, WordDigits = 8 };

// Rounds up, so a size of 6 gives two words and a size of 0 gives none.
size_t words_of(uint32_t size) { return (size + WordBytes - 1) / WordBytes; }

// Appends printf output at *cursor; false when it did not fit.
template <typename... Args>
bool append(char **cursor, char *end, const char *format, Args... args) {
  size_t room = size_t(end - *cursor);
  int written = snprintf(*cursor, room, format, args...);
  // snprintf returns the length it wanted without the terminator, so a result equal to room
  // already means the text was cut. The cursor then stays where it was.
  if (written < 0 || size_t(written) >= room) return false;
  *cursor += written;
  return true;
}

int render(char *text, size_t text_size, const uint32_t *words, size_t word_count, uint32_t size) {
  if (text_size == 0) return ErrMess_BufferFull;
  char *cursor = text, *end = text + text_size;
  text[0] = '\0';
  if (size == 0) return append(&cursor, end, "%s", "<zero-size-reg>") ? 0 : ErrMess_BufferFull;
  size_t count = words_of(size);
  // A word array shorter than the size calls for limits the output instead of being overrun.
  if (count > word_count) count = word_count;
  // The part word comes first. Size 6 leaves part 2, so 0x1234 prints after four spaces as 0x1234,
  // ending in the same column as a full 0x%.8lx word.
  uint32_t part = size % WordBytes;
  for (size_t i = 0; i < count; ++i) {
    unsigned long word = words[i];
    bool fitted;
    if (i > 0)
      fitted = append(&cursor, end, " %.8lx", word);
    else if (part != 0)
      fitted = append(&cursor, end, "%*s0x%.*lx", int((WordBytes - part) * 2), "", int(part * 2), word);
    else
      fitted = append(&cursor, end, "0x%.8lx", word);
    if (!fitted) return ErrMess_BufferFull;
  }
  return 0;
}

int read(const char *text, uint32_t *words, size_t word_count, uint32_t size) {
  size_t count = words_of(size);
  if (count > word_count) count = word_count;
  const char *cursor = text;
  for (size_t i = 0; i < count; ++i) {
    while (isspace(static_cast<unsigned char>(*cursor))) ++cursor;
    // Text that ends early is accepted: the words not reached keep their old values, and empty
    // text changes nothing.
    if (*cursor == '\0') return 0;
    char *after = nullptr;
    unsigned long value = strtoul(cursor, &after, 0);
    if (after == cursor) return ErrMess_Syntax;
    // Keeps the low 32 bits, so "-1" is stored as 0xFFFFFFFF.
    words[i] = uint32_t(value);
    cursor = after;
  }
  while (isspace(static_cast<unsigned char>(*cursor))) ++cursor;
  // Text left after the last wanted word is an error, but the words before it have already been
  // stored.
  return *cursor == '\0' ? 0 : ErrMess_Syntax;
}

}  // namespace

int qor_coprocessor_format(DbgProcessorState *, int direction, char *text, size_t text_size, uint32_t *words,
                           size_t word_count, const void *format_arg) {
  if (!text || !format_arg || (!words && word_count != 0)) return ErrMess_Internal;
  uint32_t size = *static_cast<const uint32_t *>(format_arg);
  if (direction != 0) return render(text, text_size, words, word_count, size);
  return read(text, words, word_count, size);
}
