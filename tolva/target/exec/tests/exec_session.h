// A debug controller for the execution tests: a Qor core set up by the core
// kind itself over the scripted agent, stand-ins for the symbol and value
// areas, and programs assembled by the test kit into the agent's memory.
#ifndef TOLVA_EXEC_SESSION_H
#define TOLVA_EXEC_SESSION_H

#include <stdint.h>

#include <string>
#include <vector>

#include "core_session.h"
#include "fake_exec_services.h"

// Capability bit of a core that runs Lisk code; step-word bit of a module
// that can step one instruction.
enum : uint32_t { LiskCapable = 0x8000, StepsOneInstruction = 0x4 };
// CPSR values: Supervisor mode, 32-bit, interrupts off; and with the Lisk bit.
enum : uint32_t { QorCpsr = 0x1D3, LiskCpsr = 0x1F3 };
enum : uint32_t { FlagN = 1u << 31, FlagZ = 1u << 30, FlagC = 1u << 29, FlagV = 1u << 28 };

class ExecSession {
 public:
  ExecSession();
  ~ExecSession();

  CoreSession core;
  FakeExecServices exec;

  // Starts the toolbox with one core; true on success.  The processor cannot
  // step one instruction and is a Lisk-capable core unless changed.
  bool start();
  DbgProcessorState *state() const { return core.state(); }
  testkit::ScriptedAgent &agent() { return core.agent(); }
  QorRegisterCache *cache() const { return core.cache(); }

  // Assembles the text at origin into the agent's memory; false (with the
  // errors in `errors`) when it does not assemble.
  bool load(const std::string &source, uint32_t origin);
  std::string errors;

  // Registers of the current mode at the agent, the cache made to read them
  // again.
  void set_register(unsigned reg, uint32_t value);
  uint32_t target_register(unsigned reg);
  void set_pc(uint32_t pc);
  void set_cpsr(uint32_t cpsr);

  // The agent's calls of one entry since the last clear.
  std::vector<testkit::CallRecord> calls(const std::string &entry) const {
    return core.session.agent.log().records_of(entry);
  }
  void clear_log() { core.clear_log(); }
};

#endif
