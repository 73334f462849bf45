// The rounding machinery: the increment a round word asks for in each mode,
// applying it, and fitting a result into the format (overflow, and the tiny
// results that become denormals with a second rounding).
#include "kynfp_internal.h"

using namespace kynfp;

extern "C" {

int KynFP_RoundIncrement(int32_t sign, uint32_t mantissa_lo, uint64_t round, uint32_t mode) {
  if (round == 0) return 0;
  switch (mode) {
    case KynFP_RoundNearest:
      if (round > kHalf) return 1;
      if (round == kHalf) return (mantissa_lo & 1) ? 1 : -1;
      return -1;
    case KynFP_RoundPlusInfinity: return sign == 0 ? 1 : -1;
    case KynFP_RoundMinusInfinity: return sign == 1 ? 1 : -1;
    default: return -1;
  }
}

int KynFP_ApplyRounding(softfp_unpacked *number, uint64_t round, uint32_t mode, const KynFPFormat *format) {
  int increment = KynFP_RoundIncrement(number->sign, number->mantissa_lo, round, mode);
  if (increment == 1) {
    uint64_t mantissa = mantissa_of(number) + 1;
    if (mantissa == 2 * hidden_of(format)) {
      mantissa >>= 1;
      number->exponent += 1;
    }
    set_mantissa(number, mantissa);
  }
  return increment;
}

uint32_t KynFP_Round(softfp_unpacked *result, const softfp_unpacked *number, uint64_t round, KynFPContext *context,
                     const KynFPFormat *format) {
  softfp_unpacked rounded = *number;
  int increment = KynFP_ApplyRounding(&rounded, round, context->rounding_mode, format);
  int32_t max_exponent = format->numbers.max_exponent;
  if (rounded.exponent >= max_exponent) {
    uint32_t mode = context->rounding_mode;
    bool towards_zero = mode == KynFP_RoundZero || (mode == KynFP_RoundPlusInfinity && rounded.sign == 1) ||
                        (mode == KynFP_RoundMinusInfinity && rounded.sign == 0);
    if (towards_zero)
      *result = make_unpacked(rounded.sign, max_exponent - 1, 2 * hidden_of(format) - 1);
    else
      *result = make_unpacked(rounded.sign, max_exponent, 0);
    return KynFP_Overflow | KynFP_Inexact;
  }
  if (rounded.exponent >= 1 && mantissa_of(&rounded) != 0) {
    *result = rounded;
    return round != 0 ? KynFP_Inexact : 0;
  }
  return KynFP_RoundTiny(context, result, &rounded, increment, context->rounding_mode, format);
}

// The number here has been rounded once at full precision (the increment
// says how); it is brought into the denormal range and rounded again, the
// round word being moved off an exact tie that the first rounding made.
uint32_t KynFP_RoundTiny(KynFPContext *context, softfp_unpacked *result, const softfp_unpacked *number,
                         int first_increment, uint32_t mode, const KynFPFormat *format) {
  uint64_t mantissa = mantissa_of(number);
  if (mantissa == 0) {
    *result = make_unpacked(number->sign, 0, 0);
    return 0;
  }
  if (number->exponent >= 1) {
    *result = *number;
    return 0;
  }
  if (context->flush_to_zero) {
    *result = make_unpacked(0, 0, 0);
    return 0;
  }
  int64_t shift = 1 - int64_t(number->exponent);
  if (shift >= 64) {
    mantissa = 1;
    shift = 63;
  }
  uint64_t start = mantissa;
  uint64_t round = mantissa << (64 - shift);
  mantissa >>= shift;
  if (round == kHalf && first_increment != 0) round = first_increment == -1 ? (kHalf | 1) : ~kHalf;
  softfp_unpacked tiny = make_unpacked(number->sign, 1, mantissa);
  KynFP_ApplyRounding(&tiny, round, mode, format);
  if (mantissa_of(&tiny) < hidden_of(format)) tiny.exponent = 0;
  *result = tiny;
  if ((mantissa_of(&tiny) << shift) == start) return first_increment != 0 ? KynFP_Inexact : 0;
  return KynFP_Underflow | KynFP_Inexact;
}

}  // extern "C"
