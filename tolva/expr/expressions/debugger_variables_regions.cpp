// The memstats elements' part that comes from the controller's memory
// regions: their count, and the name and description of each.
#include "debugger_variables_regions.h"

#include <stddef.h>
#include <string.h>

#include "memory_map.h"

uint32_t dbgvar_region_count(const DbgController *controller) {
  uint32_t count = 0;
  for (const DbgMemRegion *region = controller->memory_regions; region; region = region->next) ++count;
  return count;
}

void dbgvar_fill_region_elements(const DbgController *controller, uint8_t *block) {
  uint8_t *element = block;
  for (const DbgMemRegion *region = controller->memory_regions; region; region = region->next) {
    strncpy(reinterpret_cast<char *>(element), region->name, DbgMemstats_NameSize);
    memcpy(element + DbgMemstats_DescriptionOffset, &region->desc, DbgMemstats_DescriptionSize);
    element += DbgMemstats_ElementSize;
  }
}
