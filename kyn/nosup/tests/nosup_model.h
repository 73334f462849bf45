// The Kyn_nosup model opened on the stand-in core of the Kyn tests, whose
// coprocessor bus count the model raises to stall the core.
#ifndef KYN_NOSUP_TESTS_NOSUP_MODEL_H
#define KYN_NOSUP_TESTS_NOSUP_MODEL_H

#include <stdint.h>

#include <initializer_list>
#include <utility>

#include "kyn_nosup_state.h"
#include "stand_in_core.h"

namespace kyn_nosup_test {

using kyn_model_test::CollectingHost;
using kyn_model_test::Config;
using kyn_model_test::StandInCore;

class NosupModel {
 public:
  // The library's scoreboard is cleared first, so every test starts alone.
  explicit NosupModel(std::initializer_list<std::pair<const char *, const char *>> config = {},
                      bool clear_scoreboard = true);
  ~NosupModel();
  NosupModel(const NosupModel &) = delete;
  NosupModel &operator=(const NosupModel &) = delete;

  StandInCore core;
  CollectingHost host;
  Config config;
  KynNosupState *state = nullptr;
  int open_result = -1;

  uint64_t bus() const;
  void set_bus(uint64_t time);

  // One call of the installed handler of the instruction's coprocessor.
  int call(CoprocessorKind kind, unsigned phase, uint32_t instruction, uint32_t *data = nullptr);
  int cdp(uint32_t instruction) { return call(CoprocessorKind_CDP, CoprocessorPhase_First, instruction); }
  int mrc(uint32_t instruction, uint32_t *data) { return call(CoprocessorKind_MRC, 0, instruction, data); }
  int mcr(uint32_t instruction, uint32_t data) { return call(CoprocessorKind_MCR, 0, instruction, &data); }
  // A debugger request of one coprocessor's handler.
  int debug(uint32_t coprocessor, CoprocessorKind kind, uint32_t number, uint32_t *data);

  // FMXR FPEXC with EN set (the program's first step); FMXR FPSCR.
  void enable();
  void set_fpscr(uint32_t word);
  // Registers through the debugger (which refreshes the visible bank).
  void set_s(uint32_t s, uint32_t value);
  void set_d(uint32_t d, uint32_t high, uint32_t low);
  uint32_t s(uint32_t s) const { return state->regs[s]; }
  uint32_t fpexc();
  uint32_t fpinst();
  // Raises a core event as the simulator would.
  void event(uint32_t code, uint32_t argument);
};

}  // namespace kyn_nosup_test

#endif
