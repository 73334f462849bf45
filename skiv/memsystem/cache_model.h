// The cache model's data: presence and dirty bit maps per megabyte of MVA,
// shadow image pages holding the cached copies, tags per set and way,
// replacement, write-back staging, line fills, and the maintenance and
// lockdown operations of CP15 registers 7 and 9.
#ifndef SKIV_MEMSYSTEM_CACHE_MODEL_H
#define SKIV_MEMSYSTEM_CACHE_MODEL_H

#include <stdint.h>

#include "cache.h"
#include "mmu.h"
#include "skiv_state.h"

enum { CacheSection_Count = 4096, CacheImage_Pages = 65536, CacheImage_PageBytes = 65536 };

// The lines of one megabyte of MVA: bit (MVA >> 5) AND 31 of word
// (MVA >> 10) AND 0x3FF present in the I-cache (IValid) or in a data cache
// (DValid); two dirty bits per line, one per 16-byte half.
struct CacheSectionBlock {
  uint32_t IValid[1024];
  uint32_t DValid[1024];
  uint32_t Dirty[2048];
};

// Set-up of the maps and images (0, or 154 after the report), their reset
// (every line gone, image contents kept) and free.
int Cache_InitData(SkivState *state);
void Cache_ResetData(SkivState *state);
void Cache_FreeData(SkivState *state);

// The block of the MVA's megabyte, allocated on first need; NULL after the
// allocation failed (the run then stops with 154).
CacheSectionBlock *Cache_GetSection(SkivState *state, uint32_t mva);
// Makes sure the MVA's megabyte has its block and its image page a page of
// its own, so that a line can be filled there; false after the allocation-
// failure report (the run stops with 154 and the line stays uncached).
bool Cache_CanHoldLine(SkivState *state, uint8_t **image, uint32_t mva);
bool Cache_IValid(const SkivState *state, uint32_t mva);
bool Cache_DValid(const SkivState *state, uint32_t mva);
// The image page of the MVA, a page of its own when `own` (NULL after the
// allocation failed).
uint8_t *CacheImage_Page(SkivState *state, uint8_t **image, uint32_t mva, bool own);
// A byte, halfword, word or double word of an image page; any other width
// stops the run with 129.
void CacheImage_Access(SkivState *state, uint8_t *page, uint32_t mva, uint32_t *data, MemAccessKind kind);

uint32_t Cache_ChooseWay(SkivState *state, CacheModel *cache, uint32_t set);
void Cache_PerformWriteBack(SkivState *state);

// An instruction line critical word first into `line` (eight words) from
// the physical address on the bus, counting the stall of the requested word
// on hook kind 1.  The time that word arrived; false in *ok after an abort.
uint64_t Cache_FillLine(SkivState *state, CoreBus *bus, uint32_t mva, uint32_t physical, uint32_t *line, bool *ok);
// The fills of the cached paths.  Both answer the time the requested word
// arrived; false in *ok after an abort (the line is not installed).
uint64_t ICache_Fill(SkivState *state, uint32_t mva, uint32_t physical, bool *ok);
uint64_t DCache_Fill(SkivState *state, const TLBEntry *entry, uint32_t mva, uint32_t physical, uint64_t time,
                     bool *ok);
// Marks the half line of the MVA dirty.
void Cache_MarkDirty(SkivState *state, uint32_t mva);

void Cache_FlushAll(SkivState *state);
int Skiv_CacheOperation(SkivState *state, uint32_t crm, uint32_t opcode2, uint32_t value);
// The XSTRAL forms of registers 7 and 9: D operations act on both data
// caches; line allocation; fetch-and-lock of instruction lines.
int Skiv_CacheOperationXStral(SkivState *state, uint32_t crm, uint32_t opcode2, uint32_t value);
int Cache_LockdownXStral(SkivState *state, uint32_t crm, uint32_t opcode2, uint32_t value);

#endif
