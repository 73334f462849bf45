// The cache geometry: the instruction and data caches (and XSTRAL's mini data
// cache) as their configuration keys make them, checked at creation, and the
// cache type register that CP15 derives from them.
#ifndef SKIV_MEMSYSTEM_CACHE_H
#define SKIV_MEMSYSTEM_CACHE_H

#include <stdint.h>

#include "skiv_state.h"

enum { Cache_MaxSets = 256, Cache_MaxWays = 256, Cache_LineLog2 = 5 };

struct CacheModel {
  uint32_t AssocLog2;
  uint32_t SizeLog2;
  uint32_t Ways;
  uint32_t LineLog2;
  uint32_t IndexBits;
  uint32_t Sets;
  uint32_t SetMask;
  uint32_t Limit;  // highest way replacement may choose
  uint8_t Victim[Cache_MaxSets];
  uint32_t LineAddress[Cache_MaxSets][Cache_MaxWays];
  uint32_t LineTag[Cache_MaxSets][Cache_MaxWays];
};

// IndexBits, Sets, SetMask and Ways from AssocLog2, SizeLog2 and LineLog2.
void Cache_Derive(CacheModel *cache);
// The geometry of one cache from its configuration: lines (0: the 32 KB
// default) and ways.  0 when it fits (at most 256 sets and 256 ways, at least
// as many lines as ways); otherwise the text of what is wrong is written to
// `why` and the answer is 129.
int Cache_SetGeometry(CacheModel *cache, uint32_t lines, uint32_t ways, char *why, uint32_t why_size,
                      const char *name);
// The way number that CP15 set/way and lockdown operations carry in their
// top bits: (value >> (32 - AssocLog2)) AND (Ways - 1), 0 for a one-way cache.
uint32_t Cache_WayField(const CacheModel *cache, uint32_t value);
uint32_t Cache_WayToField(const CacheModel *cache, uint32_t way);
// The cache type register of CP15 register 0.
uint32_t Cache_TypeRegister(const SkivState *state);

#endif
