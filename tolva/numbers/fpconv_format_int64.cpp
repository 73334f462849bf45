// Formatting a 64-bit integer held as a word pair with one printf-style
// conversion (d, i, u, o, x, X) with flags, width and precision.
#include "fpconv.h"
#include "fpconv_internal.h"

namespace {

using fpconv::Conversion;
using fpconv::Output;

constexpr char kOctalDigits[] = "01234567";
constexpr char kLowerHexDigits[] = "0123456789abcdef";
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// The digits of a value, most significant first; 0 has none.
int digits_of(uint64_t value, char letter, char *text) {
  // Octal needs the most room, 22 digits for 64 bits, which fits the 24 here and in the caller's
  // array. Digits come out lowest first, so the last loop turns them round.
  char reversed[24];
  int count = 0;
  while (value != 0) {
    if (letter == 'o') {
      reversed[count++] = kOctalDigits[value & 7];
      value >>= 3;
    } else if (letter == 'x') {
      reversed[count++] = kLowerHexDigits[value & 15];
      value >>= 4;
    } else if (letter == 'X') {
      reversed[count++] = kUpperHexDigits[value & 15];
      value >>= 4;
    } else {
      reversed[count++] = char('0' + value % 10);
      value /= 10;
    }
  }
  for (int i = 0; i < count; ++i) text[i] = reversed[count - 1 - i];
  return count;
}

}  // namespace

extern "C" int fpconv_format_int64(char *output, size_t size, const char *format, const Dbg_Int64 *value) {
  Output out(output, size);
  Conversion c = fpconv::parse_conversion(format, true);
  if (c.percent == nullptr) {
    for (const char *p = format; *p != '\0'; ++p) out.put(*p);
    return out.finish();
  }
  if (c.refused || c.letter == '\0') return out.refuse();
  out.put_text(format, size_t(c.percent - format));

  uint64_t bits = (uint64_t(uint32_t(value->hi)) << 32) | value->lo;
  bool is_signed = c.letter == 'd' || c.letter == 'i';
  bool known = is_signed || c.letter == 'u' || c.letter == 'o' || c.letter == 'x' || c.letter == 'X';

  const char *sign = "";
  if (is_signed) {
    if ((bits >> 63) != 0) {
      sign = "-";
      // Unsigned negation wraps, so the lowest value, 0x8000000000000000, yields its magnitude
      // 9223372036854775808 without signed overflow.
      bits = 0 - bits;
    } else if (c.plus) {
      sign = "+";
    } else if (c.space) {
      sign = " ";
    }
  }
  const char *prefix = "";
  if (c.alternate) {
    if (c.letter == 'o')
      prefix = "0";
    else if (c.letter == 'x')
      prefix = "0x";
    else if (c.letter == 'X')
      prefix = "0X";
  }
  char digits[24];
  int digit_count = known ? digits_of(bits, c.letter, digits) : 0;
  // digits_of gives nothing for 0, so the default precision of 1 supplies the single '0'; an
  // explicit precision of 0 prints no digit for it.
  long precision = c.precision < 0 ? 1 : c.precision;
  long leading_zeros = precision - digit_count;
  // For 8 under "%#.5o" the digits are 10, so 5 - 2 - 1 leaves 2 zeros and the text is 00010. For
  // 0 under "%#o" the count drops to 0 and the prefix alone is the '0'.
  if (c.letter == 'o' && c.alternate) leading_zeros -= 1;  // the prefix counts as a digit
  if (!known) leading_zeros = 0;

  size_t start = out.length();
  for (const char *p = sign; *p != '\0'; ++p) out.put(*p);
  for (const char *p = prefix; *p != '\0'; ++p) out.put(*p);
  size_t digits_start = out.length();
  // The count is negative when there are more digits than the precision asks for; put_run then
  // writes nothing.
  out.put_run('0', leading_zeros);
  out.put_text(digits, size_t(digit_count));
  // An explicit precision turns zero padding off: 5 under "%08.3d" becomes five blanks and 005.
  fpconv::pad_to_width(out, c, start, digits_start, c.precision < 0);
  return out.finish();
}
