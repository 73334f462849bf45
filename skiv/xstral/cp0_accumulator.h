// Coprocessor 0 of the XSTRAL variant: the 40-bit multiply-accumulate unit
// with its eight accumulator slots (MIA, MIAPH, MIAxy through the MCR slot,
// MAR and MRA through MCRR and MRRC) and the debugger's access to slot 0.
#ifndef SKIV_XSTRAL_CP0_ACCUMULATOR_H
#define SKIV_XSTRAL_CP0_ACCUMULATOR_H

#include <stdint.h>

#include "skiv_state.h"

// Attaches the handlers with the SkivState as their context and continues the
// creation banner with ", CP0".
void XStralCP0_Init(SkivState *state);

// The instruction handlers answer 0 when done (the loops take every answer but
// 4 and 7 as done) and 7 when the instruction is undefined.
int XStralCP0_MultiplyAccumulate(void *context, unsigned phase, uint32_t instruction, uint32_t *data);
int XStralCP0_MCRR(void *context, unsigned phase, uint32_t instruction, uint32_t *data);
int XStralCP0_MRRC(void *context, unsigned phase, uint32_t instruction, uint32_t *data);
int XStralCP0_Describe(void *context, unsigned request, uint32_t reg, uint32_t *buffer);
int XStralCP0_DebugRead(void *context, unsigned request, uint32_t reg, uint32_t *words);
int XStralCP0_DebugWrite(void *context, unsigned request, uint32_t reg, uint32_t *words);

// The 40-bit form of a value: bits 39-0 kept, bit 39 copied into bits 63-40.
uint64_t XStralCP0_Accumulator40(uint64_t value);

#endif
