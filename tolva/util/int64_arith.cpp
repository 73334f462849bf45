// Signed and unsigned 64-bit arithmetic, shifts, bitwise operations, compares
// and 32-bit conversions on word pairs, each reporting what went wrong.
#include "dbg_int64.h"
#include "int64_pair.h"

using int64_pair::is_negative;
using int64_pair::magnitude;
using int64_pair::pack;
using int64_pair::unpack;

namespace {

// The bit pattern of the most negative value, which int64_divmod tests for.
constexpr uint64_t kSignBit = uint64_t(1) << 63;

// A shift count of 64 or more is reported; the shift itself uses the count
// modulo 64.
int shift_code(uint32_t count) { return count >= 64 ? Int64_BadShift : Int64_Done; }

int compare_unsigned(uint64_t a, uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

extern "C" {

// The sum is formed in unsigned arithmetic, where wrapping is defined. Signed overflow happened
// exactly when both operands share a sign that the sum lacks: 2^63 - 1 plus 1 gives a negative
// sum.
int int64_add(Dbg_Int64 *dst, const Dbg_Int64 *a, const Dbg_Int64 *b) {
  uint64_t x = unpack(a), y = unpack(b);
  uint64_t sum = x + y;
  pack(dst, sum);
  return (is_negative(x) == is_negative(y) && is_negative(sum) != is_negative(x)) ? Int64_Overflow : Int64_Done;
}

int int64_sub(Dbg_Int64 *dst, const Dbg_Int64 *a, const Dbg_Int64 *b) {
  uint64_t x = unpack(a), y = unpack(b);
  uint64_t difference = x - y;
  pack(dst, difference);
  int64_t signed_x = int64_t(x), signed_difference = int64_t(difference);
  // Subtracting a negative value must raise the result, and subtracting zero or more must not. For
  // 0 minus the most negative value the difference wraps to that same negative value, which is not
  // above 0, so overflow is reported.
  bool overflow = is_negative(y) ? !(signed_difference > signed_x) : (signed_difference > signed_x);
  return overflow ? Int64_Overflow : Int64_Done;
}

int int64_mul(Dbg_Int64 *dst, const Dbg_Int64 *a, const Dbg_Int64 *b) {
  uint64_t x = unpack(a), y = unpack(b);
  Dbg_Int64 ma, mb, product;
  // Multiplies magnitudes through uint64_mul and puts the sign back afterwards. An overflow of the
  // full 64 bits is already in the code it returns; the check on the top bit adds products from
  // 2^63 up.
  pack(&ma, magnitude(x));
  pack(&mb, magnitude(y));
  int code = uint64_mul(&product, &ma, &mb);
  uint64_t p = unpack(&product);
  // A product with its top bit set does not fit, even the one that would be
  // exactly the most negative value.
  if (is_negative(p)) code = Int64_Overflow;
  pack(dst, is_negative(x) != is_negative(y) ? 0 - p : p);
  return code;
}

int int64_divmod(Dbg_Int64 *quotient, Dbg_Int64 *remainder, const Dbg_Int64 *a, const Dbg_Int64 *b) {
  uint64_t x = unpack(a), y = unpack(b);
  // On a zero divisor neither output is written.
  if (y == 0) return Int64_DivideByZero;
  Dbg_Int64 ma, mb, q, r;
  pack(&ma, magnitude(x));
  pack(&mb, magnitude(y));
  // The result code can be ignored because the divisor was found to be nonzero above.
  uint64_divmod(&q, &r, &ma, &mb);
  uint64_t uq = unpack(&q), ur = unpack(&r);
  uint64_t signed_q = is_negative(x) != is_negative(y) ? 0 - uq : uq;
  // The quotient truncates toward zero and the remainder takes the dividend's sign: -7 by 2 gives
  // magnitudes 3 and 1, hence -3 and -1.
  uint64_t signed_r = is_negative(x) ? 0 - ur : ur;
  pack(quotient, signed_q);
  pack(remainder, signed_r);
  // The most negative value divided by -1 is 2^63, which does not fit: the
  // quotient wraps to the most negative value and the overflow is reported.
  return (x == kSignBit && y == ~uint64_t(0)) ? Int64_Overflow : Int64_Done;
}

// Negating the most negative value yields it unchanged, with Int64_Overflow from the subtraction.
int int64_neg(Dbg_Int64 *dst, const Dbg_Int64 *a) {
  Dbg_Int64 zero = {0, 0};
  return int64_sub(dst, &zero, a);
}

int uint64_add(Dbg_Int64 *dst, const Dbg_Int64 *a, const Dbg_Int64 *b) {
  uint64_t x = unpack(a);
  uint64_t sum = x + unpack(b);
  pack(dst, sum);
  // A wrapped sum is smaller than either operand, so comparing with one is enough.
  return sum < x ? Int64_Overflow : Int64_Done;
}

int uint64_sub(Dbg_Int64 *dst, const Dbg_Int64 *a, const Dbg_Int64 *b) {
  uint64_t x = unpack(a), y = unpack(b);
  pack(dst, x - y);
  return y > x ? Int64_Overflow : Int64_Done;
}

int uint64_mul(Dbg_Int64 *dst, const Dbg_Int64 *a, const Dbg_Int64 *b) {
  uint64_t product;
  // The builtin stores the low 64 bits of the product even when it reports overflow.
  bool overflow = __builtin_mul_overflow(unpack(a), unpack(b), &product);
  pack(dst, product);
  return overflow ? Int64_Overflow : Int64_Done;
}

int uint64_divmod(Dbg_Int64 *quotient, Dbg_Int64 *remainder, const Dbg_Int64 *a, const Dbg_Int64 *b) {
  uint64_t x = unpack(a), y = unpack(b);
  if (y == 0) return Int64_DivideByZero;
  pack(quotient, x / y);
  pack(remainder, x % y);
  return Int64_Done;
}

int int64_asr(Dbg_Int64 *dst, const Dbg_Int64 *a, uint32_t count) {
  uint64_t x = unpack(a);
  // A count of 64 becomes 0, so the value is stored unshifted and Int64_BadShift is returned.
  unsigned n = count % 64;
  // Arithmetic shift written with unsigned operations: the sign fills in.
  pack(dst, is_negative(x) ? ~(~x >> n) : x >> n);
  return shift_code(count);
}

int uint64_lsr(Dbg_Int64 *dst, const Dbg_Int64 *a, uint32_t count) {
  pack(dst, unpack(a) >> (count % 64));
  return shift_code(count);
}

int int64_lsl(Dbg_Int64 *dst, const Dbg_Int64 *a, uint32_t count) {
  pack(dst, unpack(a) << (count % 64));
  return shift_code(count);
}

int int64_ror(Dbg_Int64 *dst, const Dbg_Int64 *a, uint32_t count) {
  uint64_t x = unpack(a);
  unsigned n = count % 64;
  // Zero is handled apart because x << 64 would be undefined.
  pack(dst, n == 0 ? x : (x >> n) | (x << (64 - n)));
  return shift_code(count);
}

void int64_and(Dbg_Int64 *dst, const Dbg_Int64 *a, const Dbg_Int64 *b) { pack(dst, unpack(a) & unpack(b)); }
void int64_or(Dbg_Int64 *dst, const Dbg_Int64 *a, const Dbg_Int64 *b) { pack(dst, unpack(a) | unpack(b)); }
void int64_eor(Dbg_Int64 *dst, const Dbg_Int64 *a, const Dbg_Int64 *b) { pack(dst, unpack(a) ^ unpack(b)); }
void int64_not(Dbg_Int64 *dst, const Dbg_Int64 *a) { pack(dst, ~unpack(a)); }

// The low word is stored even on overflow. The value fits only if the high word repeats the low
// word's sign: hi 0 with lo 0x80000000 is 2^31, whose low word reads as negative, so it is
// reported.
int int64_to_int32(int32_t *dst, const Dbg_Int64 *a) {
  int32_t low = int32_t(a->lo);
  *dst = low;
  int32_t sign_extension = low < 0 ? -1 : 0;
  return a->hi == sign_extension ? Int64_Done : Int64_Overflow;
}

int uint64_to_uint32(uint32_t *dst, const Dbg_Int64 *a) {
  *dst = a->lo;
  return a->hi == 0 ? Int64_Done : Int64_Overflow;
}

int int64_from_int32(Dbg_Int64 *dst, int32_t value) {
  dst->lo = uint32_t(value);
  dst->hi = value < 0 ? -1 : 0;
  return Int64_Done;
}

int uint64_from_uint32(Dbg_Int64 *dst, uint32_t value) {
  dst->lo = value;
  dst->hi = 0;
  return Int64_Done;
}

// The high words carry the sign and compare as signed; with equal high words the low words compare
// as unsigned. For -1 and -2 both high words are -1, and 0xFFFFFFFF against 0xFFFFFFFE gives 1.
int int64_cmp(const Dbg_Int64 *a, const Dbg_Int64 *b) {
  if (a->hi != b->hi) return a->hi < b->hi ? -1 : 1;
  return compare_unsigned(a->lo, b->lo);
}

// Here a set top bit means a large value, so the pair for -1 ranks above every other.
int uint64_cmp(const Dbg_Int64 *a, const Dbg_Int64 *b) { return compare_unsigned(unpack(a), unpack(b)); }

int int64_eq(const Dbg_Int64 *a, const Dbg_Int64 *b) { return a->lo == b->lo && a->hi == b->hi; }
// Equality depends on the bits alone, so signedness makes no difference.
int uint64_eq(const Dbg_Int64 *a, const Dbg_Int64 *b) { return int64_eq(a, b); }

}  // extern "C"
