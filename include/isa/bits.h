// Bit fields of instruction words: a field by its bit range, one bit, a
// field sign-extended to 32 bits and a rotation.  The Qor and Lisk field
// extractors are built from these.
#ifndef QOR_ISA_BITS_H
#define QOR_ISA_BITS_H

#include <stdint.h>

namespace isa {

// Bits hi..lo of a word shifted down (31 >= hi >= lo).
constexpr uint32_t bits_of(uint32_t word, unsigned hi, unsigned lo) {
  return (word >> lo) & (0xFFFFFFFFu >> (31 - (hi - lo)));
}

constexpr uint32_t bit_of(uint32_t word, unsigned n) { return (word >> n) & 1u; }

// The low `width` bits of value (1 to 32) as a signed number.
constexpr int32_t sign_extend(uint32_t value, unsigned width) {
  const uint32_t sign = 1u << (width - 1);
  const uint32_t field = value & ((sign << 1) - 1u);
  return static_cast<int32_t>((field ^ sign) - sign);
}

// value rotated right by amount (taken modulo 32); compilers make this one
// rotate instruction.
constexpr uint32_t rotate_right(uint32_t value, uint32_t amount) {
  amount &= 31u;
  return (value >> amount) | (value << ((32u - amount) & 31u));
}

}  // namespace isa

#endif
