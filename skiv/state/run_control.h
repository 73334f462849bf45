// Run control: the run-loop selection, the run entries, the stop operation, the check level that tells
// the execute loops what to test on each pass, the stop request that may come
// from another thread, and the yield point the loops pass after each instruction.
#ifndef SKIV_STATE_RUN_CONTROL_H
#define SKIV_STATE_RUN_CONTROL_H

#include <stdint.h>

#include "skiv_state.h"

// Check levels, highest first: each level does its own checks and those below.
enum {
  SkivCheck_None = 0,
  SkivCheck_Events = 1,
  SkivCheck_MemoryModel = 2,
  SkivCheck_Points = 3,
  SkivCheck_Stopping = 4,
  SkivCheck_Bytecode = 5,
  SkivCheck_Interrupts = 6,
  SkivCheck_DebuggerCall = 7
};

enum { Skiv_YieldInterval = 512 };

// Selects from the variant's loops (SkivState::RunLoops) the one for the
// accuracy (capped at 99); 0.
int Skiv_SelectRunLoop(SkivState *state, uint32_t accuracy);
uint32_t Skiv_GetAccuracy(const SkivState *state);
const char *Skiv_RunLoopName(const SkivState *state);

void Skiv_UpdateCheckLevel(SkivState *state);
void Skiv_StopRun(SkivState *state, int reason);
// Recomputes the check level and runs the selected loop once.
void Skiv_RunLoop(SkivState *state);
void Skiv_RunExecute(SkivState *state);
void Skiv_RunStep(SkivState *state);

// Asks a running loop to stop with 147; safe from any thread.
void Skiv_RequestStop(SkivState *state);
// Forgets a stop request made before the run began.
void Skiv_ClearStopRequest(SkivState *state);
// Stops the run with 147 when a stop request is pending.
void Skiv_HonourStopRequest(SkivState *state);
// The yield point of every 512th instruction: the host's yield callback, then
// a pending stop request honoured.
void Skiv_YieldPoint(SkivState *state);
// Counts an executed instruction; every 512th passes the yield point, and the
// answer is then true (the host's callback may have changed anything).
// Inline: the execute loops count every instruction.
inline bool Skiv_CountInstruction(SkivState *state) {
  if ((++state->InstructionCount & (Skiv_YieldInterval - 1)) != 0) return false;
  Skiv_YieldPoint(state);
  return true;
}

#endif
