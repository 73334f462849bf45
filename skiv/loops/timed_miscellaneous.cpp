// The miscellaneous space of the timed loop: status-register transfers, the
// branch-and-exchange forms, count leading zeros, the breakpoint, and the
// saturating and signed 16-bit multiply extensions (undefined on Corvel-A).
#include "timed_loop.h"

#include "bytecode_state.h"
#include "isa/immediates.h"
#include "isa/qor_fields.h"
#include "processor_state.h"
#include "timed_timing.h"

namespace qor = isa::qor;

namespace {

enum : uint32_t {
  WriteBit = 1u << 21,  // status transfers: to the status register
  BxbMask = 0x0FFFFFF0u,
  BxbValue = 0x012FFF20u,
  PrivilegedMask = 0xFF0F07FFu,
  UserWritableMask = 0xFF0F0600u,  // bits 31-24, 19-16 and 10-9
  UserKeptMask = 0x1FFu,           // bits 8-0 keep the current status
  LiskStateBit = 1u << 5
};

bool is_corvel_a(const SkivState *state) { return state->Variant == SkivVariant_CorvelA; }

// ---- status register transfers ----

void move_from_status(SkivState *state, uint32_t instruction) {
  SkivTimed_AddCycles(state, 1);
  const uint32_t rd = qor::rd(instruction);
  SkivTimed_StoreRead(state, rd);
  state->R[rd] = (instruction & qor::StatusBit) ? Skiv_ReadSPSR(state, state->Mode) : Skiv_ReadCPSR(state);
  SkivTimed_ResultReady(state, rd);
}

void move_to_status(SkivState *state, uint32_t instruction) {
  SkivTimed_AddCycles(state, 1);
  uint32_t operand;
  if (qor::immediate_form(instruction)) {
    operand = qor::rotated_immediate(instruction) | state->BrisaImmediate;
  } else if ((instruction & 0xFFFu) > 15) {
    operand = SkivTimed_RegisterShiftOperand(state, instruction);
  } else {
    SkivTimed_LoadUse(state, qor::rm(instruction));
    operand = state->R[qor::rm(instruction)];
  }
  uint32_t fields = 0;
  for (uint32_t field = 0; field < 4; ++field)
    if ((qor::status_fields(instruction) >> field) & 1u) fields |= 0xFFu << (8 * field);

  if (instruction & qor::StatusBit) {
    const uint32_t merged = (Skiv_ReadSPSR(state, state->Mode) & ~fields) | (operand & fields);
    Skiv_WriteSPSR(state, state->Mode, merged & PrivilegedMask);
    return;
  }
  const uint32_t current = Skiv_ReadCPSR(state);
  // The XSTRAL core never changes its instruction-set state by MSR.
  if (state->XStralTiming) fields &= ~LiskStateBit;
  const uint32_t merged = (current & ~fields) | (operand & fields);
  if (Skiv_IsPrivileged(state))
    Skiv_WriteCPSR(state, merged & PrivilegedMask);
  else
    Skiv_WriteCPSR(state, (merged & UserWritableMask) | (current & UserKeptMask));
}

// ---- branches with exchange ----

// In the bytecode state BX leaves it (a software handler returning to Qor code).
void branch_exchange(SkivState *state, uint32_t instruction) {
  const uint32_t rm = qor::rm(instruction);
  SkivTimed_LoadUse(state, rm);
  const uint32_t target = state->R[rm];
  if (state->BytecodeState)
    Skiv_SetBytecodeState(state, 0, target);
  else
    state->LiskState = target & 1u;
  if (state->XStralTiming) SkivTimed_AddCycles(state, 1);
  SkivTimed_WritePC(state, target);
}

// In the bytecode state BLX is how a generated handler entry calls its
// handler: R14 gets the bytecode's IP and the bytecode state is left.
void branch_link_exchange(SkivState *state, uint32_t instruction) {
  const uint32_t rm = qor::rm(instruction);
  SkivTimed_LoadUse(state, rm);
  SkivTimed_StoreRead(state, 14);
  const uint32_t target = state->R[rm] + state->BrisaImmediate;
  if (state->BytecodeState) {
    state->R[14] = state->R[15];
    Skiv_SetBytecodeState(state, 0, target);
  } else {
    state->R[14] = state->LiskState ? state->R[15] - 1 : state->R[15] - 4;
    state->LiskState = target & 1u;
  }
  if (state->XStralTiming) SkivTimed_AddCycles(state, 1);
  SkivTimed_WritePC(state, target);
}

// BXB enters the bytecode state at R14 when the Brisa extension is enabled
// (which needs the Brisa stage); otherwise it is BX.
void branch_bytecode(SkivState *state, uint32_t instruction) {
  if ((instruction & BxbMask) != BxbValue) {
    Skiv_UndefinedInstruction(state, instruction);
    return;
  }
  if (!state->BrisaEnabled || !state->BrisaStage) {
    branch_exchange(state, instruction);
    return;
  }
  SkivTimed_LoadUse(state, 14);
  const uint32_t ip = state->R[14];
  Skiv_SetBytecodeState(state, 1, ip);
  SkivTimed_WritePC(state, ip);
}

void count_leading_zeros(SkivState *state, uint32_t instruction) {
  SkivTimed_AddCycles(state, 1);
  const uint32_t rm = qor::rm(instruction);
  SkivTimed_LoadUse(state, rm);
  const uint32_t value = state->R[rm];
  const uint32_t zeros = value ? uint32_t(__builtin_clz(value)) : 32u;
  const uint32_t rd = qor::rd(instruction);
  SkivTimed_StoreRead(state, rd);
  state->R[rd] = zeros;
  SkivTimed_ResultReady(state, rd);
}

void breakpoint(SkivState *state, uint32_t instruction) {
  if (state->DebugEnable) Skiv_TakeException(state, SkivVector_PrefetchAbort, instruction);
}

// ---- saturating arithmetic ----

// Clamps a 64-bit signed result to 32 bits; sets Q when it had to.
uint32_t saturate(SkivState *state, int64_t value) {
  if (value > INT32_MAX) {
    state->Q = 1;
    return 0x7FFFFFFFu;
  }
  if (value < INT32_MIN) {
    state->Q = 1;
    return 0x80000000u;
  }
  return uint32_t(int32_t(value));
}

void saturating(SkivState *state, uint32_t instruction) {
  const uint32_t rn = qor::rn(instruction), rm = qor::rm(instruction), rd = qor::rd(instruction);
  const uint32_t op = qor::miscellaneous_op(instruction);
  // QDADD and QDSUB double Rn: the XSTRAL core wants it a cycle early.
  if (op & 2u) SkivTimed_EarlyOperand(state, rn);
  SkivTimed_LoadUse(state, rn);
  SkivTimed_LoadUse(state, rm);
  SkivTimed_AddCycles(state, 1);
  SkivTimed_StoreRead(state, rd);
  SkivTimed_MarkLoaded(state, rd, Skiv_CoreCycles(state) + 1);
  const int64_t m = int32_t(state->R[rm]);
  int64_t n = int32_t(state->R[rn]);
  if (op & 2u) n = int32_t(saturate(state, 2 * n));  // QDADD, QDSUB double Rn first
  state->R[rd] = saturate(state, (op & 1u) ? m - n : m + n);
  SkivTimed_ResultReady(state, rd);
}

// ---- signed 16-bit multiplies ----

int32_t half_of(uint32_t value, bool top) { return top ? int32_t(value) >> 16 : int32_t(int16_t(value & 0xFFFFu)); }

// Sets Q when a 32-bit signed addition overflows; answers the wrapped sum.
uint32_t add_setting_q(SkivState *state, int64_t a, int64_t b) {
  const int64_t sum = a + b;
  if (sum > INT32_MAX || sum < INT32_MIN) state->Q = 1;
  return uint32_t(sum);
}

void signed_multiply(SkivState *state, uint32_t instruction) {
  const uint32_t rd = qor::multiply_rd(instruction), rn = qor::multiply_rn(instruction);
  const uint32_t rs = qor::rs(instruction), rm = qor::rm(instruction);
  const bool x = (instruction >> 5) & 1u, y = (instruction >> 6) & 1u;
  const uint32_t op = qor::miscellaneous_op(instruction);
  // SMLAL<x><y> spends a cycle before it looks at its operands.
  if (op == 2) SkivTimed_AddCycles(state, 1);
  SkivTimed_LoadUse(state, rm);
  SkivTimed_LoadUse(state, rs);
  switch (op) {
    case 0: {  // SMLA<x><y>
      SkivTimed_AddCycles(state, 1);
      SkivTimed_LoadUse(state, rn);
      SkivTimed_AddCycles(state, 1);
      SkivTimed_StoreRead(state, rd);
      const int64_t product = int64_t(half_of(state->R[rm], x)) * half_of(state->R[rs], y);
      state->R[rd] = add_setting_q(state, product, int32_t(state->R[rn]));
      SkivTimed_ResultReady(state, rd);
      return;
    }
    case 3: {  // SMUL<x><y>
      SkivTimed_AddCycles(state, 1);
      SkivTimed_MarkLoaded(state, rd, Skiv_CoreCycles(state) + 1);
      SkivTimed_StoreRead(state, rd);
      state->R[rd] = uint32_t(half_of(state->R[rm], x) * half_of(state->R[rs], y));
      SkivTimed_ResultReady(state, rd);
      return;
    }
    case 1: {  // SMLAW<y> (bit 5 clear), SMULW<y> (bit 5 set)
      SkivTimed_AddCycles(state, 1);
      if (!y) {
        SkivTimed_LoadUse(state, rn);
        SkivTimed_AddCycles(state, 1);
      } else {
        SkivTimed_MarkLoaded(state, rd, Skiv_CoreCycles(state) + 1);
      }
      SkivTimed_StoreRead(state, rd);
      const int64_t product = (int64_t(int32_t(state->R[rm])) * half_of(state->R[rs], y)) >> 16;
      if (x) {
        state->R[rd] = uint32_t(product);
      } else {
        SkivTimed_AddCycles(state, 1);
        state->R[rd] = add_setting_q(state, int32_t(uint32_t(product)), int32_t(state->R[rn]));
      }
      SkivTimed_ResultReady(state, rd);
      return;
    }
    default: {  // SMLAL<x><y>: RdHi in bits 19-16, RdLo in bits 15-12
      const uint32_t high = rd, low = rn;
      SkivTimed_AddCycles(state, 1);
      SkivTimed_LoadUse(state, low);
      SkivTimed_LoadUse(state, high);
      SkivTimed_StoreRead(state, low);
      SkivTimed_StoreRead(state, high);
      SkivTimed_MarkLoaded(state, high, Skiv_CoreCycles(state) + 1);
      const int64_t product = int64_t(half_of(state->R[rm], x)) * half_of(state->R[rs], y);
      const uint64_t sum = (uint64_t(state->R[high]) << 32 | state->R[low]) + uint64_t(product);
      state->R[high] = uint32_t(sum >> 32);
      state->R[low] = uint32_t(sum);
      return;
    }
  }
}

}  // namespace

void SkivTimed_Miscellaneous(SkivState *state, uint32_t instruction) {
  if (qor::immediate_form(instruction)) {
    if (instruction & WriteBit)
      move_to_status(state, instruction);
    else
      Skiv_UndefinedInstruction(state, instruction);
    return;
  }
  const uint32_t op = qor::miscellaneous_op(instruction);
  switch ((instruction >> 4) & 15u) {
    case 0x0:
      if (op & 1u)
        move_to_status(state, instruction);
      else
        move_from_status(state, instruction);
      return;
    case 0x1:
      if (op == 1) return branch_exchange(state, instruction);
      if (op == 3) return count_leading_zeros(state, instruction);
      break;
    case 0x2: return branch_bytecode(state, instruction);
    case 0x3:
      if (op == 1) return branch_link_exchange(state, instruction);
      break;
    case 0x5:
      if (!is_corvel_a(state)) return saturating(state, instruction);
      break;
    case 0x7:
      if (op == 1) return breakpoint(state, instruction);
      break;
    case 0x8:
    case 0xA:
    case 0xC:
    case 0xE:
      if (!is_corvel_a(state)) return signed_multiply(state, instruction);
      break;
    default: break;
  }
  Skiv_UndefinedInstruction(state, instruction);
}
