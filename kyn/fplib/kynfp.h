/* The floating-point library of the coprocessor models: unpacked numbers,
 * format descriptors, the context with its rounding mode and cumulative
 * flags, the rounding machinery, the arithmetic kernels and one operation
 * routine per coprocessor operation.  Everything is integer arithmetic, so
 * every host computes the same bits.  The Kyn, Kyn_nosup and Kynv2 builds
 * compile this library in. */
#ifndef KYN_FPLIB_KYNFP_H
#define KYN_FPLIB_KYNFP_H

#include <stdint.h>

#include "softfp.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Exception flags, as returned by every kernel and routine and as kept in the
 * context's cumulative flags (FPSCR bits 4:0). */
enum { KynFP_Invalid = 1, KynFP_DivideByZero = 2, KynFP_Overflow = 4, KynFP_Underflow = 8, KynFP_Inexact = 16 };

/* Rounding modes (FPSCR RMode). */
enum { KynFP_RoundNearest = 0, KynFP_RoundPlusInfinity = 1, KynFP_RoundMinusInfinity = 2, KynFP_RoundZero = 3 };

/* Answers of KynFP_Compare. */
enum { KynFP_Less = -1, KynFP_Equal = 0, KynFP_Greater = 1, KynFP_Unordered = 128 };

typedef struct KynFPContext {
  uint32_t rounding_mode;
  uint32_t flush_to_zero;
  uint32_t default_nan; /* kept for FPSCR bit 25; the library does not read it */
  uint32_t flags;       /* cumulative exception flags */
  /* Clear: the routines answer their predictions (overflow and underflow of
   * products, quotients, sums and conversions to integer; refused
   * denormals, infinities and NaNs) and leave those cases to the support
   * code of the program.  Set: they compute every case in full. */
  uint32_t support_code;
  uint32_t multiply_accumulate; /* a multiply-accumulate form is computing */
} KynFPContext;

struct KynFPFormat;
/* A stored value: a single is one word; a double two words, high word first. */
typedef void KynFPRawUnpackProc(softfp_unpacked *result, const uint32_t *value);
typedef void KynFPStoreProc(uint32_t *value, const softfp_unpacked *number);

/* A format descriptor: the five words the soft-float helpers read, then the
 * raw unpack (never flushes) and the store of the format's stored values. */
typedef struct KynFPFormat {
  softfp_format numbers;
  KynFPRawUnpackProc *raw_unpack;
  KynFPStoreProc *store;
} KynFPFormat;

extern const KynFPFormat kKynFPDouble;
extern const KynFPFormat kKynFPSingle;
/* Single numbers read from a stored double and stored as a single: the
 * destination of the double-to-single conversion. */
extern const KynFPFormat kKynFPDoubleToSingle;

/* Unpacking with the context's flush-to-zero (a denormal reads as +0). */
softfp_unpacked KynFP_UnpackDouble(const KynFPContext *context, uint32_t high, uint32_t low);
softfp_unpacked KynFP_UnpackSingle(const KynFPContext *context, uint32_t word);
uint64_t KynFP_PackDouble(int32_t sign, int32_t exponent, uint32_t mantissa_lo, uint32_t mantissa_hi);
uint32_t KynFP_PackSingle(int32_t sign, int32_t exponent, uint32_t mantissa);

/* Rounding: the round word holds the discarded bits left-aligned (bit 63
 * weighs half a unit in the last place). */
int KynFP_RoundIncrement(int32_t sign, uint32_t mantissa_lo, uint64_t round, uint32_t mode);
int KynFP_ApplyRounding(softfp_unpacked *number, uint64_t round, uint32_t mode, const KynFPFormat *format);
uint32_t KynFP_Round(softfp_unpacked *result, const softfp_unpacked *number, uint64_t round, KynFPContext *context,
                     const KynFPFormat *format);
uint32_t KynFP_RoundTiny(KynFPContext *context, softfp_unpacked *result, const softfp_unpacked *number,
                         int first_increment, uint32_t mode, const KynFPFormat *format);

/* Kernels: the flags of the final rounding go to the context's cumulative
 * flags; the returned flags are those of the special cases (and, for the
 * square root, of its second rounding). */
uint32_t KynFP_Add(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b, int add,
                   const KynFPFormat *format, KynFPContext *context);
uint32_t KynFP_AddMagnitudes(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                             const KynFPFormat *format, KynFPContext *context);
uint32_t KynFP_SubtractMagnitudes(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                                  const KynFPFormat *format, KynFPContext *context);
uint32_t KynFP_Multiply(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                        const KynFPFormat *format, KynFPContext *context);
uint32_t KynFP_Divide(softfp_unpacked *result, const softfp_unpacked *a, const softfp_unpacked *b,
                      const KynFPFormat *format, KynFPContext *context);
uint32_t KynFP_SquareRoot(softfp_unpacked *result, const softfp_unpacked *a, const KynFPFormat *format,
                          KynFPContext *context);
/* Returns the flags of the conversion (its rounding included). */
uint32_t KynFP_Convert(softfp_unpacked *result, const softfp_unpacked *a, const KynFPFormat *from,
                       const KynFPFormat *to, KynFPContext *context);
uint32_t KynFP_FromInteger(softfp_unpacked *result, uint64_t magnitude, int32_t sign, const KynFPFormat *format,
                           KynFPContext *context);
/* The rounded magnitude and the sign of a number; flags 0, 1 (NaN), 5 (too
 * large) or 16 (inexact). */
uint32_t KynFP_ToInteger(uint64_t *magnitude, int32_t *sign, const softfp_unpacked *a, const KynFPFormat *format,
                         const KynFPContext *context);
/* -1, 0, 1 or 128 into *answer; flags 0 or 1. */
uint32_t KynFP_Compare(int32_t *answer, const softfp_unpacked *a, const softfp_unpacked *b, int signalling,
                       const KynFPFormat *format);

/* Helpers on stored values through a descriptor. */
int KynFP_IsZeroRaw(const KynFPFormat *format, const uint32_t *value);
int KynFP_IsDenormalFZ(const KynFPFormat *format, const uint32_t *value, uint32_t flush_to_zero);
void KynFP_StoreZero(const KynFPFormat *format, uint32_t *value);
/* A denormal stored value becomes +0 when flush-to-zero is set; answers 0,
 * or 1 for a denormal kept while support_code is clear. */
uint32_t KynFP_CheckOperand(uint32_t *value, const KynFPFormat *format, const KynFPContext *context);

/* Operation routines: (result, operand words..., context) -> flags.  A double
 * is two words, high word first, in arguments and in results. */
uint32_t KynFP_FADDD(uint32_t *result, uint32_t a_hi, uint32_t a_lo, uint32_t b_hi, uint32_t b_lo,
                     KynFPContext *context);
uint32_t KynFP_FSUBD(uint32_t *result, uint32_t a_hi, uint32_t a_lo, uint32_t b_hi, uint32_t b_lo,
                     KynFPContext *context);
uint32_t KynFP_FMULD(uint32_t *result, uint32_t a_hi, uint32_t a_lo, uint32_t b_hi, uint32_t b_lo,
                     KynFPContext *context);
uint32_t KynFP_FDIVD(uint32_t *result, uint32_t a_hi, uint32_t a_lo, uint32_t b_hi, uint32_t b_lo,
                     KynFPContext *context);
uint32_t KynFP_FSQRTD(uint32_t *result, uint32_t a_hi, uint32_t a_lo, KynFPContext *context);
uint32_t KynFP_FCVTSD(uint32_t *result, uint32_t a_hi, uint32_t a_lo, KynFPContext *context);
uint32_t KynFP_FTOSID(uint32_t *result, uint32_t a_hi, uint32_t a_lo, KynFPContext *context);
uint32_t KynFP_FTOUID(uint32_t *result, uint32_t a_hi, uint32_t a_lo, KynFPContext *context);
uint32_t KynFP_FCMPD(int32_t *result, uint32_t a_hi, uint32_t a_lo, uint32_t b_hi, uint32_t b_lo,
                     KynFPContext *context);
uint32_t KynFP_FCMPED(int32_t *result, uint32_t a_hi, uint32_t a_lo, uint32_t b_hi, uint32_t b_lo,
                      KynFPContext *context);
uint32_t KynFP_FABSD(uint32_t *result, uint32_t a_hi, uint32_t a_lo, KynFPContext *context);
uint32_t KynFP_FNEGD(uint32_t *result, uint32_t a_hi, uint32_t a_lo, KynFPContext *context);

uint32_t KynFP_FADDS(uint32_t *result, uint32_t a, uint32_t b, KynFPContext *context);
uint32_t KynFP_FSUBS(uint32_t *result, uint32_t a, uint32_t b, KynFPContext *context);
uint32_t KynFP_FMULS(uint32_t *result, uint32_t a, uint32_t b, KynFPContext *context);
uint32_t KynFP_FDIVS(uint32_t *result, uint32_t a, uint32_t b, KynFPContext *context);
uint32_t KynFP_FSQRTS(uint32_t *result, uint32_t a, KynFPContext *context);
uint32_t KynFP_FCVTDS(uint32_t *result, uint32_t a, KynFPContext *context);
uint32_t KynFP_FSITOS(uint32_t *result, uint32_t a, KynFPContext *context);
uint32_t KynFP_FUITOS(uint32_t *result, uint32_t a, KynFPContext *context);
uint32_t KynFP_FTOSIS(uint32_t *result, uint32_t a, KynFPContext *context);
uint32_t KynFP_FTOUIS(uint32_t *result, uint32_t a, KynFPContext *context);
uint32_t KynFP_FCMPS(int32_t *result, uint32_t a, uint32_t b, KynFPContext *context);
uint32_t KynFP_FCMPES(int32_t *result, uint32_t a, uint32_t b, KynFPContext *context);
uint32_t KynFP_FNEGS(uint32_t *result, uint32_t a, KynFPContext *context);
/* A 32-bit integer to a double, exactly (the answer is always 0). */
uint32_t KynFP_FSITOD(uint32_t *result, int32_t value, KynFPContext *context);
uint32_t KynFP_FUITOD(uint32_t *result, uint32_t value, KynFPContext *context);

/* The saturations of the conversions to integer, from KynFP_ToInteger's
 * magnitude, sign and flags: the result word, the flags into *flags. */
uint32_t KynFP_SaturateSigned(uint64_t magnitude, int32_t sign, uint32_t *flags);
uint32_t KynFP_SaturateUnsigned(uint64_t magnitude, int32_t sign, uint32_t *flags);

#ifdef __cplusplus
}
#endif

#endif
