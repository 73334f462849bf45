// The generic access of the core's memory: the access entry used by the
// debugger's memory read and write and by plug-ins, which sees the caches and
// the write buffer the way the program would but takes no time and checks no
// permissions.
#ifndef SKIV_MEMORY_CACHED_ACCESS_H
#define SKIV_MEMORY_CACHED_ACCESS_H

#include <stdint.h>

#include "core/skiv_state.h"

// state is the SkivState.  1 when done; -1 when the access aborted (data 0,
// or 0xEFFFFFFF on the instruction side).
int Skiv_CachedAccess(void *state, uint32_t address, uint32_t *data, MemAccessKind kind);

#endif
