// The memory system's set-up, reset and free: CP15, the cache geometry
// checked against what the tag arrays hold, the write buffer and the MMU.
#include "memory_system.h"

#include <ctype.h>
#include <stdlib.h>

#include <initializer_list>

#include "bus_access.h"
#include "cache.h"
#include "cache_model.h"
#include "cached_access.h"
#include "console.h"
#include "cp15.h"
#include "instance_errors.h"
#include "mmu.h"
#include "processor_state.h"
#include "toolconf.h"
#include "write_buffer.h"

namespace {

enum : uint32_t { kDefaultWays = 64, kXStralWays = 32, kMiniLines = 64, kMiniWays = 2 };

uint32_t config_count(ToolConf *config, const char *tag, uint32_t fallback) {
  const char *text = ToolConf_Lookup(config, tag);
  if (!text) return fallback;
  const int value = atoi(text);
  return value < 0 ? 0u : uint32_t(value);
}

CacheModel *new_cache(SkivState *state) {
  CacheModel *cache = static_cast<CacheModel *>(calloc(1, sizeof(CacheModel)));
  if (!cache) Skiv_OutOfMemory(state, "cache-model");
  return cache;
}

// One cache from its keys; false after the report of what is wrong.
bool set_geometry(SkivState *state, CacheModel *cache, uint32_t lines, uint32_t ways, const char *name) {
  char why[256];
  if (Cache_SetGeometry(cache, lines, ways, why, sizeof why, name) == RDIError_NoError) return true;
  Skiv_Error(state, "%s", why);
  return false;
}

// With ENDIANNESS starting with L or B (either case) and TARGET_HW_ENDIAN
// false, memory keeps that byte order whatever the big-end signal does later,
// and the signal starts matching it.  Otherwise memory follows the signal,
// which starts little-endian.
void set_up_byte_order(SkivState *state, ToolConf *config) {
  const char *order = ToolConf_Lookup(config, "ENDIANNESS");
  const char letter = order ? char(toupper(static_cast<unsigned char>(order[0]))) : '\0';
  if ((letter == 'L' || letter == 'B') && !ToolConf_DLookupBool(config, "TARGET_HW_ENDIAN", 0)) {
    state->MemoryFollowsSignal = 0;
    state->Memory.MemBigEndian = letter == 'B' ? 1u : 0u;
    Skiv_SetBigEndian(state, state->Memory.MemBigEndian);
  } else {
    state->MemoryFollowsSignal = 1;
    state->Memory.MemBigEndian = state->DataBigEndian;
  }
}

}  // namespace

int Skiv_InitCaches(SkivState *state) {
  ToolConf *config = state->ProcessorConfig;
  CP15_Init(state);
  state->CacheAddressHack = ToolConf_DLookupBool(config, "CACHE_ADDRESS_HACK", 0) ? 1u : 0u;
  if (state->CacheAddressHack) Skiv_ConsolePrint(state->Host, "\n *** CACHE_ADDRESS_HACK Active ***\n");

  if (!(state->ICache = new_cache(state)) || !(state->DCache = new_cache(state))) return RDIError_OutOfStore;
  const bool xstral = state->Variant == SkivVariant_XStral;
  const uint32_t i_lines = config_count(config, "ICACHE_LINES", 0);
  const uint32_t d_lines = config_count(config, "DCACHE_LINES", 0);
  const uint32_t i_ways = xstral ? kXStralWays : config_count(config, "ICACHE_ASSOCIATIVITY", kDefaultWays);
  const uint32_t d_ways = xstral ? kXStralWays : config_count(config, "DCACHE_ASSOCIATIVITY", kDefaultWays);
  if (!set_geometry(state, state->ICache, i_lines, i_ways, "ICache") ||
      !set_geometry(state, state->DCache, d_lines, d_ways, "DCache"))
    return RDIError_UnableToInitialise;
  if (xstral) {
    if (!(state->MiniDCache = new_cache(state))) return RDIError_OutOfStore;
    set_geometry(state, state->MiniDCache, kMiniLines, kMiniWays, "mini DCache");
  }
  if (state->CP15Present)
    Skiv_ConsoleWrapPrintf(state->Host, state->WorkingConfig, ", CP15, %dKB ICache, %dKB DCache",
                           int((1u << state->ICache->SizeLog2) / 1024), int((1u << state->DCache->SizeLog2) / 1024));
  const int buffer = WriteBuffer_Init(state);
  if (buffer != RDIError_NoError) return buffer;
  const int data = Cache_InitData(state);
  if (data != RDIError_NoError) return data;
  set_up_byte_order(state, config);
  // Nothing is on the fast paths until the first accesses after reset.
  Skiv_InvalidateFetchPath(state);
  Skiv_InvalidateDataPaths(state);
  state->WriteMask = xstral ? ~15u : ~31u;
  return MMU_Init(state);
}

void Cache_Reset(SkivState *state) {
  CP15_Reset(state);
  for (CacheModel *cache : {state->ICache, state->DCache, state->MiniDCache}) {
    if (!cache) continue;
    Cache_Derive(cache);
    for (uint32_t set = 0; set < Cache_MaxSets; ++set) cache->Victim[set] = 0;
  }
  Cache_ResetData(state);
  WriteBuffer_Reset(state);
  Skiv_InvalidateDataPaths(state);
  Skiv_EmptyFillBuffers(state);
  state->WriteMask = state->Variant == SkivVariant_XStral ? ~15u : ~31u;
  MMU_Reset(state);
}

void Cache_Free(SkivState *state) {
  MMU_Free(state);
  WriteBuffer_Free(state);
  Cache_FreeData(state);
  free(state->ICache);
  free(state->DCache);
  free(state->MiniDCache);
  state->ICache = state->DCache = state->MiniDCache = nullptr;
  Skiv_FreeCachedMemory(state);
}
