// The agent side of the simulator: the agent context that holds the loaded
// model libraries and their loader, the module lists and the processor names
// of the agent's configuration.
#ifndef SKIV_RDI_AGENT_H
#define SKIV_RDI_AGENT_H

#include <stdint.h>

#include "hostif.h"
#include "rdi.h"
#include "sordi.h"
#include "toolconf.h"

#include "skiv_state.h"
#include "skiv_vector.h"

enum {
  SkivAgentContext_Tag = 0xF0000001u,
  SkivAgent_ModuleListCount = 4,
  SkivAgent_ModelList = 3  // the fourth module list: one entry per model opened as a sub-agent
};

// A model opened as a sub-agent, newest first.
struct SkivModelNode {
  SkivModelNode *next;
  const RDI_ProcVec *vector;
  RDI_AgentHandle handle;
  ToolConf *config;  // the model instance's configuration table
};

struct SkivAgentContext {
  uint32_t Tag;
  ModelOpenRecord OpenRecord;  // the parent's record when opened as a sub-agent, else zero
  SordiLoader *Loader;
  uint32_t OwnsLoader;
  SORDI_YieldCallback *YieldCallback;  // the pair last relayed through the context
  void *YieldHandle;
  ToolConf *Config;                                   // the configuration copy the processor names come from
  SkivVector ModuleLists[SkivAgent_ModuleListCount];  // 24-byte RDIModuleEntry records
  const HostIF *Host;
  SkivModelNode *Models;
  const char *AgentName;
  void *Spare;
  SkivVector SmallItems;  // 12-byte items
  SkivVector LargeItems;  // 228-byte items
};

// Copies up to *count module records of the list into the array (when both are
// non-zero) and sets *count to the list size.
int Skiv_InfoModules(SkivState *state, SkivVector *list, uint32_t *count, RDIModuleEntry *array);

int Skiv_NewAgentContext(SkivAgentContext **context, const HostIF *hostif, ToolConf *config, void *open_record,
                         const char *agent_name, void *spare);
int Skiv_FreeAgentContext(SkivAgentContext **context);
// The processor names of the agent's configuration (processor_names.cpp):
// loading the configuration files into the context's copy, the name list
// of RDI_CPUNames, and the display and order of the names.
int Skiv_LoadConfiguration(SkivAgentContext *context, ToolConf *supplied, ToolConf *extra);
const RDI_NameList *Skiv_CPUNamesFromToolconf(SkivAgentContext *context);
// The display form of a PROCESSORS tag (XSTRAL is shown as XStral); malloc'd.
char *Skiv_ProcessorDisplayName(const char *tag);
// The name order of the processor list: <0, 0 or >0.
int Skiv_CompareProcessorNames(const char *a, const char *b);

// Installs the context as the process's yield relay, so that a yield callback
// given to the simulator reaches every library its loader loaded.
void Skiv_InstallAgentYieldRelay(SkivAgentContext *context);

#endif
