// The system-description register map: registers of a system-description
// module served by other modules, one map for the whole toolbox.
#ifndef TOLVA_SDM_REGISTER_MAP_H
#define TOLVA_SDM_REGISTER_MAP_H

#include <stdint.h>

#include "target_records.h"

// Enters or updates the entry for (number, remote state).  0 or 0x1005.
int dbg_sdm_map_register(int number, DbgProcessorState *remote, uint32_t remote_number, uint32_t mode);
// Drops every entry of a state.
void dbg_sdm_forget_state(DbgProcessorState *state);
// Reads or writes a mapped register for the asking state; 4122 when none is
// mapped.  Double registers (64-79) of a big-endian target have their two
// words exchanged.
int dbg_sdm_read_register(DbgProcessorState *state, int number, uint32_t *value);
int dbg_sdm_write_register(DbgProcessorState *state, int number, const uint32_t *value);

#endif
