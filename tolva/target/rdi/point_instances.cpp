// Point instances: finding them by address and handle, lifting and restoring
// them with a nesting count, and suspending and reinstating every breakpoint.
#include "point_instances.h"

#include "dbg_errors.h"
#include "rdi_layer.h"

namespace {

// Every instance of every breakpoint, in number order.
template <typename Visit>
int for_each_instance(DbgController *controller, Visit visit) {
  for (DbgBreakpoint *breakpoint = controller->points.breakpoints; breakpoint; breakpoint = breakpoint->next) {
    int result = dbg_each_break_instance(breakpoint, visit);
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace

DbgPointInstance *dbg_find_point_at(DbgProcessorState *state, uint32_t address) {
  address &= ~1u;
  for (DbgPointInstance *instance = state->controller->points.instances; instance; instance = instance->next)
    if (instance->state == state && instance->address == address) return instance;
  return nullptr;
}

DbgPointInstance *dbg_find_point_by_handle(DbgProcessorState *state, RDI_PointHandle handle) {
  for (DbgPointInstance *instance = state->controller->points.instances; instance; instance = instance->next)
    if (instance->state == state && instance->handle == handle) return instance;
  return nullptr;
}

bool dbg_range_has_points(DbgProcessorState *state, uint32_t low, uint64_t high) {
  // The end stays as given: an instance at the last byte of the range is
  // overlapped by it.
  low &= ~1u;
  for (DbgPointInstance *instance = state->controller->points.instances; instance; instance = instance->next)
    if (instance->state == state && instance->address >= low && instance->address < high) return true;
  return false;
}

int dbg_lift_point(DbgProcessorState *state, DbgPointInstance *instance) {
  // An unresolved instance is not set at the target: there is nothing to clear.
  if (instance->lift_count++ != 0 || (instance->flags & DbgPoint_Unresolved)) return 0;
  return dbg_rdi_clear_break(state, instance->handle);
}

int dbg_restore_point(DbgProcessorState *state, DbgPointInstance *instance) {
  if (instance->lift_count <= 0) return ErrMess_Internal;
  if (--instance->lift_count != 0 || (instance->flags & DbgPoint_Unresolved)) return 0;
  unsigned type = (instance->flags & DbgPoint_Lisk) ? RDIPoint_Lisk : RDIPoint_Exact;
  return dbg_rdi_set_break(state, instance->address, type, 0, &instance->handle);
}

extern "C" int Dbg_SuspendAllBreakPoints(DbgProcessorState *state) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  return for_each_instance(state->controller,
                           [](DbgPointInstance *instance) { return dbg_lift_point(instance->state, instance); });
}

extern "C" int Dbg_ReinstateAllBreakPoints(DbgProcessorState *state) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  return for_each_instance(state->controller,
                           [](DbgPointInstance *instance) { return dbg_restore_point(instance->state, instance); });
}
