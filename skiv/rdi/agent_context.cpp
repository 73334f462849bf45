// The agent context: the loader of model libraries (owned, or borrowed from the
// parent when the simulator runs as a sub-agent), the models opened through it
// and the yield relay that passes the host's yield callback on to them.
#include "agent.h"

#include <stdlib.h>
#include <string.h>

#include "sordi_target.h"

namespace {

void relay_through_context(void *context, SORDI_YieldCallback *callback, void *handle) {
  SkivAgentContext *agent = static_cast<SkivAgentContext *>(context);
  agent->YieldCallback = callback;
  agent->YieldHandle = handle;
  Sordi_RelayYieldCallback(agent->Loader, callback, handle);
}

void close_model(const RDIModuleEntry &entry) {
  if (entry.rdi && entry.rdi->close_agent) entry.rdi->close_agent(entry.handle);
}

}  // namespace

int Skiv_NewAgentContext(SkivAgentContext **context, const HostIF *hostif, ToolConf *config, void *open_record,
                         const char *agent_name, void *spare) {
  SkivAgentContext *agent = static_cast<SkivAgentContext *>(calloc(1, sizeof(SkivAgentContext)));
  if (!agent) return RDIError_OutOfStore;
  agent->Tag = SkivAgentContext_Tag;
  agent->Host = hostif;
  agent->AgentName = agent_name;
  agent->Spare = spare;
  for (SkivVector &list : agent->ModuleLists) SkivVector_Init(&list, sizeof(RDIModuleEntry));
  SkivVector_Init(&agent->SmallItems, 12);
  SkivVector_Init(&agent->LargeItems, Skiv_TargetVarDescriptionSize);

  const ModelOpenRecord *record = static_cast<const ModelOpenRecord *>(open_record);
  if (config && ToolConf_DLookupBool(config, "TARGET_CONTROLLER_IS_AGENT", 0) && record &&
      record->size == ModelOpenRecord_Size) {
    agent->OpenRecord = *record;
    if (record->loader) agent->Loader = record->loader;
  }
  if (!agent->Loader) {
    agent->Loader = Sordi_NewLoader();
    if (!agent->Loader) {
      free(agent);
      return RDIError_OutOfStore;
    }
    agent->OwnsLoader = 1;
  }
  *context = agent;
  return RDIError_NoError;
}

void Skiv_InstallAgentYieldRelay(SkivAgentContext *context) {
  if (context && context->OwnsLoader) Sordi_SetYieldRelay(context, relay_through_context);
}

int Skiv_FreeAgentContext(SkivAgentContext **context) {
  SkivAgentContext *agent = context ? *context : nullptr;
  if (!agent) return RDIError_NoError;
  SkivVector &models = agent->ModuleLists[SkivAgent_ModelList];
  for (uint32_t i = 0; i < models.count; ++i) close_model(*static_cast<RDIModuleEntry *>(SkivVector_At(&models, i)));
  while (agent->Models) {
    SkivModelNode *next = agent->Models->next;
    free(agent->Models);
    agent->Models = next;
  }
  // A relay left pointing at a freed context would be called with it later.
  if (Sordi_YieldRelayContext() == agent) Sordi_SetYieldRelay(nullptr, nullptr);
  if (agent->OwnsLoader) Sordi_FreeLoader(agent->Loader);
  ToolConf_Reset(agent->Config);
  for (SkivVector &list : agent->ModuleLists) SkivVector_Free(&list);
  SkivVector_Free(&agent->SmallItems);
  SkivVector_Free(&agent->LargeItems);
  free(agent);
  *context = nullptr;
  return RDIError_NoError;
}
