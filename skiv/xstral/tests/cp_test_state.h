// A bare XSTRAL simulator record for the coprocessor tests: the variant set,
// the core's own module record (through which coprocessor 14 adds its hooks
// and listens for events), coprocessors 0, 14 and 13 installed as instance
// creation installs them, and helpers that call a handler as the loops do.
#ifndef SKIV_XSTRAL_TESTS_CP_TEST_STATE_H
#define SKIV_XSTRAL_TESTS_CP_TEST_STATE_H

#include <stdint.h>

#include "bare_state.h"
#include "coprocessor.h"
#include "coprocessors.h"
#include "cp0_accumulator.h"
#include "cp13_interrupts.h"
#include "cp14_monitor.h"
#include "processor.h"

namespace xstral_cp_test {

enum : uint32_t {
  ModeUser = 0x10,
  ModeSupervisor = 0x13,
  CpsrIF = 0xC0  // I and F set: nothing is taken while a test drives the lines
};

class CpState {
 public:
  CpState() {
    SkivState *s = state_.get();
    s->Variant = SkivVariant_XStral;
    s->OwnModule.rdi = &Skiv_ProcessorVector;
    s->OwnModule.handle = s;
    Skiv_InitCoprocessors(s);
    XStralCP0_Init(s);
    XStralCP14_Init(s);
    XStralCP13_Init(s);
  }
  ~CpState() { XStralCP14_Release(state_.get()); }
  CpState(const CpState &) = delete;
  CpState &operator=(const CpState &) = delete;

  SkivState *operator->() const { return state_.get(); }
  SkivState *get() const { return state_.get(); }
  testkit::CapturingHostIF &host() { return state_.host(); }

  void set_mode(uint32_t mode) { Skiv_WriteCPSR(get(), CpsrIF | mode); }
  void set_cycles(uint64_t cycles) { Skiv_SetCoreCycles(get(), cycles); }
  uint64_t cycles() const { return Skiv_CoreCycles(get()); }

  // The handler of the kind installed for the instruction's coprocessor
  // (bits 11-8), called with its context.
  int call(CoprocessorKind kind, unsigned phase, uint32_t instruction, uint32_t *data) {
    const uint32_t number = (instruction >> 8) & 15u;
    return get()->CoproHandlers[kind][number](get()->CoproContext[number], phase, instruction, data);
  }
  int describe(uint32_t number, unsigned request, uint32_t reg, uint32_t *buffer = nullptr) {
    return get()->CoproHandlers[CoprocessorKind_Describe][number](get()->CoproContext[number], request, reg, buffer);
  }
  int debug_read(uint32_t number, uint32_t reg, uint32_t *words) {
    return get()->CoproHandlers[CoprocessorKind_DebugRead][number](get()->CoproContext[number],
                                                                   CoprocessorRequest_DebugRead, reg, words);
  }
  int debug_write(uint32_t number, uint32_t reg, uint32_t *words) {
    return get()->CoproHandlers[CoprocessorKind_DebugWrite][number](get()->CoproContext[number],
                                                                    CoprocessorRequest_DebugWrite, reg, words);
  }

 private:
  skivtest::BareState state_;
};

}  // namespace xstral_cp_test

#endif
