// Multiplication, division and square root of unpacked numbers, with 64-bit
// integer steps only (a 128-bit product from 32 x 32 multiplies, a restoring
// division and a digit-by-digit square root).
#include "kynfp_internal.h"

using namespace kynfp;

namespace {

// The 128-bit product of two mantissas as (high, low).
void multiply_64(uint64_t a, uint64_t b, uint64_t *high, uint64_t *low) {
  uint64_t a_lo = uint32_t(a), a_hi = a >> 32;
  uint64_t b_lo = uint32_t(b), b_hi = b >> 32;
  uint64_t lo_lo = a_lo * b_lo;
  uint64_t hi_lo = a_hi * b_lo;
  uint64_t lo_hi = a_lo * b_hi;
  uint64_t hi_hi = a_hi * b_hi;
  uint64_t middle = (lo_lo >> 32) + uint32_t(hi_lo) + uint32_t(lo_hi);
  *low = (middle << 32) | uint32_t(lo_lo);
  *high = hi_hi + (hi_lo >> 32) + (lo_hi >> 32) + (middle >> 32);
}

}  // namespace

extern "C" {

uint32_t KynFP_Multiply(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                        const KynFPFormat *format, KynFPContext *context) {
  const softfp_format *numbers = &format->numbers;
  bool a_infinite = softfp_is_infinity(a, numbers), b_infinite = softfp_is_infinity(b, numbers);
  bool a_zero = softfp_is_zero(a, numbers), b_zero = softfp_is_zero(b, numbers);
  if (softfp_is_snan(a, numbers) || softfp_is_snan(b, numbers) || (a_infinite && b_zero) || (a_zero && b_infinite)) {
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
  int32_t sign = a->sign ^ b->sign;
  if (a_infinite || b_infinite) {
    softfp_infinity(result, numbers);
    result->sign = sign;
    return 0;
  }
  if (a_zero || b_zero) {
    *result = make_unpacked(sign, 0, 0);
    return 0;
  }
  softfp_unpacked x = normalised(a, format);
  softfp_unpacked y = normalised(b, format);
  int fraction_bits = numbers->fraction_bits;
  uint64_t high, low;
  multiply_64(mantissa_of(&x), mantissa_of(&y), &high, &low);
  uint64_t mantissa = (high << (64 - fraction_bits)) | (low >> fraction_bits);
  uint64_t round = low << (64 - fraction_bits);
  int32_t exponent = x.exponent + y.exponent - numbers->bias;
  if (mantissa >= 2 * hidden_of(format)) {
    shift_one_into_round(&mantissa, &round);
    ++exponent;
  }
  // The product of a multiply-accumulate form under flush-to-zero: one that
  // comes out below the normal range is zero before it is rounded.
  if (context->multiply_accumulate && context->flush_to_zero && exponent <= 0) {
    *result = make_unpacked(sign, 0, 0);
    return 0;
  }
  softfp_unpacked exact = make_unpacked(sign, exponent, mantissa);
  context->flags |= KynFP_Round(result, &exact, round, context, format);
  return 0;
}

uint32_t KynFP_Divide(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                      const KynFPFormat *format, KynFPContext *context) {
  const softfp_format *numbers = &format->numbers;
  bool a_infinite = softfp_is_infinity(a, numbers), b_infinite = softfp_is_infinity(b, numbers);
  bool a_zero = softfp_is_zero(a, numbers), b_zero = softfp_is_zero(b, numbers);
  if (softfp_is_snan(a, numbers) || softfp_is_snan(b, numbers) || (a_infinite && b_infinite) || (a_zero && b_zero)) {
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
  int32_t sign = a->sign ^ b->sign;
  if (b_zero || a_infinite) {  // an infinite dividend raises no divide-by-zero
    softfp_infinity(result, numbers);
    result->sign = sign;
    return a_infinite ? 0 : KynFP_DivideByZero;
  }
  if (a_zero || b_infinite) {
    *result = make_unpacked(sign, 0, 0);
    return 0;
  }
  softfp_unpacked x = normalised(a, format);
  softfp_unpacked y = normalised(b, format);
  // Without support code the quotient's exponent is predicted (the quotient
  // is computed and stored all the same): E = dividend's exponent less the
  // divisor's plus the bias; E at least 2 x bias - 1 (253, 2045) answers
  // overflow, E at most 1 without flush-to-zero answers underflow.
  uint32_t prediction = 0;
  if (!context->support_code) {
    const int32_t estimate = x.exponent - y.exponent + numbers->bias;
    if (estimate >= 2 * numbers->bias - 1)
      prediction = KynFP_Overflow;
    else if (estimate <= 1 && !context->flush_to_zero)
      prediction = KynFP_Underflow;
  }
  uint64_t remainder = mantissa_of(&x);
  uint64_t divisor = mantissa_of(&y);
  uint64_t quotient = 0;
  // fraction bits + 2 quotient bits, the first weighing 1: quotient =
  // a / b x 2^(fraction bits + 1); the remainder ends doubled.
  for (int step = 0; step < numbers->fraction_bits + 2; ++step) {
    quotient <<= 1;
    if (remainder >= divisor) {
      remainder -= divisor;
      quotient |= 1;
    }
    remainder <<= 1;
  }
  uint64_t round = 0;
  if (remainder == divisor)
    round = kHalf;
  else if (remainder != 0)
    round = remainder < divisor ? 0x1000000000000000ull : 0xF000000000000000ull;
  int32_t exponent = x.exponent - y.exponent + numbers->bias;
  if (quotient >= 2 * hidden_of(format))
    shift_one_into_round(&quotient, &round);
  else
    --exponent;
  softfp_unpacked exact = make_unpacked(sign, exponent, quotient);
  context->flags |= KynFP_Round(result, &exact, round, context, format);
  return prediction;
}

uint32_t KynFP_SquareRoot(softfp_unpacked *result, const softfp_unpacked *a, const KynFPFormat *format,
                          KynFPContext *context) {
  const softfp_format *numbers = &format->numbers;
  if (softfp_is_qnan(a, numbers) || softfp_is_zero(a, numbers) || (softfp_is_infinity(a, numbers) && a->sign == 0)) {
    *result = *a;
    return 0;
  }
  if (softfp_is_snan(a, numbers) || a->sign == 1) {
    softfp_default_nan(result, numbers);
    return KynFP_Invalid;
  }
  softfp_unpacked x = normalised(a, format);
  uint64_t mantissa = mantissa_of(&x);
  if ((x.exponent & 1) == 0) mantissa <<= 1;
  int32_t exponent = numbers->bias + ((x.exponent - numbers->bias) >> 1);
  // The root of mantissa x 2^(fraction bits + 4), bit by bit: the root then
  // carries two bits below the result's last place, and what remains of the
  // radicand says whether more non-zero bits follow.
  int fraction_bits = numbers->fraction_bits;
  int shift = fraction_bits + 4;
  uint64_t root = 0, remainder = 0;
  for (int pair = fraction_bits + 2; pair >= 0; --pair) {
    int position = 2 * pair - shift;  // of the pair's low bit in the mantissa
    uint64_t bits = 0;
    if (position + 1 >= 0) bits |= ((mantissa >> (position + 1)) & 1) << 1;
    if (position >= 0) bits |= (mantissa >> position) & 1;
    remainder = (remainder << 2) | bits;
    uint64_t trial = (root << 2) | 1;
    root <<= 1;
    if (remainder >= trial) {
      remainder -= trial;
      root |= 1;
    }
  }
  uint64_t round = ((root & 3) << 62) | (remainder != 0 ? 1 : 0);
  softfp_unpacked exact = make_unpacked(0, exponent, root >> 2);
  context->flags |= KynFP_Round(result, &exact, round, context, format);
  // The second rounding starts again from the unrounded root; only its flags
  // are kept.
  softfp_unpacked again;
  return KynFP_Round(&again, &exact, round, context, format);
}

}  // extern "C"
