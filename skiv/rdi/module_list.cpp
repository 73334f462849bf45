// The module lists that RDIInfo_Modules and RDIInfo_ChildModules answer.
#include "agent.h"

#include <string.h>

// Copies no more entries than the caller offers but reports the full size: offering 2 for a list
// of 5 yields 2 entries and a count of 5.
int Skiv_InfoModules(SkivState *state, SkivVector *list, uint32_t *count, RDIModuleEntry *array) {
  if (!count) return RDIError_BadValue;
  if (Skiv_Logging(state)) Corvel_LogPrintf(state->Host, "RDIInfo_Modules(%d)\n", int(*count));
  uint32_t size = SkivVector_Count(list);
  if (*count != 0 && array) {
    uint32_t copied = *count < size ? *count : size;
    if (copied) memcpy(array, list->elements, copied * sizeof(RDIModuleEntry));
  }
  *count = size;
  return RDIError_NoError;
}
