// The agent-level entries: configurations, agent download, dead target, name
// lists and the agent's own error texts.
#include "dbg_errors.h"
#include "rdi_hook.h"
#include "rdi_layer.h"

// Forwards agent-level requests through a procedure vector, with the controller's agent_handle as
// the first argument. Each entry tests both the vector and its slot before calling, and a null in
// either gives a fixed answer: ErrMess_RDIError for configurations and the download, 0 or null for
// the queries. The download alone starts from a processor state and passes its result through the
// hook.
int dbg_rdi_add_config(DbgController *controller, uint32_t size) {
  if (!controller->agent || !controller->agent->add_config) return ErrMess_RDIError;
  return controller->agent->add_config(controller->agent_handle, size);
}

int dbg_rdi_load_config_data(DbgController *controller, uint32_t size, const char *data) {
  if (!controller->agent || !controller->agent->load_config_data) return ErrMess_RDIError;
  return controller->agent->load_config_data(controller->agent_handle, size, data);
}

int dbg_rdi_select_config(DbgController *controller, unsigned aspect, const char *name, unsigned version_kind,
                          unsigned requested, unsigned *actual) {
  if (!controller->agent || !controller->agent->select_config) return ErrMess_RDIError;
  return controller->agent->select_config(controller->agent_handle, aspect, name, version_kind, requested, actual);
}

int dbg_rdi_load_agent(DbgProcessorState *state, uint32_t destination, uint32_t size, RDI_GetBufferProc *read_piece,
                       void *read_argument) {
  DbgController *controller = state->controller;
  // The state's own vector wins over the controller's agent. If it is set but has no load_agent,
  // the call fails without trying the agent's.
  const RDI_ProcVec *vector = state->rdi ? state->rdi : controller->agent;
  if (!vector || !vector->load_agent) return ErrMess_RDIError;
  int result = vector->load_agent(controller->agent_handle, destination, size, read_piece, read_argument);
  // The hook receives the result with the same arguments, and what it returns is the caller's
  // result.
  return dbg_through_hook(controller, result, controller->agent_handle, destination, size, read_piece,
                          read_argument);
}

int dbg_rdi_target_is_dead(DbgController *controller) {
  // A missing entry reads the same as an agent that answers 0.
  if (!controller->agent || !controller->agent->target_is_dead) return 0;
  return controller->agent->target_is_dead(controller->agent_handle);
}

const RDI_NameList *dbg_rdi_driver_names(DbgController *controller) {
  if (!controller->agent || !controller->agent->driver_names) return nullptr;
  return controller->agent->driver_names(controller->agent_handle);
}

const RDI_NameList *dbg_rdi_cpu_names(DbgController *controller) {
  if (!controller->agent || !controller->agent->cpu_names) return nullptr;
  return controller->agent->cpu_names(controller->agent_handle);
}

int dbg_rdi_errmess(DbgController *controller, int code, char *buffer, int length) {
  // On this path the buffer stays untouched, so 0 must not be taken as text written.
  if (!controller->agent || !controller->agent->err_mess) return 0;
  return controller->agent->err_mess(controller->agent_handle, buffer, length, code);
}
