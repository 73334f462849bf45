// Encodes one Qor instruction (mnemonic and parsed operands) into its 32-bit word.
#pragma once

#include "operands.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testkit::asm_ {

// Throws AsmError for an unknown mnemonic or operands that do not fit.
// env.here is the instruction's address.
uint32_t encode_qor(const std::string &mnemonic, const std::vector<Operand> &operands, const EvalEnv &env);

}  // namespace testkit::asm_
