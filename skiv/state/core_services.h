// The named core services that models look up with RDIInfo_GetCoreService.
#ifndef SKIV_STATE_CORE_SERVICES_H
#define SKIV_STATE_CORE_SERVICES_H

#include <stdint.h>

#include "skiv_state.h"

// One service: its name and the function the caller receives with the state.
struct SkivCoreService {
  const char *name;
  void *function;
};

// The out record of RDIInfo_GetCoreService.
struct SkivCoreServiceRecord {
  void *function;
  void *state;
};

extern const SkivCoreService Skiv_CoreServiceTable[];

// Exact name match in the table: fills the out record and answers 0, else 254.
int Skiv_LookupCoreService(SkivCoreServiceRecord *out, const char *name, SkivState *state,
                           const SkivCoreService *table);
// The "CoprocessorAccess" service: coprocessor `number`'s description handler.
int CoprocessorAccess(void *state, uint32_t number, unsigned request, uint32_t value, uint32_t *data);

#endif
