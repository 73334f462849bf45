// Exception entry and the interrupt lines: the exception table, the entry
// sequence with its hook and vector catch, the line recomputation after every
// latch or enable change, and the interrupt check of the execute loops.
#include "processor_state.h"

#include "core_bus.h"
#include "run_control.h"

namespace {

// How the return address is formed from the executing instruction's address.
enum ReturnAdjust { CurrentPlus4, NextInstruction, CurrentPlus8 };

struct ExceptionKind {
  uint32_t mode;
  uint32_t mask_bits;  // status bits the entry sets
  ReturnAdjust adjust;
};

// Indexed by vector address / 4; the vector-catch stop reason is index + 1.
const ExceptionKind kExceptionTable[8] = {
    {SkivMode_Supervisor, SkivCPSR_A | SkivCPSR_I | SkivCPSR_F, CurrentPlus4},     // reset
    {SkivMode_Undefined, SkivCPSR_I, NextInstruction},                             // undefined instruction
    {SkivMode_Supervisor, SkivCPSR_I, NextInstruction},                            // software interrupt
    {SkivMode_Abort, SkivCPSR_I, CurrentPlus4},                                    // prefetch abort
    {SkivMode_Abort, SkivCPSR_I, CurrentPlus8},                                    // data abort
    {SkivMode_ExternalAbort, SkivCPSR_A | SkivCPSR_I | SkivCPSR_F, CurrentPlus4},  // external abort line
    {SkivMode_IRQ, SkivCPSR_I, CurrentPlus4},                                      // IRQ
    {SkivMode_FIQ, SkivCPSR_I | SkivCPSR_F, CurrentPlus4},                         // FIQ
};

// Status bits an exception entry keeps: flags, Q, bits 16-19 and the masks.
const uint32_t kKeptOnEntry = SkivCPSR_N | SkivCPSR_Z | SkivCPSR_C | SkivCPSR_V | SkivCPSR_Q | 0x000F0000u |
                              SkivCPSR_A | SkivCPSR_I | SkivCPSR_F;

typedef int ExceptionHookProc(void *data, const CoreEvent *record);

uint32_t instruction_size(const SkivState *state) {
  if (state->BytecodeState) return 0;
  return state->LiskState ? 2 : 4;
}

}  // namespace

void Skiv_TakeException(SkivState *state, uint32_t vector, uint32_t value) {
  const uint32_t index = (vector >> 2) & 7u;
  const ExceptionKind &kind = kExceptionTable[index];
  if (vector == SkivVector_DataAbort) state->DataAbortCount++;
  state->AbortFlag = 0;

  if (CoreHookRecord *hook = state->ExceptionHooks) {
    CoreEvent record = {index == 0 ? uint32_t(CoreEvent_Reset) : index + 1, vector, value};
    if (reinterpret_cast<ExceptionHookProc *>(hook->function)(hook->data, &record)) return;
  }

  const uint32_t old_cpsr = Skiv_ReadCPSR(state);
  const uint32_t current = Skiv_ReadPC(state);
  uint32_t return_address = current + 4;
  if (kind.adjust == NextInstruction) return_address = current + instruction_size(state);
  if (kind.adjust == CurrentPlus8) return_address = current + 8;

  uint32_t new_cpsr = (old_cpsr & kKeptOnEntry) | kind.mask_bits | kind.mode;
  Skiv_WriteCPSR(state, new_cpsr);
  Skiv_WriteSPSR(state, kind.mode, old_cpsr);
  state->R[14] = return_address;
  if (state->DebuggerAccessDepth == 0) Skiv_SetCoreCycles(state, Skiv_CoreCycles(state) + 1);

  // The loop's end-of-pass advance (4 in the 32-bit state the entry selects)
  // takes R15 to the fetch address of the vector.
  uint32_t target = state->HighVectors ? 0xFFFF0000u + vector : vector;
  state->R[15] = target + 4;

  if (state->VectorCatch & (1u << index)) state->StopOp(state, int(index + 1));
}

int Skiv_TakeInterrupt(SkivState *state) {
  if (state->ResetLine) {
    Skiv_TakeException(state, SkivVector_Reset, 0);
    return 1;
  }
  if (state->AbortLine && !(state->InterruptMask & SkivMask_A)) {
    Skiv_SetAbortLatch(state, 0);
    Skiv_TakeException(state, SkivVector_ExternalAbort, 0);
    return 1;
  }
  if (state->FIQLine && !(state->InterruptMask & SkivMask_F)) {
    Skiv_TakeException(state, SkivVector_FIQ, 0);
    return 1;
  }
  if (state->IRQLine && !(state->InterruptMask & SkivMask_I)) {
    Skiv_TakeException(state, SkivVector_IRQ, 0);
    return 1;
  }
  return 0;
}

void Skiv_RecomputeLines(SkivState *state) {
  const uint32_t shared = state->SharedSource && state->SharedEnable;
  const uint32_t abort_line = (state->AbortEnable && state->AbortInput) || state->AbortLatch;
  const uint32_t fiq_line = (state->FIQEnable && state->FIQLatch) || (state->SharedRoute && shared);
  const uint32_t irq_line = (state->IRQEnable && state->IRQLatch) || (!state->SharedRoute && shared);
  const bool changed = abort_line != state->AbortLine || fiq_line != state->FIQLine || irq_line != state->IRQLine;
  state->AbortLine = abort_line;
  state->FIQLine = fiq_line;
  state->IRQLine = irq_line;
  if (changed) state->UpdateCheckLevelOp(state);
}

void Skiv_SetAbortLatch(SkivState *state, uint32_t value) {
  state->AbortLatch = value != 0;
  Skiv_RecomputeLines(state);
}

void Skiv_SetFIQLatch(SkivState *state, uint32_t value) {
  state->FIQLatch = value != 0;
  Skiv_RecomputeLines(state);
}

void Skiv_SetIRQLatch(SkivState *state, uint32_t value) {
  state->IRQLatch = value != 0;
  Skiv_RecomputeLines(state);
}
