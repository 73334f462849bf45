// The modules a model library reports, added to one of the core's module
// lists: the count first, then the entries filled in place.
#include "plugin.h"

#include <string.h>

int Skiv_RegisterModule(SkivVector *list, const RDI_ProcVec *vector, RDI_AgentHandle handle, unsigned code) {
  if (!list || !vector || !vector->info) return RDIError_NoError;
  uint32_t count = 0;
  int result = vector->info(handle, code, &count, nullptr);
  // A model that does not serve the request has no modules of that kind.
  if (result == RDIError_UnimplementedMessage) return RDIError_NoError;
  if (result != RDIError_NoError) return result;
  if (count == 0) return RDIError_NoError;

  const uint32_t first = list->count;
  RDIModuleEntry empty;
  memset(&empty, 0, sizeof empty);
  for (uint32_t i = 0; i < count; ++i) {
    result = SkivVector_Append(list, &empty);
    if (result != RDIError_NoError) {
      list->count = first;
      return result;
    }
  }
  uint32_t asked = count;
  result = vector->info(handle, code, &asked, SkivVector_At(list, first));
  if (result != RDIError_NoError) {
    // The list keeps no entries the model did not fill.
    list->count = first;
    return result;
  }
  for (uint32_t i = first; i < list->count; ++i) {
    RDIModuleEntry *entry = static_cast<RDIModuleEntry *>(SkivVector_At(list, i));
    if (!entry->rdi) entry->rdi = vector;
  }
  return RDIError_NoError;
}
