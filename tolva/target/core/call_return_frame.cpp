// Making a procedure return at once: the pc becomes its first return
// address, with the program stopped at the breakpoint there when there is
// one.
#include "dbg_errors.h"
#include "exec_services.h"
#include "core_modes.h"
#include "point_instances.h"
#include "rdi_layer.h"
#include "step_vector.h"

int dbg_return_to_frame(DbgProcessorState *state, Dbg_Environment *frame) {
  const DbgExecServices *services = dbg_exec_services();
  if (!services->environment_procedure) return ErrMess_NotAvailable;
  DbgProcedureFacts procedure = {};
  int result = services->environment_procedure(state, frame, &procedure);
  if (result != 0) return result;
  if (!procedure.has_procedure) return ErrMess_Lost;
  if (procedure.return_count <= 0) return ErrMess_NoReturn;
  uint32_t address = procedure.first_return;
  DbgPointInstance *instance = dbg_find_point_at(state, address);
  if (instance) {
    state->program_state = DbgState_Breakpoint;
    if (state->task) state->task->points.stop_instance = instance;
  } else {
    state->program_state = DbgState_Interrupted;
  }
  QorRegisterCache *cache = qor_cache(state);
  cache->pc = address;
  return dbg_rdi_cpu_write(state, QorMode_Current, QorMask_PC, &cache->pc);
}
