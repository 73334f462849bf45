// The branch target buffer: entry look-up by branch address, the 2-bit state
// moves on each outcome, prediction and invalidation.
#include "branch_target_buffer.h"

namespace {

// The next state after an outcome, by the current state: states 0 and 1
// predict taken, 2 and 3 not taken.
const uint8_t kAfterTaken[4] = {1, 1, 0, 2};
const uint8_t kAfterNotTaken[4] = {3, 0, 3, 3};

SkivBtbEntry &entry_of(SkivState *state, uint32_t address) {
  return state->Btb[(address >> 2) & (Skiv_BtbEntryCount - 1)];
}

}  // namespace

void BTB_Update(SkivState *state, uint32_t target, uint32_t branch_address, uint32_t taken) {
  SkivBtbEntry &entry = entry_of(state, branch_address);
  if (entry.Valid && entry.BranchAddress == branch_address) {
    entry.Target = target;
    entry.State = taken ? kAfterTaken[entry.State & 3] : kAfterNotTaken[entry.State & 3];
    return;
  }
  // A not-taken branch without an entry leaves the buffer as it is.
  if (!taken) return;
  entry.Valid = 1;
  entry.BranchAddress = branch_address;
  entry.Target = target;
  entry.State = 0;
}

uint32_t BTB_Predict(const SkivState *state, uint32_t branch_address) {
  const SkivBtbEntry &entry = state->Btb[(branch_address >> 2) & (Skiv_BtbEntryCount - 1)];
  return entry.Valid && entry.BranchAddress == branch_address && entry.State <= 1 ? 1u : 0u;
}

void BTB_Clear(SkivState *state) {
  for (SkivBtbEntry &entry : state->Btb) entry.Valid = 0;
}
