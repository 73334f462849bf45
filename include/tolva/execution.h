/* tolva.dll's exports of execution: go, step, step out and their completion,
 * the program arguments, target-call results and forcing a procedure's
 * return. */
#ifndef QOR_TOLVA_EXECUTION_H
#define QOR_TOLVA_EXECUTION_H

#include <stdint.h>

#include "rdi.h"
#include "tolva/records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Flags of Dbg_Step. */
enum {
  DbgRequest_Instruction = 0x1, /* instruction granularity (not source statements) */
  DbgRequest_StepInto = 0x2,    /* step into procedure calls (clear: over them) */
  DbgRequest_NestedBlocks = 0x4 /* with 0x1: still move past frameless nested blocks */
};

/* Run, step count statements or instructions, or run until the current
 * procedure returns; the stop reason (DbgState_) goes to program_state.
 * Results are toolbox result codes, or 168 and 200 to 202 while the request
 * stays open. */
int Dbg_Go(DbgProcessorState *state, int32_t *program_state);
int Dbg_Step(DbgProcessorState *state, int count, int flags, int32_t *program_state);
int Dbg_StepOut(DbgProcessorState *state, int32_t *program_state);
/* Completes a request whose run returned early with the agent's later result.
 * The module handle word carries the module's handle (a host pointer) and the
 * point handle word the point the run stopped at, so both are pointer-sized. */
int Dbg_PostExecutionStep(DbgProcessorState *state, int32_t *program_state, int agent_result,
                          uintptr_t module_handle, RDI_PointHandle point_handle);

int Dbg_CanGo(DbgProcessorState *state);
int Dbg_IsExecuting(DbgProcessorState *state);
int Dbg_SetCommandline(DbgProcessorState *state, const char *text);
uint32_t *Dbg_GetCallResults(DbgProcessorState *state);
int Dbg_IsCallLink(DbgProcessorState *state, unsigned address);
int Dbg_SetReturn(DbgProcessorState *state, Dbg_Environment *env, Dbg_Value *value);

#ifdef __cplusplus
}
#endif

#endif
