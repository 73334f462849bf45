// Data processing in the timed loop: the decode of the register and immediate
// spaces, the shifter with its carry, the sixteen operations with their flags,
// and the writes of the PC and of the status register from the SPSR.
#include "timed_loop.h"

#include "core/processor_state.h"
#include "loop_tables.h"
#include "timed_timing.h"

namespace {

enum Opcode : uint32_t { AND, EOR, SUB, RSB, ADD, ADC, SBC, RSC, TST, TEQ, CMP, CMN, ORR, MOV, BIC, MVN };

enum : uint32_t {
  SBit = 1u << 20,
  MultiplyOrExtraBits = 0x90u,    // bits 7 and 4
  MiscellaneousMask = 0x01900000u,  // bits 24, 23, 20
  MiscellaneousValue = 0x01000000u,
  ShiftTypeMask = 3u
};

uint32_t opcode_of(uint32_t instruction) { return (instruction >> 21) & 15u; }
bool is_comparison(uint32_t opcode) { return opcode >= TST && opcode <= CMN; }
bool is_move(uint32_t opcode) { return opcode == MOV || opcode == MVN; }

uint32_t overflow_of_add(uint32_t a, uint32_t b, uint32_t result) { return ((a ^ result) & (b ^ result)) >> 31; }
uint32_t overflow_of_subtract(uint32_t a, uint32_t b, uint32_t result) { return ((a ^ b) & (a ^ result)) >> 31; }

// Computes the operation on a and b and writes the result, the PC or the
// flags.  `register_move`: a MOV of the register form (one cycle cheaper to the PC).
void execute(SkivState *state, uint32_t instruction, uint32_t a, uint32_t b, bool register_move) {
  const uint32_t opcode = opcode_of(instruction);
  const uint32_t rd = (instruction >> 12) & 15u;
  const bool set_flags = (instruction & SBit) != 0;

  if (is_comparison(opcode) && rd == 15) {
    // The comparison is not made: the SPSR of the mode becomes the status register.
    state->CPSR = Skiv_ReadSPSR(state, state->Mode);
    Skiv_ApplyCPSR(state);
    return;
  }

  const uint32_t c = state->C;
  uint32_t result, carry = state->ShifterCarry, overflow = state->V;
  switch (opcode) {
  case AND: case TST: result = a & b; break;
  case EOR: case TEQ: result = a ^ b; break;
  case ORR: result = a | b; break;
  case MOV: result = b; break;
  case BIC: result = a & ~b; break;
  case MVN: result = ~b; break;
  case SUB: case CMP:
    result = a - b;
    carry = a >= b;
    overflow = overflow_of_subtract(a, b, result);
    break;
  case RSB:
    result = b - a;
    carry = b >= a;
    overflow = overflow_of_subtract(b, a, result);
    break;
  case ADD: case CMN:
    result = a + b;
    carry = result < a;
    overflow = overflow_of_add(a, b, result);
    break;
  case ADC: {
    const uint64_t sum = uint64_t(a) + b + c;
    result = uint32_t(sum);
    carry = uint32_t(sum >> 32);
    overflow = overflow_of_add(a, b, result);
    break;
  }
  case SBC:
    result = a - b - (1u - c);
    carry = uint64_t(a) >= uint64_t(b) + (1u - c);
    overflow = overflow_of_subtract(a, b, result);
    break;
  default:  // RSC
    result = b - a - (1u - c);
    carry = uint64_t(b) >= uint64_t(a) + (1u - c);
    overflow = overflow_of_subtract(b, a, result);
    break;
  }

  if (is_comparison(opcode)) {
    Skiv_SetNZ(state, result);
    state->C = carry;
    state->V = overflow;
    return;
  }
  if (rd == 15) {
    if (set_flags) {
      SkivTimed_WritePCRestoreCPSR(state, result);
    } else {
      SkivTimed_WritePC(state, result);
      if (register_move) SkivTimed_AddCycles(state, uint64_t(0) - 1);
    }
    return;
  }
  state->R[rd] = result;
  if (set_flags) {
    Skiv_SetNZ(state, result);
    state->C = carry;
    state->V = overflow;
  }
}

// The operand a: Rn after its load-use interlock (not read by MOV and MVN).
uint32_t first_operand(SkivState *state, uint32_t instruction) {
  const uint32_t rn = (instruction >> 16) & 15u;
  SkivTimed_LoadUse(state, rn);
  return state->R[rn];
}

uint32_t bit(uint32_t value, unsigned position) { return (value >> position) & 1u; }

} // namespace

void SkivTimed_RegisterSpace(SkivState *state, uint32_t instruction) {
  if ((instruction & MultiplyOrExtraBits) == MultiplyOrExtraBits) {
    if ((instruction & 0x0F0000F0u) == 0x00000090u)
      SkivTimed_Multiply(state, instruction);
    else
      SkivTimed_ExtraLoadStore(state, instruction);
    return;
  }
  if ((instruction & MiscellaneousMask) == MiscellaneousValue) {
    SkivTimed_Miscellaneous(state, instruction);
    return;
  }
  SkivTimed_DataProcessingRegister(state, instruction);
}

void SkivTimed_ImmediateSpace(SkivState *state, uint32_t instruction) {
  if ((instruction & MiscellaneousMask) == MiscellaneousValue) {
    SkivTimed_Miscellaneous(state, instruction);
    return;
  }
  SkivTimed_DataProcessingImmediate(state, instruction);
}

uint32_t SkivTimed_RegisterShiftOperand(SkivState *state, uint32_t instruction) {
  const uint32_t rm = instruction & 15u;
  const uint32_t type = (instruction >> 5) & ShiftTypeMask;
  const uint32_t c = state->C;
  uint32_t value = state->R[rm];

  if (instruction & 0x10u) {
    // Shift by the low byte of Rs; the PC reads one word further on.
    if (rm == 15) value += 4;
    SkivTimed_AddCycles(state, 1);
    const uint32_t rs = (instruction >> 8) & 15u;
    SkivTimed_LoadUse(state, rs);
    SkivTimed_AddCycles(state, 1);
    const uint32_t amount = state->R[rs] & 0xFFu;
    if (amount == 0) {
      state->ShifterCarry = c;
      return value;
    }
    switch (type) {
    case 0:  // LSL
      if (amount < 32) {
        state->ShifterCarry = bit(value, 32 - amount);
        return value << amount;
      }
      state->ShifterCarry = amount == 32 ? bit(value, 0) : 0;
      return 0;
    case 1:  // LSR
      if (amount < 32) {
        state->ShifterCarry = bit(value, amount - 1);
        return value >> amount;
      }
      state->ShifterCarry = amount == 32 ? bit(value, 31) : 0;
      return 0;
    case 2:  // ASR
      if (amount < 32) {
        state->ShifterCarry = bit(value, amount - 1);
        return uint32_t(int32_t(value) >> amount);
      }
      state->ShifterCarry = bit(value, 31);
      return bit(value, 31) ? 0xFFFFFFFFu : 0;
    default: {  // ROR
      const uint32_t rotate = amount & 31u;
      if (rotate == 0) {
        state->ShifterCarry = bit(value, 31);
        return value;
      }
      state->ShifterCarry = bit(value, rotate - 1);
      return (value >> rotate) | (value << (32 - rotate));
    }
    }
  }

  value += state->BrisaImmediate;
  const uint32_t amount = (instruction >> 7) & 31u;
  switch (type) {
  case 0:  // LSL (the amount is not 0 here: LSL #0 is the plain register)
    state->ShifterCarry = amount ? bit(value, 32 - amount) : c;
    return value << amount;
  case 1:  // LSR, 0 meaning 32
    if (amount == 0) {
      state->ShifterCarry = bit(value, 31);
      return 0;
    }
    state->ShifterCarry = bit(value, amount - 1);
    return value >> amount;
  case 2:  // ASR, 0 meaning 32
    if (amount == 0) {
      state->ShifterCarry = bit(value, 31);
      return bit(value, 31) ? 0xFFFFFFFFu : 0;
    }
    state->ShifterCarry = bit(value, amount - 1);
    return uint32_t(int32_t(value) >> amount);
  default:  // ROR, 0 meaning RRX
    if (amount == 0) {
      state->ShifterCarry = bit(value, 0);
      return c << 31 | value >> 1;
    }
    state->ShifterCarry = bit(value, amount - 1);
    return (value >> amount) | (value << (32 - amount));
  }
}

void SkivTimed_DataProcessingRegister(SkivState *state, uint32_t instruction) {
  const uint32_t opcode = opcode_of(instruction);
  const uint32_t a = is_move(opcode) ? 0 : first_operand(state, instruction);
  const uint32_t rm = instruction & 15u;
  uint32_t b;
  if ((instruction & 0xFFFu) < 16) {
    b = state->R[rm];
    state->ShifterCarry = state->C;
  } else {
    b = SkivTimed_RegisterShiftOperand(state, instruction);
  }
  SkivTimed_LoadUse(state, rm);
  SkivTimed_AddCycles(state, 1);
  if (!is_comparison(opcode)) SkivTimed_StoreRead(state, (instruction >> 12) & 15u);
  state->BrisaLastIndex = state->R[rm];
  execute(state, instruction, a, b, opcode == MOV);
}

void SkivTimed_DataProcessingImmediate(SkivState *state, uint32_t instruction) {
  const uint32_t opcode = opcode_of(instruction);
  uint32_t a = is_move(opcode) ? 0 : first_operand(state, instruction);
  // The Lisk state's ADD Rd, PC, #imm adds to the word-aligned PC.
  if (opcode == ADD && state->LiskState && ((instruction >> 16) & 15u) == 15) a &= ~3u;
  const uint32_t b = Skiv_RotatedImmediates[instruction & 0xFFFu] | state->BrisaImmediate;
  state->ShifterCarry = (instruction & 0xF00u) ? b >> 31 : state->C;
  SkivTimed_AddCycles(state, 1);
  if (!is_comparison(opcode)) SkivTimed_StoreRead(state, (instruction >> 12) & 15u);
  execute(state, instruction, a, b, false);
}
