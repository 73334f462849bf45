// Soft-float: IEEE 754 single and double arithmetic, comparison and conversion
// on 32-bit words, bit-exact on every host, reporting through result codes.
// The unpacked-number helpers at the end are shared with the model libraries.
#ifndef QOR_SOFTFP_H
#define QOR_SOFTFP_H

#include <stdint.h>

#include "dbg_int64.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A double travels as a Dbg_Int64 pair (low word: fraction bits 0 to 31; high
 * word: sign, exponent bits 20 to 30, fraction bits 32 to 51); a single as one
 * word (sign 31, exponent 23 to 30, fraction 0 to 22). */

/* Result codes of the arithmetic and of the single/double conversions. */
enum {
  SoftFp_Exact = 0,
  SoftFp_Inexact = -1,        /* bits were rounded off */
  SoftFp_Underflow = 1,       /* a non-zero result was rounded to zero */
  SoftFp_Overflow = 2,        /* the result became an infinity */
  SoftFp_SingleOverflow = 3,  /* overflow of a double-to-single conversion */
  SoftFp_SingleUnderflow = 4, /* underflow of a double-to-single conversion */
  SoftFp_DivideByZero = 6,    /* a finite non-zero number divided by zero */
  SoftFp_Invalid = 7,         /* the result is the default NaN */
  SoftFp_ExactZero = -3       /* exact cancellation: the result is +0 */
};

/* Answers of the comparisons. */
enum {
  SoftFp_Less = -1,
  SoftFp_Equal = 0,
  SoftFp_Greater = 1,
  SoftFp_Unordered = 128, /* a quiet NaN operand */
  SoftFp_Signalling = 129 /* a signalling NaN operand */
};

/* An unpacked number: the hidden bit is explicit whenever the biased exponent
 * is not 0 (NaNs and infinities carry it too). */
typedef struct softfp_unpacked {
  int32_t sign; /* 0 or 1 */
  int32_t exponent;
  uint32_t mantissa_lo;
  uint32_t mantissa_hi;
} softfp_unpacked;

/* A format descriptor.  Other descriptors that begin with these five words
 * may be handed to the helpers below. */
typedef struct softfp_format {
  int32_t max_exponent; /* the all-ones biased exponent */
  int32_t bias;
  int32_t fraction_bits;
  uint32_t hidden_lo; /* the hidden bit as a 64-bit value */
  uint32_t hidden_hi;
} softfp_format;

extern const softfp_format kSoftfpDoubleFormat;
extern const softfp_format kSoftfpSingleFormat;

/* Double arithmetic: (result, a, b). */
int softfp_double_add(Dbg_Int64 *result, const Dbg_Int64 *a, const Dbg_Int64 *b);
int softfp_double_sub(Dbg_Int64 *result, const Dbg_Int64 *a, const Dbg_Int64 *b);
int softfp_double_mul(Dbg_Int64 *result, const Dbg_Int64 *a, const Dbg_Int64 *b);
int softfp_double_div(Dbg_Int64 *result, const Dbg_Int64 *a, const Dbg_Int64 *b);

int softfp_double_compare(const Dbg_Int64 *a, const Dbg_Int64 *b);
/* 1 when the comparison answers equal, else 0. */
int softfp_double_equal(const Dbg_Int64 *a, const Dbg_Int64 *b);

/* Bit operations that do not look at NaNs; always 0. */
int softfp_double_copy(Dbg_Int64 *result, const Dbg_Int64 *a);
int softfp_double_negate(Dbg_Int64 *result, const Dbg_Int64 *a);
int softfp_double_abs(Dbg_Int64 *result, const Dbg_Int64 *a);

/* Narrowing with rounding: 0, -1, 3, 4 or 7.  The raw form keeps NaN payloads
 * and never answers 7 (stores to the target). */
int softfp_double_to_single(const Dbg_Int64 *value, uint32_t *result);
int softfp_double_to_single_raw(const Dbg_Int64 *value, uint32_t *result);
/* Widening is exact.  A NaN becomes the default NaN; the raw form keeps the
 * payload (loads from the target). */
void softfp_single_to_double(const uint32_t *value, Dbg_Int64 *result);
void softfp_single_to_double_raw(const uint32_t *value, Dbg_Int64 *result);

/* Integers to floating point: the 32-bit forms are exact, the 64-bit ones
 * round. */
int softfp_int32_to_double(Dbg_Int64 *result, const int32_t *value);
int softfp_uint32_to_double(Dbg_Int64 *result, const uint32_t *value);
int softfp_int64_to_double(Dbg_Int64 *result, const Dbg_Int64 *value);
int softfp_uint64_to_double(Dbg_Int64 *result, const Dbg_Int64 *value);
int softfp_int64_to_single(uint32_t *result, const Dbg_Int64 *value);
int softfp_uint64_to_single(uint32_t *result, const Dbg_Int64 *value);

/* Floating point to integers, truncating toward zero: 0, -1 (a fraction was
 * dropped), 2 (saturated) or 7 (NaN, result 0). */
int softfp_double_to_int32(int32_t *result, const Dbg_Int64 *value);
int softfp_double_to_uint32(uint32_t *result, const Dbg_Int64 *value);
int softfp_double_to_int64(Dbg_Int64 *result, const Dbg_Int64 *value);
int softfp_double_to_uint64(Dbg_Int64 *result, const Dbg_Int64 *value);
int softfp_single_to_int32(int32_t *result, const uint32_t *value);

/* Single arithmetic, rounded in the single format. */
int softfp_single_copy(uint32_t *result, const uint32_t *a);
int softfp_single_negate(uint32_t *result, const uint32_t *a);
int softfp_single_add(uint32_t *result, const uint32_t *a, const uint32_t *b);
int softfp_single_sub(uint32_t *result, const uint32_t *a, const uint32_t *b);
int softfp_single_mul(uint32_t *result, const uint32_t *a, const uint32_t *b);
int softfp_single_div(uint32_t *result, const uint32_t *a, const uint32_t *b);
int softfp_single_compare(const uint32_t *a, const uint32_t *b);

/* Helpers on unpacked numbers under a format descriptor. */

/* Exponent 0 with a non-zero mantissa: the mantissa is shifted left until the
 * hidden bit is set and the exponent becomes 1 minus the number of shifts.
 * Otherwise the number is returned unchanged. */
softfp_unpacked *softfp_normalise(softfp_unpacked *result, int32_t sign, int32_t exponent, uint64_t mantissa,
                                  const softfp_format *format);
int softfp_is_snan(const softfp_unpacked *number, const softfp_format *format);
int softfp_is_qnan(const softfp_unpacked *number, const softfp_format *format);
int softfp_is_infinity(const softfp_unpacked *number, const softfp_format *format);
int softfp_is_zero(const softfp_unpacked *number, const softfp_format *format);
/* Sign 0, all-ones exponent, mantissa = hidden bit + quiet bit + 1. */
softfp_unpacked *softfp_default_nan(softfp_unpacked *result, const softfp_format *format);
/* Sign 0, all-ones exponent, mantissa = hidden bit. */
softfp_unpacked *softfp_infinity(softfp_unpacked *result, const softfp_format *format);

#ifdef __cplusplus
}
#endif

#endif
