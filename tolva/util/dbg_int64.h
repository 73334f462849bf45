// 64-bit target integers and doubles held as word pairs, with arithmetic that
// reports overflow, division by zero and bad shifts as result codes.
#ifndef QOR_DBG_INT64_H
#define QOR_DBG_INT64_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Low word first.  The signed helpers read the high word as signed, the
 * unsigned ones as unsigned.  A double travels in the same pair as its IEEE 754
 * bits (high word: sign, exponent and the top 20 fraction bits). */
typedef struct Dbg_Int64 {
  uint32_t lo;
  int32_t hi;
} Dbg_Int64;

/* Result codes.  The result pair is always written (wrapped or truncated)
 * except after a division by zero. */
enum {
  Int64_Done = 0,
  Int64_Overflow = 1,       /* also the carry or borrow of the unsigned add and subtract */
  Int64_NegativeDouble = 2, /* a negative double given to double_to_uint64 */
  Int64_DivideByZero = 3,
  Int64_BadShift = 4 /* a shift count of 64 or more */
};

/* The destination comes first and may be the same pair as a source. */
int int64_add(Dbg_Int64 *dst, const Dbg_Int64 *a, const Dbg_Int64 *b);
int int64_sub(Dbg_Int64 *dst, const Dbg_Int64 *a, const Dbg_Int64 *b);
int int64_mul(Dbg_Int64 *dst, const Dbg_Int64 *a, const Dbg_Int64 *b);
int int64_divmod(Dbg_Int64 *quotient, Dbg_Int64 *remainder, const Dbg_Int64 *a, const Dbg_Int64 *b);
int int64_neg(Dbg_Int64 *dst, const Dbg_Int64 *a);

int uint64_add(Dbg_Int64 *dst, const Dbg_Int64 *a, const Dbg_Int64 *b);
int uint64_sub(Dbg_Int64 *dst, const Dbg_Int64 *a, const Dbg_Int64 *b);
int uint64_mul(Dbg_Int64 *dst, const Dbg_Int64 *a, const Dbg_Int64 *b);
int uint64_divmod(Dbg_Int64 *quotient, Dbg_Int64 *remainder, const Dbg_Int64 *a, const Dbg_Int64 *b);

int int64_asr(Dbg_Int64 *dst, const Dbg_Int64 *a, uint32_t count);
int uint64_lsr(Dbg_Int64 *dst, const Dbg_Int64 *a, uint32_t count);
int int64_lsl(Dbg_Int64 *dst, const Dbg_Int64 *a, uint32_t count);
int int64_ror(Dbg_Int64 *dst, const Dbg_Int64 *a, uint32_t count);

void int64_and(Dbg_Int64 *dst, const Dbg_Int64 *a, const Dbg_Int64 *b);
void int64_or(Dbg_Int64 *dst, const Dbg_Int64 *a, const Dbg_Int64 *b);
void int64_eor(Dbg_Int64 *dst, const Dbg_Int64 *a, const Dbg_Int64 *b);
void int64_not(Dbg_Int64 *dst, const Dbg_Int64 *a);

int int64_to_int32(int32_t *dst, const Dbg_Int64 *a);
int uint64_to_uint32(uint32_t *dst, const Dbg_Int64 *a);
int int64_from_int32(Dbg_Int64 *dst, int32_t value);
int uint64_from_uint32(Dbg_Int64 *dst, uint32_t value);

int int64_cmp(const Dbg_Int64 *a, const Dbg_Int64 *b);
int uint64_cmp(const Dbg_Int64 *a, const Dbg_Int64 *b);
int int64_eq(const Dbg_Int64 *a, const Dbg_Int64 *b);
int uint64_eq(const Dbg_Int64 *a, const Dbg_Int64 *b);

/* Doubles are IEEE 754 bit pairs. */
int int64_to_double(Dbg_Int64 *dst, const Dbg_Int64 *a);
int uint64_to_double(Dbg_Int64 *dst, const Dbg_Int64 *a);
int double_to_int64(Dbg_Int64 *dst, const Dbg_Int64 *d);
int double_to_uint64(Dbg_Int64 *dst, const Dbg_Int64 *d);

#ifdef __cplusplus
}
#endif

#endif
