// The XSTRAL execute loop: the shared pass (loops/pass_loop.h) with the XSTRAL
// policy.  It traces like the timed loop, raises the instruction-executed
// event on every counted pass, runs B and BL through the branch target buffer
// and every other instruction through the timed loop's handlers with
// XStralTiming set, which gives them that core's cycle rules and events.
#include "xstral_loop.h"

#include "pass_loop.h"

namespace {

struct XStralPolicy {
  static constexpr uint32_t FastTiming = 0;
  static constexpr uint32_t XStralTiming = 1;
  static constexpr bool Traces = true;
  static constexpr bool RaisesEvents = true;
  static void Execute(SkivState *state, uint32_t instruction) {
    const uint32_t group = isa::qor::group(instruction);
    if ((group & 0xEu) == 0xAu)
      SkivXStral_Branch(state, instruction);
    else
      skivpass::TimedDecoders[group](state, instruction);
  }
  static void Skipped(SkivState *state, uint32_t instruction) { SkivXStral_Skipped(state, instruction); }
  static void Unconditional(SkivState *state, uint32_t instruction) { SkivTimed_Unconditional(state, instruction); }
};

}  // namespace

int SkivXStral_Run(SkivState *state) { return skivpass::run_passes<XStralPolicy>(state); }
