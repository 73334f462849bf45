// The end of the breakpoint and watchpoint records when the controller goes:
// the breakpoints are deleted at the target, every record freed.
#include <stdlib.h>

#include "break_internal.h"
#include "controller_internal.h"
#include "watchpoints.h"

namespace {

// When the controller goes: the breakpoints are deleted (cleared at a target
// that is not dead), and every breakpoint, watchpoint and instance record
// is freed.
void finalise_points(void *arg) {
  DbgController *controller = static_cast<DbgController *>(arg);
  DbgProcessorState *state = controller->first_task ? controller->first_task->first_state : nullptr;
  if (!controller->target_dead && state) Dbg_DeleteAllBreakPoints(state);
  while (DbgBreakpoint *breakpoint = controller->points.breakpoints) {
    controller->points.breakpoints = breakpoint->next;
    breakpoint->first_instance = nullptr;
    dbg_free_breakpoint(nullptr, breakpoint);
  }
  dbg_free_watchpoints(controller);
  while (DbgPointInstance *instance = controller->points.free_instances) {
    controller->points.free_instances = instance->next;
    free(instance);
  }
  while (DbgPointInstance *instance = controller->points.instances) {
    controller->points.instances = instance->next;
    free(instance);
  }
}

}  // namespace

int dbg_register_point_free_list(DbgProcessorState *state) {
  return dbg_on_finalise(state, finalise_points, state->controller);
}
