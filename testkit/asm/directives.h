// The assembler directives (.section, .qor, .lisk, .brisa, data, alignment, symbols, line marks).
#pragma once

#include "assembly_state.h"

#include <string>

namespace testkit::asm_ {

// Carries out one directive (name in lower case with its '.'); throws AsmError
// for bad operands.
void run_directive(AssemblyState &state, const std::string &name, const std::string &operands);

}  // namespace testkit::asm_
