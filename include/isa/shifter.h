// The barrel shifter: a register operand shifted by an immediate amount or
// by the low byte of a register, with the carry the shift leaves.
//
// Carry rules, by shift: an amount of 0 leaves the operand and the carry as
// they were (except in the immediate encodings below); otherwise the carry is
// the last bit shifted out.  LSL and LSR by 32 give 0 with bit 0 (LSL) or
// bit 31 (LSR) as carry, by more than 32 give 0 with carry 0; ASR by 32 or
// more fills with bit 31, which is also the carry; ROR by a non-zero multiple
// of 32 leaves the operand with bit 31 as carry.
// The immediate encodings have no amount 32: LSR #0 and ASR #0 mean a shift
// by 32, and ROR #0 means RRX (one bit right through the carry).
#ifndef QOR_ISA_SHIFTER_H
#define QOR_ISA_SHIFTER_H

#include <stdint.h>

#include "isa/bits.h"

namespace isa {

enum ShiftType : uint32_t { ShiftLSL, ShiftLSR, ShiftASR, ShiftROR };

// An operand and the shifter's carry out (0 or 1).
struct ShiftResult {
  uint32_t value;
  uint32_t carry;
};

namespace detail {
constexpr uint32_t sign_fill(uint32_t value) { return static_cast<uint32_t>(static_cast<int32_t>(value) >> 31); }
constexpr uint32_t arithmetic_shift_right(uint32_t value, uint32_t amount) {
  return static_cast<uint32_t>(static_cast<int32_t>(value) >> amount);
}
}  // namespace detail

// RRX: the carry in enters at bit 31, bit 0 leaves as the carry.
constexpr ShiftResult rotate_right_extended(uint32_t value, uint32_t carry_in) {
  return {carry_in << 31 | value >> 1, value & 1u};
}

// By the immediate amount as encoded in bits 11-7 (0 to 31).
constexpr ShiftResult shift_by_immediate(uint32_t type, uint32_t value, uint32_t amount, uint32_t carry_in) {
  switch (type & 3u) {
    case ShiftLSL:
      if (amount == 0) return {value, carry_in};
      return {value << amount, bit_of(value, 32 - amount)};
    case ShiftLSR:
      if (amount == 0) return {0, value >> 31};
      return {value >> amount, bit_of(value, amount - 1)};
    case ShiftASR:
      if (amount == 0) return {detail::sign_fill(value), value >> 31};
      return {detail::arithmetic_shift_right(value, amount), bit_of(value, amount - 1)};
    default:
      if (amount == 0) return rotate_right_extended(value, carry_in);
      return {rotate_right(value, amount), bit_of(value, amount - 1)};
  }
}

// By a register: amount is the low byte of Rs (0 to 255).
constexpr ShiftResult shift_by_register(uint32_t type, uint32_t value, uint32_t amount, uint32_t carry_in) {
  if (amount == 0) return {value, carry_in};
  switch (type & 3u) {
    case ShiftLSL:
      if (amount < 32) return {value << amount, bit_of(value, 32 - amount)};
      return {0, amount == 32 ? value & 1u : 0u};
    case ShiftLSR:
      if (amount < 32) return {value >> amount, bit_of(value, amount - 1)};
      return {0, amount == 32 ? value >> 31 : 0u};
    case ShiftASR:
      if (amount < 32) return {detail::arithmetic_shift_right(value, amount), bit_of(value, amount - 1)};
      return {detail::sign_fill(value), value >> 31};
    default: {
      const uint32_t rotate = amount & 31u;
      if (rotate == 0) return {value, value >> 31};
      return {rotate_right(value, rotate), bit_of(value, rotate - 1)};
    }
  }
}

}  // namespace isa

#endif
