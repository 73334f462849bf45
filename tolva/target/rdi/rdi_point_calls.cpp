// The breakpoint, watchpoint and point-inquiry entries of a module's vector.
#include "dbg_errors.h"
#include "rdi_hook.h"
#include "rdi_layer.h"

namespace {

RDI_ThreadHandle thread_of(const DbgProcessorState *state) { return state->task ? state->task->thread : nullptr; }

}  // namespace

int dbg_rdi_set_break(DbgProcessorState *state, uint32_t address, unsigned type, uint32_t bound,
                      RDI_PointHandle *point) {
  if (!state->rdi || !state->rdi->set_break) return RDIError_CantSetPoint;
  RDI_ThreadHandle thread = thread_of(state);
  *point = RDI_NoPointHandle;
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
