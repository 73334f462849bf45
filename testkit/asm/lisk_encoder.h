// Encodes one Lisk instruction (mnemonic and parsed operands) into one or two halfwords.
#pragma once

#include "operands.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testkit::asm_ {

// Size in bytes (2, or 4 for a branch-with-link pair), decided by the form
// alone so that the first pass needs no symbol values. Throws AsmError when no form fits.
size_t lisk_size(const std::string &mnemonic, const std::vector<Operand> &operands);

// The halfwords in address order; env.here is the instruction's address.
std::vector<uint16_t> encode_lisk(const std::string &mnemonic, const std::vector<Operand> &operands,
                                  const EvalEnv &env);

}  // namespace testkit::asm_
