// Run control: the run-loop selection, the check level, the stop operation,
// the run entries and the yield point with the cross-thread stop request.
#include "run_control.h"

#include "sordi_target.h"

namespace {

// The entry of the variant's loops for the accuracy (none before the
// instance gave the state its loops).
const SkivRunLoopEntry *selected_entry(const SkivState *state) {
  // Accuracy 0-49 gives index 0 and 50-99 index 1; the cap at 99 in Skiv_SelectRunLoop keeps the
  // index inside the two entries.
  return state->RunLoops ? &state->RunLoops[state->Accuracy / 50] : nullptr;
}

// A raised line counts only while its mask bit is clear, except reset, which has no mask.
bool interrupt_pending(const SkivState *state) {
  if (state->ResetLine) return true;
  if (state->AbortLine && !(state->InterruptMask & 4u)) return true;
  if (state->FIQLine && !(state->InterruptMask & 1u)) return true;
  return state->IRQLine && !(state->InterruptMask & 2u);
}

}  // namespace

int Skiv_SelectRunLoop(SkivState *state, uint32_t accuracy) {
  state->Accuracy = accuracy > 99 ? 99 : accuracy;
  const SkivRunLoopEntry *entry = selected_entry(state);
  state->RunLoop = entry ? entry->loop : nullptr;
  return RDIError_NoError;
}

uint32_t Skiv_GetAccuracy(const SkivState *state) { return state->Accuracy; }

const char *Skiv_RunLoopName(const SkivState *state) {
  const SkivRunLoopEntry *entry = selected_entry(state);
  return entry ? entry->name : "selected";
}

// The first true condition wins, and they run from the highest level down: an unmasked IRQ with
// two points set gives 6, not 3. Call it again after changing a field tested here.
void Skiv_UpdateCheckLevel(SkivState *state) {
  uint32_t level = SkivCheck_None;
  if (state->DebuggerCallHook)
    level = SkivCheck_DebuggerCall;
  else if (interrupt_pending(state))
    level = SkivCheck_Interrupts;
  else if (state->BytecodeState && !(!state->LiskState && state->BrisaExtensionEnabled))
    level = SkivCheck_Bytecode;
  else if (state->RunState != SkivRun_Running)
    level = SkivCheck_Stopping;
  else if (state->PointCount > 0)
    level = SkivCheck_Points;
  else if (state->MemoryCheckWord)
    level = SkivCheck_MemoryModel;
  else if (state->EventQueue)
    level = SkivCheck_Events;
  state->CheckLevel = level;
}

void Skiv_StopRun(SkivState *state, int reason) {
  state->StopReason = uint32_t(reason);
  state->RunState = SkivRun_Stopped;
  // Must follow the RunState change, since the level is derived from it.
  state->UpdateCheckLevelOp(state);
}

void Skiv_RunLoop(SkivState *state) {
  state->UpdateCheckLevelOp(state);
  state->RunLoop(state);
}

void Skiv_RunExecute(SkivState *state) {
  state->RunState = SkivRun_Running;
  Skiv_RunLoop(state);
}

// Any state but SkivRun_Running yields at least SkivCheck_Stopping, which makes the loop look at
// the run state.
void Skiv_RunStep(SkivState *state) {
  state->RunState = SkivRun_Step;
  Skiv_RunLoop(state);
}

// Only sets the flag; the running thread stops itself at its next yield point, up to 512
// instructions later.
void Skiv_RequestStop(SkivState *state) { state->StopRequested.store(1, std::memory_order_release); }

void Skiv_ClearStopRequest(SkivState *state) { state->StopRequested.store(0, std::memory_order_relaxed); }

void Skiv_HonourStopRequest(SkivState *state) {
  // The exchange reads and clears in one step, so a request arriving in between is not lost and
  // one request stops one run.
  if (state->StopRequested.exchange(0, std::memory_order_acq_rel)) Skiv_StopRun(state, RDIError_UserInterrupt);
}

void Skiv_YieldPoint(SkivState *state) {
  // The callback goes first, so a stop it requests is honoured in this same pass.
  Sordi_CallYieldCallback();
  Skiv_HonourStopRequest(state);
}
