// Conversions between 64-bit integer pairs and IEEE 754 doubles held as bit
// pairs: integers to doubles truncate toward zero, doubles to integers truncate
// and report what does not fit.
#include "dbg_int64.h"
#include "int64_pair.h"

using int64_pair::is_negative;
using int64_pair::pack;
using int64_pair::unpack;

namespace {

constexpr uint64_t kFractionMask = (uint64_t(1) << 52) - 1;
constexpr uint64_t kHiddenBit = uint64_t(1) << 52;
constexpr uint64_t kDoubleSignBit = uint64_t(1) << 63;
constexpr int kExponentBias = 1023;
constexpr unsigned kExponentAllOnes = 0x7FF;

// The double of an unsigned value, dropping the bits below the 52 that fit.
uint64_t double_bits_of(uint64_t value) {
  if (value == 0) return 0;
  int shifts = 0;
  while (!is_negative(value)) {
    value <<= 1;
    ++shifts;
  }
  uint64_t exponent = uint64_t(1086 - shifts);
  return (exponent << 52) | ((value >> 11) & kFractionMask);
}

struct DoubleParts {
  bool negative;
  unsigned exponent;  // the biased exponent field
  uint64_t fraction;
};

DoubleParts parts_of(uint64_t bits) {
  return {is_negative(bits), unsigned(bits >> 52) & kExponentAllOnes, bits & kFractionMask};
}

// The integer part of the double's magnitude: b = exponent - 1023 binary places
// before the point; places beyond 63 are not kept.
uint64_t truncated_magnitude(const DoubleParts &d) {
  int places = int(d.exponent) - kExponentBias;
  if (places < 0) return 0;
  uint64_t mantissa = d.fraction | kHiddenBit;
  if (places <= 52) return mantissa >> (52 - places);
  int shift = places - 52;
  return shift >= 64 ? 0 : mantissa << shift;
}

// The signed conversion: writes the truncated value and answers whether its
// magnitude fits (exactly -2^63 does).
int convert_signed(Dbg_Int64 *dst, const DoubleParts &d) {
  uint64_t magnitude = truncated_magnitude(d);
  int places = int(d.exponent) - kExponentBias;
  bool fits = places < 63 || (places == 63 && d.negative && magnitude == kDoubleSignBit);
  pack(dst, d.negative ? 0 - magnitude : magnitude);
  return fits ? Int64_Done : Int64_Overflow;
}

}  // namespace

extern "C" {

int uint64_to_double(Dbg_Int64 *dst, const Dbg_Int64 *a) {
  pack(dst, double_bits_of(unpack(a)));
  return Int64_Done;
}

int int64_to_double(Dbg_Int64 *dst, const Dbg_Int64 *a) {
  uint64_t value = unpack(a);
  if (!is_negative(value)) {
    pack(dst, double_bits_of(value));
    return Int64_Done;
  }
  Dbg_Int64 negated;
  int code = int64_neg(&negated, a);
  // The negation of the most negative value wraps to itself, whose unsigned
  // reading is its exact magnitude 2^63.
  pack(dst, double_bits_of(unpack(&negated)) | kDoubleSignBit);
  return code;
}

int double_to_int64(Dbg_Int64 *dst, const Dbg_Int64 *d) { return convert_signed(dst, parts_of(unpack(d))); }

int double_to_uint64(Dbg_Int64 *dst, const Dbg_Int64 *d) {
  DoubleParts parts = parts_of(unpack(d));
  if (parts.exponent == kExponentAllOnes) {  // NaN and infinities
    pack(dst, truncated_magnitude(parts));
    return Int64_Overflow;
  }
  if (parts.negative && parts.exponent != 0) {
    convert_signed(dst, parts);
    return Int64_NegativeDouble;
  }
  pack(dst, truncated_magnitude(parts));
  return int(parts.exponent) - kExponentBias >= 64 ? Int64_Overflow : Int64_Done;
}

}  // extern "C"
