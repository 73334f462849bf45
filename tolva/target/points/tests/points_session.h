// The breakpoint and watchpoint tests' controller: the scripted agent with one
// "Qor" module of the core kind (its live stack set by the test), and
// recorders of the break-altered and watch-altered notices.
#ifndef TOLVA_POINTS_SESSION_H
#define TOLVA_POINTS_SESSION_H

#include <stdint.h>

#include <string>
#include <vector>

#include "breakpoints.h"
#include "target_session.h"
#include "watchpoints.h"

struct BreakNotice {
  uint32_t address;
  int set;
  int kind;
  bool operator==(const BreakNotice &other) const {
    return address == other.address && set == other.set && kind == other.kind;
  }
};

struct WatchNotice {
  int kind;         // the location's kind
  uintptr_t word0;  // its first location word
  int set;
  bool operator==(const WatchNotice &other) const {
    return kind == other.kind && word0 == other.word0 && set == other.set;
  }
};

// A breakpoint the agent holds, as the tests compare them.
struct AgentBreak {
  uint32_t address;
  unsigned type;
  bool operator==(const AgentBreak &other) const { return address == other.address && type == other.type; }
};

class PointsSession {
 public:
  PointsSession();
  ~PointsSession();

  TargetSession session;
  std::vector<BreakNotice> break_notices;
  std::vector<WatchNotice> watch_notices;

  // Starts the toolbox over one core module; the points word the module
  // reports is `points`.
  void start(uint32_t points = 0);
  DbgProcessorState *state() const { return session.state(); }
  testkit::ScriptedAgent &agent() { return session.agent; }

  // Addresses at and above this lie on the live stack (0: none does).
  static uint32_t live_stack_base;

  // The breakpoints set at the agent, in the order set.
  std::vector<AgentBreak> agent_breaks() const;
  // The numbers and addresses of the breakpoints, in list order.
  std::vector<std::pair<int, uint32_t>> breakpoints() const;
  std::vector<int> watch_numbers() const;

  static DbgBreakPosition address_position(uint32_t address);
  // A value of a primitive type in target memory of this processor.
  Dbg_Value memory_value(uint32_t address, int primitive_code) const;
  // A number address: an int constant.
  static Dbg_Value number_value(uint32_t address);
  // A register of the current frame or of a frame address.
  Dbg_Value register_value(int number, uint32_t frame_address) const;
  // An int immediate, the value to wait for.
  static Dbg_Value int_value(int32_t value);
  // Sets the agent's r0 (current mode).
  void set_r0(uint32_t value);
};

#endif
