// Reading decimal floating-point text into a double held as a word pair,
// rounded exactly to nearest with ties to even by big-integer arithmetic.
#include "fpconv.h"
#include "fpconv_bignum.h"
#include "softfp_internal.h"

namespace {

using fpconv::BigNum;

// Significant digits kept exactly.  Any value halfway between two doubles has
// at most 767 significant digits, so digits beyond these only decide which
// side of such a value the text lies on: a non-zero one is kept as a final 1.
constexpr int kKeptDigits = 800;
// Counts read from the text saturate here.
constexpr int kCountLimit = 100000000;
// Decimal exponents (of the 19-digit integer part) beyond which the value is
// taken as zero or infinity at once.
constexpr int kExponentLimit = 500;
// Decimal exponents of the first digit outside the double range (the largest
// double is below 10^309; values below 10^-324 round to zero).
constexpr int kLargestLeadExponent = 309;
constexpr int kSmallestLeadExponent = -324;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int saturating_step(int count) { return count < kCountLimit ? count + 1 : count; }

void set_signed_zero(Dbg_Int64 *value, int sign) {
  value->lo = 0;
  value->hi = int32_t(uint32_t(sign) << 31);
}

void set_signed_infinity(Dbg_Int64 *value, int sign) {
  value->lo = 0;
  value->hi = int32_t((uint32_t(sign) << 31) | 0x7FF00000u);
}

// The double nearest q * 2^exponent (plus a little more when `sticky`), with
// the parse result of its rounding.
int double_of(const BigNum &q, int exponent, bool sticky, int sign, Dbg_Int64 *value) {
  int length = q.bit_length();
  uint64_t top;
  if (length > 64) {
    top = q.bits_from(length - 64);
    sticky = sticky || q.any_bits_below(length - 64);
  } else {
    top = q.low_word() << (64 - length);
  }
  // value = top * 2^(length - 64 + exponent), bit 63 of top set.
  softfp_unpacked number = softfp::make_unpacked(sign, kSoftfpDoubleFormat.bias + length - 1 + exponent, top >> 11);
  uint64_t discarded = (top << 53) | (sticky ? 1 : 0);
  int code = softfp_finish(&number, discarded, &kSoftfpDoubleFormat);
  softfp_pack_double(value, &number);
  if (code == SoftFp_Overflow) return FpConv_Overflow;
  if (code == SoftFp_Underflow) return FpConv_Underflow;
  return FpConv_Done;
}

// The significant digits of a number and where they stand.
struct DecimalText {
  char digits[kKeptDigits];
  int kept = 0;
  bool dropped_non_zero = false;
  int total = 0;          // significant digits, kept or not
  int whole_digits = 0;   // significant digits before the point
  int leading_zeros = 0;  // zeros after the point before the first significant digit
};

}  // namespace

extern "C" int fpconv_parse_double(const char *text, Dbg_Int64 *value, const char **end) {
  const char *p = text;
  while (is_space(*p)) ++p;
  int sign = 0;
  if (*p == '+' || *p == '-') {
    sign = *p == '-' ? 1 : 0;
    ++p;
  }
  if (!is_digit(*p) && *p != '.') {
    set_signed_zero(value, 0);
    if (end != nullptr) *end = p;
    return FpConv_NoNumber;
  }

  DecimalText number;
  bool point = false;
  for (;; ++p) {
    if (*p == '.' && !point) {
      point = true;
      continue;
    }
    if (!is_digit(*p)) break;
    if (number.total == 0 && *p == '0') {
      if (point) number.leading_zeros = saturating_step(number.leading_zeros);
      continue;
    }
    number.total = saturating_step(number.total);
    if (!point) number.whole_digits = saturating_step(number.whole_digits);
    if (number.kept < kKeptDigits) {
      number.digits[number.kept++] = *p;
    } else if (*p != '0') {
      number.dropped_non_zero = true;
    }
  }
  int exponent = 0;
  if (*p == 'e' || *p == 'E') {
    ++p;
    int exponent_sign = 1;
    if (*p == '+' || *p == '-') {
      exponent_sign = *p == '-' ? -1 : 1;
      ++p;
    }
    while (is_digit(*p)) {
      if (exponent < kCountLimit) exponent = exponent * 10 + (*p - '0');
      ++p;
    }
    exponent *= exponent_sign;
  }
  if (end != nullptr) *end = p;

  if (number.total == 0) {
    set_signed_zero(value, sign);
    return FpConv_Done;
  }
  // Decimal exponent of the first significant digit, and of the last digit of
  // the integer formed by the first 19.
  int lead = (number.whole_digits > 0 ? number.whole_digits - 1 : -(number.leading_zeros + 1)) + exponent;
  int integer_exponent = lead + 1 - (number.total < 19 ? number.total : 19);
  if (integer_exponent < -kExponentLimit || lead < kSmallestLeadExponent) {
    set_signed_zero(value, sign);
    return FpConv_Underflow;
  }
  if (integer_exponent > kExponentLimit || lead > kLargestLeadExponent) {
    set_signed_infinity(value, sign);
    return FpConv_Overflow;
  }

  // value = D * 10^scale
  BigNum d;
  for (int i = 0; i < number.kept; i += 9) {
    uint32_t chunk = 0;
    int count = 0;
    for (; count < 9 && i + count < number.kept; ++count)
      chunk = chunk * 10 + uint32_t(number.digits[i + count] - '0');
    d.multiply_power_of_ten(count);
    d.add_small(chunk);
  }
  int scale = lead + 1 - number.kept;
  if (number.dropped_non_zero) {
    d.multiply_small(10);
    d.add_small(1);
    scale -= 1;
  }
  if (scale >= 0) {
    d.multiply_power_of_ten(scale);
    return double_of(d, 0, false, sign, value);
  }
  // D / 10^t = D * 2^s / 5^t * 2^-(s + t), with s large enough that the
  // quotient keeps at least 66 bits.
  int t = -scale;
  int s = 68 + (t * 2322) / 1000 + 1 - d.bit_length();
  if (s < 0) s = 0;
  d.shift_left(s);
  bool sticky = d.divide_power_of_five(t);
  return double_of(d, -s - t, sticky, sign, value);
}
