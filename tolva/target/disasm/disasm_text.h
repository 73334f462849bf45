// Writing text into a bounded line: the primitives the renderer and the
// operand writer share (characters, numbers by the number rule, register
// names by the installed settings).
#ifndef QOR_DISASM_TEXT_H
#define QOR_DISASM_TEXT_H

#include "disasm_settings.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace disasm_text {

// A bounded line: characters past the last byte but one are dropped, so the
// terminator always fits.  `column` counts every character asked for, written
// or not, so that blank fills stay right whatever was cut.
struct LineText {
  char *start;
  char *pos;
  char *last;  // the byte kept for the terminator
  size_t column;
};

inline void put_char(LineText &t, char c) {
  if (t.pos < t.last) *t.pos++ = c;
  ++t.column;
}

// Copies while there is room, then only counts what is left.
inline void put_text(LineText &t, const char *text) {
  if (text == nullptr) return;
  char *pos = t.pos;
  const char *from = text;
  while (*text != '\0' && pos < t.last) *pos++ = *text++;
  if (*text != '\0') text += strlen(text);
  t.column += static_cast<size_t>(text - from);
  t.pos = pos;
}

inline void put_unsigned(LineText &t, unsigned long value, unsigned base) {
  if (value < base) {
    put_char(t, "0123456789abcdef"[value]);
    return;
  }
  char digits[24];
  size_t n = sizeof digits;
  digits[--n] = '\0';
  if (base == 16) {
    do {
      digits[--n] = "0123456789abcdef"[value & 15];
      value >>= 4;
    } while (value != 0);
  } else {
    do {
      digits[--n] = static_cast<char>('0' + value % base);
      value /= base;
    } while (value != 0);
  }
  put_text(t, digits + n);
}

inline void put_hex(LineText &t, uint32_t value) {
  put_text(t, disasm_hex_prefix());
  put_unsigned(t, value, 16);
}

// Numbers below 10 are decimal, others the prefix and lower-case hexadecimal.
inline void put_number(LineText &t, uint32_t value) {
  if (value < 10)
    put_unsigned(t, value, 10);
  else
    put_hex(t, value);
}

inline void put_core_reg(LineText &t, unsigned reg) {
  const char *const *names = disasm_core_names();
  if (names != nullptr && names[reg] != nullptr) {
    put_text(t, names[reg]);
  } else if (reg == 15) {
    put_text(t, "pc");
  } else {
    put_char(t, 'r');
    put_unsigned(t, reg, 10);
  }
}

inline void put_ostra_reg(LineText &t, unsigned reg) {
  const char *const *names = disasm_ostra_names();
  if (names != nullptr && names[reg] != nullptr) {
    put_text(t, names[reg]);
  } else {
    put_char(t, 'f');
    put_unsigned(t, reg, 10);
  }
}

}  // namespace disasm_text

#endif
