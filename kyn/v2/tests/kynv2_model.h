// The Kynv2 model opened on the stand-in core of the Kyn tests, whose
// coprocessor bus count the model raises to stall the core.
#ifndef KYN_V2_TESTS_KYNV2_MODEL_H
#define KYN_V2_TESTS_KYNV2_MODEL_H

#include <stdint.h>

#include <initializer_list>
#include <utility>

#include "kynv2_state.h"
#include "stand_in_core.h"

namespace kynv2_test {

using kyn_model_test::CollectingHost;
using kyn_model_test::Config;
using kyn_model_test::StandInCore;

class Kynv2Model {
 public:
  // The library's scoreboard is cleared first, so every test starts alone.
  explicit Kynv2Model(std::initializer_list<std::pair<const char *, const char *>> config = {});
  ~Kynv2Model();
  Kynv2Model(const Kynv2Model &) = delete;
  Kynv2Model &operator=(const Kynv2Model &) = delete;

  StandInCore core;
  CollectingHost host;
  Config config;
  Kynv2State *state = nullptr;
  int open_result = -1;

  // Opens again through the agent vector with the given open type on the
  // given handle (bit 0 set: warm); answers the open's result.
  int reopen(unsigned type, RDI_AgentHandle *handle);

  uint64_t bus() const;
  void set_bus(uint64_t time);

  // One call of the installed handler of the instruction's coprocessor.
  int call(CoprocessorKind kind, unsigned phase, uint32_t instruction, uint32_t *data = nullptr);
  // A debugger or description request of one coprocessor's handler.
  int debug(uint32_t coprocessor, CoprocessorKind kind, uint32_t number, uint32_t *data);
  uint32_t debug_read(uint32_t coprocessor, uint32_t number);
  void debug_write(uint32_t coprocessor, uint32_t number, uint32_t value);
  // Raises a core event as the simulator would.
  void event(uint32_t code, uint32_t argument);
};

}  // namespace kynv2_test

#endif
