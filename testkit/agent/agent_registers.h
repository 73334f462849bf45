// The banked register file of one scripted Qor module: r0-r7 shared by every
// mode, r8-r12 shared by all modes but FIQ, r13-r14 and SPSR per mode bank,
// one program counter and one CPSR whose mode field is the current mode.
#ifndef TESTKIT_AGENT_REGISTERS_H
#define TESTKIT_AGENT_REGISTERS_H

#include <cstdint>

namespace testkit {

// Register numbers: 0-14 the general registers of a mode, then the numbers of
// the RDI register mask's bits 15-18.
enum AgentRegister : unsigned {
  AgentReg_R15 = 15,  // the program counter, as the debugger sees it
  AgentReg_PC = 16,   // the same program counter
  AgentReg_CPSR = 17,
  AgentReg_SPSR = 18,  // a mode without one reads the CPSR and ignores writes
  AgentReg_Count = 19
};

class BankedRegisters {
 public:
  BankedRegisters();

  // mode: a mode value (low five bits count), or 255 for the current mode.
  uint32_t read(unsigned mode, unsigned reg) const;
  void write(unsigned mode, unsigned reg, uint32_t value);
  unsigned current_mode() const { return cpsr_ & 0x1F; }

  // The bank of a mode: 0 User and System, 1 FIQ, 2 IRQ, 3 Supervisor,
  // 4 Abort, 5 Undefined, 8 any other mode value.
  static unsigned bank_of(unsigned mode);

 private:
  static constexpr unsigned kBanks = 9;
  unsigned resolve(unsigned mode) const;
  uint32_t *slot(unsigned mode, unsigned reg);

  uint32_t shared_[8] = {};          // r0-r7
  uint32_t high_[2][5] = {};         // r8-r12: [0] every mode but FIQ, [1] FIQ
  uint32_t banked_[kBanks][2] = {};  // r13, r14 per bank
  uint32_t spsr_[kBanks] = {};
  uint32_t pc_ = 0;
  uint32_t cpsr_;
};

}  // namespace testkit

#endif
