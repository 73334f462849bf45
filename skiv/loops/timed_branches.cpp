// Branches in the timed loop: B and BL with their prediction timing, the
// cycles of an instruction whose condition failed, the software interrupt
// (and the prefetch abort an aborted fetch becomes), and the unconditional
// space with BLX and the preload.
#include "timed_loop.h"

#include "core/processor_state.h"
#include "fetch.h"
#include "timed_timing.h"

namespace {

enum : uint32_t {
  LinkBit = 1u << 24,
  BackwardBit = 1u << 23,
  ConditionAlways = 14,
  MispredictedCycles = 4,
  UnpredictedCycles = 4,
  BranchBits = 0x0F000000u,
  BranchB = 0x0A000000u,
  BranchBL = 0x0B000000u,
  BlxImmediateMask = 0x0E000000u,
  BlxImmediateValue = 0x0A000000u,
  PreloadMask = 0xFC70F000u,
  PreloadValue = 0xF450F000u
};

int32_t branch_offset(uint32_t instruction) { return int32_t(instruction << 8) >> 8; }

// The address of the instruction after the executing one.
uint32_t next_instruction(const SkivState *state) {
  if (state->BytecodeState) return state->R[15];
  return state->LiskState ? state->R[15] - 2 : state->R[15] - 4;
}

} // namespace

uint64_t SkivTimed_TakenBranchCycles(SkivState *state, uint32_t link) {
  if (!state->BranchPrediction) return UnpredictedCycles;
  const uint64_t since = Skiv_CoreCycles(state) - state->LastBranchTime;
  const bool bit2 = (state->LastBranchTarget & 4u) != 0;
  switch (since) {
  case 0: return bit2 ? 2 : 4;
  case 1: return bit2 ? 4 : 1;
  case 2: return bit2 ? 1 : 4;
  case 3: return bit2 ? 4 : link;
  default: return link;
  }
}

void SkivTimed_Branch(SkivState *state, uint32_t instruction) {
  const uint32_t link = (instruction & LinkBit) ? 1u : 0u;
  const uint32_t offset = uint32_t(branch_offset(instruction));
  if (link) SkivTimed_StoreRead(state, 14);
  uint32_t target;
  if (state->LiskState) {
    // The translated long branch left its target in R14.
    if (link) {
      target = state->R[14];
      state->R[14] = state->R[15] - 1;
    } else {
      target = state->R[15] + 2 * offset;
    }
  } else {
    target = state->R[15] + 4 * offset;
    if (link) state->R[14] = state->R[15] - 4;
  }
  const bool predicted_not_taken = !(instruction & BackwardBit) && (instruction >> 28) != ConditionAlways;
  SkivTimed_AddCycles(state, predicted_not_taken ? uint64_t(MispredictedCycles) : SkivTimed_TakenBranchCycles(state, link));
  Skiv_SetPC(state, target);
}

void SkivTimed_Skipped(SkivState *state, uint32_t instruction) {
  const uint32_t kind = instruction & BranchBits;
  if (kind == BranchBL) return;
  if (kind != BranchB) {
    SkivTimed_AddCycles(state, 1);
    return;
  }
  if (instruction & BackwardBit) {
    // A backward branch was predicted taken: the fetch restarts after it.
    SkivTimed_AddCycles(state, MispredictedCycles);
    state->LastBranchTime = Skiv_CoreCycles(state);
    state->LastBranchTarget = next_instruction(state);
    return;
  }
  const uint64_t since = Skiv_CoreCycles(state) - state->LastBranchTime;
  const bool bit2 = (state->LastBranchTarget & 4u) != 0;
  const bool stall = bit2 ? (since == 0 || since == 1 || since == 3) : (since == 0 || since == 2);
  if (stall) SkivTimed_AddCycles(state, 1);
}

void SkivTimed_SoftwareInterrupt(SkivState *state, uint32_t instruction) {
  if (instruction == Skiv_AbortedFetch && state->AbortFlag) {
    // The fetch aborted: the instruction never existed.
    state->InstructionCount--;
    Skiv_TakeException(state, SkivVector_PrefetchAbort, instruction);
    return;
  }
  Skiv_TakeException(state, SkivVector_SoftwareInterrupt, instruction);
}

void SkivTimed_Unconditional(SkivState *state, uint32_t instruction) {
  if ((instruction & BlxImmediateMask) == BlxImmediateValue) {
    SkivTimed_StoreRead(state, 14);
    if (state->LiskState) {
      // The second half of a translated long branch with exchange.
      const uint32_t target = state->R[14];
      state->R[14] = state->R[15] - 1;
      state->LiskState = 0;
      SkivTimed_WritePC(state, target);
    } else {
      state->LiskState = 1;
      state->R[14] = state->R[15] - 4;
      const uint32_t target = state->R[15] + 4 * uint32_t(branch_offset(instruction)) + ((instruction & LinkBit) ? 2 : 0);
      SkivTimed_WritePC(state, target);
    }
    return;
  }
  if ((instruction & PreloadMask) == PreloadValue && state->Variant != SkivVariant_CorvelA) {
    SkivTimed_PLD(state, instruction);
    return;
  }
  Skiv_UndefinedInstruction(state, instruction);
}
