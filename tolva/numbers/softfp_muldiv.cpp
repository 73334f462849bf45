// Multiplication and division kernels on unpacked numbers: the special cases,
// then the exact product or a quotient with its remainder, rounded once.
#include "softfp_internal.h"

using softfp::hidden_of;
using softfp::make_unpacked;
using softfp::mantissa_of;

namespace {

// The 128-bit product of two 64-bit values, formed from 32-bit pieces.
void multiply_wide(uint64_t a, uint64_t b, uint64_t *high, uint64_t *low) {
  uint64_t a0 = uint32_t(a), a1 = a >> 32;
  uint64_t b0 = uint32_t(b), b1 = b >> 32;
  uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // Three values below 2^32 are added, so the sum can't overflow 64 bits. Its upper half is the
  // carry that goes into *high.
  uint64_t middle = (p00 >> 32) + uint32_t(p01) + uint32_t(p10);
  *low = (middle << 32) | uint32_t(p00);
  *high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

bool bit_set(uint64_t high, uint64_t low, int position) {
  return position >= 64 ? ((high >> (position - 64)) & 1) != 0 : ((low >> position) & 1) != 0;
}

// The zero or the infinity of a format with the given sign.
softfp_unpacked signed_zero(int32_t sign) { return make_unpacked(sign, 0, 0); }

softfp_unpacked signed_infinity(int32_t sign, const softfp_format *format) {
  softfp_unpacked result;
  softfp_infinity(&result, format);
  result.sign = sign;
  return result;
}

}  // namespace

extern "C" {

int softfp_mul_kernel(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                      const softfp_format *format) {
  int32_t sign = a->sign ^ b->sign;
  bool a_infinite = softfp_is_infinity(a, format), b_infinite = softfp_is_infinity(b, format);
  bool a_zero = softfp_is_zero(a, format), b_zero = softfp_is_zero(b, format);
  // These cases come before the quiet NaN tests so that a signalling NaN in either operand wins
  // over a quiet one in the other.
  if (softfp_is_snan(a, format) || softfp_is_snan(b, format) || (a_infinite && b_zero) || (a_zero && b_infinite)) {
    softfp_default_nan(result, format);
    return SoftFp_Invalid;
  }
  if (softfp_is_qnan(a, format)) {
    *result = *a;
    return SoftFp_Exact;
  }
  if (softfp_is_qnan(b, format)) {
    *result = *b;
    return SoftFp_Exact;
  }
  // Zero times infinity has already been answered, so the other operand is non-zero here.
  if (a_infinite || b_infinite) {
    *result = signed_infinity(sign, format);
    return SoftFp_Exact;
  }
  if (a_zero || b_zero) {
    *result = signed_zero(sign);
    return SoftFp_Exact;
  }
  softfp_unpacked x, y;
  // Denormals need their hidden bit first, as the range of the product given below relies on both
  // mantissas having it.
  softfp_normalise(&x, a->sign, a->exponent, mantissa_of(a), format);
  softfp_normalise(&y, b->sign, b->exponent, mantissa_of(b), format);
  uint64_t high, low;
  multiply_wide(mantissa_of(&x), mantissa_of(&y), &high, &low);
  // The product of two mantissas in [2^F, 2^(F+1)) lies in [2^2F, 2^(2F+2)).
  int fraction = format->fraction_bits;
  // Each exponent contains the bias once, so the sum holds it twice and one is taken off.
  int32_t exponent = x.exponent + y.exponent - format->bias;
  int shift = fraction;
  // The top bit is set when the mantissas multiply to 2 or more. For 1.5 * 1.5 = 2.25 the product
  // moves down one extra place, to 1.125, and the exponent rises by one.
  if (bit_set(high, low, 2 * fraction + 1)) {
    shift += 1;
    exponent += 1;
  }
  uint64_t mantissa = (high << (64 - shift)) | (low >> shift);
  // Shift is 23 or 24 for singles and 52 or 53 for doubles, so the bits shifted out fit in one
  // word and the exact remainder of the product reaches the rounding.
  uint64_t discarded = low << (64 - shift);
  *result = make_unpacked(sign, exponent, mantissa);
  return softfp_finish(result, discarded, format);
}

int softfp_div_kernel(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                      const softfp_format *format) {
  int32_t sign = a->sign ^ b->sign;
  bool a_infinite = softfp_is_infinity(a, format), b_infinite = softfp_is_infinity(b, format);
  bool a_zero = softfp_is_zero(a, format), b_zero = softfp_is_zero(b, format);
  // Infinity over infinity and zero over zero have no defined quotient and are treated like a
  // signalling NaN.
  if (softfp_is_snan(a, format) || softfp_is_snan(b, format) || (a_infinite && b_infinite) || (a_zero && b_zero)) {
    softfp_default_nan(result, format);
    return SoftFp_Invalid;
  }
  if (softfp_is_qnan(a, format)) {
    *result = *a;
    return SoftFp_Exact;
  }
  if (softfp_is_qnan(b, format)) {
    *result = *b;
    return SoftFp_Exact;
  }
  if (a_infinite || b_zero) {
    *result = signed_infinity(sign, format);
    // Infinity over zero is an exact infinity; only a finite, non-zero dividend over zero reports
    // a division by zero.
    return a_infinite ? SoftFp_Exact : SoftFp_DivideByZero;
  }
  if (b_infinite || a_zero) {
    *result = signed_zero(sign);
    return SoftFp_Exact;
  }
  softfp_unpacked x, y;
  softfp_normalise(&x, a->sign, a->exponent, mantissa_of(a), format);
  softfp_normalise(&y, b->sign, b->exponent, mantissa_of(b), format);
  uint64_t dividend = mantissa_of(&x);
  uint64_t divisor = mantissa_of(&y);
  int32_t exponent = x.exponent - y.exponent + format->bias;
  // Doubling a smaller dividend puts the quotient in [1, 2), so its first bit is the hidden bit.
  // For 1 / 3 the mantissas stand for 1.0 and 1.5; the dividend becomes 2.0 and the exponent 1023
  // - 1024 + 1023 - 1 = 1021, giving 1.333 * 2^-2.
  if (dividend < divisor) {
    dividend <<= 1;
    exponent -= 1;
  }
  // One quotient bit per step, from the hidden bit down to bit 0, then a
  // guard and a round bit; a non-zero remainder is never taken as exact.
  uint64_t remainder = dividend;
  uint64_t quotient = 0;
  // The remainder stays below twice the divisor at the start of each step, so one subtraction per
  // bit is enough. The loop runs once more than there are fraction bits, to include the hidden
  // bit.
  for (int step = 0; step <= format->fraction_bits; ++step) {
    quotient <<= 1;
    if (remainder >= divisor) {
      remainder -= divisor;
      quotient |= 1;
    }
    remainder <<= 1;
  }
  uint64_t discarded = 0;
  // Bit 63 is the half and bit 62 the quarter of a unit, the alignment softfp_finish expects.
  for (int bit = 63; bit >= 62; --bit) {
    if (remainder >= divisor) {
      remainder -= divisor;
      discarded |= uint64_t(1) << bit;
    }
    remainder <<= 1;
  }
  // Without this mark, a quotient slightly above one half of a unit would look like a tie and
  // could round down to even.
  if (remainder != 0) discarded |= 1;
  *result = make_unpacked(sign, exponent, quotient);
  return softfp_finish(result, discarded, format);
}

}  // extern "C"
