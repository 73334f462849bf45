// The system-description settings applied at initialisation: the memory map
// named by MEMCONFIGTOLOAD and the CPU speed.
#include <stdint.h>
#include <stdlib.h>

#include "controller_internal.h"
#include "dbg_errors.h"
#include "memory_map.h"
#include "rdi_info.h"
#include "rdi_layer.h"

namespace {

// Loads the configured memory map, hands its regions to the module and then sends the CPU speed.
// The controller owns the region list, and a newly read map replaces the old one.
void free_regions(DbgMemRegion *region) {
  while (region) {
    DbgMemRegion *next = region->next;
    free(region);
    region = next;
  }
}

}  // namespace

int dbg_apply_sdm_settings(DbgProcessorState *state, ToolConf *config) {
  // Without the memory-map feature the CPU speed is not sent either.
  if (!(state->capabilities.features & DbgFeature_MemoryMap)) return 0;
  DbgController *controller = state->controller;
  const char *map_file = config ? ToolConf_Lookup(config, "MEMCONFIGTOLOAD") : nullptr;
  if (map_file && map_file[0]) {
    DbgMemRegion *regions = nullptr;
    int result = dbg_read_memmap(map_file, &regions);
    if (result != 0) {
      // Frees whatever was read before the failure; the controller keeps its earlier list.
      free_regions(regions);
      return result;
    }
    free_regions(controller->memory_regions);
    controller->memory_regions = regions;
    for (DbgMemRegion *region = regions; region; region = region->next) {
      // The record's own address serves as its handle, so it is unique while the list lives.
      region->desc.handle = reinterpret_cast<uintptr_t>(region);
      uint32_t one = 1;
      if (dbg_rdi_info(state, RDIInfo_SetMemoryRegion, &region->desc, &one) != 0) return ErrMess_MemConfig;
    }
  }
  uint32_t speed = config ? uint32_t(ToolConf_DLookupInt(config, "CPUSPEED", 0)) : 0;
  // The answer is ignored, so a module that refuses the speed does not fail initialisation.
  dbg_rdi_info(state, RDIInfo_SetCpuSpeed, &speed, nullptr);
  return 0;
}
