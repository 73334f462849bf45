// The memory regions behind the memstats variable: how many the controller
// has and the part of each element that comes from its region (kept apart
// from the value records, whose access names the region list shares).
#ifndef TOLVA_DEBUGGER_VARIABLES_REGIONS_H
#define TOLVA_DEBUGGER_VARIABLES_REGIONS_H

#include <stddef.h>
#include <stdint.h>

#include "memory_map.h"
#include "target_records.h"

// The layout of one memstats element: the name, the region's description as
// the region list holds it up to its name pointer (its handle a pointer-sized
// word), and the six words Info 8 fills.  72 bytes in the 32-bit
// configuration, 80 in the 64-bit one.
enum : uint32_t {
  DbgMemstats_NameSize = 16,
  DbgMemstats_DescriptionOffset = 16,
  DbgMemstats_DescriptionSize = uint32_t(offsetof(DbgMemRegionDesc, name)),
  DbgMemstats_StatisticsOffset = DbgMemstats_DescriptionOffset + DbgMemstats_DescriptionSize,
  DbgMemstats_StatisticsSize = 24,
  DbgMemstats_ElementSize = DbgMemstats_StatisticsOffset + DbgMemstats_StatisticsSize
};
static_assert(DbgMemstats_ElementSize == (sizeof(void *) == 4 ? 72 : 80), "a memstats element is 72 bytes (80)");

// The number of regions in the controller's list.
uint32_t dbgvar_region_count(const DbgController *controller);
// Gives each element of the block, in list order, the region's name (at
// most 16 characters, not necessarily ended) and its description.
void dbgvar_fill_region_elements(const DbgController *controller, uint8_t *block);

#endif
