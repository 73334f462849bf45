// Temporary breaks: agent breakpoints the client sets for its own stepping,
// kept in the processor's temporary-break table by address.  A breakpoint at
// the same address does their work while it exists.
#ifndef TOLVA_BREAK_TEMP_H
#define TOLVA_BREAK_TEMP_H

#include <stdint.h>

#include "target_records.h"
#include "tolva/points.h"

struct DbgTempBreak {
  RDI_PointHandle handle;  // -1 when not set
  int32_t set;             // set at the target
  uint32_t address;        // bit 0 clear
};

// The exported calls and their kinds are public (tolva/points.h).

// The newest temporary break of the processor at the address (bit 0
// ignored), or null.
DbgTempBreak *dbgcpp_find_temp_break(DbgProcessorState *state, uint32_t address);
// 1 when a temporary break of the processor is set at the target with that
// point handle.
int dbgcpp_temp_break_set_with_handle(DbgProcessorState *state, RDI_PointHandle handle);
// Calls visit for every temporary break of the processor at the address.
void dbg_each_temp_break_at(DbgProcessorState *state, uint32_t address, void (*visit)(DbgTempBreak *, void *),
                            void *arg);
// Sets the record's break at the target (Lisk or Qor form): 0, 0x1023 when
// the agent has no point left, or the agent's answer.
int dbg_arm_temp_break(DbgProcessorState *state, DbgTempBreak *temp_break, int lisk);
// Clears it at the target when it is set: 0 or the agent's answer.
int dbg_disarm_temp_break(DbgProcessorState *state, DbgTempBreak *temp_break);

#endif
