// Dbg_SetReturn: a procedure made to return at once with a value the client
// gives, the value checked and written where the procedure returns it.
#include "dbg_errors.h"
#include "target_records.h"
#include "tolva/execution.h"
#include "exec_services.h"

extern "C" int Dbg_SetReturn(DbgProcessorState *state, Dbg_Environment *env, Dbg_Value *value) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  if (!env || !value) return ErrMess_Internal;
  const DbgExecServices *services = dbg_exec_services();
  if (!services->environment_procedure || !services->prepare_return) return ErrMess_NotAvailable;
  DbgProcedureFacts procedure = {};
  int result = services->environment_procedure(state, env, &procedure);
  if (result != 0) return result;
  if (!procedure.has_procedure || procedure.is_placeholder) return ErrMess_Lost;
  // Everything that can fail about the value fails before the frame goes.
  DbgReturnPlan plan = {};
  if ((result = services->prepare_return(state, env, value, &plan)) != 0) return result;
  if (!state->ops.return_to_frame) return ErrMess_BadStatusForGo;
  if ((result = state->ops.return_to_frame(state, env)) != 0) return result;
  for (int index = 0; index < plan.registers && index < 4; ++index) {
    result = state->ops.write_current_register(state, state->ops.first_result_register + index, &plan.words[index]);
    if (result != 0) return result;
  }
  return 0;
}
