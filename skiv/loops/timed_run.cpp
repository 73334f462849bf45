// The timed and the fast execute loops: the shared pass (pass_loop.h) with the
// timed loop's policy and with the fast loop's.  The fast loop is the same
// pass without the trace; its handlers are the timed ones run with FastTiming
// set, which drops the register interlocks, the pending marks and the wait
// for the load/store unit and keeps the one core cycle count.
#include "fast_loop.h"
#include "pass_loop.h"
#include "timed_loop.h"

skivpass::InstructionHandler *const skivpass::TimedDecoders[16] = {
    SkivTimed_RegisterSpace,
    SkivTimed_RegisterSpace,
    SkivTimed_ImmediateSpace,
    SkivTimed_ImmediateSpace,
    SkivTimed_SingleTransfer,
    SkivTimed_SingleTransfer,
    SkivTimed_SingleTransfer,
    SkivTimed_SingleTransfer,
    SkivTimed_BlockTransfer,
    SkivTimed_BlockTransfer,
    SkivTimed_Branch,
    SkivTimed_Branch,
    SkivTimed_CoprocessorTransfer,
    SkivTimed_CoprocessorTransfer,
    SkivTimed_CoprocessorRegister,
    SkivTimed_SoftwareInterrupt,
};

namespace {

template <uint32_t Fast>
struct TimedPolicy {
  static constexpr uint32_t FastTiming = Fast;
  static constexpr uint32_t XStralTiming = 0;
  static constexpr bool Traces = Fast == 0;
  static constexpr bool RaisesEvents = false;
  static constexpr bool Predecodes = true;
  static constexpr bool Blocks = Fast != 0;  // the fast loop runs the block form
  static void Execute(SkivState *state, uint32_t instruction) {
    skivpass::TimedDecoders[isa::qor::group(instruction)](state, instruction);
  }
  static void Skipped(SkivState *state, uint32_t instruction) { SkivTimed_Skipped(state, instruction); }
  static void Unconditional(SkivState *state, uint32_t instruction) { SkivTimed_Unconditional(state, instruction); }
};

}  // namespace

int SkivTimed_Run(SkivState *state) { return skivpass::run_passes<TimedPolicy<0>>(state); }

int SkivFast_Run(SkivState *state) { return skivpass::run_passes<TimedPolicy<1>>(state); }
