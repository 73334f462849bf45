/* tolva.dll's exports of execution: go, step, step out and their completion,
 * the program arguments, target-call results and forcing a procedure's
 * return. */
#ifndef QOR_TOLVA_EXECUTION_H
#define QOR_TOLVA_EXECUTION_H

#include <stdint.h>

#include "hostif.h"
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

/* The client's procedures and settings kept for the other areas: whether a
 * breakpoint may go into a literal pool (0 refuses), the notice of a change
 * of the target's byte order (0 little, 1 big, 2 not known), and the
 * procedure called after every return of the agent. */
typedef int Dbgcpp_AskSetBPinLitPoolProc(DbgProcessorState *state, uint32_t address);
typedef void Dbgcpp_EndiannessChangeProc(int order, void *arg);
typedef void Dbgcpp_YieldProc(void *arg);
int Dbgcpp_Register_Ask_SetBPinLitPool(DbgProcessorState *state, Dbgcpp_AskSetBPinLitPoolProc *proc);
void Dbgcpp_Register_EndiannessChange(DbgProcessorState *state, Dbgcpp_EndiannessChangeProc *proc, void *arg);
void Dbgcpp_InformTOLVofYieldCallback(DbgProcessorState *state, Dbgcpp_YieldProc *proc, void *arg);
/* A procedure call in an expression then fails with ErrMess_NotVariable. */
void Dbgcpp_SetNoMangledFileNames(DbgProcessorState *state);
/* Non-zero: a run without request flags returns while the target runs. */
void Dbgcpp_SetExecPreferences(DbgProcessorState *state, int preferences);
void Dbgcpp_DeselectState(DbgProcessorState *state);

int Dbgcpp_ExecutingDebugee(DbgProcessorState *state);
int Dbgcpp_GetEndianness(DbgProcessorState *state, int *out);
/* Replace the processor's own copy of the host interface (kept only when the
 * agent has several modules; ErrMess_NotFound otherwise) or restore the
 * client's. */
int Dbgcpp_InstallHostIF(DbgProcessorState *state, const HostIF *hostif);
int Dbgcpp_UninstallHostIF(DbgProcessorState *state);
/* Where a step over the current statement or a step out would stop, with the
 * code kind there (2 Lisk, 4 Qor). */
int Dbgcpp_CalculateStepOverBP(DbgProcessorState *state, uint32_t *address, int *code_kind,
                               int instruction_granularity);
int Dbgcpp_CalculateStepOutBP(DbgProcessorState *state, uint32_t *address, int *code_kind);
/* The addresses of the conditional instructions passed over at the last stop
 * ("0x%lx, " each) or null; a non-zero free_flag frees the text and forgets
 * it, answering null. */
char *Dbgcpp_GetSkippedInstructions(DbgProcessorState *state, int free_flag);

/* Profiling.  Flat profiles are sampled by the agent over a map of the
 * program's procedures, sent once per image before the program runs; the
 * profile file holds the samples and the call-graph arcs.  The start and load
 * need an agent that samples (ErrMess_InadequateTarget otherwise). */
int Dbg_ProfileStart(DbgProcessorState *state, int interval);
int Dbg_ProfileLoad(DbgProcessorState *state);
int Dbg_ProfileStop(DbgProcessorState *state);
int Dbg_ProfileClear(DbgProcessorState *state);
/* Writes the profile file; identification and heading may be null.  A file
 * that cannot be written whole is removed (ErrMess_FileWriteFail). */
int Dbg_WriteProfile(DbgProcessorState *state, const char *path, const char *identification, const char *heading);
/* Loads an image with counting code woven into its calls, so that the
 * profile file gets the calls along every caller-to-callee arc.  The image
 * needs "_RW_Limit" and "Image$$RW$$Limit" or "Image$$ZI$$Limit"
 * (ErrMess_Profile_Cant_CallG otherwise); the counting code goes after its
 * read-write data and "_RW_Limit" is moved past it.  A target that cannot
 * sample still counts the calls. */
int Dbg_CallGLoadFile(DbgProcessorState *state, const char *path, Dbg_SymTable **out);

#ifdef __cplusplus
}
#endif

#endif
