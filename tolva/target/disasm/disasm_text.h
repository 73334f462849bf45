// Writing text into a bounded line: the primitives the renderer and the
// operand writer share (characters, numbers by the number rule, register
// names by the installed settings).
#ifndef QOR_DISASM_TEXT_H
#define QOR_DISASM_TEXT_H

#include "disasm_settings.h"
#include "disasm_tables.h"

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

// Copies n bytes in pieces of fixed sizes, which the compiler writes as plain
// moves: the short runs of a line need no call into the C runtime.
inline void copy_short(char *dest, const char *src, size_t n) {
  while (n >= 16) {
    memcpy(dest, src, 16);
    dest += 16;
    src += 16;
    n -= 16;
  }
  if (n & 8) {
    memcpy(dest, src, 8);
    dest += 8;
    src += 8;
  }
  if (n & 4) {
    memcpy(dest, src, 4);
    dest += 4;
    src += 4;
  }
  if (n & 2) {
    memcpy(dest, src, 2);
    dest += 2;
    src += 2;
  }
  if (n & 1) *dest = *src;
}

// Writes n blanks the same way (fills of 64 and more, which no line of the
// decoders asks for, may still become a call).
inline void fill_blanks(char *dest, size_t n) {
  static const char kBlanks[33] = "                                ";
  while (n >= 64) {
    memcpy(dest, kBlanks, 32);
    dest += 32;
    n -= 32;
  }
  if (n & 32) {
    memcpy(dest, kBlanks, 32);
    dest += 32;
  }
  if (n & 16) {
    memcpy(dest, kBlanks, 16);
    dest += 16;
  }
  if (n & 8) {
    memcpy(dest, kBlanks, 8);
    dest += 8;
  }
  if (n & 4) {
    memcpy(dest, kBlanks, 4);
    dest += 4;
  }
  if (n & 2) {
    memcpy(dest, kBlanks, 2);
    dest += 2;
  }
  if (n & 1) *dest = ' ';
}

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
  if (names != nullptr && names[reg] != nullptr)
    put_text(t, names[reg]);
  else
    put_text(t, kCoreRegisterNames[reg]);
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
