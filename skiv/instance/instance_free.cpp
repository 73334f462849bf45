// Destruction of a simulator instance, in the order that keeps every model
// able to close before the core state it uses goes; also used to release a
// partly built instance when its creation fails.
#include "instance.h"

#include <stdlib.h>

#include "agent.h"
#include "bytecode_state.h"
#include "cp14_monitor.h"
#include "event_queue.h"
#include "fetch.h"
#include "hook_lists.h"
#include "memory_system.h"
#include "point_lists.h"
#include "sordi_target.h"
#include "target_variables.h"
#include "trace_model.h"

namespace {

uint32_t live_instances = 0;

}  // namespace

void Skiv_NoteInstanceCreated(void) { ++live_instances; }

uint32_t Skiv_LiveInstances(void) { return live_instances; }

void Skiv_FreeInstance(SkivState *state) {
  if (!state) return;
  // Coprocessor 14's counting hooks are its own records: off their lists and
  // freed while the core can still answer.
  if (state->Variant == SkivVariant_XStral) XStralCP14_Release(state);
  // The trace model's wrappers leave the memory entries before the memory goes.
  TraceModel_Free(state);
  Skiv_FreeAgentContext(&state->AgentContext);
  Skiv_FreeBuses(&state->Buses);
  Skiv_FreeEventQueue(state);
  Cache_Free(state);
  Skiv_FreeFlatMemory(&state->Memory);
  if (!state->IsSubAgent && state->WorkingConfig != state->GivenConfig) ToolConf_Reset(state->WorkingConfig);
  state->WorkingConfig = nullptr;
  SkivVector_Free(&state->ModuleList);
  SkivVector_Free(&state->AgentChildList);
  SkivVector_Free(&state->ChildModuleList);
  Skiv_FreeTargetVariables(state);
  Skiv_FreeInfoChain(state);
  Skiv_FreeHookLists(state);
  Skiv_FreePoints(state);
  Skiv_FreeBrisaStage(state);
  Skiv_FreeExecutePath(state);
  free(state->ProcessorName);
  delete state;
  // The kept configuration, the yield callback and the relay belong to the
  // process: they stay while any instance is still open.
  if (live_instances > 0 && --live_instances == 0) Sordi_ResetGlobals();
}
