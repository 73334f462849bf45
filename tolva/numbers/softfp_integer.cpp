// Conversions between floating point and 32- and 64-bit integers: integers
// round into floating point, floating point truncates toward zero and
// saturates at the limits of the integer.
#include "softfp_internal.h"

namespace {

constexpr uint64_t kSignBit = uint64_t(1) << 63;

// The high word goes through uint32_t first; widening a negative hi directly would extend its
// sign.
uint64_t pair_value(const Dbg_Int64 *pair) { return (uint64_t(uint32_t(pair->hi)) << 32) | pair->lo; }

void set_pair(Dbg_Int64 *pair, uint64_t value) {
  pair->lo = uint32_t(value);
  pair->hi = int32_t(uint32_t(value >> 32));
}

// Truncated magnitude and sign of a number under its format.
struct Truncated {
  // The code as softfp_to_int64 gave it, before the limits of the target integer are applied.
  int code;
  int32_t sign;
  // Holds the absolute value; to_signed and to_unsigned apply the sign.
  uint64_t magnitude;
};

Truncated truncate_double(const Dbg_Int64 *value) {
  softfp_unpacked x;
  softfp_unpack_double(&x, value);
  Truncated t;
  t.sign = x.sign;
  t.code = softfp_to_int64(&t.magnitude, &x, &kSoftfpDoubleFormat);
  return t;
}

// A signed result with the most negative value -limit and the largest
// limit - 1, given as magnitudes.
int to_signed(const Truncated &t, uint64_t limit, uint64_t *result) {
  // A NaN has no integer value and gives 0, whatever its sign.
  if (t.code == SoftFp_Invalid) {
    *result = 0;
    return SoftFp_Invalid;
  }
  if (t.sign != 0) {
    // The negative side reaches one further than the positive: for 32 bits, -2147483648.0 has
    // magnitude 2^31, equal to the limit, and passes. Negation is done modulo 2^64, so the low
    // words form the two's complement result.
    if (t.code == SoftFp_Overflow || t.magnitude > limit) {
      *result = 0 - limit;
      return SoftFp_Overflow;
    }
    *result = 0 - t.magnitude;
    return t.code;
  }
  // Here the limit itself is already too large: 2147483648.0 saturates to 2147483647.
  if (t.code == SoftFp_Overflow || t.magnitude > limit - 1) {
    *result = limit - 1;
    return SoftFp_Overflow;
  }
  *result = t.magnitude;
  return t.code;
}

// An unsigned result no larger than `largest`.
int to_unsigned(const Truncated &t, uint64_t largest, uint64_t *result) {
  if (t.code == SoftFp_Invalid) {
    *result = 0;
    return SoftFp_Invalid;
  }
  // A negative value that truncates to zero is accepted: -0.7 gives 0 with the inexact code, while
  // -1.0 saturates to 0 as an overflow.
  if (t.sign != 0 && (t.code == SoftFp_Overflow || t.magnitude != 0)) {
    *result = 0;
    return SoftFp_Overflow;
  }
  // With the largest 64-bit value as the bound the magnitude test can't hold, so the code alone
  // reports values of 2^64 and above.
  if (t.code == SoftFp_Overflow || t.magnitude > largest) {
    *result = largest;
    return SoftFp_Overflow;
  }
  *result = t.magnitude;
  return t.code;
}

// A double holds 53 significant bits, so 32-bit integers convert exactly and only wider magnitudes
// may be rounded.
int integer_to_double(Dbg_Int64 *result, uint64_t magnitude, int32_t sign) {
  softfp_unpacked z;
  int code = softfp_from_int64(&z, magnitude, sign, &kSoftfpDoubleFormat);
  softfp_pack_double(result, &z);
  return code;
}

int integer_to_single(uint32_t *result, uint64_t magnitude, int32_t sign) {
  softfp_unpacked z;
  int code = softfp_from_int64(&z, magnitude, sign, &kSoftfpSingleFormat);
  softfp_pack_single(result, &z);
  return code;
}

}  // namespace

extern "C" {

int softfp_int32_to_double(Dbg_Int64 *result, const int32_t *value) {
  int32_t sign = *value < 0 ? 1 : 0;
  // The value is widened to 64 bits before it is negated, so the most negative int32_t gives 2^31
  // without overflowing.
  uint64_t magnitude = sign != 0 ? 0 - uint64_t(int64_t(*value)) : uint64_t(*value);
  return integer_to_double(result, magnitude, sign);
}

int softfp_uint32_to_double(Dbg_Int64 *result, const uint32_t *value) {
  return integer_to_double(result, *value, 0);
}

int softfp_int64_to_double(Dbg_Int64 *result, const Dbg_Int64 *value) {
  uint64_t bits = pair_value(value);
  int32_t sign = (bits & kSignBit) != 0 ? 1 : 0;
  // Unsigned negation also suits the most negative value: 0 - 2^63 is again 2^63, the right
  // magnitude.
  return integer_to_double(result, sign != 0 ? 0 - bits : bits, sign);
}

int softfp_uint64_to_double(Dbg_Int64 *result, const Dbg_Int64 *value) {
  return integer_to_double(result, pair_value(value), 0);
}

// Goes straight to single rather than through a double, so the value is rounded only once.
int softfp_int64_to_single(uint32_t *result, const Dbg_Int64 *value) {
  uint64_t bits = pair_value(value);
  int32_t sign = (bits & kSignBit) != 0 ? 1 : 0;
  return integer_to_single(result, sign != 0 ? 0 - bits : bits, sign);
}

int softfp_uint64_to_single(uint32_t *result, const Dbg_Int64 *value) {
  return integer_to_single(result, pair_value(value), 0);
}

int softfp_double_to_int32(int32_t *result, const Dbg_Int64 *value) {
  uint64_t bits;
  // For -1.5 the truncated magnitude is 1, to_signed returns 0 - 1, and the low 32 bits read as -1
  // with the inexact code.
  int code = to_signed(truncate_double(value), uint64_t(1) << 31, &bits);
  *result = int32_t(uint32_t(bits));
  return code;
}

int softfp_double_to_uint32(uint32_t *result, const Dbg_Int64 *value) {
  uint64_t bits;
  int code = to_unsigned(truncate_double(value), 0xFFFFFFFFu, &bits);
  *result = uint32_t(bits);
  return code;
}

int softfp_double_to_int64(Dbg_Int64 *result, const Dbg_Int64 *value) {
  uint64_t bits;
  // The sign bit doubles as the limit 2^63, giving the range from -2^63 to 2^63 - 1.
  int code = to_signed(truncate_double(value), kSignBit, &bits);
  set_pair(result, bits);
  return code;
}

int softfp_double_to_uint64(Dbg_Int64 *result, const Dbg_Int64 *value) {
  uint64_t bits;
  int code = to_unsigned(truncate_double(value), ~uint64_t(0), &bits);
  set_pair(result, bits);
  return code;
}

// The single is truncated under its own format without first widening it; to_signed then applies
// the same limits as for a double.
int softfp_single_to_int32(int32_t *result, const uint32_t *value) {
  softfp_unpacked x;
  softfp_unpack_single(&x, *value);
  Truncated t;
  t.sign = x.sign;
  t.code = softfp_to_int64(&t.magnitude, &x, &kSoftfpSingleFormat);
  uint64_t bits;
  int code = to_signed(t, uint64_t(1) << 31, &bits);
  *result = int32_t(uint32_t(bits));
  return code;
}

}  // extern "C"
