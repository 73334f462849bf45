// The memory system between the core and the flat memory, as one whole: its
// set-up at instance creation, its reset at every core reset and its free.
#ifndef SKIV_MEMSYSTEM_MEMORY_SYSTEM_H
#define SKIV_MEMSYSTEM_MEMORY_SYSTEM_H

#include "skiv_state.h"

// Builds the memory system of a new instance (CP15, the caches, the write
// buffer and the MMU) over the cached memory interface, which the instance
// sets up with the flat memory: 0, or an error after its report.
int Skiv_InitCaches(SkivState *state);
// Empties the memory system at a core reset; memory contents stay.
void Cache_Reset(SkivState *state);
void Cache_Free(SkivState *state);

#endif
