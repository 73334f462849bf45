// Opening and closing the agent and its modules through their vectors.
#include "rdi_layer.h"

#include "dbg_errors.h"
#include "tolva/target.h"

namespace {

// Results that mean the agent (or a module) is open: plain, little-endian,
// big-endian.
bool opened_result(int result) {
  // The executing variants are left out here; dbg_open_result_accepted adds them for its callers.
  return result == RDIError_NoError || result == RDIError_LittleEndian || result == RDIError_BigEndian;
}

}  // namespace

bool dbg_open_result_accepted(int result) {
  return opened_result(result) || result == RDIError_Executing || result == RDIError_ExecutingLittleEndian ||
         result == RDIError_ExecutingBigEndian;
}

int dbg_rdi_open(DbgController *controller, unsigned type) {
  // Cleared first, so every early return below leaves the agent marked as not opened.
  controller->agent_opened = 0;
  const RDI_ProcVec *agent = controller->agent;
  if (!agent || !agent->open_agent) return ErrMess_RDIError;
  // With bit 0 of type set, no configuration or host interface is passed, and the modules of the
  // first task are opened along with the agent.
  if (type & 1u) {
    int result = agent->open_agent(&controller->agent_handle, type, nullptr, nullptr, nullptr);
    if (opened_result(result)) controller->agent_opened = 1;
    if (!controller->first_task) return result;
    // The condition tests the agent's result before the first module and each module's result
    // before the next, so the last result obtained is returned. A module that fails leaves
    // agent_opened at 1.
    for (DbgProcessorState *state = controller->first_task->first_state; state && opened_result(result);
         state = state->next) {
      if (!state->rdi || !state->rdi->open) return ErrMess_RDIError;
      result = state->rdi->open(state->handle, type, nullptr, nullptr, nullptr);
    }
    return result;
  }
  int result =
      agent->open_agent(&controller->agent_handle, type, controller->config, controller->hostif, controller);
  if (opened_result(result)) controller->agent_opened = 1;
  return result;
}

int dbg_rdi_open_module(DbgProcessorState *state, unsigned type) {
  if (!state->rdi || !state->rdi->open) return ErrMess_RDIError;
  if (type & 1u) return state->rdi->open(state->handle, type, nullptr, nullptr, nullptr);
  return state->rdi->open(state->handle, type, state->config, state->hostif, state);
}

int dbg_rdi_close_module(DbgProcessorState *state) {
  if (!state->rdi || !state->rdi->close) return 0;
  int result = state->rdi->close(state->handle);
  // A failed close keeps the handle, so the module can still be addressed.
  if (result == 0) state->handle = nullptr;
  return result;
}

int dbg_rdi_close_agent(DbgController *controller) {
  // Either sign of an open agent is enough, since an agent may open with a null handle. After a
  // successful close both are cleared, and a second call returns 0 without reaching the agent.
  if (!controller->agent_handle && !controller->agent_opened) return 0;
  if (!controller->agent || !controller->agent->close_agent) return 0;
  int result = controller->agent->close_agent(controller->agent_handle);
  if (result == 0) {
    controller->agent_handle = nullptr;
    controller->agent_opened = 0;
  }
  return result;
}

extern "C" int Dbg_RDIOpen(DbgProcessorState *state, unsigned type) {
  if (!state || !state->controller) return ErrMess_DeviceNotFound;
  return dbg_rdi_open(state->controller, type);
}
