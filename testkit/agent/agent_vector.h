// The procedure vector of the scripted agent and the registry through which
// its entries find the agent behind a handle.
#ifndef TESTKIT_AGENT_VECTOR_H
#define TESTKIT_AGENT_VECTOR_H

#include "rdi.h"

namespace testkit {

class ScriptedAgent;

// A vector with all 26 entries, named "SCRIPTED".
RDI_ProcVec scripted_agent_vector();

// Live agents; the newest is the one a cold RDI_OpenAgent opens.
void register_scripted_agent(ScriptedAgent *agent);
void unregister_scripted_agent(ScriptedAgent *agent);

}  // namespace testkit

#endif
