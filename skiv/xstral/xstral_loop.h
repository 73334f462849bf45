// The XSTRAL execute loop: its entry and the branch handlers that predict B
// and BL through the branch target buffer.  Every other instruction runs the
// timed loop's handlers with XStralTiming set.
#ifndef SKIV_XSTRAL_XSTRAL_LOOP_H
#define SKIV_XSTRAL_XSTRAL_LOOP_H

#include <stdint.h>

#include "skiv_state.h"

// Runs passes until the run state asks it to return; the answer is not used.
int SkivXStral_Run(SkivState *state);

// B and BL whose condition passed: one cycle, the branch event, the buffer's
// prediction and update, the refill when it mispredicted.
void SkivXStral_Branch(SkivState *state, uint32_t instruction);
// An instruction whose condition failed: one cycle; a B or BL the buffer
// predicted taken costs the refill and counts as mispredicted.
void SkivXStral_Skipped(SkivState *state, uint32_t instruction);

#endif
