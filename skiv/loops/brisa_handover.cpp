// The loops' side of the Brisa stage (see brisa_handover.h): the fetch that
// hands the stage's instructions to the loops, the checks of generated loads
// and stores, and the control registers reached through coprocessor 14.
#include "brisa_handover.h"

#include "brisa_stage.h"
#include "brisa_translate.h"
#include "bus_access.h"
#include "console.h"
#include "core_memory_entries.h"
#include "fetch.h"
#include "isa/qor_fields.h"
#include "processor_state.h"
#include "timed_loop.h"
#include "timed_timing.h"

namespace qor = isa::qor;

namespace {

enum : uint32_t {
  HandlerTableMask = ~0x3FFu,
  HandoverKindWordRead = 261,
  ImmediateBits = 0x3FF00u,       // bits 8-17 of an extended immediate
  SignedImmediate = 0x40008000u,  // signed, and bit 15 of the operand set
  SignOnes = 0xFFFF0000u,
  ControlCoprocessor = 14,
  ControlOpcode1 = 7,
  TraceLogFlag = 4u  // RDI_LOG bit 2: the execute loops' trace output
};

enum {
  // The stage wants at most the word of the bytecode and the word of its
  // last operand byte; a third word would be a fault of the stage.
  FeedLimit = 3,
  // A control-register write finishes on its third call.
  ControlCallLimit = 8
};

BrisaStage *stage_of(const SkivState *state) { return static_cast<BrisaStage *>(state->BrisaStage); }

// Each call of the control path costs a cycle of the load/store unit, which
// the core follows; the fast loop counts it on the core.
void control_cycle(SkivState *state) {
  if (state->FastTiming) {
    SkivTimed_AddCycles(state, 1);
    return;
  }
  SkivTimed_SetLsuCycles(state, Skiv_LsuCycles(state) + 1);
  SkivTimed_RaiseCycles(state, Skiv_LsuCycles(state));
}

uint32_t immediate_of(uint32_t checks) {
  if (!(checks & BrisaExtension_Extended)) return 0;
  uint32_t immediate = checks & ImmediateBits;
  if ((checks & SignedImmediate) == SignedImmediate) immediate |= SignOnes;
  return immediate;
}

}  // namespace

void Skiv_FetchBytecode(SkivState *state, FetchRecord *record, uint64_t *time) {
  BrisaStage *stage = stage_of(state);
  const uint32_t ip = state->R[15];
  uint32_t address = 0;
  const int needs_bytecode = Brisa_NextInstruction(stage, &address, ip);
  if (needs_bytecode) {
    for (int words = 0; words < FeedLimit; ++words) {
      uint32_t word = 0;
      SkivLoop_Fetch(state, address, &word, MemAccess_Word, time);  // recorded under a trace model
      const uint32_t aborted = state->AbortFlag;
      state->AbortFlag = 0;
      const int more = Brisa_Feed(stage, word, address, aborted);
      address += 4;
      if (!more) break;
    }
  } else {
    *time += 1;
  }
  state->BrisaPCCopy = state->BrisaNextPC = ip;
  uint32_t packed = 0, next_ip = ip, checks = 0;
  const uint32_t instruction = Brisa_TakeInstruction(stage, &packed, &next_ip, &checks);
  state->BrisaNextPC = next_ip;
  state->BrisaChecks = checks;
  state->BrisaImmediate = immediate_of(checks);
  // The loop's software-interrupt decoder turns an aborted word into the prefetch abort.
  if (instruction == Brisa_AbortedWord) state->AbortFlag++;
  if (state->RdiLogFlags & TraceLogFlag)
    Skiv_HostPrintf(state->Host, "JFLAG SET : real_instr:%08x qor_instr:%08x imm:%08x R15->%x\n", packed,
                    instruction, state->BrisaImmediate, ip);
  state->PostInstructionHook = Skiv_BrisaAfterInstruction;
  // The hook asks whether this instruction took a data abort: one taken
  // earlier, outside the bytecode state, does not count.
  state->DataAbortCount = 0;
  record->instruction = instruction;
  record->raw = packed;
  record->address = ip;
  record->next_address = stage->fetch_address;
  record->instruction_set = FetchSet_Bytecode;
  record->size = uint32_t(needs_bytecode);
}

void Skiv_BrisaAfterInstruction(SkivState *state) {
  if (state->DataAbortCount)
    state->R[14] = state->BrisaPCCopy + 8;
  else if (state->R[15] == state->BrisaPCCopy)
    state->R[15] = state->BrisaNextPC;
  if (BrisaStage *stage = stage_of(state)) Brisa_CommitStackState(stage, state->DataAbortCount);
  state->DataAbortCount = 0;
  state->PostInstructionHook = nullptr;
}

int SkivTimed_BrisaAccessCheck(SkivState *state, uint32_t reference) {
  if ((state->BrisaChecks & BrisaExtension_NullCheck) && reference == 0) {
    SkivTimed_BrisaEnterHandler(state, BrisaEntry_NullReference);
    return 1;
  }
  if ((state->BrisaChecks & BrisaExtension_BoundsCheck) &&
      state->BrisaLastIndex >= (state->BrisaLastLoad >> (state->BrisaShift & 31u))) {
    SkivTimed_BrisaEnterHandler(state, BrisaEntry_ArrayIndex);
    return 1;
  }
  return 0;
}

void SkivTimed_BrisaEnterHandler(SkivState *state, uint32_t number) {
  if (BrisaStage *stage = stage_of(state)) Brisa_InvalidateStackState(stage);
  uint32_t handler = 0;
  Skiv_ReadAtCoreTime(state, (state->R[5] & HandlerTableMask) + 4 * number, &handler, HandoverKindWordRead);
  state->R[14] = state->R[15];
  Skiv_SetBytecodeState(state, 0, handler);
  SkivTimed_WritePC(state, handler);
}

bool Skiv_IsBrisaControl(const SkivState *state, uint32_t instruction) {
  return state->BrisaStage && (state->Features & SkivFeature_Brisa) &&
         qor::coprocessor(instruction) == ControlCoprocessor && ((instruction >> 21) & 7u) == ControlOpcode1 &&
         (instruction & 0xFu) == 0 && ((instruction >> 5) & 7u) == 0;
}

bool SkivTimed_BrisaReadControl(SkivState *state, uint32_t instruction, uint32_t *value) {
  for (int call = 0; call < ControlCallLimit; ++call) {
    const int result = Brisa_ReadControl(stage_of(state), instruction, value);
    control_cycle(state);
    if (result == BrisaControl_Done) return true;
    if (result == BrisaControl_Refused) return false;
  }
  return true;
}

bool SkivTimed_BrisaWriteControl(SkivState *state, uint32_t instruction, uint32_t value) {
  for (int call = 0; call < ControlCallLimit; ++call) {
    const int result =
        Brisa_WriteControl(stage_of(state), instruction, value, &state->BrisaEnabled, &state->BrisaShift);
    control_cycle(state);
    if (result == BrisaControl_Done) return true;
    if (result == BrisaControl_Refused) return false;
  }
  return true;
}
