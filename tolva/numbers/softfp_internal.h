// The internal steps of the soft-float library: unpacking and packing, rounding
// and finishing, format conversion, integer conversion and the kernels, all on
// unpacked numbers with a format descriptor.
#ifndef QOR_SOFTFP_INTERNAL_H
#define QOR_SOFTFP_INTERNAL_H

#include "softfp.h"

#include <stdint.h>

namespace softfp {

constexpr uint64_t kHalf = uint64_t(1) << 63;

inline uint64_t mantissa_of(const softfp_unpacked *number) {
  return (uint64_t(number->mantissa_hi) << 32) | number->mantissa_lo;
}

inline void set_mantissa(softfp_unpacked *number, uint64_t mantissa) {
  number->mantissa_lo = uint32_t(mantissa);
  number->mantissa_hi = uint32_t(mantissa >> 32);
}

inline uint64_t hidden_of(const softfp_format *format) {
  return (uint64_t(format->hidden_hi) << 32) | format->hidden_lo;
}

inline softfp_unpacked make_unpacked(int32_t sign, int32_t exponent, uint64_t mantissa) {
  softfp_unpacked number;
  number.sign = sign;
  number.exponent = exponent;
  set_mantissa(&number, mantissa);
  return number;
}

// Shifts a mantissa right by `count` places; the bits shifted out are returned
// left-aligned in *discarded (bit 63 weighs half a unit of the result), with
// bit 0 set when bits beyond the 64 that fit were not all zero.
uint64_t shift_right_discarding(uint64_t mantissa, int count, uint64_t *discarded);

}  // namespace softfp

extern "C" {

void softfp_unpack_double(softfp_unpacked *result, const Dbg_Int64 *value);
void softfp_unpack_single(softfp_unpacked *result, uint32_t value);
void softfp_pack_double(Dbg_Int64 *result, const softfp_unpacked *number);
void softfp_pack_single(uint32_t *result, const softfp_unpacked *number);

int softfp_is_nan(const softfp_unpacked *number, const softfp_format *format);

/* Rounds the mantissa to nearest, ties to even, given the discarded bits
 * left-aligned: +1 when rounded up, -1 when truncated, 0 when exact. */
int softfp_round(softfp_unpacked *number, uint64_t discarded, const softfp_format *format);
/* Rounds and fits the result into the format: 0, -1, 1 or 2. */
int softfp_finish(softfp_unpacked *number, uint64_t discarded, const softfp_format *format);
/* Brings a rounded result whose exponent is below 1 into the denormal range;
 * `direction` is the answer of the first rounding.  0, -1 or 1. */
int softfp_denormalise(softfp_unpacked *number, int direction, const softfp_format *format);

/* Conversion between formats: with rounding (codes 0, -1, 1, 2, 7), and the raw
 * form that keeps NaN payloads. */
int softfp_convert(softfp_unpacked *result, const softfp_unpacked *value, const softfp_format *from,
                   const softfp_format *to);
int softfp_convert_raw(softfp_unpacked *result, const softfp_unpacked *value, const softfp_format *from,
                       const softfp_format *to);

/* A 64-bit magnitude with a sign to floating point (codes 0, -1, 2), and the
 * truncated magnitude of a number (codes 0, -1, 2, 7). */
int softfp_from_int64(softfp_unpacked *result, uint64_t magnitude, int32_t sign, const softfp_format *format);
int softfp_to_int64(uint64_t *magnitude, const softfp_unpacked *value, const softfp_format *format);

int softfp_add_kernel(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                      const softfp_format *format);
int softfp_sub_kernel(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                      const softfp_format *format);
/* |a| + |b| with the given result sign. */
int softfp_add_magnitudes(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b, int32_t sign,
                          const softfp_format *format);
/* |a| - |b| or |b| - |a|, whichever is not negative; the result takes
 * sign_if_a_leads or sign_if_b_leads by which magnitude is the larger. */
int softfp_sub_magnitudes(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                          int32_t sign_if_a_leads, int32_t sign_if_b_leads, const softfp_format *format);
int softfp_mul_kernel(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                      const softfp_format *format);
int softfp_div_kernel(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                      const softfp_format *format);
int softfp_compare_kernel(const softfp_unpacked *a, const softfp_unpacked *b, const softfp_format *format);

}  // extern "C"

#endif
