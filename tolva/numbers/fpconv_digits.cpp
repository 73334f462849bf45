// Decimal digits of a double, computed exactly: the value times a power of ten,
// rounded to the nearest integer with ties to even, by big-integer arithmetic.
#include "fpconv_bignum.h"
#include "fpconv_internal.h"

namespace {

using fpconv::BigNum;
using fpconv::Digits;

// The most digits a conversion computes; positions beyond them print as '0'.
constexpr int kMostFixedDigits = 17;
// Digits after the point beyond which any non-zero double has more than 17
// digits (the smallest denormal is above 10^-324).
constexpr int kLongestFixedScale = 340;

constexpr uint64_t kPowersOfTen[] = {1ull,
                                     10ull,
                                     100ull,
                                     1000ull,
                                     10000ull,
                                     100000ull,
                                     1000000ull,
                                     10000000ull,
                                     100000000ull,
                                     1000000000ull,
                                     10000000000ull,
                                     100000000000ull,
                                     1000000000000ull,
                                     10000000000000ull,
                                     100000000000000ull,
                                     1000000000000000ull,
                                     10000000000000000ull,
                                     100000000000000000ull,
                                     1000000000000000000ull};

// A finite double as mantissa * 2^exponent.
struct Binary {
  uint64_t mantissa;
  int exponent;
};

Binary binary_of(const Dbg_Int64 *value) {
  uint32_t high = uint32_t(value->hi);
  int field = int((high >> 20) & 0x7FF);
  uint64_t fraction = (uint64_t(high & 0xFFFFF) << 32) | value->lo;
  if (field == 0) return {fraction, 1 - 1075};
  return {fraction | (uint64_t(1) << 52), field - 1075};
}

int bit_length(uint64_t value) {
  int bits = 0;
  while (value != 0) {
    ++bits;
    value >>= 1;
  }
  return bits;
}

// round(mantissa * 2^exponent * 10^scale), ties to even.
BigNum rounded_scaled(const Binary &b, int scale) {
  BigNum x(b.mantissa);
  int twos = b.exponent + 1;  // one more place for the half bit
  int fives = 0;
  if (scale >= 0) {
    x.multiply_power_of_ten(scale);
  } else {
    twos += scale;
    fives = -scale;
  }
  bool sticky = false;
  if (twos > 0) x.shift_left(twos);
  if (fives > 0) sticky |= x.divide_power_of_five(fives);
  if (twos < 0) sticky |= x.shift_right(-twos);
  // x is now floor(2 * value); its lowest bit is the half.
  bool half = (x.low_word() & 1) != 0;
  x.shift_right(1);
  if (half && (sticky || (x.low_word() & 1) != 0)) x.add_small(1);
  return x;
}

void write_digits(Digits *out, uint64_t value, int count) {
  out->count = count;
  for (int i = count - 1; i >= 0; --i) {
    out->digit[i] = char('0' + value % 10);
    value /= 10;
  }
}

void significant_digits(Digits *out, const Binary &b, int count) {
  if (b.mantissa == 0) {
    for (int i = 0; i < count; ++i) out->digit[i] = '0';
    out->count = count;
    out->exponent = 0;
    return;
  }
  // value = f * 2^e with f in [0.5, 1); estimate the decimal exponent.
  int e = b.exponent + bit_length(b.mantissa);
  int k = (e * 19728 - 19728) >> 16;
  BigNum r;
  for (int attempt = 0; attempt < 8; ++attempt) {
    r = rounded_scaled(b, count - 1 - k);
    if (r.compare(kPowersOfTen[count]) >= 0) {
      ++k;
    } else if (r.compare(kPowersOfTen[count - 1]) < 0) {
      --k;
    } else {
      break;
    }
  }
  write_digits(out, r.low_word(), count);
  out->exponent = k;
}

}  // namespace

void fpconv_digits(Digits *out, const Dbg_Int64 *value, int count, int mode) {
  Binary b = binary_of(value);
  if (mode != 0) {
    significant_digits(out, b, count < 1 ? 1 : (count > 18 ? 18 : count));
    return;
  }
  if (b.mantissa == 0) {
    out->count = 0;
    out->exponent = -1 - count;
    return;
  }
  if (count > kLongestFixedScale) {
    significant_digits(out, b, kMostFixedDigits);
    return;
  }
  BigNum r = rounded_scaled(b, count);
  if (r.compare(kPowersOfTen[kMostFixedDigits]) >= 0) {
    significant_digits(out, b, kMostFixedDigits);
    return;
  }
  uint64_t value_digits = r.low_word();
  int digits = 0;
  while (digits < kMostFixedDigits && value_digits >= kPowersOfTen[digits]) ++digits;
  write_digits(out, value_digits, digits);
  out->exponent = digits - 1 - count;
}
