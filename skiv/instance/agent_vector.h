// The agent RDI vector "SKIV" that the SORDI entry table hands out: opening
// and closing a simulator instance, the agent-level Info requests and the
// processor-name list.
#ifndef SKIV_INSTANCE_AGENT_VECTOR_H
#define SKIV_INSTANCE_AGENT_VECTOR_H

#include "agent.h"

extern const RDI_ProcVec Skiv_AgentVector;

int SKIV_OpenAgent(RDI_AgentHandle *agent, unsigned type, ToolConf *config, const HostIF *hostif,
                   void *open_argument);
int SKIV_CloseAgent(RDI_AgentHandle agent);
int SKIV_AgentInfo(RDI_ModuleHandle agent, unsigned code, void *argument1, void *argument2);
const RDI_NameList *Skiv_CPUNames(RDI_AgentHandle agent);

#endif
