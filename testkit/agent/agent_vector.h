// The procedure vector of the scripted agent and the registry through which
// its entries find the agent behind a handle.
#ifndef TESTKIT_AGENT_VECTOR_H
#define TESTKIT_AGENT_VECTOR_H

#include "rdi.h"
#include "rdi10.h"

namespace testkit {

class ScriptedAgent;

// A vector with all 26 entries, named "SCRIPTED".
RDI_ProcVec scripted_agent_vector();

// The RDI 1.0 face, named "SCRIPTED10": every entry acts on the first module
// of the newest agent alive (the agent itself when it has none), over the
// same memory, registers, points, name lists and call log.
RDI10ProcVec scripted_agent_vector10();

// Live agents; the newest is the one a cold RDI_OpenAgent opens.
void register_scripted_agent(ScriptedAgent *agent);
void unregister_scripted_agent(ScriptedAgent *agent);
ScriptedAgent *newest_scripted_agent();

}  // namespace testkit

#endif
