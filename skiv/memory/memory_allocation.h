// The memory system's own storage (cache section blocks, cache image pages,
// the write-buffer FIFO) is taken through one allocator, which a test can
// replace to make a chosen allocation fail.
#ifndef SKIV_MEMORY_MEMORY_ALLOCATION_H
#define SKIV_MEMORY_MEMORY_ALLOCATION_H

#include <stddef.h>

// Answers `size` zeroed bytes, or NULL.  `what` names the storage as the
// allocation-failure report does ("cache-section", "physical memory chunk",
// "write-buffer").
typedef void *SkivMemoryAllocator(size_t size, const char *what);

// Installs an allocator (NULL: the standard one) and answers the one it
// replaces.  Blocks from any allocator are given back with Skiv_MemoryRelease.
SkivMemoryAllocator *Skiv_SetMemoryAllocator(SkivMemoryAllocator *allocator);
void *Skiv_MemoryAllocate(size_t size, const char *what);
void Skiv_MemoryRelease(void *block);

#endif
