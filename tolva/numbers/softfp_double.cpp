// The double operations on word pairs: arithmetic, comparison, bit operations
// and the conversions between doubles and singles.
#include "softfp_internal.h"

namespace {

using Kernel = int (*)(softfp_unpacked *, const softfp_unpacked *, const softfp_unpacked *, const softfp_format *);

// Both operands are unpacked into locals before the result is written, so result may be the same
// object as a or b.
int double_operation(Kernel kernel, Dbg_Int64 *result, const Dbg_Int64 *a, const Dbg_Int64 *b) {
  softfp_unpacked x, y, z;
  softfp_unpack_double(&x, a);
  softfp_unpack_double(&y, b);
  int code = kernel(&z, &x, &y, &kSoftfpDoubleFormat);
  softfp_pack_double(result, &z);
  return code;
}

// Narrowing reports its overflow and underflow with codes of its own.
int narrowing_code(int code) {
  // Codes other than these two pass through unchanged, including the one for an invalid operation.
  if (code == SoftFp_Overflow) return SoftFp_SingleOverflow;
  if (code == SoftFp_Underflow) return SoftFp_SingleUnderflow;
  return code;
}

}  // namespace

extern "C" {

int softfp_double_add(Dbg_Int64 *result, const Dbg_Int64 *a, const Dbg_Int64 *b) {
  return double_operation(softfp_add_kernel, result, a, b);
}

int softfp_double_sub(Dbg_Int64 *result, const Dbg_Int64 *a, const Dbg_Int64 *b) {
  return double_operation(softfp_sub_kernel, result, a, b);
}

int softfp_double_mul(Dbg_Int64 *result, const Dbg_Int64 *a, const Dbg_Int64 *b) {
  return double_operation(softfp_mul_kernel, result, a, b);
}

int softfp_double_div(Dbg_Int64 *result, const Dbg_Int64 *a, const Dbg_Int64 *b) {
  return double_operation(softfp_div_kernel, result, a, b);
}

int softfp_double_compare(const Dbg_Int64 *a, const Dbg_Int64 *b) {
  softfp_unpacked x, y;
  softfp_unpack_double(&x, a);
  softfp_unpack_double(&y, b);
  return softfp_compare_kernel(&x, &y, &kSoftfpDoubleFormat);
}

// Equality follows the comparison kernel, not the bits: +0 equals -0, and a NaN is not equal even
// to itself.
int softfp_double_equal(const Dbg_Int64 *a, const Dbg_Int64 *b) {
  return softfp_double_compare(a, b) == SoftFp_Equal ? 1 : 0;
}

// The words are copied without unpacking, so a signalling NaN keeps its bits and raises no code.
int softfp_double_copy(Dbg_Int64 *result, const Dbg_Int64 *a) {
  *result = *a;
  return 0;
}

// Only the top bit of the high word changes, so zeros, infinities and NaNs are negated like other
// values and nothing is rounded. It also works in place, with result equal to a.
int softfp_double_negate(Dbg_Int64 *result, const Dbg_Int64 *a) {
  result->lo = a->lo;
  result->hi = int32_t(uint32_t(a->hi) ^ 0x80000000u);
  return 0;
}

// Clearing the sign bit turns -0 into +0 and leaves a NaN's payload as it was.
int softfp_double_abs(Dbg_Int64 *result, const Dbg_Int64 *a) {
  result->lo = a->lo;
  result->hi = int32_t(uint32_t(a->hi) & 0x7FFFFFFFu);
  return 0;
}

// A NaN of either kind comes out as the single format's default NaN; a signalling one also answers
// SoftFp_Invalid.
int softfp_double_to_single(const Dbg_Int64 *value, uint32_t *result) {
  softfp_unpacked x, z;
  softfp_unpack_double(&x, value);
  int code = softfp_convert(&z, &x, &kSoftfpDoubleFormat, &kSoftfpSingleFormat);
  softfp_pack_single(result, &z);
  return narrowing_code(code);
}

// Differs from softfp_double_to_single only for NaNs, which keep their sign and the upper part of
// their payload and are reported as exact.
int softfp_double_to_single_raw(const Dbg_Int64 *value, uint32_t *result) {
  softfp_unpacked x, z;
  softfp_unpack_double(&x, value);
  int code = softfp_convert_raw(&z, &x, &kSoftfpDoubleFormat, &kSoftfpSingleFormat);
  softfp_pack_single(result, &z);
  return narrowing_code(code);
}

// The code from softfp_convert is not passed on. A finite single always fits a double exactly,
// since both its 24 mantissa bits and its exponent range are covered; a signalling NaN arrives as
// the default NaN.
void softfp_single_to_double(const uint32_t *value, Dbg_Int64 *result) {
  softfp_unpacked x, z;
  softfp_unpack_single(&x, *value);
  softfp_convert(&z, &x, &kSoftfpSingleFormat, &kSoftfpDoubleFormat);
  softfp_pack_double(result, &z);
}

// For a NaN, the payload moves up 29 places with its sign, so narrowing it again with
// softfp_double_to_single_raw recovers the same payload.
void softfp_single_to_double_raw(const uint32_t *value, Dbg_Int64 *result) {
  softfp_unpacked x, z;
  softfp_unpack_single(&x, *value);
  softfp_convert_raw(&z, &x, &kSoftfpSingleFormat, &kSoftfpDoubleFormat);
  softfp_pack_double(result, &z);
}

}  // extern "C"
