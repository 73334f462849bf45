// Coprocessor 13 of the XSTRAL variant: the interrupt controller's control
// (enables), source (read only) and steering registers, reached by MRC, MCR,
// LDC and STC under coprocessor 13's access bit, and by the debugger.
#ifndef SKIV_XSTRAL_CP13_INTERRUPTS_H
#define SKIV_XSTRAL_CP13_INTERRUPTS_H

#include <stdint.h>

#include "skiv_state.h"

// The register numbers and their bits.
enum : uint32_t {
  XStralCP13_Control = 0,          // bit 0 FIQ enable, 1 IRQ enable, 2 source enable, 3 second-source enable
  XStralCP13_Source = 4,           // bit 28 source, 29 second source, 30 IRQ latch, 31 FIQ latch
  XStralCP13_Steering = 8,         // bit 0 the source to FIQ, bit 1 the second source to FIQ
  XStralCP13_AccessBit = 1u << 13  // the CpAccess bit of coprocessor 13
};

// Attaches the handlers with the SkivState as their context (no banner).
void XStralCP13_Init(SkivState *state);
// Core reset: both enables and both sources cleared; the source enables and
// the steering stay.
void XStralCP13_Reset(SkivState *state);

int XStralCP13_MCR(void *context, unsigned phase, uint32_t instruction, uint32_t *data);
int XStralCP13_MRC(void *context, unsigned phase, uint32_t instruction, uint32_t *data);
int XStralCP13_LDC(void *context, unsigned phase, uint32_t instruction, uint32_t *data);
int XStralCP13_STC(void *context, unsigned phase, uint32_t instruction, uint32_t *data);
int XStralCP13_Describe(void *context, unsigned request, uint32_t reg, uint32_t *buffer);
int XStralCP13_DebugRead(void *context, unsigned request, uint32_t reg, uint32_t *data);
int XStralCP13_DebugWrite(void *context, unsigned request, uint32_t reg, uint32_t *data);

#endif
