// The two forms of a data-processing instruction in the timed loop (and the
// fast and XSTRAL loops, which run it with their timing words), written once
// over an Operation that gives the opcode and the S bit: AnyOperation reads
// them from the instruction (the decoders of the register and immediate
// spaces), FixedOperation has them fixed (the predecoded handlers, where the
// operation folds to its few instructions).  Everything else is the same
// code: operands and their interlocks, cycles, results, flags, PC writes and
// the status register from the SPSR.
#ifndef SKIV_LOOPS_TIMED_DATA_FORMS_H
#define SKIV_LOOPS_TIMED_DATA_FORMS_H

#include <stdint.h>

#include "hot_path.h"
#include "isa/data_processing.h"
#include "isa/immediates.h"
#include "isa/qor_fields.h"
#include "isa/shifter.h"
#include "processor_state.h"
#include "timed_loop.h"
#include "timed_timing.h"

namespace skivdata {

enum : uint32_t {
  MultiplyOrExtraBits = 0x90u,      // bits 7 and 4
  MiscellaneousMask = 0x01900000u,  // bits 24, 23, 20
  MiscellaneousValue = 0x01000000u
};

// Bits 27-24 0000 or 0001: a multiply or an extra load/store when bits 7 and 4 are set.
constexpr bool is_multiply_or_extra(uint32_t instruction) {
  return (instruction & MultiplyOrExtraBits) == MultiplyOrExtraBits;
}
// Bits 24, 23, 20 = 1, 0, 0 in the register or immediate space: the miscellaneous space.
constexpr bool is_miscellaneous(uint32_t instruction) {
  return (instruction & MiscellaneousMask) == MiscellaneousValue;
}

// The second operand of the register form shifted by an immediate amount,
// with the shifter carry (shifts by a register are SkivTimed_RegisterShiftOperand's).
template <class Timing = SkivRuntimeTiming>
SKIV_HOT_INLINE uint32_t immediate_shift_operand(SkivState *state, uint32_t instruction) {
  namespace qor = isa::qor;
  const uint32_t rm = qor::rm(instruction);
  if (qor::shift_amount(instruction) != 0) SkivTimed_EarlyOperand<Timing>(state, rm);
  const uint32_t value = state->R[rm] + state->BrisaImmediate;
  const isa::ShiftResult shifted =
      isa::shift_by_immediate(qor::shift_type(instruction), value, qor::shift_amount(instruction), state->C);
  state->ShifterCarry = shifted.carry;
  return shifted.value;
}

// An operation also names the timing rules its handler follows.
// How a handler of the register form finds its shift: from the instruction,
// or fixed as a shift by an immediate amount or as a shift by a register.
enum ShiftSource { ShiftFromInstruction, ShiftByImmediate, ShiftByRegister };

struct AnyOperation {
  typedef SkivRuntimeTiming Timing;
  static constexpr bool may_write_pc = true;
  static constexpr ShiftSource shift = ShiftFromInstruction;
  static uint32_t opcode(uint32_t instruction) { return isa::qor::opcode(instruction); }
  static bool sets_flags(uint32_t instruction) { return isa::qor::sets_flags(instruction); }
};

// `MayWritePc` false: made for an Rd other than the PC.
template <uint32_t Opcode, bool SetFlags, class TimingRules = SkivRuntimeTiming, bool MayWritePc = true,
          ShiftSource Shift = ShiftFromInstruction>
struct FixedOperation {
  typedef TimingRules Timing;
  static constexpr bool may_write_pc = MayWritePc;
  static constexpr ShiftSource shift = Shift;
  static constexpr uint32_t opcode(uint32_t) { return Opcode; }
  static constexpr bool sets_flags(uint32_t) { return SetFlags; }
};

// Computes the operation on a and b and writes the result, the PC or the
// flags.  `register_move`: a MOV of the register form (one cycle cheaper to the PC).
template <class Operation>
inline void execute(SkivState *state, uint32_t instruction, uint32_t a, uint32_t b, bool register_move) {
  namespace qor = isa::qor;
  const uint32_t opcode = Operation::opcode(instruction);
  const uint32_t rd = qor::rd(instruction);
  const bool set_flags = Operation::sets_flags(instruction);
  const bool to_pc = Operation::may_write_pc && rd == 15;

  if (qor::is_comparison(opcode) && to_pc) {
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
  if (to_pc) {
    if (set_flags) {
      SkivTimed_WritePCRestoreCPSR(state, result);
    } else {
      SkivTimed_WritePC(state, result);
      // The XSTRAL core has no cheaper register move to the PC.
      if (register_move && !Operation::Timing::xstral(state)) SkivTimed_AddCycles(state, uint64_t(0) - 1);
    }
    return;
  }
  state->R[rd] = result;
  SkivTimed_ResultReady<typename Operation::Timing>(state, rd);
  if (set_flags) {
    Skiv_SetNZ(state, result);
    state->C = carry;
    state->V = overflow;
  }
}

// The operand a: Rn after its load-use interlock (not read by MOV and MVN).
template <class Operation>
inline uint32_t first_operand(SkivState *state, uint32_t instruction) {
  const uint32_t rn = isa::qor::rn(instruction);
  SkivTimed_LoadUse<typename Operation::Timing>(state, rn);
  return state->R[rn];
}

template <class Operation>
inline void register_form(SkivState *state, uint32_t instruction) {
  namespace qor = isa::qor;
  const uint32_t opcode = Operation::opcode(instruction);
  const uint32_t a = qor::is_move(opcode) ? 0 : first_operand<Operation>(state, instruction);
  const uint32_t rm = qor::rm(instruction);
  const bool by_register = Operation::shift == ShiftFromInstruction ? qor::shifts_by_register(instruction)
                                                                    : Operation::shift == ShiftByRegister;
  uint32_t b;
  if (by_register) {
    b = SkivTimed_RegisterShiftOperand(state, instruction);
  } else if ((instruction & 0xFF0u) == 0) {
    // LSL #0: the register as it is.
    b = state->R[rm];
    state->ShifterCarry = state->C;
  } else {
    b = immediate_shift_operand<typename Operation::Timing>(state, instruction);
  }
  SkivTimed_LoadUse<typename Operation::Timing>(state, rm);
  SkivTimed_AddCycles(state, 1);
  if (!qor::is_comparison(opcode)) SkivTimed_StoreRead<typename Operation::Timing>(state, qor::rd(instruction));
  state->BrisaLastIndex = state->R[rm];
  execute<Operation>(state, instruction, a, b, opcode == qor::OpMOV);
}

template <class Operation>
inline void immediate_form(SkivState *state, uint32_t instruction) {
  namespace qor = isa::qor;
  const uint32_t opcode = Operation::opcode(instruction);
  uint32_t a = qor::is_move(opcode) ? 0 : first_operand<Operation>(state, instruction);
  // The Lisk state's ADD Rd, PC, #imm adds to the word-aligned PC.
  if (opcode == qor::OpADD && state->LiskState && qor::rn(instruction) == 15) a &= ~3u;
  const uint32_t b = qor::rotated_immediate(instruction) | state->BrisaImmediate;
  state->ShifterCarry = qor::immediate_carry(instruction, b, state->C);
  SkivTimed_AddCycles(state, 1);
  if (!qor::is_comparison(opcode)) SkivTimed_StoreRead<typename Operation::Timing>(state, qor::rd(instruction));
  execute<Operation>(state, instruction, a, b, false);
}

}  // namespace skivdata

#endif
