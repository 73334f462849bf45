// The branch target buffer: 128 entries with a 2-bit prediction state each,
// indexed by the branch address.
#ifndef SKIV_MEMSYSTEM_BRANCH_TARGET_BUFFER_H
#define SKIV_MEMSYSTEM_BRANCH_TARGET_BUFFER_H

#include <stdint.h>

#include "skiv_state.h"

// Records the outcome of the branch at the address.
void BTB_Update(SkivState *state, uint32_t target, uint32_t branch_address, uint32_t taken);
// 1 when the buffer predicts the branch at the address taken, else 0.
uint32_t BTB_Predict(const SkivState *state, uint32_t branch_address);
// Every entry invalid.
void BTB_Clear(SkivState *state);

#endif
