// What the RDI call layer keeps in a processor state between calls.
#ifndef TOLVA_RDI_RECORDS_H
#define TOLVA_RDI_RECORDS_H

#include <stdint.h>

#include "rdi.h"

// The words the call layer passes to the agent with a processor's calls (the
// processor state's `call_layer`).
struct DbgStateCallLayer {
  uint8_t bank_layout[4];       // Info 0x29; the first two are the stop-others bytes
  int32_t access_argument;      // pass the caller's access value to reads and writes
  int32_t non_stop_request;     // adds 0x100 to the stop-others word of an execute
  RDI_ModuleHandle run_module;  // in/out word of RDI_Execute and RDI_Step
  RDI_PointHandle run_point;    // point handle they fill
};

#endif
