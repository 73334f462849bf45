// Helpers every execute loop shares: the undefined-instruction and data-abort
// entries and the timed loop's PC writes with their cycles (the in-loop PC
// write and the N and Z flags are in line, timed_loop.h).
#include "timed_loop.h"

#include "processor_state.h"
#include "run_control.h"
#include "timed_timing.h"

namespace {

enum { PCWriteCycles = 4 };

}  // namespace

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
