// Data processing in the timed loop: the decode of the register and immediate
// spaces, the second operand with its timing and shifter carry, the results
// and flags of the sixteen operations (the shifter and the operations
// themselves are the shared ones of include/isa), and the writes of the PC
// and of the status register from the SPSR.
#include "timed_loop.h"

#include "core/processor_state.h"
#include "isa/data_processing.h"
#include "isa/immediates.h"
#include "isa/qor_fields.h"
#include "isa/shifter.h"
#include "timed_timing.h"

namespace qor = isa::qor;

namespace {

enum : uint32_t {
  MultiplyOrExtraBits = 0x90u,      // bits 7 and 4
  MiscellaneousMask = 0x01900000u,  // bits 24, 23, 20
  MiscellaneousValue = 0x01000000u
};

// Computes the operation on a and b and writes the result, the PC or the
// flags.  `register_move`: a MOV of the register form (one cycle cheaper to the PC).
void execute(SkivState *state, uint32_t instruction, uint32_t a, uint32_t b, bool register_move) {
  const uint32_t opcode = qor::opcode(instruction);
  const uint32_t rd = qor::rd(instruction);
  const bool set_flags = qor::sets_flags(instruction);

  if (qor::is_comparison(opcode) && rd == 15) {
    // The comparison is not made: the SPSR of the mode becomes the status register.
    state->CPSR = Skiv_ReadSPSR(state, state->Mode);
    Skiv_ApplyCPSR(state);
    return;
  }

  const qor::DataResult operation = qor::data_operation(opcode, a, b, state->C, state->ShifterCarry, state->V);
  const uint32_t result = operation.value, carry = operation.carry, overflow = operation.overflow;

  if (qor::is_comparison(opcode)) {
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
      // The XSTRAL core has no cheaper register move to the PC.
      if (register_move && !state->XStralTiming) SkivTimed_AddCycles(state, uint64_t(0) - 1);
    }
    return;
  }
  state->R[rd] = result;
  SkivTimed_ResultReady(state, rd);
  if (set_flags) {
    Skiv_SetNZ(state, result);
    state->C = carry;
    state->V = overflow;
  }
}

// The operand a: Rn after its load-use interlock (not read by MOV and MVN).
uint32_t first_operand(SkivState *state, uint32_t instruction) {
  const uint32_t rn = qor::rn(instruction);
  SkivTimed_LoadUse(state, rn);
  return state->R[rn];
}

}  // namespace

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
  const uint32_t rm = qor::rm(instruction);
  const uint32_t type = qor::shift_type(instruction);
  uint32_t value = state->R[rm];

  if (qor::shifts_by_register(instruction)) {
    // Shift by the low byte of Rs; the PC reads one word further on.
    if (rm == 15) value += 4;
    SkivTimed_AddCycles(state, 1);
    const uint32_t rs = qor::rs(instruction);
    SkivTimed_LoadUse(state, rs);
    SkivTimed_AddCycles(state, 1);
    const isa::ShiftResult shifted = isa::shift_by_register(type, value, state->R[rs] & 0xFFu, state->C);
    state->ShifterCarry = shifted.carry;
    return shifted.value;
  }

  if (qor::shift_amount(instruction) != 0) SkivTimed_EarlyOperand(state, rm);
  value += state->BrisaImmediate;
  const isa::ShiftResult shifted = isa::shift_by_immediate(type, value, qor::shift_amount(instruction), state->C);
  state->ShifterCarry = shifted.carry;
  return shifted.value;
}

void SkivTimed_DataProcessingRegister(SkivState *state, uint32_t instruction) {
  const uint32_t opcode = qor::opcode(instruction);
  const uint32_t a = qor::is_move(opcode) ? 0 : first_operand(state, instruction);
  const uint32_t rm = qor::rm(instruction);
  uint32_t b;
  if ((instruction & 0xFFFu) < 16) {
    // LSL #0: the register as it is.
    b = state->R[rm];
    state->ShifterCarry = state->C;
  } else {
    b = SkivTimed_RegisterShiftOperand(state, instruction);
  }
  SkivTimed_LoadUse(state, rm);
  SkivTimed_AddCycles(state, 1);
  if (!qor::is_comparison(opcode)) SkivTimed_StoreRead(state, qor::rd(instruction));
  state->BrisaLastIndex = state->R[rm];
  execute(state, instruction, a, b, opcode == qor::OpMOV);
}

void SkivTimed_DataProcessingImmediate(SkivState *state, uint32_t instruction) {
  const uint32_t opcode = qor::opcode(instruction);
  uint32_t a = qor::is_move(opcode) ? 0 : first_operand(state, instruction);
  // The Lisk state's ADD Rd, PC, #imm adds to the word-aligned PC.
  if (opcode == qor::OpADD && state->LiskState && qor::rn(instruction) == 15) a &= ~3u;
  const uint32_t b = qor::rotated_immediate(instruction) | state->BrisaImmediate;
  state->ShifterCarry = qor::immediate_carry(instruction, b, state->C);
  SkivTimed_AddCycles(state, 1);
  if (!qor::is_comparison(opcode)) SkivTimed_StoreRead(state, qor::rd(instruction));
  execute(state, instruction, a, b, false);
}
