// Register banking of the scripted Qor module.
#include "agent_registers.h"

namespace testkit {

namespace {
// Turns a mode and a register number into one storage slot that read and write share: resolve
// settles the mode, bank_of its bank, and slot the address. The current mode lives in the CPSR, so
// writing the CPSR changes which bank later accesses with mode 255 reach.
constexpr unsigned kFiqBank = 1;
constexpr unsigned kSpareBank = 8;
constexpr unsigned kCurrentMode = 255;
// The low five bits are 0x13, so a new register file starts in bank 3.
constexpr uint32_t kResetCpsr = 0x1D3;  // Supervisor, A, I and F masked
}  // namespace

BankedRegisters::BankedRegisters() : cpsr_(kResetCpsr) {}

unsigned BankedRegisters::bank_of(unsigned mode) {
  switch (mode & 0x1F) {
    case 0x00:
    case 0x0F:
    case 0x10:
    case 0x1F: return 0;
    case 0x01:
    case 0x11: return kFiqBank;
    case 0x02:
    case 0x12: return 2;
    case 0x03:
    case 0x13: return 3;
    case 0x07:
    case 0x17: return 4;
    case 0x0B:
    case 0x1B: return 5;
    default: return kSpareBank;
  }
}

unsigned BankedRegisters::resolve(unsigned mode) const {
  // 255 is tested before masking, since 255 & 0x1F would give 0x1F, a mode of its own.
  return mode == kCurrentMode ? current_mode() : (mode & 0x1F);
}

uint32_t *BankedRegisters::slot(unsigned mode, unsigned reg) {
  unsigned bank = bank_of(resolve(mode));
  if (reg < 8) return &shared_[reg];
  if (reg < 13) return &high_[bank == kFiqBank ? 1 : 0][reg - 8];
  if (reg < 15) return &banked_[bank][reg - 13];
  if (reg == AgentReg_R15 || reg == AgentReg_PC) return &pc_;
  if (reg == AgentReg_CPSR) return &cpsr_;
  if (reg == AgentReg_SPSR && bank != 0 && bank != kSpareBank) return &spsr_[bank];
  // Reached for an SPSR the bank lacks and for numbers above 18: write then does nothing, and read
  // falls back to the CPSR or 0.
  return nullptr;
}

uint32_t BankedRegisters::read(unsigned mode, unsigned reg) const {
  uint32_t *at = const_cast<BankedRegisters *>(this)->slot(mode, reg);
  if (at) return *at;
  return reg == AgentReg_SPSR ? cpsr_ : 0;
}

void BankedRegisters::write(unsigned mode, unsigned reg, uint32_t value) {
  if (uint32_t *at = slot(mode, reg)) *at = value;
}

}  // namespace testkit
