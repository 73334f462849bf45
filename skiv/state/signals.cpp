// The byte-order signal, event raising and the small state operations that
// the loops and the memory system use.
#include "processor_state.h"

#include "rdi_info.h"
#include "run_control.h"

// Small state changes shared by the loops, the memory system and the point code. Changes to the
// point count or the trace flag end in UpdateCheckLevelOp, so that the check level follows them.
// The memory-abort calls raise a flag that Skiv_ClearMemAbort lowers, and events go out through
// the processor's own Info entry.
void Skiv_SetBigEndian(SkivState *state, uint32_t flag) {
  state->DataBigEndian = flag;
  state->DataBigEndianCopy = flag;
  // A memory with a configured byte order keeps it.
  if (state->MemoryFollowsSignal) state->Memory.MemBigEndian = flag;
  // Raised last, so a receiver already finds the new byte order in the state.
  Skiv_RaiseEvent(state, CoreEvent_ByteOrder, flag, 0);
}

uint32_t Skiv_IsDataBigEndian(const SkivState *state) { return state->DataBigEndian; }

int Skiv_RaiseEvent(SkivState *state, uint32_t code, uint32_t argument1, uint32_t argument2) {
  CoreEvent event = {code, argument1, argument2};
  const RDI_ProcVec *vector = state->OwnModule.rdi;
  // With no Info entry the event is dropped and reported as success.
  if (!vector || !vector->info) return RDIError_NoError;
  return vector->info(state->OwnModule.handle, RDIInfo_RaiseEvent, &event, nullptr);
}

void Skiv_PointAdded(SkivState *state) {
  state->PointCount++;
  state->UpdateCheckLevelOp(state);
}

void Skiv_PointRemoved(SkivState *state) {
  // The guard keeps the unsigned count from wrapping to 0xFFFFFFFF, which would read as points
  // being set.
  if (state->PointCount) state->PointCount--;
  state->UpdateCheckLevelOp(state);
}

void Skiv_SetTrace(SkivState *state, uint32_t on) {
  state->TraceOn = on != 0;
  state->UpdateCheckLevelOp(state);
}

uint32_t Skiv_MemAbort(SkivState *state) {
  state->AbortFlag = 1;
  return 0xEFFFFFFFu;
}

void Skiv_MemAbortFor(SkivState *state, uint32_t kind, uint32_t *data) {
  state->AbortFlag = 1;
  const bool instruction_side = (kind & MemAccess_DataSide) == 0;
  const bool read = (kind & MemAccess_Write) == 0;
  // Only an instruction fetch gets the filler word; data reads and all writes leave the caller's
  // word alone.
  if (instruction_side && read && data) *data = 0xEFFFFFFFu;
}

void Skiv_ClearMemAbort(SkivState *state) { state->AbortFlag = 0; }

uint32_t Skiv_MemAborted(const SkivState *state) { return state->AbortFlag; }

uint32_t Skiv_IsPrivileged(const SkivState *state) { return state->PrivilegedAccess; }
