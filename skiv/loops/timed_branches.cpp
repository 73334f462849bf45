// Branches in the timed loop: B and BL with their prediction timing, the
// cycles of an instruction whose condition failed, the software interrupt
// (and the prefetch abort an aborted fetch becomes), and the unconditional
// space with BLX and the preload.
#include "timed_loop.h"

#include "bytecode_state.h"
#include "decode_handlers.h"
#include "fetch.h"
#include "hot_path.h"
#include "isa/conditions.h"
#include "isa/qor_fields.h"
#include "processor_state.h"
#include "timed_timing.h"

namespace qor = isa::qor;

namespace {

enum : uint32_t {
  BackwardBit = 1u << 23,  // the sign of a branch offset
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

// The address of the instruction after the executing one.
uint32_t next_instruction(const SkivState *state) {
  if (state->BytecodeState) return state->R[15];
  return state->LiskState ? state->R[15] - 2 : state->R[15] - 4;
}

// B and BL take these in line; the other loops call the shared entries below.
uint64_t taken_branch_cycles(SkivState *state, uint32_t link) {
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

template <class Timing = SkivRuntimeTiming>
SKIV_HOT_INLINE uint32_t branch_target(SkivState *state, uint32_t instruction) {
  const uint32_t link = qor::links(instruction) ? 1u : 0u;
  if (link) SkivTimed_StoreRead<Timing>(state, 14);
  uint32_t target;
  if (state->LiskState) {
    // The translated long branch left its target in R14.
    if (link) {
      target = state->R[14];
      state->R[14] = state->R[15] - 1;
    } else {
      // The translated branch holds a count of halfwords.
      target = state->R[15] + 2 * uint32_t(qor::branch_offset(instruction));
    }
  } else {
    target = state->R[15] + qor::branch_displacement(instruction);
    if (link) state->R[14] = state->R[15] - 4;
  }
  return target;
}

}  // namespace

uint64_t SkivTimed_TakenBranchCycles(SkivState *state, uint32_t link) { return taken_branch_cycles(state, link); }

uint32_t SkivTimed_BranchTarget(SkivState *state, uint32_t instruction) { return branch_target(state, instruction); }

namespace {

template <class Timing>
SKIV_HOT_INLINE void branch(SkivState *state, uint32_t instruction) {
  const uint32_t link = qor::links(instruction) ? 1u : 0u;
  const uint32_t target = branch_target<Timing>(state, instruction);
  const bool predicted_not_taken = !(instruction & BackwardBit) && qor::condition(instruction) != isa::ConditionAL;
  SkivTimed_AddCycles(state, predicted_not_taken ? uint64_t(MispredictedCycles) : taken_branch_cycles(state, link));
  Skiv_SetPC(state, target);
}

}  // namespace

void SkivTimed_Branch(SkivState *state, uint32_t instruction) { branch<SkivRuntimeTiming>(state, instruction); }

void SkivDecode_TimedBranch(SkivState *state, uint32_t instruction) {
  branch<SkivFixedTiming<0>>(state, instruction);
}

void SkivDecode_FastBranch(SkivState *state, uint32_t instruction) {
  branch<SkivFixedTiming<1>>(state, instruction);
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
    // The XSTRAL core counts it as a branch and spends a cycle before the PC write.
    if (state->XStralTiming) SkivTimed_RaiseEvent(state, SkivHookEvent_Branch, 1);
    SkivTimed_StoreRead(state, 14);
    if (state->XStralTiming) SkivTimed_AddCycles(state, 1);
    if (state->BytecodeState) {
      // From bytecode to the Qor code whose address R14 holds.
      const uint32_t target = state->R[14];
      state->R[14] = state->R[15];
      Skiv_SetBytecodeState(state, 0, target);
      SkivTimed_WritePC(state, target);
    } else if (state->LiskState) {
      // The second half of a translated long branch with exchange.
      const uint32_t target = state->R[14];
      state->R[14] = state->R[15] - 1;
      state->LiskState = 0;
      SkivTimed_WritePC(state, target);
    } else {
      state->LiskState = 1;
      state->R[14] = state->R[15] - 4;
      const uint32_t target = state->R[15] + qor::exchange_displacement(instruction);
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
