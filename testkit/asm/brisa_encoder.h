// The Brisa bytecode encoder: one bytecode instruction, written as the Brisa
// disassembler prints it (mnemonic, then its operand bytes), to its bytes.
#pragma once

#include "expression.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testkit::asm_ {

struct BrisaInstruction {
  uint8_t opcode = 0;
  std::vector<Expr> operands;
};

// Finds the opcode of `mnemonic` (any letter case; a quick form may carry its
// " [kvm]" tag at the start of `operands`) and parses the operand expressions,
// separated by blanks or commas. Throws AsmError.
BrisaInstruction parse_brisa(const std::string &mnemonic, const std::string &operands);

// The instruction's size in bytes when it starts at `address`. Throws AsmError
// when the operand count fits no form.
size_t brisa_size(const BrisaInstruction &insn, uint32_t address);

// Its bytes when it starts at `address`. Throws AsmError.
std::vector<uint8_t> encode_brisa(const BrisaInstruction &insn, uint32_t address, const EvalEnv &env);

}  // namespace testkit::asm_
