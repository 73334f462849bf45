// The table of named core services and its look-up.
#include "core_services.h"

#include <string.h>

#include "coprocessors.h"
#include "event_queue.h"

// The null name ends the search in Skiv_LookupCoreService, so new services go before it.
const SkivCoreService Skiv_CoreServiceTable[] = {
    {"Core:Scheduler", reinterpret_cast<void *>(Core_Scheduler)},
    {"Core:Descheduler", reinterpret_cast<void *>(Core_Descheduler)},
    {"CoprocessorAccess", reinterpret_cast<void *>(CoprocessorAccess)},
    {nullptr, nullptr},
};

// The out record is written only on a match. The state is handed back beside the function because
// the services take it as their first argument.
int Skiv_LookupCoreService(SkivCoreServiceRecord *out, const char *name, SkivState *state,
                           const SkivCoreService *table) {
  if (!out || !name) return RDIError_UnimplementedMessage;
  for (const SkivCoreService *service = table; service->name; ++service) {
    if (strcmp(service->name, name) != 0) continue;
    out->function = service->function;
    out->state = state;
    return RDIError_NoError;
  }
  return RDIError_UnimplementedMessage;
}

// A number out of range and one that still has the default description handler both answer
// RDIError_UnknownCoPro.
int CoprocessorAccess(void *state, uint32_t number, unsigned request, uint32_t value, uint32_t *data) {
  return Skiv_CallCoprocessor(static_cast<SkivState *>(state), CoprocessorKind_Describe, number, request, value,
                              data);
}
