// The register file of the simulated core: the current registers, the nine
// banks behind them, the program counter in its fetch-address form, and the
// reset state of all of them.
#include "processor_state.h"

#include <string.h>

namespace {

// Bank of each mode number (low five bits of the status register).
const uint8_t kModeBank[32] = {
    0, 1, 2, 3, 8, 8, 8, 4,  // 0-7: the 26-bit modes 0-3 use banks 0-3; 7 the abort bank
    8, 8, 8, 5, 8, 8, 8, 0,  // 8-15: 11 the undefined bank, 15 shared
    0, 1, 2, 3, 8, 8, 8, 4,  // 16 User, 17 FIQ, 18 IRQ, 19 Supervisor, 22 spare, 23 Abort
    8, 8, 8, 5, 8, 8, 8, 0,  // 27 Undefined, 31 System
};

// The bank that holds register r (8-14) in a mode: FIQ banks R8-R14, a spare
// mode keeps all of R8-R14 apart so that the registers of the mode it
// interrupted survive it, every other mode banks R13-R14 only.
unsigned bank_of_register(uint32_t mode, unsigned reg) {
  unsigned bank = Skiv_BankOfMode(mode);
  if (bank == SkivBank_FIQ || bank == SkivBank_Spare || reg >= 13) return bank;
  return SkivBank_Shared;
}

uint32_t mode_of(const SkivState *state, uint32_t mode) { return mode == RDIMode_Current ? state->Mode : mode; }

}  // namespace

unsigned Skiv_BankOfMode(uint32_t mode) { return kModeBank[mode & SkivMode_Mask]; }

int Skiv_ModeHasSPSR(uint32_t mode) {
  unsigned bank = Skiv_BankOfMode(mode);
  return bank != SkivBank_Shared && bank != SkivBank_Spare;
}

uint32_t Skiv_PCOffset(const SkivState *state) {
  if (state->BytecodeState) return 0;
  return state->LiskState ? 4 : 8;
}

uint32_t Skiv_ReadPC(const SkivState *state) { return state->R[15] - Skiv_PCOffset(state); }

void Skiv_WritePC(SkivState *state, uint32_t address) {
  if (state->BytecodeState)
    state->R[15] = address;
  else if (state->LiskState)
    state->R[15] = (address & ~1u) + 4;
  else
    state->R[15] = (address & ~3u) + 8;
  state->LastBranchTarget = address;
  state->LastBranchTime = Skiv_CoreCycles(state);
}

uint32_t *Skiv_BankSlot(SkivState *state, uint32_t mode, unsigned reg) {
  if (reg < 8 || reg > 14) return nullptr;
  return &state->BankRegs[bank_of_register(mode, reg)][reg];
}

uint32_t Skiv_ReadBanked(SkivState *state, uint32_t mode, unsigned reg) {
  if (reg == 15) return Skiv_ReadPC(state);
  if (reg > 15) return 0;
  mode = mode_of(state, mode);
  if (reg < 8 || bank_of_register(mode, reg) == bank_of_register(state->Mode, reg)) return state->R[reg];
  return *Skiv_BankSlot(state, mode, reg);
}

void Skiv_WriteBanked(SkivState *state, uint32_t mode, unsigned reg, uint32_t value) {
  if (reg == 15) {
    Skiv_WritePC(state, value);
    return;
  }
  if (reg > 15) return;
  mode = mode_of(state, mode);
  if (reg < 8 || bank_of_register(mode, reg) == bank_of_register(state->Mode, reg))
    state->R[reg] = value;
  else
    *Skiv_BankSlot(state, mode, reg) = value;
}

void Skiv_SwitchBank(SkivState *state, uint32_t old_mode, uint32_t new_mode) {
  for (unsigned reg = 8; reg <= 14; ++reg) {
    unsigned old_bank = bank_of_register(old_mode, reg);
    unsigned new_bank = bank_of_register(new_mode, reg);
    if (old_bank == new_bank) continue;
    state->BankRegs[old_bank][reg] = state->R[reg];
    state->R[reg] = new_bank == SkivBank_Spare ? 0 : state->BankRegs[new_bank][reg];
  }
}

void Skiv_ResetRegisters(SkivState *state) {
  Skiv_SetCoreCycles(state, 1);
  memset(state->R, 0, sizeof state->R);
  memset(state->BankRegs, 0, sizeof state->BankRegs);
  for (uint32_t &spsr : state->SPSR) spsr = SkivCPSR_FixedBits;
  state->LiskState = 0;
  state->BytecodeState = 0;
  // Nothing of a generated instruction outlives the bytecode state.
  state->BrisaImmediate = 0;
  state->BrisaChecks = 0;
  state->R[15] = 8;
  state->Mode = SkivMode_Supervisor;
  state->CPSR = SkivCPSR_Reset;
  state->PrivilegedAccess = 1;
  Skiv_ApplyCPSR(state);
}
