// The accessor procedures of the debugger's "$" variables that the
// registration table names: the settings kept by the toolbox, and those
// that are one Info request each way.
#ifndef TOLVA_DEBUGGER_VARIABLES_ACCESSORS_H
#define TOLVA_DEBUGGER_VARIABLES_ACCESSORS_H

#include <stdint.h>

#include "decl_api.h"

// ---- Settings of the toolbox and special requests ----
int dbgvar_vector_catch(DbgProcessorState *state, int direction, void *location, void *immediate);
int dbgvar_cmdline(DbgProcessorState *state, int direction, void *location, void *immediate);
int dbgvar_target_fpu(DbgProcessorState *state, int direction, void *location, void *immediate);
int dbgvar_image_cache_enable(DbgProcessorState *state, int direction, void *location, void *immediate);
int dbgvar_clock(DbgProcessorState *state, int direction, void *location, void *immediate);
int dbgvar_top_of_memory(DbgProcessorState *state, int direction, void *location, void *immediate);
int dbgvar_system_reset(DbgProcessorState *state, int direction, void *location, void *immediate);

// The print procedure of vector_catch: the word as "%" and one flag letter
// per caught vector, in upper case for a vector that is caught.
int dbgvar_print_vector_catch(DbgProcessorState *state, int mode, char *text, const void *contents, uintptr_t arg);

// ---- Variables that are an Info request each way ----
enum DbgInfoVariable {
  DbgInfoVar_RdiLog,
  DbgInfoVar_SemihostingEnabled,
  DbgInfoVar_SemihostingVector,
  DbgInfoVar_SemihostingQorSwi,
  DbgInfoVar_SemihostingLiskSwi,
  DbgInfoVar_DccHandlerAddress,
  DbgInfoVar_QorSwi,
  DbgInfoVar_LiskSwi,
  DbgInfoVar_FloemarkLockedPoints,
  DbgInfoVar_SafeNonVectorAddress,
  DbgInfoVar_VectorAddress,
  DbgInfoVar_Cp15CacheSelected,
  DbgInfoVar_Cp15CurrentMemoryArea,
  DbgInfoVar_RestartCodeAddress,
  DbgInfoVar_CpAccessCodeAddress,
  DbgInfoVar_UserInputBit1,
  DbgInfoVar_UserInputBit2,
  DbgInfoVar_UserOutputBit1,
  DbgInfoVar_UserOutputBit2,
  DbgInfoVar_Count
};
// The accessor of one of them: a procedure of its own, so that the notices
// of a store tell the variables apart.
DbgAccessorProc *dbgvar_info_accessor(DbgInfoVariable variable);

#endif
