// Formatting a double held as a word pair with one printf-style conversion:
// the e, f and g forms with flags, width and precision, from exactly computed
// digits (at most 18 significant; later positions print as '0').
#include "fpconv.h"
#include "fpconv_internal.h"

namespace {

using fpconv::Conversion;
using fpconv::Digits;
using fpconv::Output;

constexpr int kDefaultPrecision = 6;
constexpr int kMostDigits = 17;

// The digit at index i of the digit string, '0' outside it.
char digit_at(const Digits &d, long index) { return (index >= 0 && index < d.count) ? d.digit[index] : '0'; }

// The exponent part: letter, sign and at least two digits.
void put_exponent(Output &out, char letter, int exponent) {
  out.put(letter);
  out.put(exponent < 0 ? '-' : '+');
  unsigned magnitude = unsigned(exponent < 0 ? -exponent : exponent);
  char text[12];
  int length = 0;
  do {
    text[length++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (length < 2) text[length++] = '0';
  while (length > 0) out.put(text[--length]);
}

// The mantissa of the e form: first digit, point, `decimals` more digits.
void put_scientific_mantissa(Output &out, const Digits &d, long decimals, bool alternate) {
  out.put(digit_at(d, 0));
  if (decimals > 0 || alternate) out.put('.');
  for (long i = 1; i <= decimals && !out.full(); ++i) out.put(digit_at(d, i));
}

// The positional form with `decimals` digits after the point; the digit of
// decimal exponent j is index (d.exponent - j).
void put_positional(Output &out, const Digits &d, long decimals, bool alternate) {
  if (d.exponent < 0) {
    out.put('0');
  } else {
    for (long j = d.exponent; j >= 0 && !out.full(); --j) out.put(digit_at(d, d.exponent - j));
  }
  if (decimals > 0 || alternate) out.put('.');
  for (long j = 1; j <= decimals && !out.full(); ++j) out.put(digit_at(d, long(d.exponent) + j));
}

// The number of digits up to the last one that is not 0 (0 for a zero).
long significant_count(const Digits &d) {
  long count = d.count;
  while (count > 0 && d.digit[count - 1] == '0') --count;
  return count;
}

void put_e_form(Output &out, const Dbg_Int64 *value, const Conversion &c) {
  long precision = c.precision < 0 ? kDefaultPrecision : c.precision;
  long extra = precision > kMostDigits ? precision - kMostDigits : 0;
  precision -= extra;
  Digits d;
  fpconv_digits(&d, value, int(precision) + 1, 1);
  put_scientific_mantissa(out, d, precision, c.alternate);
  out.put_run('0', extra);
  put_exponent(out, c.letter, d.exponent);
}

void put_f_form(Output &out, const Dbg_Int64 *value, const Conversion &c) {
  long precision = c.precision < 0 ? kDefaultPrecision : c.precision;
  Digits d;
  fpconv_digits(&d, value, int(precision), 0);
  put_positional(out, d, precision, c.alternate);
}

void put_g_form(Output &out, const Dbg_Int64 *value, const Conversion &c) {
  long precision = c.precision < 0 ? kDefaultPrecision : c.precision;
  if (precision < 1) precision = 1;
  Digits d;
  fpconv_digits(&d, value, int(precision < kMostDigits ? precision : kMostDigits), 1);
  // Without '#', zeros after the point and a point without digits after it
  // are left out; they are never written, so that only the final text needs
  // room.
  long kept = c.alternate ? precision : significant_count(d);
  if (d.exponent < -4 || d.exponent >= precision) {
    long decimals = kept - 1 < precision - 1 ? kept - 1 : precision - 1;
    put_scientific_mantissa(out, d, decimals < 0 ? 0 : decimals, c.alternate);
    put_exponent(out, char(c.letter - 2), d.exponent);
  } else {
    long decimals = precision - 1 - d.exponent;
    if (kept - 1 - d.exponent < decimals) decimals = kept - 1 - d.exponent;
    put_positional(out, d, decimals < 0 ? 0 : decimals, c.alternate);
  }
}

}  // namespace

extern "C" int fpconv_format_double(char *output, size_t size, const char *format, const Dbg_Int64 *value) {
  Output out(output, size);
  Conversion c = fpconv::parse_conversion(format, false);
  if (c.percent == nullptr) {
    for (const char *p = format; *p != '\0'; ++p) out.put(*p);
    return out.finish();
  }
  if (c.refused || c.letter == '\0') return out.refuse();
  out.put_text(format, size_t(c.percent - format));

  uint32_t high = uint32_t(value->hi);
  bool negative = (high >> 31) != 0;
  bool special = ((high >> 20) & 0x7FF) == 0x7FF;
  bool nan = special && ((high & 0xFFFFF) != 0 || value->lo != 0);

  size_t start = out.length();
  if (negative)
    out.put('-');
  else if (c.plus)
    out.put('+');
  else if (c.space)
    out.put(' ');
  size_t digits_start = out.length();

  if (special) {
    out.put_text(nan ? "NaN" : "Inf", 3);
  } else if (c.letter == 'e' || c.letter == 'E') {
    put_e_form(out, value, c);
  } else if (c.letter == 'f') {
    put_f_form(out, value, c);
  } else {
    put_g_form(out, value, c);
  }
  fpconv::pad_to_width(out, c, start, digits_start, !special);
  return out.finish();
}
