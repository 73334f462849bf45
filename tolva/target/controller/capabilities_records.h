// What a processor state's module says it can do: the words the capability
// reading asks of it and the feature bits it sets from its probes.
#ifndef TOLVA_CAPABILITIES_RECORDS_H
#define TOLVA_CAPABILITIES_RECORDS_H

#include <stdint.h>

// The processor state's `capabilities`.
struct DbgStateCapabilities {
  uint32_t target;    // Info 0 (RDIInfo_Target), DbgCapability bits
  uint32_t points;    // Info 1
  uint32_t step;      // Info 2
  uint32_t features;  // DbgFeature bits
};

#endif
