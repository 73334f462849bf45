// Reading the special-value text of IEEE registers: "%", a sign, a word for an
// infinity or a NaN, and for a NaN an optional hexadecimal payload.
#include "regfmt_internal.h"
#include "text_compare.h"

#include "dbg_errors.h"

namespace {

bool nonfinite_is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char nonfinite_lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

int nonfinite_hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The word compared with a name over the word's own length, without regard
// to case.
bool word_is(const char *word, size_t length, const char *name) { return text_nicmp(word, name, length) == 0; }

}  // namespace

bool regfmt_is_special(const char *text) {
  while (nonfinite_is_space(*text)) ++text;
  return *text == '%';
}

int regfmt_read_special(const char *text, int fraction_bits, uint32_t *sign, uint64_t *fraction) {
  const char *p = text;
  while (nonfinite_is_space(*p)) ++p;
  if (*p != '%') return ErrMess_Syntax;
  ++p;
  *sign = 0;
  if (*p == '+' || *p == '-') {
    *sign = *p == '-' ? 1 : 0;
    ++p;
  }
  const char *word = p;
  while (is_letter(*p)) ++p;
  size_t length = size_t(p - word);
  char first = nonfinite_lower(*word);
  if (length == 0 || (first != 'i' && first != 'n' && first != 'q' && first != 's')) return ErrMess_Syntax;

  bool nan = !word_is(word, length, "inf") && !word_is(word, length, "infinity") &&
             (word_is(word, length, "nan") || word_is(word, length, "snan") || word_is(word, length, "qnan"));
  if (!nan) {
    if (*p != '\0') return ErrMess_Syntax;
    *fraction = 0;
    return 0;
  }
  uint64_t quiet = uint64_t(1) << (fraction_bits - 1);
  uint64_t mask = (uint64_t(1) << fraction_bits) - 1;
  uint64_t payload = 0;
  if (*p == ':') {
    ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
    // The first digit stands for the highest whole nibble of the fraction.
    int position = ((fraction_bits - 1) / 4) * 4;
    for (; *p != '\0'; ++p) {
      if (*p == '.') continue;
      int digit = nonfinite_hex_value(*p);
      if (digit < 0 || position < 0) return ErrMess_Syntax;
      payload |= uint64_t(digit) << position;
      position -= 4;
    }
  } else {
    if (*p != '\0') return ErrMess_Syntax;
    payload = quiet | 1;
  }
  if (first == 'q') payload |= quiet;
  if (first == 's') payload &= ~quiet;
  payload &= mask;
  if (payload == 0) return ErrMess_Syntax;
  *fraction = payload;
  return 0;
}
