// The client's settings stored for the other areas (the literal-pool and
// byte-order questions, the yield procedure, the execution preference, the
// deselection of a processor), and the execution queries and stepping
// positions it asks for directly.
#include <stdlib.h>

#include "dbg_errors.h"
#include "exec_control.h"
#include "target_records.h"
#include "tolva/execution.h"

extern "C" {

int Dbgcpp_Register_Ask_SetBPinLitPool(DbgProcessorState *state, Dbgcpp_AskSetBPinLitPoolProc *proc) {
  state->controller->lit_pool_query = proc;
  return 0;
}

void Dbgcpp_Register_EndiannessChange(DbgProcessorState *state, Dbgcpp_EndiannessChangeProc *proc, void *arg) {
  state->controller->byte_order_proc = proc;
  state->controller->byte_order_arg = arg;
}

void Dbgcpp_InformTOLVofYieldCallback(DbgProcessorState *state, Dbgcpp_YieldProc *proc, void *arg) {
  state->controller->yield_proc = proc;
  state->controller->yield_arg = arg;
}

void Dbgcpp_SetNoMangledFileNames(DbgProcessorState *state) { state->controller->expr.no_mangled_file_names = 1; }

void Dbgcpp_SetExecPreferences(DbgProcessorState *state, int preferences) {
  state->call_layer.non_stop_request = preferences;
}

void Dbgcpp_DeselectState(DbgProcessorState *state) { state->program_state = DbgState_Deselected; }

int Dbgcpp_ExecutingDebugee(DbgProcessorState *state) { return dbg_executing(state); }

int Dbgcpp_GetEndianness(DbgProcessorState *state, int *out) {
  *out = state->controller->byte_order;
  return 0;
}

// The processor's own copy of the host interface exists only when the
// controller keeps one copy per module; a single-module agent shares the
// client's.
static HostIF *own_hostif(DbgProcessorState *state) {
  DbgController *controller = state ? state->controller : nullptr;
  if (!controller || !controller->module_hostifs || !state->hostif) return nullptr;
  for (uint32_t i = 0; i < controller->module_hostif_count; ++i)
    if (state->hostif == &controller->module_hostifs[i]) return &controller->module_hostifs[i];
  return nullptr;
}

int Dbgcpp_InstallHostIF(DbgProcessorState *state, const HostIF *hostif) {
  HostIF *own = own_hostif(state);
  if (!own || !hostif) return ErrMess_NotFound;
  *own = *hostif;
  return 0;
}

int Dbgcpp_UninstallHostIF(DbgProcessorState *state) {
  HostIF *own = own_hostif(state);
  if (!own || !state->controller->hostif) return ErrMess_NotFound;
  *own = *state->controller->hostif;
  return 0;
}

int Dbgcpp_CalculateStepOverBP(DbgProcessorState *state, uint32_t *address, int *code_kind,
                               int instruction_granularity) {
  return dbg_step_over_bp(state, address, code_kind, instruction_granularity);
}

int Dbgcpp_CalculateStepOutBP(DbgProcessorState *state, uint32_t *address, int *code_kind) {
  return dbg_step_out_bp(state, address, code_kind);
}

// The text is handed out until the client frees it through this call; then
// it is forgotten, so a later call neither hands it out nor frees it again.
char *Dbgcpp_GetSkippedInstructions(DbgProcessorState *state, int free_flag) {
  if (!state) return nullptr;
  if (!free_flag) return state->exec.skipped_instructions;
  free(state->exec.skipped_instructions);
  state->exec.skipped_instructions = nullptr;
  return nullptr;
}

}  // extern "C"
