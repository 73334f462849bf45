// The XSTRAL multiply-accumulate coprocessor: the access rule, the three
// accumulate forms, the moves between the core registers and a slot with the
// accumulator's two-cycle busy time, and the debugger's view of slot 0.
#include "cp0_accumulator.h"

#include "console.h"
#include "coprocessor.h"
#include "coprocessors.h"
#include "cp_description.h"

namespace {

enum : uint32_t {
  MultiplyMask = 0x0FF00F10u,
  MultiplyValue = 0x0E200010u,
  MoveMask = 0x0FF00F1Fu,
  MarValue = 0x0C400000u,
  MraValue = 0x0C500000u,
  OperationMia = 0,
  OperationMiaph = 8,
  OperationMiaxyFirst = 12,
  AccessBit = 1u << 0,  // CpAccess bit of coprocessor 0
  BusyCycles = 2,
  Done = 0
};

SkivState *cp0_state_of(void *context) { return static_cast<SkivState *>(context); }

bool allowed(const SkivState *state) { return (state->CpAccess & AccessBit) || state->PrivilegedAccess == 1; }

uint32_t slot_of(uint32_t instruction) { return (instruction >> 5) & 7u; }

int64_t low_half(uint32_t value) { return int16_t(value & 0xFFFFu); }
int64_t high_half(uint32_t value) { return int16_t(value >> 16); }

void accumulate(SkivState *state, uint32_t slot, int64_t amount) {
  state->AccSlots[slot] = XStralCP0_Accumulator40(state->AccSlots[slot] + uint64_t(amount));
}

// Waits for the accumulator to be free: the core cycle count moves on to the
// cycle it becomes free.
void wait_until_ready(SkivState *state) {
  if (state->AccReady > Skiv_CoreCycles(state)) Skiv_SetCoreCycles(state, state->AccReady);
}

}  // namespace

uint64_t XStralCP0_Accumulator40(uint64_t value) { return uint64_t(int64_t(value << 24) >> 24); }

void XStralCP0_Init(SkivState *state) {
  CoprocessorHandler *const handlers[CoprocessorKind_Count] = {nullptr,
                                                               XStralCP0_MultiplyAccumulate,
                                                               nullptr,
                                                               XStralCP0_MCRR,
                                                               XStralCP0_MRRC,
                                                               nullptr,
                                                               nullptr,
                                                               XStralCP0_Describe,
                                                               XStralCP0_DebugRead,
                                                               XStralCP0_DebugWrite};
  Skiv_AttachBuiltinCoprocessor(state, 0, handlers, state);
  Skiv_ConsolePrint(state->Host, ", CP0");
}

int XStralCP0_MultiplyAccumulate(void *context, unsigned, uint32_t instruction, uint32_t *) {
  SkivState *state = cp0_state_of(context);
  if (!allowed(state)) return CoprocessorResult_Cannot;
  if ((instruction & MultiplyMask) != MultiplyValue) return CoprocessorResult_Cannot;
  // The operands come from the register file, not from the word the loop passes.
  const uint32_t rs = state->R[(instruction >> 12) & 15u];
  const uint32_t rm = state->R[instruction & 15u];
  const uint32_t slot = slot_of(instruction);
  const uint32_t operation = (instruction >> 16) & 15u;
  if (operation == OperationMia) {
    accumulate(state, slot, int64_t(int32_t(rs)) * int64_t(int32_t(rm)));
  } else if (operation == OperationMiaph) {
    accumulate(state, slot, low_half(rs) * low_half(rm) + high_half(rs) * high_half(rm));
  } else if (operation >= OperationMiaxyFirst) {
    const int64_t m = (instruction & (1u << 17)) ? high_half(rm) : low_half(rm);
    const int64_t s = (instruction & (1u << 16)) ? high_half(rs) : low_half(rs);
    accumulate(state, slot, m * s);
  } else {
    return CoprocessorResult_Cannot;
  }
  return Done;
}

// MAR: data word 1 (from the register in bits 19-16) and data word 0 (from
// the register in bits 15-12) into any slot.
int XStralCP0_MCRR(void *context, unsigned, uint32_t instruction, uint32_t *data) {
  SkivState *state = cp0_state_of(context);
  if (!allowed(state)) return CoprocessorResult_Cannot;
  if ((instruction & MoveMask) != MarValue) return CoprocessorResult_Cannot;
  wait_until_ready(state);
  Skiv_SetCoreCycles(state, Skiv_CoreCycles(state) + BusyCycles);
  state->AccSlots[slot_of(instruction)] = XStralCP0_Accumulator40(uint64_t(data[1]) << 32 | data[0]);
  return Done;
}

// MRA: slot 0 into data word 0 (bits 31-0) and data word 1 (bits 39-32,
// sign-extended).  Any other slot is undefined, but the wait and the busy
// time happen first.
int XStralCP0_MRRC(void *context, unsigned, uint32_t instruction, uint32_t *data) {
  SkivState *state = cp0_state_of(context);
  if (!allowed(state)) return CoprocessorResult_Cannot;
  if ((instruction & MoveMask) != MraValue) return CoprocessorResult_Cannot;
  wait_until_ready(state);
  state->AccReady = Skiv_CoreCycles(state) + BusyCycles;
  if (slot_of(instruction) != 0) return CoprocessorResult_Cannot;
  data[0] = uint32_t(state->AccSlots[0]);
  data[1] = uint32_t(state->AccSlots[0] >> 32);
  return Done;
}

int XStralCP0_Describe(void *, unsigned request, uint32_t reg, uint32_t *buffer) {
  return XStral_DescribeRegisters(XStral_CP0Sizes, request, reg, buffer);
}

int XStralCP0_DebugRead(void *context, unsigned, uint32_t reg, uint32_t *words) {
  const SkivState *state = cp0_state_of(context);
  if (reg == 0) {
    words[0] = uint32_t(state->AccSlots[0]);
    words[1] = uint32_t(state->AccSlots[0] >> 32);
  }
  return CoprocessorResult_Done;
}

int XStralCP0_DebugWrite(void *context, unsigned, uint32_t reg, uint32_t *words) {
  SkivState *state = cp0_state_of(context);
  if (reg == 0) state->AccSlots[0] = XStralCP0_Accumulator40(uint64_t(words[1]) << 32 | words[0]);
  return CoprocessorResult_Done;
}
