// Writing text into a bounded line: the primitives every decoder writes its
// line with (characters, texts, numbers by the number rule, register names by
// the installed settings), without calls into the C runtime.
#ifndef QOR_DISASM_TEXT_H
#define QOR_DISASM_TEXT_H

#include "disasm_settings.h"
#include "disasm_tables.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

namespace disasm_text {

// A bounded line: characters past the last byte but one are dropped, so the
// terminator always fits.  Once a piece is cut the line stays full: nothing
// later is written, so a blank fill can count its column from `start`.
struct LineText {
  char *start;
  char *pos;
  char *last;  // the byte kept for the terminator
};

inline size_t room(const LineText &t) { return static_cast<size_t>(t.last - t.pos); }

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

inline void put_char(LineText &t, char c) {
  if (t.pos < t.last) *t.pos++ = c;
}

inline void put_text(LineText &t, const char *text) {
  char *pos = t.pos;
  char *last = t.last;
  while (*text != '\0' && pos < last) *pos++ = *text++;
  t.pos = pos;
}

// n characters whose length is known, cut where the line ends.
inline void put_bytes(LineText &t, const char *text, size_t n) {
  size_t r = room(t);
  if (n > r) n = r;
  copy_short(t.pos, text, n);
  t.pos += n;
}

// Blanks up to `column` characters from the start of the line, at least one.
inline void pad_to(LineText &t, size_t column) {
  static const char kBlanks[33] = "                                ";
  size_t written = static_cast<size_t>(t.pos - t.start);
  size_t count = written + 1 < column ? column - written : 1;
  size_t r = room(t);
  if (count <= 32 && r >= 32) {
    // The usual fill: 32 blanks in two moves, of which `count` are kept.
    memcpy(t.pos, kBlanks, 32);
  } else {
    // Near the end of the line, or a fill no decoder asks for.
    if (count > r) count = r;
    memset(t.pos, ' ', count);
  }
  t.pos += count;
}

// Lower-case hexadecimal digits of a value, at least `min_digits` of them
// (leading zeros), at most 8.
inline void put_hex_digits(LineText &t, uint32_t value, unsigned min_digits) {
  unsigned digits = (35u - static_cast<unsigned>(__builtin_clz(value | 1u))) / 4u;  // 1 to 8
  if (digits < min_digits) digits = min_digits;
  if (room(t) >= 8) {
    char *end = t.pos + digits;
    for (char *p = end; p > t.pos; value >>= 4) *--p = "0123456789abcdef"[value & 15];
    t.pos = end;
    return;
  }
  char text[8];
  for (unsigned i = digits; i-- > 0; value >>= 4) text[i] = "0123456789abcdef"[value & 15];
  put_bytes(t, text, digits);
}

// A signed decimal ("%ld").
inline void put_decimal(LineText &t, long value) {
  if (value >= 0 && value < 10) {
    put_char(t, static_cast<char>('0' + value));
    return;
  }
  char text[24];
  size_t n = sizeof text;
  unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    text[--n] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) text[--n] = '-';
  put_bytes(t, text + n, sizeof text - n);
}

// The prefix and lower-case hexadecimal.
inline void put_hex(LineText &t, uint32_t value) {
  put_text(t, disasm_hex_prefix());
  put_hex_digits(t, value, 1);
}

// Numbers below 10 are decimal, others the prefix and lower-case hexadecimal.
inline void put_number(LineText &t, uint32_t value) {
  if (value < 10)
    put_char(t, static_cast<char>('0' + value));
  else
    put_hex(t, value);
}

inline void put_core_reg(LineText &t, unsigned reg) {
  const char *const *names = disasm_core_names();
  if (names != nullptr && names[reg] != nullptr) {
    put_text(t, names[reg]);
    return;
  }
  const PackedName &name = kCoreRegisterNames[reg];
  if (room(t) >= 4) {
    memcpy(t.pos, name.text, 4);
    t.pos += name.length;
  } else {
    put_bytes(t, name.text, name.length);
  }
}

inline void put_ostra_reg(LineText &t, unsigned reg) {
  const char *const *names = disasm_ostra_names();
  if (names != nullptr && names[reg] != nullptr) {
    put_text(t, names[reg]);
  } else {
    put_char(t, 'f');
    put_decimal(t, reg);
  }
}

// "{", the set registers of the mask ascending separated by ","; a run of at
// least `min_run` registers is written first "-" last; "}".  `names` holds
// the 16 register names.
void put_register_list(LineText &t, uint32_t mask, unsigned min_run, const char *const *names);
// The same with the core register names by the installed settings.
void put_core_list(LineText &t, uint32_t mask);
// The Fiddock X, Y and Z fields of bytes 0, 1 and 2.
void put_field_triple(LineText &t, uint32_t fields);

}  // namespace disasm_text

#endif
