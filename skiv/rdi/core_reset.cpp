// The core reset that every processor open performs: run state, counters and
// lines cleared, the reset exception taken without counting a cycle, PC 0,
// the reset event raised and the flat memory's window and statistics renewed,
// and a warning when the configured byte order and the big-end signal differ.
#include "processor.h"

#include <string.h>

#include "console.h"
#include "cp13_interrupts.h"
#include "fetch.h"
#include "memory_system.h"
#include "points.h"
#include "processor_state.h"
#include "run_control.h"

void Skiv_ResetCore(SkivState *state, unsigned open_type) {
  state->DebuggerCallNext = 0;
  state->StopReason = 0;
  state->CheckLevel = 0;
  // Breakpoints stay listed across a reset and must stay counted, or the loops
  // would stop testing them; a pending watch hit belongs to the old run.
  Skiv_RecountPoints(state);
  state->RunState = SkivRun_Stopped;
  state->TraceOn = 0;
  state->AbortEnable = 1;
  state->FIQEnable = 1;
  state->IRQEnable = 1;
  state->AbortLatch = 0;

  Skiv_SetCoreCycles(state, 0);
  state->InstructionCount = 0;
  CoreBus_SetCycles(&state->Buses.LoadStoreBus, 0);
  CoreBus_SetCycles(&state->Buses.ExternalBus, 0);
  state->ResetLine = 0;
  state->AbortLine = 0;
  state->FIQLine = 0;
  state->IRQLine = 0;
  state->FastTiming = 0;
  state->LoadPending = 0;
  state->StorePending = 0;
  memset(state->RegReady, 0, sizeof state->RegReady);
  memset(state->RegFree, 0, sizeof state->RegFree);
  state->HighVectors = 0;
  state->BranchPrediction = 0;
  Skiv_ResetExecutePath(state);
  if (state->Variant == SkivVariant_XStral) XStralCP13_Reset(state);

  state->DebuggerAccessDepth++;
  Skiv_TakeException(state, SkivVector_Reset, 0);
  state->DebuggerAccessDepth--;
  Skiv_WritePC(state, 0);

  Skiv_RaiseEvent(state, CoreEvent_Reset, open_type, 0);
  Skiv_ResetFlatMemory(&state->Memory);
  Cache_Reset(state);
  state->UpdateCheckLevelOp(state);

  // The order the target was opened in (BYTESEX) is the debugger's; memory
  // follows the big-end signal unless ENDIANNESS fixes it.  When the two
  // differ, loads and reads disagree with what the program sees.
  if ((state->BigEndian != 0) != (state->DataBigEndian != 0))
    Skiv_ConsolePrint(state->Host,
                      "Warning: the target is configured %s-endian but the processor's big-end signal is %s-endian "
                      "after reset; set ENDIANNESS to match BYTESEX\n",
                      state->BigEndian ? "big" : "little", state->DataBigEndian ? "big" : "little");
}
