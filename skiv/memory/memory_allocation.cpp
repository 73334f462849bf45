// The memory system's allocator: the standard zeroed allocation unless a test
// has put another in its place.
#include "memory_allocation.h"

#include <stdlib.h>

namespace {

void *standard_allocate(size_t size, const char *) { return calloc(1, size); }

SkivMemoryAllocator *g_allocator = standard_allocate;

}  // namespace

SkivMemoryAllocator *Skiv_SetMemoryAllocator(SkivMemoryAllocator *allocator) {
  SkivMemoryAllocator *previous = g_allocator;
  g_allocator = allocator ? allocator : standard_allocate;
  return previous == standard_allocate ? nullptr : previous;
}

void *Skiv_MemoryAllocate(size_t size, const char *what) { return g_allocator(size, what); }

void Skiv_MemoryRelease(void *block) { free(block); }
