// The status registers: the CPSR kept as a word and decoded into one word per
// flag for the execute loops, the write masks, and the SPSR slots of the banks.
#include "processor_state.h"

#include "bytecode_state.h"
#include "console.h"
#include "core_bus.h"
#include "hook_lists.h"

namespace {

uint32_t bit(uint32_t word, unsigned position) { return (word >> position) & 1u; }

}  // namespace

uint32_t Skiv_ReadCPSR(const SkivState *state) {
  uint32_t cpsr = state->N << 31 | state->Z << 30 | state->C << 29 | state->V << 28 | state->Q << 27 |
                  state->BytecodeState << 24;
  for (unsigned i = 0; i < 4; ++i) cpsr |= state->StatusBits16To19[i] << (16 + i);
  cpsr |= state->StatusBit10 << 10 | state->StatusBit9 << 9;
  cpsr |= ((state->InterruptMask >> 2) & 1u) << 8 | ((state->InterruptMask >> 1) & 1u) << 7 |
          (state->InterruptMask & 1u) << 6;
  cpsr |= state->LiskState << 5 | (state->Mode & SkivMode_Mask);
  return cpsr;
}

void Skiv_WriteCPSR(SkivState *state, uint32_t value) {
  state->CPSR = ((value & state->CPSRWriteMask) | state->CPSRFixedBits) & SkivCPSR_StoredBits;
  state->ApplyCPSROp(state);
}

void Skiv_ApplyCPSR(SkivState *state) {
  const uint32_t cpsr = state->CPSR;
  const uint32_t new_mode = cpsr & SkivMode_Mask;
  if (new_mode < SkivMode_User) {
    Skiv_ConsolePrint(state->Host, "Error: 26 bit mode not supported\n");
    // An internal error ends the run with 129: a stop with reason 0 would make
    // the controller resume straight into the same fault.
    state->StopOp(state, RDIError_UnableToInitialise);
  }
  if (new_mode != state->Mode) {
    Skiv_SwitchBank(state, state->Mode, new_mode);
    state->Mode = new_mode;
    state->PrivilegedAccess = (new_mode & 3u) != 0;
    CoreEvent event = {CoreEvent_ModeChange, state->R[15], new_mode};
    Skiv_BroadcastEvent(state, &event);
  }
  state->LiskState = bit(cpsr, 5);
  // J can be set only where the Brisa stage widened the write mask; there it
  // enters or leaves the bytecode state at R15, which a restoring PC write
  // has already set to the target.
  Skiv_SetBytecodeState(state, bit(cpsr, 24), state->R[15]);
  state->N = bit(cpsr, 31);
  state->Z = bit(cpsr, 30);
  state->C = bit(cpsr, 29);
  state->V = bit(cpsr, 28);
  state->Q = bit(cpsr, 27);
  for (unsigned i = 0; i < 4; ++i) state->StatusBits16To19[i] = bit(cpsr, 16 + i);
  state->StatusBit9 = bit(cpsr, 9);
  state->StatusBit10 = bit(cpsr, 10);
  state->InterruptMask = bit(cpsr, 6) | bit(cpsr, 7) << 1 | bit(cpsr, 8) << 2;
  state->StatusBit9Or10 = state->StatusBit9 | state->StatusBit10;
  state->UpdateCheckLevelOp(state);
}

uint32_t Skiv_ReadSPSR(const SkivState *state, uint32_t mode) {
  if (mode == RDIMode_Current) mode = state->Mode;
  if (!Skiv_ModeHasSPSR(mode)) return Skiv_ReadCPSR(state);
  return state->SPSR[Skiv_BankOfMode(mode)];
}

void Skiv_WriteSPSR(SkivState *state, uint32_t mode, uint32_t value) {
  if (mode == RDIMode_Current) mode = state->Mode;
  if (!Skiv_ModeHasSPSR(mode)) return;
  state->SPSR[Skiv_BankOfMode(mode)] = (value & state->CPSRWriteMask) | state->CPSRFixedBits;
}
