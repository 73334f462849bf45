// The sixteen Qor data-processing operations on their two operands: the
// result with the carry and overflow that an S form writes to C and V.
#ifndef QOR_ISA_DATA_PROCESSING_H
#define QOR_ISA_DATA_PROCESSING_H

#include <stdint.h>

namespace isa {
namespace qor {

// By bits 24-21.
enum DataOpcode : uint32_t {
  OpAND,
  OpEOR,
  OpSUB,
  OpRSB,
  OpADD,
  OpADC,
  OpSBC,
  OpRSC,
  OpTST,
  OpTEQ,
  OpCMP,
  OpCMN,
  OpORR,
  OpMOV,
  OpBIC,
  OpMVN
};

// TST, TEQ, CMP and CMN set the flags and write no register.
constexpr bool is_comparison(uint32_t opcode) { return opcode >= OpTST && opcode <= OpCMN; }
// MOV and MVN read no Rn.
constexpr bool is_move(uint32_t opcode) { return opcode == OpMOV || opcode == OpMVN; }

struct DataResult {
  uint32_t value;
  uint32_t carry;     // 0 or 1
  uint32_t overflow;  // 0 or 1
};

namespace detail {
constexpr uint32_t overflow_of_add(uint32_t a, uint32_t b, uint32_t sum) { return ((a ^ sum) & (b ^ sum)) >> 31; }
constexpr uint32_t overflow_of_subtract(uint32_t a, uint32_t b, uint32_t difference) {
  return ((a ^ b) & (a ^ difference)) >> 31;
}
// a - b - borrow with its carry (no borrow out) and overflow.
constexpr DataResult subtract(uint32_t a, uint32_t b, uint32_t borrow) {
  const uint32_t difference = a - b - borrow;
  return {difference, uint64_t(a) >= uint64_t(b) + borrow ? 1u : 0u, overflow_of_subtract(a, b, difference)};
}
}  // namespace detail

// The operation on a (Rn) and b (the second operand).  carry_in is the C
// flag (ADC, SBC, RSC); the logical operations and moves give the shifter's
// carry and keep overflow_in; the arithmetic ones make both.
constexpr DataResult data_operation(uint32_t opcode, uint32_t a, uint32_t b, uint32_t carry_in,
                                    uint32_t shifter_carry, uint32_t overflow_in) {
  switch (opcode & 15u) {
    case OpAND:
    case OpTST: return {a & b, shifter_carry, overflow_in};
    case OpEOR:
    case OpTEQ: return {a ^ b, shifter_carry, overflow_in};
    case OpORR: return {a | b, shifter_carry, overflow_in};
    case OpMOV: return {b, shifter_carry, overflow_in};
    case OpBIC: return {a & ~b, shifter_carry, overflow_in};
    case OpMVN: return {~b, shifter_carry, overflow_in};
    case OpSUB:
    case OpCMP: return detail::subtract(a, b, 0);
    case OpRSB: return detail::subtract(b, a, 0);
    case OpADD:
    case OpCMN: {
      const uint32_t sum = a + b;
      return {sum, sum < a ? 1u : 0u, detail::overflow_of_add(a, b, sum)};
    }
    case OpADC: {
      const uint64_t sum = uint64_t(a) + b + carry_in;
      return {uint32_t(sum), uint32_t(sum >> 32), detail::overflow_of_add(a, b, uint32_t(sum))};
    }
    case OpSBC: return detail::subtract(a, b, 1u - carry_in);
    default: return detail::subtract(b, a, 1u - carry_in);  // OpRSC
  }
}

}  // namespace qor
}  // namespace isa

#endif
