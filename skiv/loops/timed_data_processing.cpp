// Data processing in the timed loop: the decode of the register and immediate
// spaces, the second operand with its timing and shifter carry, the results
// and flags of the sixteen operations (the shifter and the operations
// themselves are the shared ones of include/isa), and the writes of the PC
// and of the status register from the SPSR.
#include "timed_loop.h"

#include "isa/data_processing.h"
#include "isa/immediates.h"
#include "isa/qor_fields.h"
#include "isa/shifter.h"
#include "processor_state.h"
#include "timed_data_forms.h"
#include "timed_timing.h"

namespace qor = isa::qor;

void SkivTimed_RegisterSpace(SkivState *state, uint32_t instruction) {
  if (skivdata::is_multiply_or_extra(instruction)) {
    if ((instruction & 0x0F0000F0u) == 0x00000090u)
      SkivTimed_Multiply(state, instruction);
    else
      SkivTimed_ExtraLoadStore(state, instruction);
    return;
  }
  if (skivdata::is_miscellaneous(instruction)) {
    SkivTimed_Miscellaneous(state, instruction);
    return;
  }
  SkivTimed_DataProcessingRegister(state, instruction);
}

void SkivTimed_ImmediateSpace(SkivState *state, uint32_t instruction) {
  if (skivdata::is_miscellaneous(instruction)) {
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

  return skivdata::immediate_shift_operand(state, instruction);
}

void SkivTimed_DataProcessingRegister(SkivState *state, uint32_t instruction) {
  skivdata::register_form<skivdata::AnyOperation>(state, instruction);
}

void SkivTimed_DataProcessingImmediate(SkivState *state, uint32_t instruction) {
  skivdata::immediate_form<skivdata::AnyOperation>(state, instruction);
}
