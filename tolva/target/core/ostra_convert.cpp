// Ostra register images to doubles and back.  The extended form keeps a sign
// and a 15-bit exponent (bias 16383) in the first data word and a 64-bit
// mantissa with an explicit integer bit in the other two.
#include "ostra_convert.h"

#include <stdio.h>

#include "dbg_errors.h"
#include "fpconv.h"
#include "softfp.h"

namespace {

enum : uint32_t {
  SignBit = 0x80000000u,
  ExponentField = 0x7FFF,
  SpecialExponent = 0x7FFF,  // infinities and NaNs
  LowestNormal = 0x3C01,     // the smallest exponent of a normal double
  TooLarge = 0x43FF,         // from here (but for 0x7FFF) beyond a double
  LowestDenormal = 0x3BCD,   // below this the value is +0
  DenormalBase = 0x3C00,
  ExtendedBias = 15360  // extended exponent less double exponent
};

enum { FormSingle = 0, FormDouble = 1, FormExtended = 2, FormPacked = 3, FormInternal = 4 };

Dbg_Int64 make_double(uint32_t high, uint32_t low) { return Dbg_Int64{low, int32_t(high)}; }

// The top 52 mantissa bits below the integer bit, in double position.
Dbg_Int64 with_mantissa(uint32_t high_bits, uint32_t w2, uint32_t w3) {
  return make_double(high_bits | ((w2 >> 11) & 0xFFFFFu), (w2 << 21) | (w3 >> 11));
}

int extended_to_double(uint32_t w1, uint32_t w2, uint32_t w3, Dbg_Int64 *value) {
  uint32_t sign = w1 & SignBit;
  uint32_t x = w1 & ExponentField;
  if (x == SpecialExponent) {
    *value = with_mantissa(sign | (0x7FFu << 20), w2, w3);
    return 0;
  }
  if (x >= LowestNormal && x < TooLarge) {
    *value = with_mantissa(sign | ((x - DenormalBase) << 20), w2, w3);
    return 0;
  }
  if (x >= TooLarge) {
    *value = make_double(sign | 0x7FF00000u, 0);
    return ErrMess_Overflow;
  }
  if (x >= LowestDenormal) {
    uint64_t mantissa = (uint64_t(w2) << 32) | w3;
    mantissa >>= 12 + (DenormalBase - x);
    *value = make_double(sign | uint32_t(mantissa >> 32), uint32_t(mantissa));
    return 0;
  }
  *value = make_double(0, 0);
  return 0;
}

// The value of `digits` decimal digits, four bits each, most significant first.
uint32_t decimal_digits(uint32_t word, int digits) {
  uint32_t value = 0;
  for (int i = digits - 1; i >= 0; --i) value = value * 10 + ((word >> (4 * i)) & 0xF);
  return value;
}

Dbg_Int64 double_of(uint32_t value) {
  Dbg_Int64 result;
  softfp_uint32_to_double(&result, &value);
  return result;
}

// 10 to a power, read from the text "1E<power>".
Dbg_Int64 power_of_ten(long power) {
  char text[24];
  snprintf(text, sizeof text, "1E%ld", power);
  Dbg_Int64 result = {0, 0};
  fpconv_parse_double(text, &result, nullptr);
  return result;
}

// Three digits in w1, eight in w2, eight in w3, the point after the first;
// the exponent is four digits of w1, negative when bit 30 is set.
int packed_to_double(uint32_t w1, uint32_t w2, uint32_t w3, Dbg_Int64 *value) {
  long exponent = long(decimal_digits(w1 >> 12, 4));
  if (w1 & 0x40000000u) exponent = -exponent;
  const Dbg_Int64 hundred_million = double_of(100000000u);
  Dbg_Int64 first = double_of(decimal_digits(w1, 3));
  Dbg_Int64 middle = double_of(decimal_digits(w2, 8));
  Dbg_Int64 last = double_of(decimal_digits(w3, 8));
  Dbg_Int64 sum;
  softfp_double_mul(&sum, &first, &hundred_million);
  softfp_double_add(&sum, &sum, &middle);
  softfp_double_mul(&sum, &sum, &hundred_million);
  softfp_double_add(&sum, &sum, &last);
  if (exponent >= 18) {
    Dbg_Int64 power = power_of_ten(exponent - 18);
    softfp_double_mul(&sum, &sum, &power);
  } else {
    Dbg_Int64 power = power_of_ten(18 - exponent);
    softfp_double_div(&sum, &sum, &power);
  }
  if (w1 & SignBit) softfp_double_negate(&sum, &sum);
  *value = sum;
  return 0;
}

Dbg_Int64 single_to_double(uint32_t single) {
  Dbg_Int64 result;
  softfp_single_to_double_raw(&single, &result);
  return result;
}

// The coprocessor's working form: special encodings when w1 bit 30 and w2
// bit 31 are both set, else the extended form.
int internal_to_double(uint32_t w1, uint32_t w2, uint32_t w3, Dbg_Int64 *value) {
  if (!(w1 & 0x40000000u) || !(w2 & SignBit)) return extended_to_double(w1, w2, w3, value);
  uint32_t sign = w1 & SignBit;
  switch (w1 & ExponentField) {
    case 0x3F80: *value = single_to_double(sign | ((w2 >> 8) & 0x7FFFFFu)); return 0;
    case 0x3C00: *value = with_mantissa(sign, w2, w3); return 0;
    case 0x407F: *value = single_to_double(sign | 0x7F800000u | (w2 >> 8)); return 0;
    case 0x43FF:
    case 0x7FFF: return extended_to_double(sign | SpecialExponent, w2, w3, value);
    default: return 0;
  }
}

}  // namespace

int ostra_image_to_double(const uint32_t *image, Dbg_Int64 *value) {
  uint32_t w1 = image[1], w2 = image[2], w3 = image[3];
  switch (image[0]) {
    case FormSingle: *value = single_to_double(w1); return 0;
    case FormDouble: *value = make_double(w1, w2); return 0;
    case FormExtended: return extended_to_double(w1, w2, w3, value);
    case FormPacked: return packed_to_double(w1, w2, w3, value);
    case FormInternal: return internal_to_double(w1, w2, w3, value);
    default: *value = make_double(0, 0); return ErrMess_Internal;
  }
}

void ostra_double_to_extended(const Dbg_Int64 *value, uint32_t *image) {
  uint32_t high = uint32_t(value->hi);
  uint32_t sign = high & SignBit;
  uint32_t exponent = (high >> 20) & 0x7FF;
  uint64_t fraction = (uint64_t(high & 0xFFFFF) << 32) | value->lo;
  const uint64_t integer_bit = uint64_t(1) << 52;
  uint32_t extended_exponent = 0;
  uint32_t integer = 0;
  if (exponent == 0x7FF) {
    extended_exponent = SpecialExponent;
  } else if (exponent != 0) {
    extended_exponent = exponent + ExtendedBias;
    integer = 1;
  } else if (fraction != 0) {
    int shifts = 0;
    while (!(fraction & integer_bit)) {
      fraction <<= 1;
      ++shifts;
    }
    extended_exponent = DenormalBase - uint32_t(shifts - 1);
    integer = 1;
  }
  image[0] = FormExtended;
  image[1] = sign | extended_exponent;
  image[2] = (integer << 31) | uint32_t((fraction >> 21) & 0x7FFFFFFFu);
  image[3] = uint32_t(fraction & 0x1FFFFFu) << 11;
}
