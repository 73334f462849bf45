// Coprocessor instructions in the timed loop: the handler call with its busy
// wait (stall cycles, abandon on an interrupt or a stop request), CDP, MRC,
// MCR, MCRR, MRRC, and LDC and STC with their word transfers.
#include "timed_loop.h"

#include "brisa_handover.h"
#include "coprocessor.h"
#include "isa/qor_fields.h"
#include "processor_state.h"
#include "run_control.h"
#include "sordi_target.h"
#include "timed_timing.h"

namespace qor = isa::qor;

namespace {

enum : uint32_t {
  RegisterTransferBit = 1u << 4,  // MRC and MCR (clear: CDP)
  DoubleTransferMask = 0x0FF00000u,
  MCRRValue = 0x0C400000u,
  MRRCValue = 0x0C500000u,
  CoprocessorKindWordRead = 261,
  CoprocessorKindWordWrite = 277
};

enum {
  // The host gets its yield callback once per this many stall cycles of a
  // coprocessor that stays busy, and a stop request ends the wait.
  BusyYieldInterval = 512,
  // No coprocessor moves more words in one LDC or STC than an 8-bit word
  // count describes; one that keeps asking for more is cut off there.
  TransferWordLimit = 256,
  // The answer of a wait that ended without the instruction completing.
  CallAbandoned = -1
};

uint32_t pc_step(const SkivState *state) {
  if (state->BytecodeState) return 0;
  return state->LiskState ? 2u : 4u;
}

// Ends a busy instruction that did not complete: the coprocessor is told and
// nothing of the instruction is kept.
int abandon(CoprocessorHandler *handler, void *context, uint32_t instruction) {
  handler(context, CoprocessorPhase_Abandon, instruction, nullptr);
  return CallAbandoned;
}

// The first call of an instruction's handler and the busy wait after it.
// Answers the handler's last answer, or CallAbandoned.
int call_and_wait(SkivState *state, CoprocessorKind kind, uint32_t instruction, uint32_t *data) {
  const uint32_t number = qor::coprocessor(instruction);
  CoprocessorHandler *handler = state->CoproHandlers[kind][number];
  void *context = state->CoproContext[number];
  int result = handler(context, CoprocessorPhase_First, instruction, data);
  uint32_t stalls = 0;
  while (result == CoprocessorResult_Busy) {
    // Each busy answer costs a cycle: the timed loop's core waits with its
    // load/store unit, the fast loop's counts it on the core alone.
    if (state->FastTiming) {
      SkivTimed_AddCycles(state, 1);
    } else {
      SkivTimed_SetLsuCycles(state, Skiv_LsuCycles(state) + 1);
      SkivTimed_RaiseCycles(state, Skiv_LsuCycles(state));
    }
    if (Skiv_TakeInterrupt(state)) return abandon(handler, context, instruction);
    if (++stalls % BusyYieldInterval == 0) {
      Sordi_CallYieldCallback();
      Skiv_HonourStopRequest(state);
      if (state->RunState == SkivRun_Stopped) {
        // The instruction has not happened: the run resumes with it.
        if (state->StopReason != 0) state->R[15] -= pc_step(state);
        state->InstructionCount--;
        return abandon(handler, context, instruction);
      }
    }
    result = handler(context, CoprocessorPhase_Repeat, instruction, data);
  }
  return result;
}

CoprocessorHandler *handler_of(SkivState *state, CoprocessorKind kind, uint32_t instruction) {
  return state->CoproHandlers[kind][qor::coprocessor(instruction)];
}

void *context_of(SkivState *state, uint32_t instruction) {
  return state->CoproContext[qor::coprocessor(instruction)];
}

bool more_data(int answer) { return answer == CoprocessorResult_MoreData || answer == CoprocessorResult_LastData; }

// One cycle, then the two counters together.
void start(SkivState *state) {
  SkivTimed_AddCycles(state, 1);
  SkivTimed_Synchronise(state);
}

}  // namespace

void Skiv_CDP(SkivState *state, uint32_t instruction) {
  start(state);
  const int result = call_and_wait(state, CoprocessorKind_CDP, instruction, nullptr);
  if (result == CoprocessorResult_Cannot) Skiv_UndefinedInstruction(state, instruction);
}

void SkivTimed_MRC(SkivState *state, uint32_t instruction) {
  start(state);
  uint32_t word = 0;
  // The Brisa stage's control registers come first; what it refuses goes on
  // to coprocessor 14's handler.
  if (!(Skiv_IsBrisaControl(state, instruction) && SkivTimed_BrisaReadControl(state, instruction, &word))) {
    const int result = call_and_wait(state, CoprocessorKind_MRC, instruction, &word);
    if (result == CallAbandoned) return;
    if (result == CoprocessorResult_Cannot) {
      Skiv_UndefinedInstruction(state, instruction);
      return;
    }
  }
  const uint32_t rd = qor::rd(instruction);
  if (rd == 15) {
    state->N = word >> 31;
    state->Z = (word >> 30) & 1u;
    state->C = (word >> 29) & 1u;
    state->V = (word >> 28) & 1u;
    return;
  }
  state->R[rd] = word;
  SkivTimed_MarkLoaded(state, rd, Skiv_CoreCycles(state) + 1);
}

void SkivTimed_MCR(SkivState *state, uint32_t instruction, uint32_t value) {
  SkivTimed_AddCycles(state, 1);
  SkivTimed_LoadUse(state, qor::rd(instruction));
  SkivTimed_Synchronise(state);
  if (Skiv_IsBrisaControl(state, instruction) && SkivTimed_BrisaWriteControl(state, instruction, value)) return;
  uint32_t word = value;
  const int result = call_and_wait(state, CoprocessorKind_MCR, instruction, &word);
  if (result == CoprocessorResult_Cannot) Skiv_UndefinedInstruction(state, instruction);
}

void SkivTimed_MCRR(SkivState *state, uint32_t instruction) {
  if (state->Variant == SkivVariant_CorvelA) {
    Skiv_UndefinedInstruction(state, instruction);
    return;
  }
  uint32_t words[2] = {state->R[qor::rd(instruction)], state->R[qor::rn(instruction)]};
  SkivTimed_AddCycles(state, 1);
  SkivTimed_LoadUse(state, qor::rd(instruction));
  SkivTimed_Synchronise(state);
  const int result = call_and_wait(state, CoprocessorKind_MCRR, instruction, words);
  if (result == CoprocessorResult_Cannot) Skiv_UndefinedInstruction(state, instruction);
}

void SkivTimed_MRRC(SkivState *state, uint32_t instruction) {
  const uint32_t rd = qor::rd(instruction), rn = qor::rn(instruction);
  if (state->Variant == SkivVariant_CorvelA || rd == 15 || rn == 15) {
    Skiv_UndefinedInstruction(state, instruction);
    return;
  }
  // The XSTRAL core calls the handler without waiting for the load/store unit.
  if (state->XStralTiming)
    SkivTimed_AddCycles(state, 1);
  else
    start(state);
  uint32_t words[2] = {0, 0};
  const int result = call_and_wait(state, CoprocessorKind_MRRC, instruction, words);
  if (result == CallAbandoned) return;
  if (result == CoprocessorResult_Cannot) {
    Skiv_UndefinedInstruction(state, instruction);
    return;
  }
  state->R[rn] = words[1];
  state->R[rd] = words[0];
  SkivTimed_MarkLoaded(state, rd, Skiv_CoreCycles(state) + 2);
}

void SkivTimed_CoprocessorRegister(SkivState *state, uint32_t instruction) {
  if (!(instruction & RegisterTransferBit))
    Skiv_CDP(state, instruction);
  else if (qor::loads(instruction))
    SkivTimed_MRC(state, instruction);
  else
    SkivTimed_MCR(state, instruction, state->R[qor::rd(instruction)]);
}

void SkivTimed_CoprocessorTransfer(SkivState *state, uint32_t instruction) {
  const uint32_t form = instruction & DoubleTransferMask;
  if (form == MCRRValue) return SkivTimed_MCRR(state, instruction);
  if (form == MRRCValue) return SkivTimed_MRRC(state, instruction);

  const uint32_t rn = qor::rn(instruction);
  SkivTimed_LoadUse(state, rn);
  if (state->BrisaChecks && SkivTimed_BrisaAccessCheck(state, state->R[rn])) return;
  const bool pre = qor::pre_indexed(instruction), up = qor::up(instruction);
  const bool writes_back = qor::writes_back(instruction);
  if (!pre && !up && !writes_back) {
    Skiv_UndefinedInstruction(state, instruction);
    return;
  }
  const uint32_t base = state->R[rn], offset = qor::offset8(instruction) * 4;
  const uint32_t moved = up ? base + offset : base - offset;
  const uint32_t address = pre ? moved : base;
  const uint32_t new_base = writes_back ? moved : base;
  if (qor::loads(instruction))
    SkivTimed_LDC(state, instruction, address, new_base, 1);
  else
    SkivTimed_STC(state, instruction, address, new_base, 1);
}

void SkivTimed_LDC(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                   uint32_t write_back) {
  start(state);
  const int result = call_and_wait(state, CoprocessorKind_LDC, instruction, nullptr);
  if (result == CallAbandoned) return;
  if (result == CoprocessorResult_Cannot) {
    Skiv_UndefinedInstruction(state, instruction);
    return;
  }
  CoprocessorHandler *handler = handler_of(state, CoprocessorKind_LDC, instruction);
  void *context = context_of(state, instruction);
  handler(context, CoprocessorPhase_LoadStart, instruction, nullptr);
  uint32_t word = 0;
  uint64_t time;
  SkivTimed_SetLsuCycles(state, Skiv_LSURead(state, address, &word, CoprocessorKindWordRead, 1, &time));
  int answer = handler(context, CoprocessorPhase_Data, instruction, &word);
  for (uint32_t words = 1; more_data(answer) && words < TransferWordLimit; ++words) {
    address += 4;
    // The second word of an eight-byte pair comes a cycle sooner.
    if (address & 4u) SkivTimed_SetLsuCycles(state, Skiv_LsuCycles(state) - 1);
    word = 0;
    SkivTimed_SetLsuCycles(state, Skiv_LSURead(state, address, &word, CoprocessorKindWordRead, 1, &time));
    answer = handler(context, CoprocessorPhase_Data, instruction, &word);
  }
  if (state->AbortFlag) {
    Skiv_DataAbort(state, instruction);
    return;
  }
  if (write_back) state->R[qor::rn(instruction)] = new_base;
}

void SkivTimed_STC(SkivState *state, uint32_t instruction, uint32_t address, uint32_t new_base,
                   uint32_t write_back) {
  start(state);
  const int result = call_and_wait(state, CoprocessorKind_STC, instruction, nullptr);
  if (result == CallAbandoned) return;
  if (result == CoprocessorResult_Cannot) {
    if (state->AbortFlag)
      Skiv_DataAbort(state, instruction);
    else
      Skiv_UndefinedInstruction(state, instruction);
    return;
  }
  CoprocessorHandler *handler = handler_of(state, CoprocessorKind_STC, instruction);
  void *context = context_of(state, instruction);
  uint32_t word = 0;
  uint64_t time;
  int answer = handler(context, CoprocessorPhase_Data, instruction, &word);
  uint64_t completion = Skiv_LSUWrite(state, address, &word, CoprocessorKindWordWrite, 1, &time);
  for (uint32_t words = 1; more_data(answer) && words < TransferWordLimit; ++words) {
    SkivTimed_SetLsuCycles(state, completion);
    address += 4;
    word = 0;
    answer = handler(context, CoprocessorPhase_Data, instruction, &word);
    if (address & 4u) SkivTimed_SetLsuCycles(state, Skiv_LsuCycles(state) - 1);
    completion = Skiv_LSUWrite(state, address, &word, CoprocessorKindWordWrite, 1, &time);
  }
  SkivTimed_SetLsuCycles(state, completion);
  if (state->AbortFlag) {
    Skiv_DataAbort(state, instruction);
    return;
  }
  if (write_back) state->R[qor::rn(instruction)] = new_base;
}
