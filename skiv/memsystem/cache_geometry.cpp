// Cache geometry and the cache type register.
#include "cache.h"

#include <stdio.h>

#include "skiv_log2.h"

// Turns a cache configuration into base-two logarithms, from which the set count, masks, CP15 way
// fields and type register follow. Cache_SetGeometry checks and stores the logarithms and has
// Cache_Derive compute the rest; the other functions read those results. For example, 512 lines in
// 64 ways give SizeLog2 14, IndexBits 14 - 5 - 6 = 3, 8 sets and SetMask 7.
void Cache_Derive(CacheModel *cache) {
  cache->Ways = 1u << cache->AssocLog2;
  cache->IndexBits = cache->SizeLog2 - cache->LineLog2 - cache->AssocLog2;
  cache->Sets = 1u << cache->IndexBits;
  cache->SetMask = cache->Sets - 1;
  cache->Limit = cache->Ways - 1;
}

int Cache_SetGeometry(CacheModel *cache, uint32_t lines, uint32_t ways, char *why, uint32_t why_size,
                      const char *name) {
  // Numbers that are not powers of two round down.
  const uint32_t lines_log2 = lines ? Skiv_Log2(lines) : 15 - Cache_LineLog2;
  const uint32_t ways_log2 = ways ? Skiv_Log2(ways) : 0;
  // Nothing in the cache is written until all three checks pass, so a refused configuration leaves
  // it as it was.
  if (ways == 0 || ways_log2 > 8) {
    snprintf(why, why_size, "SKIV: %s of %lu ways: a cache has 1 to 256 ways.\n", name, (unsigned long)ways);
    return RDIError_UnableToInitialise;
  }
  if (lines_log2 < ways_log2) {
    snprintf(why, why_size, "SKIV: %s of %lu lines cannot have %lu ways.\n", name, (unsigned long)lines,
             (unsigned long)ways);
    return RDIError_UnableToInitialise;
  }
  if (lines_log2 - ways_log2 > 8) {
    snprintf(why, why_size, "SKIV: %s of %lu lines in %lu ways has more than 256 sets.\n", name,
             (unsigned long)lines, (unsigned long)ways);
    return RDIError_UnableToInitialise;
  }
  cache->AssocLog2 = ways_log2;
  cache->LineLog2 = Cache_LineLog2;
  cache->SizeLog2 = lines_log2 + Cache_LineLog2;
  Cache_Derive(cache);
  return RDIError_NoError;
}

uint32_t Cache_WayField(const CacheModel *cache, uint32_t value) {
  // One way would need a shift by 32, which is undefined for a 32-bit value.
  if (cache->AssocLog2 == 0) return 0;
  return (value >> (32 - cache->AssocLog2)) & (cache->Ways - 1);
}

uint32_t Cache_WayToField(const CacheModel *cache, uint32_t way) {
  if (cache->AssocLog2 == 0) return 0;
  return way << (32 - cache->AssocLog2);
}

uint32_t Cache_TypeRegister(const SkivState *state) {
  if (state->Variant == SkivVariant_XStral) return 0x0B1AA1AAu;
  const CacheModel *i = state->ICache, *d = state->DCache;
  // A size field of 0 stands for 512 bytes, hence the 9: 32 KB has SizeLog2 15 and gives 6.
  return 0x0D002002u | (i->AssocLog2 << 3) | ((i->SizeLog2 - 9) << 6) | (d->AssocLog2 << 15) |
         ((d->SizeLog2 - 9) << 18);
}
