// The agent RDI vector "SKIV": opening and closing the simulator instance,
// the agent-level Info requests and the processor-name list.
#include "agent_vector.h"

#include "config_numbers.h"
#include "configuration.h"
#include "hook_lists.h"
#include "instance.h"
#include "rdi_info.h"
#include "run_control.h"

// Opens, queries and closes a simulator instance through the agent's RDI table. A cold open
// creates the SkivState, puts it in the caller's handle, then sends itself two resets and a ready
// message through SKIV_AgentInfo; the other calls get that state back as their handle. Messages
// run down the Info extension chain, and the reset and ready ones reach the core-event listeners
// first. Entries are matched to RDI_ProcVec by position, so their order must follow its members.
const RDI_ProcVec Skiv_AgentVector = {
    "SKIV",  SKIV_OpenAgent, SKIV_CloseAgent, nullptr, nullptr, nullptr,       nullptr, nullptr, nullptr,
    nullptr, nullptr,        nullptr,         nullptr, nullptr, nullptr,       nullptr, nullptr, SKIV_AgentInfo,
    nullptr, nullptr,        nullptr,         nullptr, nullptr, Skiv_CPUNames, nullptr, nullptr, nullptr,
};

namespace {

const uint32_t kAgentTargetWord = 0x8005;

// The events the agent announces go to the core-event listeners, then the
// request runs down the Info extension chain.
int announce(SkivState *state, uint32_t event_code, uint32_t value, unsigned code, void *argument1,
             void *argument2) {
  CoreEvent event = {event_code, value, 0};
  Skiv_BroadcastEvent(state, &event);
  return Skiv_InfoChain(state, code, argument1, argument2, RDIError_NoError);
}

// Listeners hear of it first, then the models, then the extension chain. What the models answer is
// dropped, so a model cannot fail the open here.
int agent_ready(SkivState *state, void *argument1, void *argument2) {
  CoreEvent event = {CoreEvent_AgentReady, 0, 0};
  Skiv_BroadcastEvent(state, &event);
  SkivVector &models = state->AgentContext->ModuleLists[SkivAgent_ModelList];
  for (uint32_t i = 0; i < models.count; ++i) {
    const RDIModuleEntry *model = static_cast<const RDIModuleEntry *>(SkivVector_At(&models, i));
    // A fresh zero for each model, so one that writes to it does not change what the next one
    // sees.
    uint32_t zero = 0;
    if (model->rdi && model->rdi->info) model->rdi->info(model->handle, RDIInfo_AgentReady, &zero, nullptr);
  }
  return Skiv_InfoChain(state, RDIInfo_AgentReady, argument1, argument2, RDIError_NoError);
}

// An unimplemented message counts as success, since a reset or ready message that no extension
// handles must not fail the open.
bool continues(int result) { return result == RDIError_NoError || result == RDIError_UnimplementedMessage; }

}  // namespace

int SKIV_OpenAgent(RDI_AgentHandle *agent, unsigned type, ToolConf *config, const HostIF *hostif,
                   void *open_argument) {
  if (!agent) return RDIError_UnableToInitialise;
  // Bit 0 of the type chooses: types 0 and 2 create an instance, types 1 and 3 reuse the one
  // already in *agent and do not use config or hostif.
  const bool cold = (type & 1u) == 0;
  SkivState *state;
  if (cold) {
    *agent = nullptr;
    if (!hostif) return RDIError_UnableToInitialise;
    state = Skiv_CreateInstance(type, config, hostif, open_argument);
    if (!state) {
      Corvel_LogPrintf(hostif, "SKIV_OpenAgent: failed to get state\n");
      return RDIError_UnableToInitialise;
    }
    // config cannot be null here, because Skiv_CreateInstance fails without one.
    if (ToolConf_Lookup(config, "RDI_LOG")) {
      // A value that cannot be taken was reported when the instance was made.
      uint32_t flags = 0;
      if (Skiv_ReadNumber(config, &SkivKey_RdiLog, &flags) != SkivNumberRead_Good) flags = 0;
      state->RdiLogValue = flags;
      state->RdiLogFlags = state->RdiLogValue;
      // Set whenever the key is present, even if its value was refused and the flags are 0.
      state->RdiLogConfigured = 1;
    }
    *agent = state;
  } else {
    state = static_cast<SkivState *>(*agent);
    if (!state) return RDIError_NotInitialised;
  }
  if (Skiv_Logging(state)) Corvel_LogPrintf(state->Host, "SKIV_OpenAgent: type %d\n\n", int(type));
  // A warm open resets nothing, and a sub-agent is neither reset nor announced as ready.
  if (!cold || state->IsSubAgent) return RDIError_NoError;

  // Level 0 goes out before level 1, and ready only after both. An error returns at once, with the
  // instance left in *agent.
  uint32_t level = 0;
  int result = SKIV_AgentInfo(state, RDIInfo_ResetLevel, &level, nullptr);
  if (!continues(result)) return result;
  level = 1;
  result = SKIV_AgentInfo(state, RDIInfo_ResetLevel, &level, nullptr);
  if (!continues(result)) return result;
  result = SKIV_AgentInfo(state, RDIInfo_AgentReady, nullptr, nullptr);
  if (!continues(result)) return result;
  return RDIError_NoError;
}

int SKIV_CloseAgent(RDI_AgentHandle agent) {
  SkivState *state = static_cast<SkivState *>(agent);
  if (!state) return RDIError_NotInitialised;
  if (Skiv_Logging(state)) Corvel_LogPrintf(state->Host, "SKIV_CloseAgent\n");
  // Sent before the instance is freed, because the handlers on the chain still work with its
  // state. The answer is ignored, and the handle is dead once this function returns.
  if (!state->IsSubAgent) SKIV_AgentInfo(state, RDIInfo_AgentClosing, nullptr, nullptr);
  Skiv_FreeInstance(state);
  return RDIError_NoError;
}

int SKIV_AgentInfo(RDI_ModuleHandle agent, unsigned code, void *argument1, void *argument2) {
  SkivState *state = static_cast<SkivState *>(agent);
  if (!state) return RDIError_NotInitialised;
  switch (code) {
    case RDIInfo_Target:
      if (argument1) *static_cast<uint32_t *>(argument1) = kAgentTargetWord;
      return RDIError_NoError;
    case RDIInfo_Modules:
      return Skiv_InfoModules(state, &state->ModuleList, static_cast<uint32_t *>(argument1),
                              static_cast<RDIModuleEntry *>(argument2));
    case RDIInfo_ChildModules:
      return Skiv_InfoModules(state, &state->AgentChildList, static_cast<uint32_t *>(argument1),
                              static_cast<RDIModuleEntry *>(argument2));
    case RDIInfo_Signal: Skiv_RequestStop(state); return RDIError_NoError;
    case RDIInfo_AgentReady: return agent_ready(state, argument1, argument2);
    case RDIInfo_ResetLevel:
      // A missing argument is announced to the listeners as level 0, while the chain still gets
      // the null pointer.
      return announce(state, CoreEvent_ResetLevel, argument1 ? *static_cast<uint32_t *>(argument1) : 0, code,
                      argument1, argument2);
    default: return Skiv_InfoChain(state, code, argument1, argument2, RDIError_UnimplementedMessage);
  }
}

// The agent is ignored and no configuration is passed, so the names can be asked for before any
// instance is open.
const RDI_NameList *Skiv_CPUNames(RDI_AgentHandle) { return Skiv_CPUNamesFromToolconf(nullptr); }
