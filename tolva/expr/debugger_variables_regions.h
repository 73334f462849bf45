// The memory regions behind the memstats variable: how many the controller
// has and the part of each element that comes from its region (kept apart
// from the value records, whose access names the region list shares).
#ifndef TOLVA_DEBUGGER_VARIABLES_REGIONS_H
#define TOLVA_DEBUGGER_VARIABLES_REGIONS_H

#include <stdint.h>

#include "dbg_target.h"

// The layout of one memstats element.
enum : uint32_t {
  DbgMemstats_ElementSize = 72,
  DbgMemstats_NameSize = 16,
  DbgMemstats_DescriptionOffset = 16,  // the region's description as the region list holds it
  DbgMemstats_DescriptionSize = 32,
  DbgMemstats_StatisticsOffset = 48    // the record Info 8 fills
};

// The number of regions in the controller's list.
uint32_t dbgvar_region_count(const DbgController *controller);
// Gives each element of the block, in list order, the region's name (at
// most 16 characters, not necessarily ended) and its description.
void dbgvar_fill_region_elements(const DbgController *controller, uint8_t *block);

#endif
