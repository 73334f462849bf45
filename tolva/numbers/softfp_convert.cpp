// Conversion of unpacked numbers between formats (rounding, or keeping NaN
// payloads) and between unpacked numbers and 64-bit integer magnitudes.
#include "softfp_internal.h"

using softfp::hidden_of;
using softfp::make_unpacked;
using softfp::mantissa_of;
using softfp::set_mantissa;
using softfp::shift_right_discarding;

namespace {

// The mantissa moved from one fraction width to another; narrowing keeps the
// shifted-out bits for rounding.
uint64_t rescale(uint64_t mantissa, const softfp_format *from, const softfp_format *to, uint64_t *discarded) {
  // Between single and double this is 52 - 23 = 29 when widening and -29 when narrowing.
  int widen = to->fraction_bits - from->fraction_bits;
  if (widen >= 0) {
    *discarded = 0;
    return mantissa << widen;
  }
  return shift_right_discarding(mantissa, -widen, discarded);
}

// The value must not be zero, or the search would run past bit 0. softfp_from_int64 answers zero
// before calling.
int highest_bit(uint64_t value) {
  int position = 63;
  while ((value >> position) == 0) --position;
  return position;
}

}  // namespace

extern "C" {

int softfp_convert(softfp_unpacked *result, const softfp_unpacked *value, const softfp_format *from,
                   const softfp_format *to) {
  // Zero has to leave early: rebiasing its exponent 0 from single to double would give 0 + 1023 -
  // 127 = 896, which is no longer the encoding of a zero.
  if (softfp_is_zero(value, from)) {
    *result = make_unpacked(value->sign, 0, 0);
    return SoftFp_Exact;
  }
  if (softfp_is_snan(value, from)) {
    softfp_default_nan(result, to);
    return SoftFp_Invalid;
  }
  // A quiet NaN loses its sign and payload here and is reported as exact; softfp_convert_raw is
  // the form that keeps them.
  if (softfp_is_qnan(value, from)) {
    softfp_default_nan(result, to);
    return SoftFp_Exact;
  }
  if (softfp_is_infinity(value, from)) {
    softfp_infinity(result, to);
    result->sign = value->sign;
    return SoftFp_Exact;
  }
  softfp_unpacked source;
  // A single denormal can become a normal double. The smallest one, 2^-149, normalises to exponent
  // -22, and -22 + 1023 - 127 = 874 stands for 2^(874 - 1023) = 2^-149.
  softfp_normalise(&source, value->sign, value->exponent, mantissa_of(value), from);
  uint64_t discarded;
  uint64_t mantissa = rescale(mantissa_of(&source), from, to, &discarded);
  *result = make_unpacked(source.sign, source.exponent + to->bias - from->bias, mantissa);
  // When narrowing, the rebiased exponent may lie outside the target's range, and softfp_finish
  // settles that along with the rounding.
  return softfp_finish(result, discarded, to);
}

int softfp_convert_raw(softfp_unpacked *result, const softfp_unpacked *value, const softfp_format *from,
                       const softfp_format *to) {
  if (!softfp_is_nan(value, from)) return softfp_convert(result, value, from, to);
  uint64_t discarded;
  // The payload is cut off, not rounded, so the discarded bits go unused. The top fraction bit
  // stays the top one, which keeps a quiet NaN quiet and a signalling one signalling.
  uint64_t mantissa = rescale(mantissa_of(value), from, to, &discarded);
  uint64_t hidden = hidden_of(to);
  // A payload that narrowing emptied would read as an infinity.
  if ((mantissa & (hidden - 1)) == 0) mantissa |= 1;
  *result = make_unpacked(value->sign, to->max_exponent, mantissa | hidden);
  return SoftFp_Exact;
}

int softfp_from_int64(softfp_unpacked *result, uint64_t magnitude, int32_t sign, const softfp_format *format) {
  if (magnitude == 0) {
    *result = make_unpacked(0, 0, 0);
    return SoftFp_Exact;
  }
  int top = highest_bit(magnitude);
  uint64_t discarded = 0;
  uint64_t mantissa;
  // The top bit is moved onto the hidden bit. For 16777217 (2^24 + 1) in single, top is 24, so one
  // bit is shifted out and discarded is 2^63, an exact tie that rounds to the even 16777216.
  if (top > format->fraction_bits) {
    mantissa = shift_right_discarding(magnitude, top - format->fraction_bits, &discarded);
  } else {
    mantissa = magnitude << (format->fraction_bits - top);
  }
  *result = make_unpacked(sign, format->bias + top, mantissa);
  return softfp_finish(result, discarded, format);
}

int softfp_to_int64(uint64_t *magnitude, const softfp_unpacked *value, const softfp_format *format) {
  if (softfp_is_nan(value, format)) {
    *magnitude = 0;
    return SoftFp_Invalid;
  }
  if (softfp_is_zero(value, format)) {
    *magnitude = 0;
    return SoftFp_Exact;
  }
  int places = value->exponent - format->bias;  // the power of two of the hidden bit
  // The magnitude is at least 2^64 here, and infinities land here too through their maximum
  // exponent. The sign is left to the caller.
  if (places > 63) {
    *magnitude = ~uint64_t(0);
    return SoftFp_Overflow;
  }
  // Values from one half up to 1 have places -1 and go on to the shift below, which gives them the
  // same 0 and SoftFp_Inexact.
  if (value->exponent == 0 || places < -1) {
    // Below one half (denormals included).
    *magnitude = 0;
    return SoftFp_Inexact;
  }
  uint64_t mantissa = mantissa_of(value);
  int shift = places - format->fraction_bits;
  // Nothing is lost at the top: with places at most 63, a double moves up by at most 11, and 53 +
  // 11 bits fill the word exactly.
  if (shift >= 0) {
    *magnitude = mantissa << shift;
    return SoftFp_Exact;
  }
  uint64_t discarded;
  *magnitude = shift_right_discarding(mantissa, -shift, &discarded);
  // For 2.5 the shift is -51: the magnitude is 2 and the discarded half makes the answer inexact.
  return discarded != 0 ? SoftFp_Inexact : SoftFp_Exact;
}

}  // extern "C"
