// Branches of the XSTRAL loop: B and BL predicted by the branch target buffer
// (the timed loop's static rule is not used), and skipped instructions with
// the misprediction of a skipped branch the buffer expected taken.
#include "xstral_loop.h"

#include "branch_target_buffer.h"
#include "timed_loop.h"
#include "timed_timing.h"

namespace {

enum : uint32_t {
  BranchBits = 0x0F000000u,
  BranchB = 0x0A000000u,
  BranchBL = 0x0B000000u,
  NoTarget = 0xFFFFFFFFu,  // the target a not-taken outcome records
  RefillCycles = 4         // a fetch restarted after a wrong prediction; one more in Lisk state
};

uint64_t refill_cycles(const SkivState *state) { return RefillCycles + (state->LiskState ? 1u : 0u); }

}  // namespace

void SkivXStral_Branch(SkivState *state, uint32_t instruction) {
  SkivTimed_AddCycles(state, 1);
  const uint32_t target = SkivTimed_BranchTarget(state, instruction);
  SkivTimed_RaiseEvent(state, SkivHookEvent_Branch, 1);
  // R15 still holds the branch's own value (its address + 8, + 4 in Lisk state).
  const uint32_t branch = state->R[15];
  uint32_t predicted = 0;
  if (state->BtbEnabled) {
    predicted = BTB_Predict(state, branch);
    BTB_Update(state, target, branch, 1);
  }
  if (!predicted) {
    SkivTimed_RaiseEvent(state, SkivHookEvent_Mispredicted, 1);
    SkivTimed_AddCycles(state, refill_cycles(state));
  }
  Skiv_SetPC(state, target);
}

void SkivXStral_Skipped(SkivState *state, uint32_t instruction) {
  const uint32_t kind = instruction & BranchBits;
  if (kind != BranchB && kind != BranchBL) {
    SkivTimed_AddCycles(state, 1);
    return;
  }
  uint64_t cycles = 1;
  if (state->BtbEnabled) {
    const uint32_t branch = state->R[15];
    if (BTB_Predict(state, branch)) {
      SkivTimed_RaiseEvent(state, SkivHookEvent_Mispredicted, 1);
      cycles = 1 + refill_cycles(state);
    }
    BTB_Update(state, NoTarget, branch, 0);
  }
  SkivTimed_AddCycles(state, cycles);
}
