// The constant tables of the Brisa stage (see brisa_operand_table.h).
#include "brisa_operand_table.h"

#include <stddef.h>

#include <utility>

#include "isa/brisa_opcodes.h"

namespace {

// 0xFE goes to its software handler like the other bytecodes the stage does
// not translate, yet its entry still waits for the byte after it.
constexpr uint32_t kWaitsForOneByte = 0xFE;

// The operand bytes the stage waits for before translating the opcode: a
// translated bytecode's length less its opcode, none for one that goes to
// its software handler or is configurable.
constexpr uint8_t default_operands(uint32_t opcode) {
  if (opcode == kWaitsForOneByte) return 1;
  const isa::brisa::OpcodeRow &row = isa::brisa::kOpcodes[opcode];
  const bool translated = row.action == isa::brisa::Action::translated || row.action == isa::brisa::Action::array;
  return translated ? static_cast<uint8_t>(row.length - 1) : 0;
}

template <size_t... Opcode>
constexpr std::array<uint8_t, sizeof...(Opcode)> operand_counts(std::index_sequence<Opcode...>) {
  return {{default_operands(Opcode)...}};
}

}  // namespace

const std::array<uint8_t, 256> Brisa_DefaultOperands = operand_counts(std::make_index_sequence<256>());

const uint8_t Brisa_OperationOperands[Brisa_OperationCount] = {2, 2, 2, 2, 1, 2, 2, 2, 2};
