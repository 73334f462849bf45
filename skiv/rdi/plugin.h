// Plug-in models: model libraries named by the META_ instances of the
// processor's configuration, loaded through the simulator's SORDI loader,
// opened as sub-agents of the core and listed with the modules they report.
#ifndef SKIV_RDI_PLUGIN_H
#define SKIV_RDI_PLUGIN_H

#include "rdi.h"
#include "toolconf.h"

#include "agent.h"
#include "skiv_state.h"
#include "skiv_vector.h"

// Loads the library named by file_name, opens it with a ModelOpenRecord that
// points back at this core and records it in the agent context's model list;
// 0 or an RDI error, with the reason reported.  The node receives the model's
// vector, handle and configuration.
int Skiv_OpenPlugin(SkivState *state, SkivModelNode *node, const char *file_name, void *reserved, ToolConf *config);
// Appends the modules a model reports for the Info code (28 its modules, 56
// its child modules) to the list, each with the model's vector where the model
// left its vector empty.  A model that does not serve the code has none.
int Skiv_RegisterModule(SkivVector *list, const RDI_ProcVec *vector, RDI_AgentHandle handle, unsigned code);

#endif
