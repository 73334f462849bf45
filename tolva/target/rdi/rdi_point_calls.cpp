// The breakpoint, watchpoint and point-inquiry entries of a module's vector.
#include "dbg_errors.h"
#include "literal_pool_services.h"
#include "rdi_hook.h"
#include "rdi_layer.h"

namespace {

// Sets, clears and queries points through the module's vector, passing each result through the
// client's hook. Setting a breakpoint first goes through the literal-pool check, which watchpoints
// skip because they are meant for data. Both kinds of setting pass the current task's thread, or
// null without a task, and reset the caller's handle before the call. A missing entry gives an
// error code that depends on the operation.
RDI_ThreadHandle thread_of(const DbgProcessorState *state) { return state->task ? state->task->thread : nullptr; }

// A breakpoint in data (a literal pool) would change the program's data, not
// stop it: the client's literal-pool procedure is asked once per address and
// table, and its refusal ends the setting.  Without a procedure the address
// is accepted.
int check_literal_pool(DbgProcessorState *state, uint32_t address) {
  const DbgLiteralPoolServices *services = dbg_literal_pool_services();
  // An address that needs no question, or a missing service, passes here without the client being
  // asked.
  if (!services->unaccepted_data_address || !services->unaccepted_data_address(state, address)) return 0;
  DbgLitPoolProc *ask = state->controller ? state->controller->lit_pool_query : nullptr;
  // A zero answer is the refusal; any other value lets the address through to be accepted.
  if (ask && ask(state, address) == 0) return ErrMess_BPinLitPool;
  // Also reached when no procedure is installed. A non-zero result from the acceptance itself
  // stops the breakpoint too.
  return services->accept_data_address ? services->accept_data_address(state, address) : 0;
}

}  // namespace

int dbg_rdi_set_break(DbgProcessorState *state, uint32_t address, unsigned type, uint32_t bound,
                      RDI_PointHandle *point) {
  if (!state->rdi || !state->rdi->set_break) return RDIError_CantSetPoint;
  // Checked before anything is written or called, so a refused address leaves *point unchanged and
  // the hook unused.
  int refused = check_literal_pool(state, address);
  if (refused != 0) return refused;
  RDI_ThreadHandle thread = thread_of(state);
  *point = RDI_NoPointHandle;
  // The handle was reset just above, so an entry that fails without filling it leaves
  // RDI_NoPointHandle and not the handle of an older point.
  int result = state->rdi->set_break(state->handle, address, type, bound, thread, point);
  return dbg_through_hook(state->controller, result, state->handle, address, type, bound, thread, point);
}

int dbg_rdi_clear_break(DbgProcessorState *state, RDI_PointHandle point) {
  if (!state->rdi || !state->rdi->clear_break) return RDIError_NoSuchPoint;
  int result = state->rdi->clear_break(state->handle, point);
  return dbg_through_hook(state->controller, result, state->handle, point);
}

int dbg_rdi_set_watch(DbgProcessorState *state, uint32_t address, unsigned type, unsigned data_type, uint32_t bound,
                      RDI_PointHandle *point) {
  if (!state->rdi || !state->rdi->set_watch) return RDIError_CantSetPoint;
  RDI_ThreadHandle thread = thread_of(state);
  *point = RDI_NoPointHandle;
  int result = state->rdi->set_watch(state->handle, address, type, data_type, bound, thread, point);
  return dbg_through_hook(state->controller, result, state->handle, address, type, data_type, bound, thread, point);
}

int dbg_rdi_clear_watch(DbgProcessorState *state, RDI_PointHandle point) {
  if (!state->rdi || !state->rdi->clear_watch) return RDIError_NoSuchPoint;
  int result = state->rdi->clear_watch(state->handle, point);
  return dbg_through_hook(state->controller, result, state->handle, point);
}

int dbg_rdi_point_inquiry(DbgProcessorState *state, uint32_t *address, unsigned type, unsigned data_type,
                          uint32_t *bound) {
  if (!state->rdi || !state->rdi->point_inquiry) return RDIError_UnimplementedMessage;
  int result = state->rdi->point_inquiry(state->handle, address, type, data_type, bound);
  return dbg_through_hook(state->controller, result, state->handle, address, type, data_type, bound);
}
