// The successor of a Lisk instruction: branches (with link and exchange), high-
// register writes of the pc, POP of the pc (carried out by the toolbox when it
// pops its own address) and software interrupts.
#include "memory_access.h"
#include "step_predict.h"
#include "toolbox_api.h"

namespace {

enum : uint32_t { PcMask26 = 0x03FFFFFCu, LiskPcRead = 4 };

int32_t sign_extend(uint32_t value, int bits) {
  uint32_t sign = 1u << (bits - 1);
  return int32_t((value ^ sign) - sign);
}

unsigned rm_of(uint16_t h) { return (h >> 3) & 0xFu; }

// BX and BLX Rm: the register's bit 0 chooses the state.
void exchange_target(NextPcPrediction &p, uint16_t h, uint32_t *address, bool *lisk) {
  uint32_t value = predict_register(p, rm_of(h));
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
  if ((h & 0x80) && (h & 0x0C07) == 0x0407) {
    unsigned operation = (h >> 8) & 3u;
    if (operation == 0) {
      predict_target(p, predict_register(p, rm_of(h)) + p.pc + LiskPcRead, true);
      return 0;
    }
    if (operation == 2) {
      predict_target(p, predict_register(p, rm_of(h)), true);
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
  unsigned count = unsigned(__builtin_popcount(h & 0xFFu));
  uint32_t sp = predict_register(p, QorReg_SP);
  uint32_t popped = 0;
  int result = dbg_read_word(p.state, &popped, sp + 4 * count);
  if (result != 0) return result;
  if ((popped & ~1u) == p.pc && !*p.single_step) return emulate_pop(p, h, sp, count);
  predict_target(p, popped, true);
  return 0;
}

int conditional_branch(NextPcPrediction &p, uint16_t h) {
  unsigned condition = (h >> 8) & 0xFu;
  if (condition == 15) {
    *p.single_step = 0;
    predict_default(p, false, 0);
    return predict_swi(p, h & 0xFFu);
  }
  if (condition == 14) return predict_default(p, false, 0);
  dbg_refresh_cpsr(p.state);
  if (!dbg_condition_holds(condition, p.cache->cpsr)) return predict_default(p, false, 0);
  predict_target(p, p.pc + LiskPcRead + uint32_t(2 * sign_extend(h & 0xFFu, 8)), true);
  return 0;
}

// The first half of a branch-with-link pair and the half that follows it.
int link_pair(NextPcPrediction &p, uint16_t h) {
  uint16_t second = 0;
  int result = Dbg_ReadHalf(p.state, p.pc + 2, &second);
  if (result != 0) return result;
  bool bl = (second & 0xF800) == 0xF800;
  bool blx = !bl && (second & 0xE800) == 0xE800;
  if (!bl && !blx) return predict_default(p, false, 0);
  *p.single_step = 0;
  p.fallback = p.pc + 4;
  uint32_t target = p.pc + LiskPcRead + uint32_t(sign_extend(h & 0x7FFu, 11) * 4096) + 2 * (second & 0x7FFu);
  if (blx) target &= ~3u;
  predict_call(p, target, bl, p.fallback);
  return 0;
}

}  // namespace

int predict_lisk(NextPcPrediction &p) {
  uint16_t h = 0;
  int result = Dbg_ReadHalf(p.state, p.pc, &h);
  if (result != 0) return result;
  switch (h >> 12) {
    case 0x4:
      return high_register_operation(p, h);
    case 0xB:
      if ((h & 0x0F00) == 0x0D00) return pop_pc(p, h);
      break;
    case 0xD:
      return conditional_branch(p, h);
    case 0xE:
      if (!(h & 0x800)) {
        predict_target(p, p.pc + LiskPcRead + uint32_t(2 * sign_extend(h & 0x7FFu, 11)), true);
      } else {
        uint32_t target = (predict_register(p, QorReg_LR) + 2 * (h & 0x7FFu)) & ~3u;
        predict_call(p, target, false, p.fallback);
      }
      return 0;
    case 0xF:
      if (!(h & 0x800)) return link_pair(p, h);
      predict_call(p, predict_register(p, QorReg_LR) + 2 * (h & 0x7FFu), true, p.fallback);
      return 0;
    default:
      break;
  }
  return predict_default(p, false, 0);
}
