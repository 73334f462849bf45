// Addition and subtraction of unpacked numbers: NaN operands, then the sum or
// the difference of the magnitudes, rounded in the format.
#include "kynfp_internal.h"

using namespace kynfp;

namespace {

// |a| > |b| by exponent first, then mantissa.
bool larger_magnitude(const softfp_unpacked *a, const softfp_unpacked *b) {
  if (a->exponent != b->exponent) return a->exponent > b->exponent;
  return mantissa_of(a) > mantissa_of(b);
}

// A result that is one operand as it stands; a denormal is normalised and
// rounded so that it leaves in the stored form.
void take_operand(softfp_unpacked *result, const softfp_unpacked *operand, const KynFPFormat *format,
                  KynFPContext *context) {
  if (is_denormal(operand)) {
    softfp_unpacked normal = normalised(operand, format);
    context->flags |= KynFP_Round(result, &normal, 0, context, format);
    return;
  }
  *result = *operand;
}

// The smaller mantissa aligned to the larger's exponent, its lost bits in
// *round.
uint64_t aligned(const softfp_unpacked *larger, const softfp_unpacked *smaller, uint64_t *round) {
  int64_t difference = int64_t(larger->exponent) - smaller->exponent;
  return shift_right_discarding(mantissa_of(smaller), difference > 200 ? 200 : int(difference), round);
}

softfp_unpacked exact_zero(const KynFPContext *context) {
  return make_unpacked(context->rounding_mode == KynFP_RoundMinusInfinity ? 1 : 0, 0, 0);
}

}  // namespace

extern "C" {

uint32_t KynFP_Add(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b, int add,
                   const KynFPFormat *format, KynFPContext *context) {
  const softfp_format *numbers = &format->numbers;
  if (softfp_is_snan(a, numbers) || softfp_is_snan(b, numbers)) {
    softfp_default_nan(result, numbers);
    return KynFP_Invalid;
  }
  if (softfp_is_qnan(a, numbers)) {
    *result = *a;
    return 0;
  }
  if (softfp_is_qnan(b, numbers)) {
    *result = *b;
    return 0;
  }
  softfp_unpacked second = *b;
  if (!add) second.sign ^= 1;
  // Without support code: overflow is predicted when the larger exponent
  // field reaches 2 x bias - 1 (253, 2045) outside a multiply-accumulate,
  // underflow for an effective subtraction of numbers (not both zero) whose
  // larger exponent field is below 32 (single) or 64 (double) without
  // flush-to-zero.  Such an answer leaves the first operand as the result.
  if (!context->support_code) {
    const int32_t larger = a->exponent > second.exponent ? a->exponent : second.exponent;
    const int32_t underflow_below = numbers->bias == 127 ? 32 : 64;
    const bool both_zero = softfp_is_zero(a, numbers) && softfp_is_zero(&second, numbers);
    uint32_t prediction = 0;
    if (larger >= 2 * numbers->bias - 1 && !context->multiply_accumulate)
      prediction = KynFP_Overflow;
    else if (a->sign != second.sign && larger < underflow_below && !context->flush_to_zero && !both_zero)
      prediction = KynFP_Underflow;
    if (prediction) {
      *result = *a;
      return prediction;
    }
  }
  if (a->sign == second.sign) return KynFP_AddMagnitudes(result, a, &second, format, context);
  return KynFP_SubtractMagnitudes(result, a, &second, format, context);
}

uint32_t KynFP_AddMagnitudes(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                             const KynFPFormat *format, KynFPContext *context) {
  const softfp_unpacked *larger = a;
  const softfp_unpacked *smaller = b;
  if (larger_magnitude(b, a)) {
    larger = b;
    smaller = a;
  }
  if (softfp_is_infinity(larger, &format->numbers) || softfp_is_zero(smaller, &format->numbers)) {
    take_operand(result, larger, format, context);
    return 0;
  }
  softfp_unpacked big = normalised(larger, format);
  softfp_unpacked small = normalised(smaller, format);
  uint64_t round;
  uint64_t sum = mantissa_of(&big) + aligned(&big, &small, &round);
  int32_t exponent = big.exponent;
  if (sum >= 2 * hidden_of(format)) {
    shift_one_into_round(&sum, &round);
    ++exponent;
  }
  softfp_unpacked exact = make_unpacked(big.sign, exponent, sum);
  context->flags |= KynFP_Round(result, &exact, round, context, format);
  return 0;
}

uint32_t KynFP_SubtractMagnitudes(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                                  const KynFPFormat *format, KynFPContext *context) {
  const softfp_format *numbers = &format->numbers;
  const softfp_unpacked *larger = a;
  const softfp_unpacked *smaller = b;
  if (larger_magnitude(b, a)) {
    larger = b;
    smaller = a;
  }
  if (softfp_is_infinity(larger, numbers) && softfp_is_infinity(smaller, numbers)) {
    softfp_default_nan(result, numbers);
    return KynFP_Invalid;
  }
  if (softfp_is_infinity(larger, numbers)) {
    *result = *larger;
    return 0;
  }
  if (softfp_is_zero(smaller, numbers)) {
    if (softfp_is_zero(larger, numbers))
      *result = exact_zero(context);
    else
      take_operand(result, larger, format, context);
    return 0;
  }
  softfp_unpacked big = normalised(larger, format);
  softfp_unpacked small = normalised(smaller, format);
  uint64_t round;
  uint64_t shifted = aligned(&big, &small, &round);
  uint64_t difference = mantissa_of(&big) - shifted - (round != 0 ? 1 : 0);
  round = 0 - round;
  if (difference == 0 && round == 0) {
    *result = exact_zero(context);
    return 0;
  }
  int32_t exponent = big.exponent;
  uint64_t hidden = hidden_of(format);
  while (difference < hidden) {
    difference = (difference << 1) | (round >> 63);
    round <<= 1;
    --exponent;
  }
  softfp_unpacked exact = make_unpacked(big.sign, exponent, difference);
  context->flags |= KynFP_Round(result, &exact, round, context, format);
  return 0;
}

}  // extern "C"
