// Conversion between the formats, from and to integers, and comparison.
#include "kynfp_internal.h"

using namespace kynfp;

extern "C" {

// Zero, NaN and infinity are settled first, because the rebias below would turn their reserved
// exponent fields into ordinary ones. The flags are returned rather than added to the context, so
// the caller must accumulate them.
uint32_t KynFP_Convert(softfp_unpacked *result, const softfp_unpacked *a, const KynFPFormat *from,
                       const KynFPFormat *to, KynFPContext *context) {
  if (softfp_is_zero(a, &from->numbers)) {
    *result = make_unpacked(a->sign, 0, 0);
    return 0;
  }
  if (is_nan(a, from)) {
    softfp_default_nan(result, &to->numbers);
    return softfp_is_snan(a, &from->numbers) ? KynFP_Invalid : 0;
  }
  if (softfp_is_infinity(a, &from->numbers)) {
    softfp_infinity(result, &to->numbers);
    result->sign = a->sign;
    return 0;
  }
  // Normalising lets a denormal single become a normal double: the smallest one gets exponent -22,
  // and -22 + 1023 - 127 = 874. Double to single gives widen = -29, so 29 bits go to the round
  // word.
  softfp_unpacked x = normalised(a, from);
  int32_t exponent = x.exponent + to->numbers.bias - from->numbers.bias;
  int widen = to->numbers.fraction_bits - from->numbers.fraction_bits;
  uint64_t mantissa = mantissa_of(&x);
  uint64_t round = 0;
  if (widen >= 0)
    mantissa <<= widen;
  else
    mantissa = shift_right_discarding(mantissa, -widen, &round);
  softfp_unpacked exact = make_unpacked(x.sign, exponent, mantissa);
  return KynFP_Round(result, &exact, round, context, to);
}

uint32_t KynFP_FromInteger(softfp_unpacked *result, uint64_t magnitude, int32_t sign, const KynFPFormat *format,
                           KynFPContext *context) {
  // Zero must leave here, since the search for the top bit would never find one. It is +0 whatever
  // sign was passed.
  if (magnitude == 0) {
    *result = make_unpacked(0, 0, 0);
    return 0;
  }
  int top = 63;
  while (!((magnitude >> top) & 1)) --top;
  int fraction_bits = format->numbers.fraction_bits;
  uint64_t round = 0;
  uint64_t mantissa = magnitude;
  // The top set bit moves to the hidden bit's place. For 5 in single, top is 2, the mantissa 5 <<
  // 21 and the exponent 129.
  if (top > fraction_bits)
    mantissa = shift_right_discarding(magnitude, top - fraction_bits, &round);
  else
    mantissa <<= fraction_bits - top;
  softfp_unpacked exact = make_unpacked(sign, top + format->numbers.bias, mantissa);
  return KynFP_Round(result, &exact, round, context, format);
}

uint32_t KynFP_ToInteger(uint64_t *magnitude, int32_t *sign, const softfp_unpacked *a, const KynFPFormat *format,
                         const KynFPContext *context) {
  const softfp_format *numbers = &format->numbers;
  if (is_nan(a, format)) {
    *magnitude = 0;
    *sign = 0;
    return KynFP_Invalid;
  }
  *sign = a->sign;
  // Infinity leaves here too, its exponent field being above bias + 63 in both formats.
  if (a->exponent > numbers->bias + 63) {
    *magnitude = ~uint64_t(0);
    return KynFP_Invalid | KynFP_Overflow;
  }
  if (softfp_is_zero(a, numbers)) {
    *magnitude = 0;
    return 0;
  }
  int32_t exponent = a->exponent;
  uint64_t mantissa = mantissa_of(a);
  // One quarter stands in for every such non-zero value, denormals included, which keeps the shift
  // short and the result inexact.
  if (exponent < numbers->bias - 1) {  // below 0.5: only a directed mode rounds it up
    exponent = numbers->bias - 2;
    mantissa = hidden_of(format);
  }
  // Single 2.5 has exponent 128 and mantissa 0xA00000, so places is -22: the mantissa becomes 2
  // and round exactly half.
  int places = exponent - numbers->bias - numbers->fraction_bits;
  uint64_t round = 0;
  if (places >= 0)
    mantissa <<= places;
  else
    mantissa = shift_right_discarding(mantissa, -places, &round);
  if (KynFP_RoundIncrement(a->sign, uint32_t(mantissa), round, context->rounding_mode) == 1) ++mantissa;
  *magnitude = mantissa;
  return round != 0 ? KynFP_Inexact : 0;
}

uint32_t KynFP_Compare(int32_t *answer, const softfp_unpacked *a, const softfp_unpacked *b, int signalling,
                       const KynFPFormat *format) {
  const softfp_format *numbers = &format->numbers;
  if (softfp_is_snan(a, numbers) || softfp_is_snan(b, numbers)) {
    *answer = KynFP_Unordered;
    return KynFP_Invalid;
  }
  if (softfp_is_qnan(a, numbers) || softfp_is_qnan(b, numbers)) {
    *answer = KynFP_Unordered;
    return signalling ? KynFP_Invalid : 0;
  }
  // This must precede the sign test, or -0 would compare less than +0.
  if (softfp_is_zero(a, numbers) && softfp_is_zero(b, numbers)) {
    *answer = KynFP_Equal;
    return 0;
  }
  if (a->sign != b->sign) {
    *answer = a->sign ? KynFP_Less : KynFP_Greater;
    return 0;
  }
  // For negative numbers the order is reversed: -3 has the larger magnitude than -2 and so answers
  // less.
  int order = 0;  // of the magnitudes
  if (a->exponent != b->exponent)
    order = a->exponent > b->exponent ? 1 : -1;
  else if (mantissa_of(a) != mantissa_of(b))
    order = mantissa_of(a) > mantissa_of(b) ? 1 : -1;
  *answer = a->sign ? -order : order;
  return 0;
}

}  // extern "C"
