// Addition and subtraction kernels on unpacked numbers: NaN rules, then the
// sum or the difference of the magnitudes, rounded once.
#include "softfp_internal.h"

using softfp::hidden_of;
using softfp::make_unpacked;
using softfp::mantissa_of;
using softfp::shift_right_discarding;

namespace {

// Whether |a| is smaller than |b| (exponent first, then mantissa).
bool smaller_magnitude(const softfp_unpacked *a, const softfp_unpacked *b) {
  // The mantissas carry the hidden bit, so this order holds for denormals too. Equal magnitudes
  // answer false, which leaves a in the lead in both callers.
  if (a->exponent != b->exponent) return a->exponent < b->exponent;
  return mantissa_of(a) < mantissa_of(b);
}

// The NaN rules shared by addition and subtraction; true when they decided
// the result.
bool nan_result(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                const softfp_format *format, int *code) {
  // Both operands are tested for signalling before either is tested for quiet; otherwise a quiet a
  // would be passed on and hide a signalling b.
  if (softfp_is_snan(a, format) || softfp_is_snan(b, format)) {
    softfp_default_nan(result, format);
    *code = SoftFp_Invalid;
    return true;
  }
  // When both operands are quiet NaNs, a wins and is copied with its sign and payload.
  if (softfp_is_qnan(a, format)) {
    *result = *a;
    *code = SoftFp_Exact;
    return true;
  }
  if (softfp_is_qnan(b, format)) {
    *result = *b;
    *code = SoftFp_Exact;
    return true;
  }
  return false;
}

}  // namespace

extern "C" {

// Opposite signs turn the sum into a difference whose sign follows the larger operand: for 3 +
// (-5), b leads, the difference is 2 and b's sign makes it -2.
int softfp_add_kernel(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                      const softfp_format *format) {
  // Written by nan_result only when it returns true, so it must not be read on the other path.
  int code;
  if (nan_result(result, a, b, format, &code)) return code;
  if (a->sign == b->sign) return softfp_add_magnitudes(result, a, b, a->sign, format);
  return softfp_sub_magnitudes(result, a, b, a->sign, b->sign, format);
}

int softfp_sub_kernel(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                      const softfp_format *format) {
  int code;
  if (nan_result(result, a, b, format, &code)) return code;
  if (a->sign != b->sign) return softfp_add_magnitudes(result, a, b, a->sign, format);
  // Subtracting b is adding it with its sign flipped, hence the ^ 1 for the case where b leads: 3
  // - 5 has b in the lead and gives sign 0 ^ 1, so -2.
  return softfp_sub_magnitudes(result, a, b, a->sign, b->sign ^ 1, format);
}

int softfp_add_magnitudes(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b, int32_t sign,
                          const softfp_format *format) {
  const softfp_unpacked *lead = a;
  const softfp_unpacked *other = b;
  if (smaller_magnitude(a, b)) {
    lead = b;
    other = a;
  }
  // With NaNs already handled by the kernels, the maximum exponent means an infinity, which
  // absorbs the other operand. Two zeros also end here and keep the given sign, so -0 + -0 stays
  // -0.
  if (lead->exponent == format->max_exponent || softfp_is_zero(other, format)) {
    *result = *lead;
    result->sign = sign;
    return SoftFp_Exact;
  }
  // Denormals are scaled as exponent 1.
  int32_t lead_exponent = lead->exponent != 0 ? lead->exponent : 1;
  int32_t other_exponent = other->exponent != 0 ? other->exponent : 1;
  uint64_t discarded;
  // The distance is never negative because lead has the larger or an equal exponent.
  uint64_t shifted = shift_right_discarding(mantissa_of(other), lead_exponent - other_exponent, &discarded);
  uint64_t sum = mantissa_of(lead) + shifted;
  int32_t exponent = lead_exponent;
  // Each mantissa is below twice the hidden bit, so the sum is below four times it and one shift
  // is enough. For 1.5 + 1.5 the sum is 3 times the hidden bit; it becomes 1.5 times with the
  // exponent one higher.
  if (sum >= hidden_of(format) << 1) {
    // The bit leaving the sum now weighs half a unit and goes to bit 63, while the older discarded
    // bits move down one place. Bit 0 is kept set if it was set, so a trace of lost bits still
    // prevents a false tie.
    discarded = (discarded >> 1) | (discarded & 1) | ((sum & 1) << 63);
    sum >>= 1;
    exponent += 1;
  }
  *result = make_unpacked(sign, exponent, sum);
  return softfp_finish(result, discarded, format);
}

int softfp_sub_magnitudes(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                          int32_t sign_if_a_leads, int32_t sign_if_b_leads, const softfp_format *format) {
  const softfp_unpacked *lead = a;
  const softfp_unpacked *other = b;
  int32_t sign = sign_if_a_leads;
  if (smaller_magnitude(a, b)) {
    lead = b;
    other = a;
    sign = sign_if_b_leads;
  }
  if (lead->exponent == format->max_exponent) {
    // Two infinities of which one is taken from the other have no defined difference.
    if (other->exponent == format->max_exponent) {
      softfp_default_nan(result, format);
      return SoftFp_Invalid;
    }
    *result = *lead;
    result->sign = sign;
    return SoftFp_Exact;
  }
  if (softfp_is_zero(other, format)) {
    // The difference of two zeros is +0 whatever signs the caller passed in.
    if (softfp_is_zero(lead, format)) {
      *result = make_unpacked(0, 0, 0);
      return SoftFp_ExactZero;
    }
    *result = *lead;
    result->sign = sign;
    return SoftFp_Exact;
  }
  // Normalising gives denormals a hidden bit and an exponent that may fall below 1. Both numbers
  // then share one scale, and big's exponent is at least small's, so the shift count is not
  // negative.
  softfp_unpacked big, small;
  softfp_normalise(&big, sign, lead->exponent, mantissa_of(lead), format);
  softfp_normalise(&small, sign, other->exponent, mantissa_of(other), format);
  uint64_t discarded;
  uint64_t shifted = shift_right_discarding(mantissa_of(&small), big.exponent - small.exponent, &discarded);
  // Two-word difference (mantissa : discarded bits), borrowing from the mantissa.
  uint64_t low = 0 - discarded;
  // If half a unit was discarded, low is 2^63 and high gives up one unit: taking away one half
  // leaves the other half in low.
  uint64_t high = mantissa_of(&big) - shifted - (discarded != 0 ? 1 : 0);
  if (high == 0 && low == 0) {
    *result = make_unpacked(0, 0, 0);
    return SoftFp_ExactZero;
  }
  int32_t exponent = big.exponent;
  uint64_t hidden = hidden_of(format);
  // Cancellation may clear leading bits; they are refilled from low. The loop ends because the
  // pair is not zero here. For 1.0 - 0.5, high is half the hidden bit, so one shift restores it
  // and lowers the exponent by one.
  while (high < hidden) {
    high = (high << 1) | (low >> 63);
    low <<= 1;
    exponent -= 1;
  }
  *result = make_unpacked(sign, exponent, high);
  // The exponent may have dropped below 1 by now; softfp_finish fits it into the format.
  return softfp_finish(result, low, format);
}

}  // extern "C"
