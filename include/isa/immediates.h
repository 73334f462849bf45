// The immediate operand of Qor data processing and status writes: eight bits
// rotated right by twice bits 11-8, with the shifter carry it leaves.
#ifndef QOR_ISA_IMMEDIATES_H
#define QOR_ISA_IMMEDIATES_H

#include <stdint.h>

#include "isa/bits.h"
#include "isa/qor_fields.h"
#include "isa/shifter.h"

namespace isa {
namespace qor {

constexpr uint32_t rotated_immediate(uint32_t word) { return rotate_right(immediate8(word), rotation(word)); }

// The carry of an immediate operand: the carry in when the rotation is 0,
// else bit 31 of the operand.
constexpr uint32_t immediate_carry(uint32_t word, uint32_t operand, uint32_t carry_in) {
  return rotation(word) ? operand >> 31 : carry_in;
}

constexpr ShiftResult immediate_operand(uint32_t word, uint32_t carry_in) {
  const uint32_t value = rotated_immediate(word);
  return {value, immediate_carry(word, value, carry_in)};
}

}  // namespace qor
}  // namespace isa

#endif
