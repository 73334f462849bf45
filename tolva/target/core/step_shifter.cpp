// The shifter operand of a Qor data-processing instruction in register form
// (and the register offset of a load): the register Rm shifted by an
// immediate amount or by the low byte of Rs, read from the register cache and
// shifted by the shared shifter of include/isa.
#include "step_vector.h"

#include "isa/qor_fields.h"
#include "isa/shifter.h"

namespace {

enum : uint32_t { PcReadOffset = 8, PcReadOffsetShiftedByRegister = 12 };

// A register as an instruction at the cached pc reads it.
uint32_t operand_register(const QorRegisterCache *cache, unsigned reg, uint32_t pc_offset) {
  if (reg != QorReg_PC) return cache->r[reg];
  uint32_t pc = cache->pc;
  if (!(cache->cpsr & QorCpsr_32Bit)) pc = dbg_merged_pc(pc, cache->cpsr);
  return pc + pc_offset;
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
  const uint32_t type = isa::qor::shift_type(word);
  const bool by_register = isa::qor::shifts_by_register(word);
  const uint32_t value =
      operand_register(cache, isa::qor::rm(word), by_register ? PcReadOffsetShiftedByRegister : PcReadOffset);
  const uint32_t carry_in = carry ? 1 : 0;
  if (by_register) {
    const unsigned rs = isa::qor::rs(word);
    const uint32_t amount = (rs == QorReg_PC ? cache->pc + PcReadOffset : cache->r[rs]) & 0xFFu;
    return isa::shift_by_register(type, value, amount, carry_in).value;
  }
  return isa::shift_by_immediate(type, value, isa::qor::shift_amount(word), carry_in).value;
}
