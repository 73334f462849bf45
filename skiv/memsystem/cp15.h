// The system control coprocessor (coprocessor 15): identification, the
// control register with its effects on the MMU, caches, byte order,
// alignment checking and vector base, the translation, domain and fault
// registers, cache and TLB operations and lockdown, the process ID, the
// timers, and the debugger's view of its registers.
#ifndef SKIV_MEMSYSTEM_CP15_H
#define SKIV_MEMSYSTEM_CP15_H

#include <stdint.h>

#include "skiv_state.h"

// Reads HASMMU and, when it asks for CP15, installs the handler set as
// coprocessor 15.
void CP15_Init(SkivState *state);
// Puts the registers CP15 owns back to their reset values (the MMU's are
// reset by the MMU).
void CP15_Reset(SkivState *state);

int CP15_MRC(void *state, unsigned phase, uint32_t instruction, uint32_t *result);
int CP15_MCR(void *state, unsigned phase, uint32_t instruction, uint32_t *value);
int CP15_Describe(void *state, unsigned request, uint32_t reg, uint32_t *buffer);
int CP15_DebugRead(void *state, unsigned request, uint32_t reg, uint32_t *words);
int CP15_DebugWrite(void *state, unsigned request, uint32_t reg, uint32_t *value);

// The control register written with immediate effect on both sides.
void CP15_SetControl(SkivState *state, uint32_t value);
uint32_t CP15_GetControl(const SkivState *state);
// The effects of a control register write on the data side and the core.
void MMU_ApplyControl(SkivState *state, uint32_t old_value);

#endif
