// The format descriptors and the small helpers on unpacked numbers: class
// tests, normalising, the default NaN and the infinity.
#include "softfp_internal.h"

using softfp::hidden_of;
using softfp::mantissa_of;
using softfp::set_mantissa;

extern "C" {

// The hidden bit is stored as two words, low then high: bit 52 of a double is bit 20 of the high
// word, while bit 23 of a single lies in the low word. hidden_of joins them.
const softfp_format kSoftfpDoubleFormat = {2047, 1023, 52, 0, 0x00100000};
const softfp_format kSoftfpSingleFormat = {255, 127, 23, 0x00800000, 0};

softfp_unpacked *softfp_normalise(softfp_unpacked *result, int32_t sign, int32_t exponent, uint64_t mantissa,
                                  const softfp_format *format) {
  result->sign = sign;
  // Zero is excluded because its mantissa would never reach the hidden bit. The smallest single
  // denormal, mantissa 1, takes 23 shifts and gets exponent 1 - 23 = -22.
  if (exponent == 0 && mantissa != 0) {
    uint64_t hidden = hidden_of(format);
    int shifts = 0;
    while (mantissa < hidden) {
      mantissa <<= 1;
      ++shifts;
    }
    exponent = 1 - shifts;
  }
  result->exponent = exponent;
  set_mantissa(result, mantissa);
  return result;
}

// Signalling means a non-zero fraction whose top bit is clear. The mantissa must exceed the hidden
// bit, which keeps infinities out.
int softfp_is_snan(const softfp_unpacked *number, const softfp_format *format) {
  uint64_t hidden = hidden_of(format);
  uint64_t mantissa = mantissa_of(number);
  return number->exponent == format->max_exponent && mantissa > hidden && (mantissa & (hidden >> 1)) == 0;
}

// Quiet differs from signalling only in the top fraction bit being set.
int softfp_is_qnan(const softfp_unpacked *number, const softfp_format *format) {
  uint64_t hidden = hidden_of(format);
  uint64_t mantissa = mantissa_of(number);
  return number->exponent == format->max_exponent && mantissa > hidden && (mantissa & (hidden >> 1)) != 0;
}

int softfp_is_nan(const softfp_unpacked *number, const softfp_format *format) {
  return number->exponent == format->max_exponent && mantissa_of(number) != hidden_of(format);
}

int softfp_is_infinity(const softfp_unpacked *number, const softfp_format *format) {
  return number->exponent == format->max_exponent && mantissa_of(number) == hidden_of(format);
}

// The mantissa includes the hidden bit, so a normal number with an empty fraction, such as 1.0,
// does not count as zero.
int softfp_is_zero(const softfp_unpacked *number, const softfp_format *format) {
  return number->exponent < format->max_exponent && mantissa_of(number) == 0;
}

softfp_unpacked *softfp_default_nan(softfp_unpacked *result, const softfp_format *format) {
  uint64_t hidden = hidden_of(format);
  result->sign = 0;
  result->exponent = format->max_exponent;
  // Sets the hidden bit, the quiet bit and the lowest bit; for a single that is 0x00C00001.
  set_mantissa(result, hidden + (hidden >> 1) + 1);
  return result;
}

// The sign is always positive here, so callers that need a signed infinity set it afterwards.
softfp_unpacked *softfp_infinity(softfp_unpacked *result, const softfp_format *format) {
  result->sign = 0;
  result->exponent = format->max_exponent;
  set_mantissa(result, hidden_of(format));
  return result;
}

}  // extern "C"

namespace softfp {

uint64_t shift_right_discarding(uint64_t mantissa, int count, uint64_t *discarded) {
  // Handled apart because a count of 0 would make the 64 - count below a shift by the full word
  // width, which C++ leaves undefined.
  if (count <= 0) {
    *discarded = 0;
    return mantissa;
  }
  // For mantissa 13 (binary 1101) and count 2 the result is 3, and the lost bits 01 become 2^62, a
  // quarter of a unit.
  if (count < 64) {
    *discarded = mantissa << (64 - count);
    return mantissa >> count;
  }
  if (count == 64) {
    *discarded = mantissa;
    return 0;
  }
  if (count < 128) {
    int below = count - 64;  // places that fall off the discarded word
    // Bits too low for the discarded word are folded into its bit 0, so rounding can still tell a
    // value just above a tie from the tie itself.
    uint64_t lost = mantissa & ((uint64_t(1) << below) - 1);
    *discarded = (mantissa >> below) | (lost != 0 ? 1 : 0);
    return 0;
  }
  *discarded = mantissa != 0 ? 1 : 0;
  return 0;
}

}  // namespace softfp
