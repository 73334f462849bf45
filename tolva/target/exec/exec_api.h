// The exported execution requests: go, step, step out and their completion,
// the program arguments, target-call results and forcing a procedure's return.
#ifndef TOLVA_EXEC_API_H
#define TOLVA_EXEC_API_H

#include <stdint.h>

#include "dbg_target.h"

struct Dbg_Environment;
struct Dbg_Value;

extern "C" {

// Run, step count statements or instructions, or run until the current
// procedure returns; the stop reason goes to program_state.  Results are
// toolbox result codes, or 168 and 200 to 202 while the request stays open.
int Dbg_Go(DbgProcessorState *state, int32_t *program_state);
int Dbg_Step(DbgProcessorState *state, int count, int flags, int32_t *program_state);
int Dbg_StepOut(DbgProcessorState *state, int32_t *program_state);
// Completes a request whose run returned early with the agent's later result.
// The module handle word carries the module's handle (a host pointer) and the
// point handle word the point the run stopped at, so both are pointer-sized.
int Dbg_PostExecutionStep(DbgProcessorState *state, int32_t *program_state, int agent_result,
                          uintptr_t module_handle, RDI_PointHandle point_handle);

int Dbg_CanGo(DbgProcessorState *state);
int Dbg_IsExecuting(DbgProcessorState *state);
int Dbg_SetCommandline(DbgProcessorState *state, const char *text);
uint32_t *Dbg_GetCallResults(DbgProcessorState *state);
int Dbg_IsCallLink(DbgProcessorState *state, unsigned address);
int Dbg_SetReturn(DbgProcessorState *state, Dbg_Environment *env, Dbg_Value *value);

}  // extern "C"

#endif
