// Information requests to a module (through the result hook or without it)
// and to the agent.
#include "rdi_hook.h"
#include "rdi_info.h"
#include "rdi_layer.h"

// Each request is forwarded to the info entry of a module or of the agent, and a null object,
// vector or entry is answered with RDIError_UnimplementedMessage in place of a call. Of the three
// ways in, only dbg_rdi_info lets the client's hook replace the result.
int dbg_rdi_info(DbgProcessorState *state, unsigned code, void *arg1, void *arg2) {
  if (!state || !state->rdi || !state->rdi->info) return RDIError_UnimplementedMessage;
  // Refused before the call, so neither the module nor the hook sees the request.
  if (code == RDIInfo_GatedNotice && !(state->capabilities.features & DbgFeature_GatedNotice))
    return RDIError_UnimplementedMessage;
  int result = state->rdi->info(state->handle, code, arg1, arg2);
  return dbg_through_hook(state->controller, result, state->handle, code, arg1, arg2);
}

int dbg_rdi_info_nohook(DbgProcessorState *state, unsigned code, void *arg1, void *arg2) {
  if (!state || !state->rdi || !state->rdi->info) return RDIError_UnimplementedMessage;
  return state->rdi->info(state->handle, code, arg1, arg2);
}

int dbg_rdi_agent_info(DbgController *controller, unsigned code, void *arg1, void *arg2) {
  if (!controller || !controller->agent || !controller->agent->info) return RDIError_UnimplementedMessage;
  return controller->agent->info(controller->agent_handle, code, arg1, arg2);
}
