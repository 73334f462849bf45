// The core kind's test controller: the agent's banked registers and
// floating-point coprocessors, and rendering through register formats.
#include "core_session.h"

namespace {

// Fills the scripted agent with register values that reveal their number and mode, so a read from
// the wrong bank shows in the result. These modes have their own r13 and r14; the next list omits
// User, which has no SPSR. add_core_module() comes before start(), which opens the toolbox on that
// agent.
const int kBankedModes[] = {0x10, 0x11, 0x12, 0x13, 0x17, 0x1B};
const int kSpsrModes[] = {0x11, 0x12, 0x13, 0x17, 0x1B};

}  // namespace

// Low mode bits 0 and 0xF both mean the User bank, so register 13 in mode 0x1F gives 0xD010.
// Register 9 gives 0xF809 in mode 0x11 and 0x809 elsewhere. Any number above 14 yields the SPSR
// value.
uint32_t banked_value(int reg, int mode) {
  if ((mode & 0xF) == 0xF || (mode & 0xF) == 0) mode = 0x10;
  mode |= 0x10;
  if (reg < 8) return 0x100u + uint32_t(reg);
  if (reg < 13) return (mode == 0x11 ? 0xF800u : 0x800u) + uint32_t(reg);
  if (reg == 13) return 0xD000u + uint32_t(mode);
  if (reg == 14) return 0xE000u + uint32_t(mode);
  return 0x5000u + uint32_t(mode);  // SPSR
}

CoreSession::CoreSession() = default;

CoreSession::~CoreSession() { session.finish(); }

void CoreSession::add_core_module() {
  session.add_module();
  testkit::ScriptedAgent &agent = session.agent;
  for (int reg = 0; reg < 8; ++reg) agent.set_register(0, 0x10, unsigned(reg), banked_value(reg, 0x10));
  for (int mode : {0x10, 0x11})
    for (int reg = 8; reg < 13; ++reg) agent.set_register(0, unsigned(mode), unsigned(reg), banked_value(reg, mode));
  for (int mode : kBankedModes)
    for (int reg = 13; reg < 15; ++reg)
      agent.set_register(0, unsigned(mode), unsigned(reg), banked_value(reg, mode));
  for (int mode : kSpsrModes) agent.set_register(0, unsigned(mode), testkit::AgentReg_SPSR, banked_value(17, mode));
  agent.set_register(0, 255, testkit::AgentReg_PC, StartPc);
  agent.define_coprocessor(0, 11, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1});
  agent.define_coprocessor(0, 1, {4, 4, 4, 4, 4, 4, 4, 4, 1, 1});
}

bool CoreSession::start() { return session.start() == 0 && session.state() != nullptr; }

std::string render(DbgProcessorState *state, const RegisterDescriptor &row, std::vector<uint32_t> words) {
  char text[128] = "";
  // A nonzero result becomes "<error n>", so a failed format shows in a text comparison.
  int result = row.format(state, 1, text, sizeof text, words.data(), words.size(), row.format_arg);
  return result == 0 ? std::string(text) : "<error " + std::to_string(result) + ">";
}
