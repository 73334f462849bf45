// The successor of a Lisk instruction: branches (with link and exchange), high-
// register writes of the pc, POP of the pc (carried out by the toolbox when it
// pops its own address) and software interrupts.
#include "isa/conditions.h"
#include "isa/lisk_fields.h"
#include "memory_access.h"
#include "step_predict.h"
#include "target_records.h"
#include "tolva/target.h"

namespace lisk = isa::lisk;

namespace {

enum : uint32_t { PcMask26 = 0x03FFFFFCu, LiskPcRead = 4 };

// BX and BLX Rm: the register's bit 0 chooses the state.
void exchange_target(NextPcPrediction &p, uint16_t h, uint32_t *address, bool *lisk) {
  uint32_t value = predict_register(p, lisk::high_rm(h));
  *lisk = (value & 1u) != 0;
  *address = value & ~1u;
  if (!predict_mode_32bit(p)) *address &= PcMask26;
}

int high_register_operation(NextPcPrediction &p, uint16_t h) {
  if ((h & 0x0F80) == 0x0700) {
    uint32_t address;
    bool lisk;
    exchange_target(p, h, &address, &lisk);
    predict_target(p, address, lisk);
    return 0;
  }
  if ((h & 0x0F80) == 0x0780 && (h & 7) == 0) {
    uint32_t address;
    bool lisk;
    exchange_target(p, h, &address, &lisk);
    predict_call(p, address, lisk, p.fallback);
    return 0;
  }
  if ((h & 0x0C00) == 0x0400 && lisk::high_rd(h) == QorReg_PC) {
    unsigned operation = lisk::high_operation(h);
    if (operation == 0) {
      predict_target(p, predict_register(p, lisk::high_rm(h)) + p.pc + LiskPcRead, true);
      return 0;
    }
    if (operation == 2) {
      predict_target(p, predict_register(p, lisk::high_rm(h)), true);
      return 0;
    }
  }
  return predict_default(p, false, 0);
}

// POP {registers, pc} that pops its own address with no single step: the
// toolbox loads the registers, moves the stack pointer and goes on.
int emulate_pop(NextPcPrediction &p, uint16_t h, uint32_t sp, unsigned count) {
  QorRegisterCache *cache = p.cache;
  uint32_t mask = 1u << QorReg_SP;
  unsigned position = 0;
  for (unsigned reg = 0; reg < 8; ++reg) {
    if (!(h & (1u << reg))) continue;
    uint32_t value = 0;
    int result = dbg_read_word(p.state, &value, sp + 4 * position);
    if (result != 0) return result;
    cache->r[reg] = value;
    mask |= 1u << reg;
    ++position;
  }
  cache->r[QorReg_SP] = sp + 4 * (count + 1);
  return dbg_write_emulated_registers(p.state, mask);
}

int pop_pc(NextPcPrediction &p, uint16_t h) {
  unsigned count = unsigned(__builtin_popcount(lisk::register_list(h)));
  uint32_t sp = predict_register(p, QorReg_SP);
  uint32_t popped = 0;
  int result = dbg_read_word(p.state, &popped, sp + 4 * count);
  if (result != 0) return result;
  if ((popped & ~1u) == p.pc && !*p.single_step) return emulate_pop(p, h, sp, count);
  predict_target(p, popped, true);
  return 0;
}

int conditional_branch(NextPcPrediction &p, uint16_t h) {
  unsigned condition = lisk::condition(h);
  if (condition == isa::ConditionNV) {  // SWI
    *p.single_step = 0;
    predict_default(p, false, 0);
    return predict_swi(p, lisk::imm8(h));
  }
  if (condition == isa::ConditionAL) return predict_default(p, false, 0);
  dbg_refresh_cpsr(p.state);
  if (!dbg_condition_holds(condition, p.cache->cpsr)) return predict_default(p, false, 0);
  predict_target(p, p.pc + LiskPcRead + lisk::conditional_displacement(h), true);
  return 0;
}

// The first half of a branch-with-link pair and the half that follows it.
int link_pair(NextPcPrediction &p, uint16_t h) {
  uint16_t second = 0;
  int result = Dbg_ReadHalf(p.state, p.pc + 2, &second);
  if (result != 0) return result;
  bool bl = lisk::is_long_branch_link(second);
  bool blx = lisk::is_long_branch_exchange(second);
  if (!bl && !blx) return predict_default(p, false, 0);
  *p.single_step = 0;
  p.fallback = p.pc + 4;
  uint32_t target = p.pc + LiskPcRead + lisk::long_branch_high(h) + lisk::long_branch_low(second);
  if (blx) target &= ~3u;
  predict_call(p, target, bl, p.fallback);
  return 0;
}

}  // namespace

int predict_lisk(NextPcPrediction &p) {
  uint16_t h = 0;
  int result = Dbg_ReadHalf(p.state, p.pc, &h);
  if (result != 0) return result;
  switch (lisk::format(h)) {
    case 8:  // register operations, and bit 10 set: high registers and BX
      return high_register_operation(p, h);
    case 23:  // bits 11-8 = 1101: POP with the pc
      if ((h & 0x0F00) == 0x0D00) return pop_pc(p, h);
      break;
    case lisk::FormatConditionalBranch:
    case lisk::FormatConditionalBranch + 1: return conditional_branch(p, h);
    case lisk::FormatBranch: predict_target(p, p.pc + LiskPcRead + lisk::branch_displacement(h), true); return 0;
    case lisk::FormatLongBranchExchange: {
      uint32_t target = (predict_register(p, QorReg_LR) + lisk::long_branch_low(h)) & ~3u;
      predict_call(p, target, false, p.fallback);
      return 0;
    }
    case lisk::FormatLongBranchPrefix: return link_pair(p, h);
    case lisk::FormatLongBranchLink:
      predict_call(p, predict_register(p, QorReg_LR) + lisk::long_branch_low(h), true, p.fallback);
      return 0;
    default: break;
  }
  return predict_default(p, false, 0);
}
