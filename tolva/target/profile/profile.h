// Profiling: the task's profile record, the procedure region table and its
// map at the agent, and the exports that start, stop, clear and write a
// profile (tolva/target.h).
#ifndef TOLVA_PROFILE_H
#define TOLVA_PROFILE_H

#include <stdint.h>

#include "profile_records.h"
#include "target_records.h"

// Agent requests of profiling (RDI_Info codes).
enum : unsigned {
  RDIProfile_Stop = 0x500,
  RDIProfile_Start = 0x501,   // arg1: the interval word
  RDIProfile_SetMap = 0x502,  // arg1: n + 1 words, n and the n region starts
  RDIProfile_Counts = 0x503,  // arg1: the word n; arg2: n words out
  RDIProfile_Clear = 0x504
};

// The capability bit of an agent that samples the pc.
enum : uint32_t { DbgCapability_Profiling = 0x4000 };

// The task's profile record; made (and the image-load procedure that clears
// it registered) when make is set; null when there is none or no memory.
DbgProfile *dbg_profile_of(DbgProcessorState *state, bool make);

// Builds the region table of an image from its low-level symbols: 0 or
// 0x1005.
int dbg_region_table_build(const Dbg_SymTable *table, DbgRegionTable **out);
void dbg_region_table_free(DbgRegionTable *regions);
// The index of the region starting at the address; -1 when none.
int dbg_region_of(const DbgRegionTable *regions, uint32_t address);

// Clears the record as a new image load does (nothing while the call-graph
// loader loads its own image).
void dbg_profile_reset(DbgProcessorState *state, DbgProfile *profile);
// Builds the region table when missing and sends the map: 0 or the error
// (the region table is dropped again on failure).
int dbg_send_profile_map(DbgProcessorState *state, DbgProfile *profile, Dbg_SymTable *image);

#endif
