// Reading an integer field back by the printf format it was written with: the
// scan form of the format and a scanner for its one integer conversion.
#include "regfmt_internal.h"

#include <stdlib.h>
#include <string.h>

namespace {

// Reads one integer back from text by the printf format that wrote it. regfmt_scan_format first
// turns that format into a scan form ending in "%n"; regfmt_scan_integer then walks form and input
// side by side, calls scan_one for the conversion and reports the length used on reaching the
// "%n".
bool scan_is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// Reads one integer of the conversion letter with at most `width` characters
// (0: no limit), as strtol and strtoul read: signed conversions saturate at
// the 32-bit limits, unsigned ones at 0xFFFFFFFF and wrap a '-'.
bool scan_one(char letter, size_t width, const char *&input, uint32_t *value) {
  const char *p = input;
  size_t limit = width == 0 ? size_t(-1) : width;
  size_t used = 0;
  bool negative = false;
  if (used < limit && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
    ++used;
  }
  int base = 10;
  if (letter == 'o') base = 8;
  if (letter == 'x' || letter == 'X') base = 16;
  const char *digits = p;
  // The prefix counts only if a hex digit follows and all three characters fit the width;
  // otherwise just the "0" is read as a digit.
  if ((letter == 'x' || letter == 'X' || letter == 'i') && used + 3 <= limit && p[0] == '0' &&
      (p[1] == 'x' || p[1] == 'X') && digit_value(p[2]) < 16) {
    base = 16;
    digits = p + 2;
  } else if (letter == 'i' && p[0] == '0') {
    base = 8;
  }
  used += size_t(digits - p);
  p = digits;
  uint64_t magnitude = 0;
  bool any = false;
  while (used < limit && digit_value(*p) < base) {
    // Growth stops once the value exceeds 32 bits, so the 64-bit sum cannot wrap, while the
    // remaining digits are still consumed.
    if (magnitude <= 0xFFFFFFFFull) magnitude = magnitude * unsigned(base) + unsigned(digit_value(*p));
    any = true;
    ++p;
    ++used;
  }
  if (!any) return false;
  bool is_signed = letter == 'd' || letter == 'i';
  if (is_signed) {
    if (negative) {
      *value = magnitude >= 0x80000000ull ? 0x80000000u : uint32_t(0 - uint32_t(magnitude));
    } else {
      *value = magnitude >= 0x7FFFFFFFull ? 0x7FFFFFFFu : uint32_t(magnitude);
    }
  } else {
    // "-1" gives 0xFFFFFFFF by wrapping; a value too large gives the same limit whatever its sign.
    uint32_t bits = magnitude > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(magnitude);
    *value = negative && magnitude <= 0xFFFFFFFFull ? 0 - bits : bits;
  }
  input = p;
  return true;
}

}  // namespace

// A dot right after '%' is dropped, so a precision becomes a width: "%.8x" turns into "%8x%n". The
// 3 extra bytes hold "%n" and the terminator. The caller frees the result.
char *regfmt_scan_format(const char *format) {
  size_t length = strlen(format);
  char *form = static_cast<char *>(malloc(length + 3));
  if (form == nullptr) return nullptr;
  size_t out = 0;
  for (size_t i = 0; i < length; ++i) {
    if (format[i] == '.' && i > 0 && format[i - 1] == '%') continue;
    form[out++] = format[i];
  }
  form[out++] = '%';
  form[out++] = 'n';
  form[out] = '\0';
  return form;
}

// With the form "0x%8x%n", the input "0x1F," gives 31 and consumed 4. On false, value may already
// be written, if the mismatch came after the number.
bool regfmt_scan_integer(const char *scan_form, const char *input, uint32_t *value, size_t *consumed) {
  const char *f = scan_form;
  const char *in = input;
  bool converted = false;
  while (*f != '\0') {
    if (scan_is_space(*f)) {
      while (scan_is_space(*f)) ++f;
      while (scan_is_space(*in)) ++in;
      continue;
    }
    if (*f != '%') {
      if (*in != *f) return false;
      ++f;
      ++in;
      continue;
    }
    ++f;
    if (*f == '%') {
      while (scan_is_space(*in)) ++in;
      if (*in != '%') return false;
      ++f;
      ++in;
      continue;
    }
    if (*f == 'n') {
      if (!converted) return false;
      *consumed = size_t(in - input);
      return true;
    }
    size_t width = 0;
    while (*f >= '0' && *f <= '9') {
      if (width < 100000) width = width * 10 + size_t(*f - '0');
      ++f;
    }
    while (*f == 'h' || *f == 'l' || *f == 'L' || *f == 'j' || *f == 'z' || *f == 't') ++f;
    char letter = *f;
    // Only one conversion is allowed. The end of the form needs its own test, as strchr also finds
    // the terminator.
    if (converted || strchr("diuoxX", letter) == nullptr || letter == '\0') return false;
    ++f;
    while (scan_is_space(*in)) ++in;
    if (!scan_one(letter, width, in, value)) return false;
    converted = true;
  }
  return false;
}
