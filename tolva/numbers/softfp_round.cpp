// Unpacking and packing of singles and doubles, and the rounding that fits a
// result into its format: round to nearest with ties to even, overflow to an
// infinity, gradual underflow into denormals.
#include "softfp_internal.h"

using softfp::hidden_of;
using softfp::kHalf;
using softfp::mantissa_of;
using softfp::set_mantissa;

extern "C" {

void softfp_unpack_double(softfp_unpacked *result, const Dbg_Int64 *value) {
  uint32_t high = uint32_t(value->hi);
  result->sign = int32_t(high >> 31);
  result->exponent = int32_t((high >> 20) & 0x7FF);
  result->mantissa_lo = value->lo;
  result->mantissa_hi = (high & 0xFFFFF) | (result->exponent != 0 ? 0x100000u : 0u);
}

void softfp_unpack_single(softfp_unpacked *result, uint32_t value) {
  result->sign = int32_t(value >> 31);
  result->exponent = int32_t((value >> 23) & 0xFF);
  result->mantissa_lo = (value & 0x7FFFFF) | (result->exponent != 0 ? 0x800000u : 0u);
  result->mantissa_hi = 0;
}

void softfp_pack_double(Dbg_Int64 *result, const softfp_unpacked *number) {
  uint32_t high = (uint32_t(number->sign) << 31) | ((uint32_t(number->exponent) << 20) & 0x7FF00000u) |
                  (number->mantissa_hi & 0xFFFFF);
  result->lo = number->mantissa_lo;
  result->hi = int32_t(high);
}

void softfp_pack_single(uint32_t *result, const softfp_unpacked *number) {
  *result = (uint32_t(number->sign) << 31) | ((uint32_t(number->exponent) << 23) & 0x7F800000u) |
            (number->mantissa_lo & 0x7FFFFF);
}

int softfp_round(softfp_unpacked *number, uint64_t discarded, const softfp_format *format) {
  if (discarded == 0) return 0;
  uint64_t mantissa = mantissa_of(number);
  bool up = discarded > kHalf || (discarded == kHalf && (mantissa & 1) != 0);
  if (!up) return -1;
  mantissa += 1;
  if (mantissa == hidden_of(format) << 1) {
    mantissa >>= 1;
    number->exponent += 1;
  }
  set_mantissa(number, mantissa);
  return 1;
}

int softfp_finish(softfp_unpacked *number, uint64_t discarded, const softfp_format *format) {
  int direction = softfp_round(number, discarded, format);
  if (number->exponent >= format->max_exponent) {
    int32_t sign = number->sign;
    softfp_infinity(number, format);
    number->sign = sign;
    return SoftFp_Overflow;
  }
  if (number->exponent >= 1) {
    uint64_t mantissa = mantissa_of(number);
    if (mantissa == 0) {
      // Nothing is left of the value (possible only for a zero input).
      number->exponent = 0;
      return direction != 0 ? SoftFp_Underflow : SoftFp_Exact;
    }
    // A sum of denormals stays below the hidden bit at exponent 1.
    if (mantissa < hidden_of(format)) number->exponent = 0;
    return direction != 0 ? SoftFp_Inexact : SoftFp_Exact;
  }
  return softfp_denormalise(number, direction, format);
}

int softfp_denormalise(softfp_unpacked *number, int direction, const softfp_format *format) {
  uint64_t mantissa = mantissa_of(number);
  if (mantissa == 0 || number->exponent < -63) {
    // Far below the smallest denormal: a non-zero value is lost.
    number->exponent = 0;
    set_mantissa(number, 0);
    return (mantissa != 0 || direction != 0) ? SoftFp_Underflow : SoftFp_Exact;
  }
  int shift = 1 - number->exponent;  // 1 to 64
  uint64_t collected = shift == 64 ? mantissa : mantissa << (64 - shift);
  mantissa = shift == 64 ? 0 : mantissa >> shift;
  // The mantissa was rounded once already.  A tie now is not a tie of the
  // exact value: it lies on the side the first rounding came from.
  if (collected == kHalf && direction != 0) collected -= uint64_t(int64_t(direction));
  number->exponent = 1;
  set_mantissa(number, mantissa);
  softfp_round(number, collected, format);
  mantissa = mantissa_of(number);
  if (mantissa < hidden_of(format)) number->exponent = 0;
  if (mantissa == 0) return SoftFp_Underflow;
  return (collected != 0 || direction != 0) ? SoftFp_Inexact : SoftFp_Exact;
}

}  // extern "C"
