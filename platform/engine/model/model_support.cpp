// The checks and small readings the model's parts share.
#include "model_support.h"

#include <stdio.h>

namespace engine {

// Guards toolbox calls: need stops at the first export that is absent, and read_pc relies on it
// before it reads a whole register block and picks out one word.
int need(const Session &session, std::initializer_list<Export> exports) {
  for (Export e : exports)
    if (!session.toolbox().has(e)) return kNotAvailable;
  return 0;
}

int read_pc(const Session &session, DbgProcessorState *state, uint32_t &pc) {
  if (int missing = need(session, {Export::Dbg_ReadRegisters})) return missing;
  uint32_t block[kRegisterBlockWords] = {};
  int result = session.toolbox().get<Export::Dbg_ReadRegisters>()(state, block, kCurrentMode, kCurrentMode);
  // On a failure pc keeps the caller's value.
  if (result == 0) pc = block[kPcRegister];
  return result;
}

std::string hex_address(uint32_t address) {
  char text[16];
  snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(address));
  return text;
}

}  // namespace engine
