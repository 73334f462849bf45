// Helpers every execute loop shares: the in-loop PC write with its branch
// record, the N and Z flags, the undefined-instruction and data-abort entries,
// and the timed loop's PC writes with their cycles.
#include "timed_loop.h"

#include "core/processor_state.h"
#include "core/run_control.h"
#include "timed_timing.h"

namespace {

enum { PCWriteCycles = 4 };

}  // namespace

void Skiv_SetPC(SkivState *state, uint32_t target) {
  // The end-of-pass advance follows, so R15 is left one step short of the
  // +8 / +4 form.
  if (state->BytecodeState)
    state->R[15] = target;
  else if (state->LiskState)
    state->R[15] = (target & ~1u) + 2;
  else
    state->R[15] = (target & ~3u) + 4;
  state->LastBranchTarget = target;
  state->LastBranchTime = Skiv_CoreCycles(state);
}

void Skiv_SetNZ(SkivState *state, uint32_t value) {
  state->N = value >> 31;
  state->Z = value == 0;
}

void Skiv_UndefinedInstruction(SkivState *state, uint32_t instruction) {
  Skiv_TakeException(state, SkivVector_Undefined, instruction);
}

void Skiv_DataAbort(SkivState *state, uint32_t instruction) {
  Skiv_TakeException(state, SkivVector_DataAbort, instruction);
}

void SkivTimed_WritePC(SkivState *state, uint32_t target) {
  if (state->XStralTiming) {
    // The XSTRAL core counts the write and refills one cycle longer in Lisk state.
    SkivTimed_RaiseEvent(state, SkivHookEvent_SoftwarePC, 1);
    SkivTimed_AddCycles(state, PCWriteCycles + (state->LiskState ? 1u : 0u));
  } else {
    SkivTimed_AddCycles(state, PCWriteCycles);
  }
  Skiv_SetPC(state, target);
}

void SkivTimed_WritePCRestoreCPSR(SkivState *state, uint32_t target) {
  state->R[15] = target;
  Skiv_WriteCPSR(state, Skiv_ReadSPSR(state, state->Mode));
  SkivTimed_WritePC(state, target);
  state->UpdateCheckLevelOp(state);
}
