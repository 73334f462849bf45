// What the debugger's own "$" variables keep in a processor state and the
// controller.
#ifndef TOLVA_VARIABLES_RECORDS_H
#define TOLVA_VARIABLES_RECORDS_H

#include <stdint.h>

struct DbgTargetVarTable;

// The counter-name area of a processor state: 64 slots of 32 bytes.
enum { DbgCounterNameSlots = 64, DbgCounterNameSize = 32 };
// The room for the short-cut text of the aci_command debugger variable.
enum { DbgAciCommandSize = 80 };

// The statistics counters of a processor: how many, and the current and the
// previous sample of 8 bytes per counter (malloc, one block for both).
struct DbgStatisticsBuffers {
  int32_t count;
  uint8_t *current;
  uint8_t *previous;
};

// The processor state's `variables`: the buffers of the statistics counters;
// the names of the counters (slots of a length byte, the characters and NULs;
// the text starts at the second byte) and the target-variable descriptions
// of this module (malloc, the block Info 0x702 filled).
struct DbgStateVariables {
  DbgStatisticsBuffers statistics;
  uint8_t counter_names[DbgCounterNameSlots][DbgCounterNameSize];
  uint8_t *target_var_descriptions;
};

// The controller's `variables`: the memory-statistics block of `memstats`
// (malloc, one 72-byte element per region of the controller's memory map)
// and its element count, the agent's target-variable descriptions (malloc),
// the target-variable table (malloc, made on the first target variable) and
// the short-cut text through which the aci_command variable is reached
// (empty when not set).
struct DbgControllerVariables {
  uint8_t *memstats_block;
  uint32_t memstats_count;
  uint8_t *agent_target_var_descriptions;
  DbgTargetVarTable *target_vars;
  char aci_command[DbgAciCommandSize];
};

#endif
