// Shared steps of the floating-point library's sources: the mantissa as a
// 64-bit value and the hidden bit of a descriptor.
#ifndef KYN_FPLIB_KYNFP_INTERNAL_H
#define KYN_FPLIB_KYNFP_INTERNAL_H

#include "kynfp.h"
#include "softfp_internal.h"

namespace kynfp {

using softfp::kHalf;
using softfp::make_unpacked;
using softfp::mantissa_of;
using softfp::set_mantissa;
using softfp::shift_right_discarding;

inline uint64_t hidden_of(const KynFPFormat *format) { return softfp::hidden_of(&format->numbers); }

inline bool is_nan(const softfp_unpacked *number, const KynFPFormat *format) {
  return softfp_is_snan(number, &format->numbers) || softfp_is_qnan(number, &format->numbers);
}

// Exponent 0 with a non-zero mantissa: a denormal, normalised so that the
// hidden bit is set (its exponent then 0 or below).
inline softfp_unpacked normalised(const softfp_unpacked *number, const KynFPFormat *format) {
  softfp_unpacked result;
  softfp_normalise(&result, number->sign, number->exponent, mantissa_of(number), &format->numbers);
  return result;
}

inline bool is_denormal(const softfp_unpacked *number) { return number->exponent == 0 && mantissa_of(number) != 0; }

// Shifts one more place right; the bit shifted out enters the round word at
// the top and the round word's lowest bit stays sticky.
inline void shift_one_into_round(uint64_t *mantissa, uint64_t *round) {
  uint64_t lost = *mantissa & 1;
  *round = (*round >> 1) | (*round & 1) | (lost << 63);
  *mantissa >>= 1;
}

}  // namespace kynfp

#endif
