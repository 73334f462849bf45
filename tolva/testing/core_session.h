// A debug controller whose "Qor" modules are set up by the Qor core kind
// itself, over the scripted agent with a banked register file whose values
// tell their mode, and with stand-ins for the symbol and frame areas.
#ifndef TOLVA_CORE_SESSION_H
#define TOLVA_CORE_SESSION_H

#include <stdint.h>

#include <string>
#include <vector>

#include "core_kind.h"
#include "fake_kind_services.h"
#include "target_session.h"
#include "test_module_kinds.h"

// Puts the core kind's set-up in place of the test core while it lives.
struct CoreKindInUse {
  CoreKindInUse() { test_core_setup_override = modkind_qor_setup; }
  ~CoreKindInUse() { test_core_setup_override = nullptr; }
};

// The values the agent's registers start with: r0-r7 0x100 + n, r8-r12
// 0x800 + n (0xF800 + n for FIQ), r13 0xD000 + mode, r14 0xE000 + mode
// (System shares User's), SPSR 0x5000 + mode, the pc 0x8000, CPSR 0x1D3.
enum : uint32_t { StartPc = 0x8000, StartCpsr = 0x1D3 };
uint32_t banked_value(int reg, int mode);

class CoreSession {
 public:
  CoreSession();
  ~CoreSession();

  CoreKindInUse kind;
  FakeKindServices services;
  TargetSession session;

  // Gives the module the registers above, Kyn registers (coprocessor 11:
  // sixteen doubles and three control words) and Ostra registers
  // (coprocessor 1: eight four-word registers and two control words).
  void add_core_module();
  // Starts the toolbox; true on success.
  bool start();
  DbgProcessorState *state() const { return session.state(); }
  QorRegisterCache *cache() const { return qor_cache(session.state()); }
  testkit::ScriptedAgent &agent() { return session.agent; }

  // The agent's log of one entry since the last clear_log.
  std::vector<std::string> calls_of(const std::string &entry) const { return session.calls_of(entry); }
  void clear_log() { session.agent.log().clear(); }
};

// A text rendered by a descriptor's format procedure.
std::string render(DbgProcessorState *state, const RegisterDescriptor &row, std::vector<uint32_t> words);

#endif
