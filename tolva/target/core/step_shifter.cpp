// The shifter operand of a Qor data-processing instruction in register form
// (and the register offset of a load): the register Rm shifted by an
// immediate amount or by the low byte of Rs.
#include "step_vector.h"

namespace {

enum { ShiftLsl = 0, ShiftLsr = 1, ShiftAsr = 2, ShiftRor = 3 };
enum : uint32_t { PcReadOffset = 8, PcReadOffsetShiftedByRegister = 12 };

// A register as an instruction at the cached pc reads it.
uint32_t operand_register(const QorRegisterCache *cache, unsigned reg, uint32_t pc_offset) {
  if (reg != QorReg_PC) return cache->r[reg];
  uint32_t pc = cache->pc;
  if (!(cache->cpsr & QorCpsr_32Bit)) pc = dbg_merged_pc(pc, cache->cpsr);
  return pc + pc_offset;
}

uint32_t shift_by_register(unsigned type, uint32_t value, uint32_t amount) {
  switch (type) {
    case ShiftLsl:
      return amount >= 32 ? 0 : value << amount;
    case ShiftLsr:
      return amount >= 32 ? 0 : value >> amount;
    case ShiftAsr:
      if (amount >= 32) return (value & 0x80000000u) ? 0xFFFFFFFFu : 0;
      return uint32_t(int32_t(value) >> amount);
    default: {
      uint32_t rotate = amount & 31u;
      return rotate == 0 ? value : (value >> rotate) | (value << (32 - rotate));
    }
  }
}

uint32_t shift_by_immediate(unsigned type, uint32_t value, uint32_t amount, int carry) {
  switch (type) {
    case ShiftLsl:
      return value << amount;
    case ShiftLsr:
      return amount == 0 ? 0 : value >> amount;
    case ShiftAsr:
      if (amount == 0) return (value & 0x80000000u) ? 0xFFFFFFFFu : 0;
      return uint32_t(int32_t(value) >> amount);
    default:
      if (amount == 0) return (uint32_t(carry ? 1 : 0) << 31) | (value >> 1);
      return (value >> amount) | (value << (32 - amount));
  }
}

}  // namespace

uint32_t dbg_merged_pc(uint32_t pc, uint32_t cpsr) {
  uint32_t status = (cpsr & 0xF0000000u) | (((cpsr >> 7) & 1u) << 27) | (((cpsr >> 6) & 1u) << 26) | (cpsr & 0x3Fu);
  return status | pc;
}

uint32_t dbg_shifter_operand(DbgProcessorState *state, uint32_t word, int carry) {
  state->ops.refresh_registers(state, 0);
  dbg_refresh_cpsr(state);
  const QorRegisterCache *cache = qor_cache(state);
  unsigned type = (word >> 5) & 3u;
  bool by_register = (word & 0x10u) != 0;
  uint32_t value = operand_register(cache, word & 0xFu, by_register ? PcReadOffsetShiftedByRegister : PcReadOffset);
  if (by_register) {
    unsigned rs = (word >> 8) & 0xFu;
    uint32_t amount = (rs == QorReg_PC ? cache->pc + PcReadOffset : cache->r[rs]) & 0xFFu;
    return shift_by_register(type, value, amount);
  }
  return shift_by_immediate(type, value, (word >> 7) & 0x1Fu, carry);
}
