// The execution tests' controller: start-up with the core kind, register
// set-up at the agent and programs placed in its memory.
#include "exec_session.h"

#include "assembler.h"

// Connects the execution fixture to the core's services and gives the tests direct access to the
// agent's registers and memory, keeping the processor's cached registers in step with each change.
ExecSession::ExecSession() { exec.kinds = &core.services; }

ExecSession::~ExecSession() = default;

bool ExecSession::start() {
  core.add_core_module();
  // There may be no processor state before the core starts, which is why the setters test state()
  // before they touch the cache.
  set_cpsr(QorCpsr);
  if (!core.start()) return false;
  state()->capabilities.target |= LiskCapable;
  // Without this capability a step cannot be left to the module.
  state()->capabilities.step &= ~StepsOneInstruction;
  clear_log();
  return true;
}

bool ExecSession::load(const std::string &source, uint32_t origin) {
  testkit::asm_::Options options;
  options.origin = origin;
  testkit::asm_::Result result = testkit::asm_::assemble(source, options);
  errors.clear();
  for (const auto &error : result.errors) errors += std::to_string(error.line) + ": " + error.message + "\n";
  if (!result.ok()) return false;
  // Reached only when assembly succeeded, so a failed load stores nothing and leaves its messages
  // in errors.
  for (const auto &section : result.sections) agent().store_bytes(section.address, section.bytes);
  return true;
}

void ExecSession::set_register(unsigned reg, uint32_t value) {
  agent().set_register(0, 255, reg, value);
  if (state()) state()->ops.invalidate_registers(state());
}

uint32_t ExecSession::target_register(unsigned reg) { return agent().register_value(0, 255, reg); }

void ExecSession::set_pc(uint32_t pc) {
  agent().set_register(0, 255, testkit::AgentReg_PC, pc);
  // Written straight into the cache, where the other setters invalidate it.
  if (state()) cache()->pc = pc;
}

void ExecSession::set_cpsr(uint32_t cpsr) {
  agent().set_register(0, 255, testkit::AgentReg_CPSR, cpsr);
  if (state()) state()->ops.invalidate_registers(state());
}
