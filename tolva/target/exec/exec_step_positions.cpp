// Where steps go: the address a step over would stop at, the return address
// a step out runs to and the end of a frameless nested block.
#include "dbg_errors.h"
#include "exec_control.h"
#include "exec_services.h"
#include "invariant.h"

namespace {

enum { CodeKindLisk = 2, CodeKindQor = 4 };

// The code kind of an address by the low-level symbols: Lisk or Qor.
int code_kind_at(DbgProcessorState *state, uint32_t address) {
  const DbgExecServices *services = dbg_exec_services();
  int lisk = 0;
  if (!services->lisk_code_at || services->lisk_code_at(state, address, &lisk) != 0) lisk = 0;
  return lisk ? CodeKindLisk : CodeKindQor;
}

}  // namespace

int dbg_step_over_bp(DbgProcessorState *state, uint32_t *address, int *code_kind, int instruction_granularity) {
  if (!state || !state->ops.predict_next_pc || state->program_state == DbgState_Deselected) return ErrMess_Internal;
  return state->ops.predict_next_pc(state, 1, address, code_kind, instruction_granularity);
}

int dbg_step_out_bp(DbgProcessorState *state, uint32_t *address, int *code_kind) {
  if (!QOR_INVARIANT(address && code_kind)) return ErrMess_Internal;
  const DbgExecServices *services = dbg_exec_services();
  if (!services->current_procedure || !services->caller_pc) return ErrMess_NotAvailable;
  DbgProcedureFacts procedure = {};
  int result = services->current_procedure(state, &procedure);
  if (result != 0) return result;
  uint32_t target = 0;
  if (procedure.has_procedure && procedure.frameless) {
    target = procedure.block_end;
  } else if ((result = services->caller_pc(state, &target)) != 0) {
    return result;
  }
  target &= ~1u;
  *code_kind = code_kind_at(state, target);
  if (*code_kind == CodeKindQor) target &= ~3u;
  *address = target;
  return 0;
}

int dbg_skip_nested_block(DbgProcessorState *state, uint32_t *address, int *code_kind) {
  const DbgExecServices *services = dbg_exec_services();
  if (!services->skip_nested_block) return ErrMess_NotFound;
  return services->skip_nested_block(state, address, code_kind);
}
