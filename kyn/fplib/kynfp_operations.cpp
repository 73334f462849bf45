// One routine per coprocessor operation: stored values are unpacked with the
// context, one kernel runs, and the result is packed back into register form.
#include "kynfp_internal.h"

using namespace kynfp;

namespace {

// The high word goes to result[0] and the low word to result[1], so 1.0 is stored as 0x3FF00000,
// 0. The routines take double operands in the same order (a_hi before a_lo), and callers must
// supply room for two words.
void put_double(uint32_t *result, const softfp_unpacked *number) {
  uint64_t packed = KynFP_PackDouble(number->sign, number->exponent, number->mantissa_lo, number->mantissa_hi);
  result[0] = uint32_t(packed >> 32);
  result[1] = uint32_t(packed);
}

// Only mantissa_lo is handed on, because the 24 significant bits of a single fit in the low word.
void put_single(uint32_t *result, const softfp_unpacked *number) {
  *result = KynFP_PackSingle(number->sign, number->exponent, number->mantissa_lo);
}

// The one shape that binary_double and binary_single can call. KynFP_Multiply and KynFP_Divide
// already have it and are passed directly; KynFP_Add takes one more argument, so it needs the two
// adapters below.
typedef uint32_t BinaryKernel(softfp_unpacked *, const softfp_unpacked *, const softfp_unpacked *,
                              const KynFPFormat *, KynFPContext *);

uint32_t add_kernel(softfp_unpacked *r, const softfp_unpacked *a, const softfp_unpacked *b, const KynFPFormat *f,
                    KynFPContext *c) {
  // The 1 selects a + b; subtract_kernel passes 0 to the same routine for a - b.
  return KynFP_Add(r, a, b, 1, f, c);
}

uint32_t subtract_kernel(softfp_unpacked *r, const softfp_unpacked *a, const softfp_unpacked *b,
                         const KynFPFormat *f, KynFPContext *c) {
  return KynFP_Add(r, a, b, 0, f, c);
}

// The answer holds only the flags the kernel returns. Flags can also be gathered in the context,
// which is why the tests OR the two together before comparing. The result is written after the
// kernel has run, whatever flags it answered.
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

// The to-integer kernel; without support code an operand whose exponent
// reaches the limit of the conversion is not converted: it gets the all-ones
// magnitude with the overflow answer, which the saturations turn into the
// saturated result with the invalid answer.  The limit is bias + 32, less 1
// unless rounding towards zero, less 1 more for a signed result.
uint32_t to_integer(uint64_t *magnitude, int32_t *sign, const softfp_unpacked *a, const KynFPFormat *format,
                    const KynFPContext *context, bool is_signed) {
  // A NaN has the largest exponent field and would pass the limit test below, so it is kept out
  // and left to KynFP_ToInteger. An infinity is not kept out and takes the overflow answer.
  if (!context->support_code && !is_nan(a, format)) {
    // For a single (bias 127) the unsigned limit towards zero is 159, the field of 2^32. For a
    // signed conversion to nearest it is 157, the field of 2^30.
    int32_t limit = format->numbers.bias + 32;
    // The other modes can carry a value into the next power of two: 4294967295.5 has exponent bias
    // + 31, yet rounds to 2^32 to nearest.
    if (context->rounding_mode != KynFP_RoundZero) --limit;
    if (is_signed) --limit;
    if (a->exponent >= limit) {
      *magnitude = ~uint64_t(0);
      *sign = a->sign;
      // Overflow alone does not match the invalid-with-overflow pair the saturations look for. It
      // is the all-ones magnitude, larger than either integer range, that makes them saturate and
      // replace this flag with invalid.
      return KynFP_Overflow;
    }
  }
  return KynFP_ToInteger(magnitude, sign, a, format, context);
}

// The flags pass through the saturation by address: a value in range keeps what the kernel
// answered, such as inexact, while one out of range has it replaced by invalid alone. For example
// 3000000000 becomes 0x7FFFFFFF with invalid.
uint32_t to_signed(uint32_t *result, const softfp_unpacked *a, const KynFPFormat *format, KynFPContext *context) {
  uint64_t magnitude;
  int32_t sign;
  uint32_t flags = to_integer(&magnitude, &sign, a, format, context, true);
  *result = KynFP_SaturateSigned(magnitude, sign, &flags);
  return flags;
}

// Works as to_signed does, but with the wider limit and the unsigned saturation, so 3000000000 is
// returned unchanged and -1 becomes 0 with invalid.
uint32_t to_unsigned(uint32_t *result, const softfp_unpacked *a, const KynFPFormat *format, KynFPContext *context) {
  uint64_t magnitude;
  int32_t sign;
  uint32_t flags = to_integer(&magnitude, &sign, a, format, context, false);
  *result = KynFP_SaturateUnsigned(magnitude, sign, &flags);
  return flags;
}

// Without support code a product is predicted before it is computed: when
// neither operand is zero, E = the sum of the exponent fields less the bias;
// E at least 2 x bias - 1 (253, 2045) answers overflow, E below 1 without
// flush-to-zero answers underflow.  The result is then not written.
uint32_t predict_product(const softfp_unpacked *a, const softfp_unpacked *b, const KynFPFormat *format,
                         const KynFPContext *context) {
  // Zero means "no prediction": the caller goes on to multiply. Any other answer is the final set
  // of flags.
  if (context->support_code) return 0;
  // A zero has exponent field 0, so without this test 0 x 1.0 would give 0 + 127 - 127 = 0 and be
  // answered as an underflow.
  if (softfp_is_zero(a, &format->numbers) || softfp_is_zero(b, &format->numbers)) return 0;
  const int32_t bias = format->numbers.bias;
  // Both fields include the bias, so one bias is taken off to leave a normal field: 1.0 x 1.0
  // gives 127 + 127 - 127 = 127.
  const int32_t estimate = a->exponent + b->exponent - bias;
  // The mantissas play no part, so the estimate is a cautious one: 2^63 x 2^63 gives 190 + 190 -
  // 127 = 253 and is answered here, although 2^126 is within the single range.
  if (estimate >= 2 * bias - 1) return KynFP_Overflow;
  // For singles, 2^-67 x 2^-67 gives 60 + 60 - 127 = -7 and answers underflow. With flush-to-zero
  // set the product is computed instead.
  if (estimate < 1 && !context->flush_to_zero) return KynFP_Underflow;
  return 0;
}

// Without support code a conversion between the formats does not take an
// infinity, a NaN or (flush-to-zero clear) a denormal: it answers invalid and
// writes nothing.
bool refuse_conversion(const softfp_unpacked *a, const KynFPFormat *format, const KynFPContext *context) {
  // True means refuse. Callers must ask before they convert, since the refusal promises an
  // untouched result.
  if (context->support_code) return false;
  if (is_nan(a, format) || softfp_is_infinity(a, &format->numbers)) return true;
  return is_denormal(a) && !context->flush_to_zero;
}

}  // namespace

extern "C" {

// The flags are read as well as written: they come in as the conversion kernel's answer and are
// overwritten only when the value saturates. The negative side reaches one further than the
// positive, so each sign has its own bound.
uint32_t KynFP_SaturateSigned(uint64_t magnitude, int32_t sign, uint32_t *flags) {
  if (sign) {
    // The comparison is with the exact pair, not with either bit. Invalid alone does not match, so
    // a small magnitude that arrives with it is returned as it is and the flag is kept. A
    // magnitude of exactly 0x80000000 is allowed here, being -2^31.
    if (*flags == (KynFP_Invalid | KynFP_Overflow) || magnitude > 0x80000000ull) {
      *flags = KynFP_Invalid;
      return 0x80000000u;
    }
    // Negating in unsigned arithmetic gives the two's complement word without signed overflow: 1
    // becomes 0xFFFFFFFF and 0x80000000 stays 0x80000000.
    return 0u - uint32_t(magnitude);
  }
  // Here the bound itself is out of range, because 2^31 is one more than the largest signed value.
  if (*flags == (KynFP_Invalid | KynFP_Overflow) || magnitude >= 0x80000000ull) {
    *flags = KynFP_Invalid;
    return 0x7FFFFFFFu;
  }
  return uint32_t(magnitude);
}

uint32_t KynFP_SaturateUnsigned(uint64_t magnitude, int32_t sign, uint32_t *flags) {
  if (sign) {
    // A negative operand that rounded to zero is in range: -0.25 to nearest gives 0 and keeps its
    // inexact flag. Only a nonzero magnitude, such as that of -1, is invalid.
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
  const softfp_unpacked a = KynFP_UnpackDouble(context, a_hi, a_lo);
  const softfp_unpacked b = KynFP_UnpackDouble(context, b_hi, b_lo);
  // A nonzero prediction returns before result is touched, so callers must look at the flags
  // before they use the words. Otherwise binary_double starts again from the stored words and
  // unpacks them itself.
  if (uint32_t prediction = predict_product(&a, &b, &kKynFPDouble, context)) return prediction;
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
  // This must precede the conversion, so that a refused operand leaves result as the caller had
  // it.
  if (refuse_conversion(&a, &kKynFPDouble, context)) return KynFP_Invalid;
  softfp_unpacked r;
  // Two formats are passed, source then destination. The destination is kKynFPDoubleToSingle, not
  // the kKynFPSingle that the single routines use.
  uint32_t flags = KynFP_Convert(&r, &a, &kKynFPDouble, &kKynFPDoubleToSingle, context);
  put_single(result, &r);
  return flags;
}

// The operand takes two words but the integer result only one, so result needs room for a single
// word.
uint32_t KynFP_FTOSID(uint32_t *result, uint32_t a_hi, uint32_t a_lo, KynFPContext *context) {
  softfp_unpacked a = KynFP_UnpackDouble(context, a_hi, a_lo);
  return to_signed(result, &a, &kKynFPDouble, context);
}

uint32_t KynFP_FTOUID(uint32_t *result, uint32_t a_hi, uint32_t a_lo, KynFPContext *context) {
  softfp_unpacked a = KynFP_UnpackDouble(context, a_hi, a_lo);
  return to_unsigned(result, &a, &kKynFPDouble, context);
}

// The answer in result is -1, 0 or 1 for less, equal or greater, and 128 when a NaN makes the
// operands unordered. The fourth argument of KynFP_Compare is the only difference from
// KynFP_FCMPED: with 0 a quiet NaN raises nothing, with 1 it answers invalid.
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

// Works on the stored bits without unpacking, so the context is not used, no flag is raised, and
// NaNs and denormals keep their remaining bits even under flush-to-zero.
uint32_t KynFP_FABSD(uint32_t *result, uint32_t a_hi, uint32_t a_lo, KynFPContext *) {
  result[0] = a_hi & 0x7FFFFFFFu;
  result[1] = a_lo;
  return 0;
}

// Flips the sign bit and nothing else; a signalling NaN stays signalling and raises no flag.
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
  const softfp_unpacked x = KynFP_UnpackSingle(context, a);
  const softfp_unpacked y = KynFP_UnpackSingle(context, b);
  if (uint32_t prediction = predict_product(&x, &y, &kKynFPSingle, context)) return prediction;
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
  // As in KynFP_FCVTSD the refusal comes first. When it passes, two words are written although the
  // operand was one.
  if (refuse_conversion(&x, &kKynFPSingle, context)) return KynFP_Invalid;
  softfp_unpacked r;
  uint32_t flags = KynFP_Convert(&r, &x, &kKynFPSingle, &kKynFPDouble, context);
  put_double(result, &r);
  return flags;
}

uint32_t KynFP_FSITOS(uint32_t *result, uint32_t a, KynFPContext *context) {
  bool negative = (a & 0x80000000u) != 0;
  // The argument is a signed integer held in an unsigned word. Negating it unsigned gives the
  // right magnitude even for 0x80000000, which stays 2^31.
  uint32_t magnitude = negative ? 0u - a : a;
  softfp_unpacked r;
  // A single holds 24 significant bits, so larger integers may round: 16777217 becomes 16777216 to
  // nearest, with inexact.
  uint32_t flags = KynFP_FromInteger(&r, magnitude, negative ? 1 : 0, &kKynFPSingle, context);
  put_single(result, &r);
  return flags;
}

// A 32-bit integer is exact in a double, so these two never round.
uint32_t KynFP_FSITOD(uint32_t *result, int32_t value, KynFPContext *context) {
  // The cast comes before the negation, because negating the lowest int32_t as a signed value
  // would overflow.
  const uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
  softfp_unpacked r;
  uint32_t flags = KynFP_FromInteger(&r, magnitude, value < 0 ? 1 : 0, &kKynFPDouble, context);
  put_double(result, &r);
  return flags;
}

uint32_t KynFP_FUITOD(uint32_t *result, uint32_t value, KynFPContext *context) {
  softfp_unpacked r;
  // The sign is fixed at 0, so a set top bit is magnitude: 0xFFFFFFFF becomes 4294967295.0, where
  // KynFP_FSITOD would see -1.
  uint32_t flags = KynFP_FromInteger(&r, value, 0, &kKynFPDouble, context);
  put_double(result, &r);
  return flags;
}

uint32_t KynFP_FUITOS(uint32_t *result, uint32_t a, KynFPContext *context) {
  softfp_unpacked r;
  // To nearest, 0xFFFFFFFF does not fit in 24 bits and rounds up to 2^32, stored as 0x4F800000.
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

// The signalling form of KynFP_FCMPS: the 1 makes a quiet NaN answer invalid as well.
uint32_t KynFP_FCMPES(int32_t *result, uint32_t a, uint32_t b, KynFPContext *context) {
  softfp_unpacked x = KynFP_UnpackSingle(context, a);
  softfp_unpacked y = KynFP_UnpackSingle(context, b);
  return KynFP_Compare(result, &x, &y, 1, &kKynFPSingle);
}

// A change of the sign bit only, like KynFP_FNEGD, so no NaN or denormal is treated specially.
uint32_t KynFP_FNEGS(uint32_t *result, uint32_t a, KynFPContext *) {
  *result = a ^ 0x80000000u;
  return 0;
}

}  // extern "C"
