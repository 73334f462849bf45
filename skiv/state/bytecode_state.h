// The processor's side of the Brisa stage that belongs to its state: the
// stage made and freed with the instance, and the bytecode state entered and
// left (by BXB, BX, BLX, an exception or a write of the status register's J
// bit) with R5 as the stage's control word.
#ifndef SKIV_STATE_BYTECODE_STATE_H
#define SKIV_STATE_BYTECODE_STATE_H

#include <stdint.h>

#include "skiv_state.h"

enum : uint32_t { SkivFeature_Brisa = 1u << 30 };

// Instance creation: when the processor configuration asks for the stage
// (QORJAVAV1EXTENSIONS), makes it and sets the feature bit and the J bit of
// the status write mask.  Without memory for it the processor has no stage.
void Skiv_CreateBrisaStage(SkivState *state);
void Skiv_FreeBrisaStage(SkivState *state);

// Enters (on) or leaves the bytecode state; entering starts the stage at `ip`
// with R5 as its control word.  Without the stage only the flag changes.
void Skiv_SetBytecodeState(SkivState *state, uint32_t on, uint32_t ip);

#endif
