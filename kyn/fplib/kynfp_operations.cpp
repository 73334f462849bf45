// One routine per coprocessor operation: stored values are unpacked with the
// context, one kernel runs, and the result is packed back into register form.
#include "kynfp_internal.h"

using namespace kynfp;

namespace {

void put_double(uint32_t *result, const softfp_unpacked *number) {
  uint64_t packed = KynFP_PackDouble(number->sign, number->exponent, number->mantissa_lo, number->mantissa_hi);
  result[0] = uint32_t(packed >> 32);
  result[1] = uint32_t(packed);
}

void put_single(uint32_t *result, const softfp_unpacked *number) {
  *result = KynFP_PackSingle(number->sign, number->exponent, number->mantissa_lo);
}

typedef uint32_t BinaryKernel(softfp_unpacked *, const softfp_unpacked *, const softfp_unpacked *,
                              const KynFPFormat *, KynFPContext *);

uint32_t add_kernel(softfp_unpacked *r, const softfp_unpacked *a, const softfp_unpacked *b, const KynFPFormat *f,
                    KynFPContext *c) {
  return KynFP_Add(r, a, b, 1, f, c);
}

uint32_t subtract_kernel(softfp_unpacked *r, const softfp_unpacked *a, const softfp_unpacked *b,
                         const KynFPFormat *f, KynFPContext *c) {
  return KynFP_Add(r, a, b, 0, f, c);
}

uint32_t binary_double(BinaryKernel *kernel, uint32_t *result, uint32_t a_hi, uint32_t a_lo, uint32_t b_hi,
                       uint32_t b_lo, KynFPContext *context) {
  softfp_unpacked a = KynFP_UnpackDouble(context, a_hi, a_lo);
  softfp_unpacked b = KynFP_UnpackDouble(context, b_hi, b_lo);
  softfp_unpacked r;
  uint32_t flags = kernel(&r, &a, &b, &kKynFPDouble, context);
  put_double(result, &r);
  return flags;
}

uint32_t binary_single(BinaryKernel *kernel, uint32_t *result, uint32_t a, uint32_t b, KynFPContext *context) {
  softfp_unpacked x = KynFP_UnpackSingle(context, a);
  softfp_unpacked y = KynFP_UnpackSingle(context, b);
  softfp_unpacked r;
  uint32_t flags = kernel(&r, &x, &y, &kKynFPSingle, context);
  put_single(result, &r);
  return flags;
}

uint32_t to_signed(uint32_t *result, const softfp_unpacked *a, const KynFPFormat *format, KynFPContext *context) {
  uint64_t magnitude;
  int32_t sign;
  uint32_t flags = KynFP_ToInteger(&magnitude, &sign, a, format, context);
  *result = KynFP_SaturateSigned(magnitude, sign, &flags);
  return flags;
}

uint32_t to_unsigned(uint32_t *result, const softfp_unpacked *a, const KynFPFormat *format, KynFPContext *context) {
  uint64_t magnitude;
  int32_t sign;
  uint32_t flags = KynFP_ToInteger(&magnitude, &sign, a, format, context);
  *result = KynFP_SaturateUnsigned(magnitude, sign, &flags);
  return flags;
}

}  // namespace

extern "C" {

uint32_t KynFP_SaturateSigned(uint64_t magnitude, int32_t sign, uint32_t *flags) {
  if (sign) {
    if (*flags == (KynFP_Invalid | KynFP_Overflow) || magnitude > 0x80000000ull) {
      *flags = KynFP_Invalid;
      return 0x80000000u;
    }
    return 0u - uint32_t(magnitude);
  }
  if (*flags == (KynFP_Invalid | KynFP_Overflow) || magnitude >= 0x80000000ull) {
    *flags = KynFP_Invalid;
    return 0x7FFFFFFFu;
  }
  return uint32_t(magnitude);
}

uint32_t KynFP_SaturateUnsigned(uint64_t magnitude, int32_t sign, uint32_t *flags) {
  if (sign) {
    if (magnitude != 0) *flags = KynFP_Invalid;
    return 0;
  }
  if (*flags == (KynFP_Invalid | KynFP_Overflow) || magnitude > 0xFFFFFFFFull) {
    *flags = KynFP_Invalid;
    return 0xFFFFFFFFu;
  }
  return uint32_t(magnitude);
}

uint32_t KynFP_FADDD(uint32_t *result, uint32_t a_hi, uint32_t a_lo, uint32_t b_hi, uint32_t b_lo,
                     KynFPContext *context) {
  return binary_double(add_kernel, result, a_hi, a_lo, b_hi, b_lo, context);
}

uint32_t KynFP_FSUBD(uint32_t *result, uint32_t a_hi, uint32_t a_lo, uint32_t b_hi, uint32_t b_lo,
                     KynFPContext *context) {
  return binary_double(subtract_kernel, result, a_hi, a_lo, b_hi, b_lo, context);
}

uint32_t KynFP_FMULD(uint32_t *result, uint32_t a_hi, uint32_t a_lo, uint32_t b_hi, uint32_t b_lo,
                     KynFPContext *context) {
  return binary_double(KynFP_Multiply, result, a_hi, a_lo, b_hi, b_lo, context);
}

uint32_t KynFP_FDIVD(uint32_t *result, uint32_t a_hi, uint32_t a_lo, uint32_t b_hi, uint32_t b_lo,
                     KynFPContext *context) {
  return binary_double(KynFP_Divide, result, a_hi, a_lo, b_hi, b_lo, context);
}

uint32_t KynFP_FSQRTD(uint32_t *result, uint32_t a_hi, uint32_t a_lo, KynFPContext *context) {
  softfp_unpacked a = KynFP_UnpackDouble(context, a_hi, a_lo);
  softfp_unpacked r;
  uint32_t flags = KynFP_SquareRoot(&r, &a, &kKynFPDouble, context);
  put_double(result, &r);
  return flags;
}

uint32_t KynFP_FCVTSD(uint32_t *result, uint32_t a_hi, uint32_t a_lo, KynFPContext *context) {
  softfp_unpacked a = KynFP_UnpackDouble(context, a_hi, a_lo);
  softfp_unpacked r;
  uint32_t flags = KynFP_Convert(&r, &a, &kKynFPDouble, &kKynFPDoubleToSingle, context);
  put_single(result, &r);
  return flags;
}

uint32_t KynFP_FTOSID(uint32_t *result, uint32_t a_hi, uint32_t a_lo, KynFPContext *context) {
  softfp_unpacked a = KynFP_UnpackDouble(context, a_hi, a_lo);
  return to_signed(result, &a, &kKynFPDouble, context);
}

uint32_t KynFP_FTOUID(uint32_t *result, uint32_t a_hi, uint32_t a_lo, KynFPContext *context) {
  softfp_unpacked a = KynFP_UnpackDouble(context, a_hi, a_lo);
  return to_unsigned(result, &a, &kKynFPDouble, context);
}

uint32_t KynFP_FCMPD(int32_t *result, uint32_t a_hi, uint32_t a_lo, uint32_t b_hi, uint32_t b_lo,
                     KynFPContext *context) {
  softfp_unpacked a = KynFP_UnpackDouble(context, a_hi, a_lo);
  softfp_unpacked b = KynFP_UnpackDouble(context, b_hi, b_lo);
  return KynFP_Compare(result, &a, &b, 0, &kKynFPDouble);
}

uint32_t KynFP_FCMPED(int32_t *result, uint32_t a_hi, uint32_t a_lo, uint32_t b_hi, uint32_t b_lo,
                      KynFPContext *context) {
  softfp_unpacked a = KynFP_UnpackDouble(context, a_hi, a_lo);
  softfp_unpacked b = KynFP_UnpackDouble(context, b_hi, b_lo);
  return KynFP_Compare(result, &a, &b, 1, &kKynFPDouble);
}

uint32_t KynFP_FABSD(uint32_t *result, uint32_t a_hi, uint32_t a_lo, KynFPContext *) {
  result[0] = a_hi & 0x7FFFFFFFu;
  result[1] = a_lo;
  return 0;
}

uint32_t KynFP_FNEGD(uint32_t *result, uint32_t a_hi, uint32_t a_lo, KynFPContext *) {
  result[0] = a_hi ^ 0x80000000u;
  result[1] = a_lo;
  return 0;
}

uint32_t KynFP_FADDS(uint32_t *result, uint32_t a, uint32_t b, KynFPContext *context) {
  return binary_single(add_kernel, result, a, b, context);
}

uint32_t KynFP_FSUBS(uint32_t *result, uint32_t a, uint32_t b, KynFPContext *context) {
  return binary_single(subtract_kernel, result, a, b, context);
}

uint32_t KynFP_FMULS(uint32_t *result, uint32_t a, uint32_t b, KynFPContext *context) {
  return binary_single(KynFP_Multiply, result, a, b, context);
}

uint32_t KynFP_FDIVS(uint32_t *result, uint32_t a, uint32_t b, KynFPContext *context) {
  return binary_single(KynFP_Divide, result, a, b, context);
}

uint32_t KynFP_FSQRTS(uint32_t *result, uint32_t a, KynFPContext *context) {
  softfp_unpacked x = KynFP_UnpackSingle(context, a);
  softfp_unpacked r;
  uint32_t flags = KynFP_SquareRoot(&r, &x, &kKynFPSingle, context);
  put_single(result, &r);
  return flags;
}

uint32_t KynFP_FCVTDS(uint32_t *result, uint32_t a, KynFPContext *context) {
  softfp_unpacked x = KynFP_UnpackSingle(context, a);
  softfp_unpacked r;
  uint32_t flags = KynFP_Convert(&r, &x, &kKynFPSingle, &kKynFPDouble, context);
  put_double(result, &r);
  return flags;
}

uint32_t KynFP_FSITOS(uint32_t *result, uint32_t a, KynFPContext *context) {
  bool negative = (a & 0x80000000u) != 0;
  uint32_t magnitude = negative ? 0u - a : a;
  softfp_unpacked r;
  uint32_t flags = KynFP_FromInteger(&r, magnitude, negative ? 1 : 0, &kKynFPSingle, context);
  put_single(result, &r);
  return flags;
}

uint32_t KynFP_FUITOS(uint32_t *result, uint32_t a, KynFPContext *context) {
  softfp_unpacked r;
  uint32_t flags = KynFP_FromInteger(&r, a, 0, &kKynFPSingle, context);
  put_single(result, &r);
  return flags;
}

uint32_t KynFP_FTOSIS(uint32_t *result, uint32_t a, KynFPContext *context) {
  softfp_unpacked x = KynFP_UnpackSingle(context, a);
  return to_signed(result, &x, &kKynFPSingle, context);
}

uint32_t KynFP_FTOUIS(uint32_t *result, uint32_t a, KynFPContext *context) {
  softfp_unpacked x = KynFP_UnpackSingle(context, a);
  return to_unsigned(result, &x, &kKynFPSingle, context);
}

uint32_t KynFP_FCMPS(int32_t *result, uint32_t a, uint32_t b, KynFPContext *context) {
  softfp_unpacked x = KynFP_UnpackSingle(context, a);
  softfp_unpacked y = KynFP_UnpackSingle(context, b);
  return KynFP_Compare(result, &x, &y, 0, &kKynFPSingle);
}

uint32_t KynFP_FCMPES(int32_t *result, uint32_t a, uint32_t b, KynFPContext *context) {
  softfp_unpacked x = KynFP_UnpackSingle(context, a);
  softfp_unpacked y = KynFP_UnpackSingle(context, b);
  return KynFP_Compare(result, &x, &y, 1, &kKynFPSingle);
}

uint32_t KynFP_FNEGS(uint32_t *result, uint32_t a, KynFPContext *) {
  *result = a ^ 0x80000000u;
  return 0;
}

}  // extern "C"
