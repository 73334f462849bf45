// Reading the one conversion of a printf-style format, and padding a written
// conversion to its width.
#include "fpconv_internal.h"

namespace fpconv {

namespace {

bool conversion_is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal field, saturating at the field limit.
int read_field(const char *&p) {
  int value = 0;
  while (conversion_is_digit(*p)) {
    // The limit is tested before multiplying, so the product stays at or below 9,999,999 and
    // cannot overflow an int. Digits past the limit are still consumed, which leaves p on the
    // character after the field.
    if (value < kFieldLimit) value = value * 10 + (*p - '0');
    if (value > kFieldLimit) value = kFieldLimit;
    ++p;
  }
  return value;
}

}  // namespace

Conversion parse_conversion(const char *format, bool integer) {
  Conversion c;
  const char *p = format;
  while (*p != '\0' && *p != '%') ++p;
  if (*p != '%') return c;
  c.percent = p++;
  for (;; ++p) {
    if (*p == '-')
      c.left = true;
    else if (*p == '+')
      c.plus = true;
    else if (*p == ' ')
      c.space = true;
    else if (*p == '#')
      c.alternate = true;
    else if (*p == '0')
      c.zero = true;
    else
      break;
  }
  // Done after the loop so that '-' cancels '0' in either order, as in "%-05d" and "%0-5d".
  if (c.left) c.zero = false;
  if (*p == '*') {
    c.refused = true;
    return c;
  }
  c.width = read_field(p);
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      c.refused = true;
      return c;
    }
    // A '.' with no digits after it gives precision 0, which callers tell apart from the -1 of an
    // absent one.
    c.precision = read_field(p);
  }
  if (integer && *p == 'l') {
    ++p;
    if (*p == 'l') ++p;
  }
  c.letter = *p;
  return c;
}

void pad_to_width(Output &out, const Conversion &c, size_t start, size_t zero_position, bool zeros_allowed) {
  long written = long(out.length() - start);
  if (c.width <= written) return;
  long padding = c.width - written;
  if (c.left) {
    out.put_run(' ', padding);
  } else if (c.zero && zeros_allowed) {
    // Zeros go behind the sign or prefix: -42 under "%06d" has 3 characters written, so 3 zeros
    // inserted after the '-' give -00042.
    out.insert_run(zero_position, '0', padding);
  } else {
    out.insert_run(start, ' ', padding);
  }
}

}  // namespace fpconv
