// The generic access of the core's memory: the access entry used by the
// debugger's memory read and write and by plug-ins, which sees the caches and
// the write buffer the way the program would but takes no time and checks no
// permissions.
#ifndef SKIV_MEMSYSTEM_CACHED_ACCESS_H
#define SKIV_MEMSYSTEM_CACHED_ACCESS_H

#include <stdint.h>

#include "skiv_state.h"

// state is the SkivState.  1 when done; -1 when the access aborted (data 0,
// or 0xEFFFFFFF on the instruction side).
int Skiv_CachedAccess(void *state, uint32_t address, uint32_t *data, MemAccessKind kind);

// The cached MemoryInterface (version 14) the core and plug-ins use: the
// entries above and those of the cached paths, the control and clock read on
// the core's clock, statistics and cycle time from the flat memory, and the
// callback block whose abort selector raises the memory abort.  0, or 154
// after the allocation-failure report.
int Skiv_InitCachedMemory(SkivState *state);
void Skiv_FreeCachedMemory(SkivState *state);
// The cached callback block's function: selector 1 raises the memory abort
// for the access whose kind is value word 0 and whose data pointer starts at
// value word 2 (answer 0); other selectors 254.
int CachedMem_Callback(void *handle, uint32_t code, const uint32_t *selector, uint32_t *value);

#endif
