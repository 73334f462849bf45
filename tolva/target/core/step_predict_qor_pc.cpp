// Qor instructions that write the pc: data processing (state from SPSR or a
// CPSR write), loads and load-multiples of the pc; those that load their own
// address and change a register are carried out by the toolbox.
#include "core_modes.h"
#include "dbg_errors.h"
#include "memory_access.h"
#include "step_predict.h"

namespace {

enum : uint32_t { PcMask26 = 0x03FFFFFCu };
enum : uint32_t {
  BitImmediate = 1u << 25,
  BitPreIndex = 1u << 24,
  BitUp = 1u << 23,
  BitByteOrPsr = 1u << 22,
  BitWriteBack = 1u << 21,
  BitSetFlags = 1u << 20,
  BitControlField = 1u << 16,
  BitRegisterShift = 1u << 4
};

enum { OpAnd = 0, OpEor, OpSub, OpRsb, OpAdd, OpAdc, OpSbc, OpRsc, OpTst, OpTeq, OpCmp, OpCmn, OpOrr, OpMov, OpBic, OpMvn };

uint32_t rotated_immediate(uint32_t word) {
  uint32_t value = word & 0xFFu;
  uint32_t rotate = 2 * ((word >> 8) & 0xFu);
  return rotate == 0 ? value : (value >> rotate) | (value << (32 - rotate));
}

bool privileged(uint32_t cpsr) {
  uint32_t mode = cpsr & QorMode_Field;
  return mode != uint32_t(QorMode_User) && mode != uint32_t(QorMode_System);
}

// The state the prediction takes from SPSR: on a Lisk-capable core in a
// 32-bit mode its Lisk bit, else Qor.
bool spsr_state(NextPcPrediction &p) {
  return p.lisk_capable && predict_mode_32bit(p) && dbg_spsr_lisk_bit(p.state);
}

uint32_t arithmetic(unsigned opcode, uint32_t a, uint32_t b, uint32_t carry) {
  switch (opcode) {
    case OpAnd: return a & b;
    case OpEor: return a ^ b;
    case OpSub: return a - b;
    case OpRsb: return b - a;
    case OpAdd: return a + b;
    case OpAdc: return a + b + carry;
    case OpSbc: return a - b - (1 - carry);
    case OpRsc: return b - a - (1 - carry);
    case OpOrr: return a | b;
    case OpBic: return a & ~b;
    default: return ~b;  // OpMvn
  }
}

uint32_t masked_for_mode(NextPcPrediction &p, uint32_t address) {
  return predict_mode_32bit(p) ? address : address & PcMask26;
}

}  // namespace

int predict_qor_data_processing(NextPcPrediction &p, uint32_t word) {
  unsigned opcode = (word >> 21) & 0xFu;
  bool next_lisk = false;
  if (word & BitSetFlags) {
    next_lisk = spsr_state(p);
  } else if (opcode == OpTeq && p.lisk_capable && predict_mode_32bit(p) && privileged(p.cache->cpsr) &&
             (word & BitControlField)) {
    if (word & BitImmediate)
      next_lisk = (rotated_immediate(word) & QorCpsr_Lisk) != 0;
    else if (!(word & BitRegisterShift))
      next_lisk = (predict_register(p, word & 0xFu) & QorCpsr_Lisk) != 0;
  }
  p.state->ops.refresh_registers(p.state, 0);
  if ((word & 0x03C00000u) == 0 && (word & 0xF0u) == 0x90u) return ErrMess_BadPCWriteInstruction;
  if ((word & 0x0FFFFFF0u) == 0x012FFF10u && p.lisk_capable && predict_mode_32bit(p)) {
    uint32_t value = predict_register(p, word & 0xFu);
    if (dbg_lr_marks_call(p.state, p.pc))
      predict_call(p, value & ~1u, (value & 1u) != 0, p.fallback);
    else
      predict_target(p, value & ~1u, (value & 1u) != 0);
    return 0;
  }
  if (opcode >= OpTst && opcode <= OpCmn) {
    predict_default(p, false, word);
    p.next_lisk = next_lisk;
    return 0;
  }
  uint32_t carry = predict_carry(p) ? 1 : 0;
  uint32_t a = predict_register(p, (word >> 16) & 0xFu);
  uint32_t b = (word & BitImmediate) ? rotated_immediate(word) : dbg_shifter_operand(p.state, word, int(carry));
  if (opcode == OpMov) {
    if (dbg_lr_marks_call(p.state, p.pc))
      predict_call(p, masked_for_mode(p, b), next_lisk, p.fallback);
    else
      predict_target(p, masked_for_mode(p, b), next_lisk);
    return 0;
  }
  predict_target(p, masked_for_mode(p, arithmetic(opcode, a, b, carry)), next_lisk);
  return 0;
}

int predict_qor_load_pc(NextPcPrediction &p, uint32_t word) {
  if (word & BitByteOrPsr) return ErrMess_BadPCWriteInstruction;
  p.state->ops.refresh_registers(p.state, 0);
  if (dbg_lr_marks_call(p.state, p.pc) && dbg_decide_call_step(p.step_over, p.watch, 1, p.fallback, p.single_step))
    return predict_default(p, false, word);
  uint32_t offset = (word & BitImmediate) ? dbg_shifter_operand(p.state, word, predict_carry(p) ? 1 : 0)
                                          : (word & 0xFFFu);
  if (!(word & BitUp)) offset = 0u - offset;
  unsigned rn = (word >> 16) & 0xFu;
  uint32_t base = predict_register(p, rn);
  uint32_t address = (word & BitPreIndex) ? base + offset : base;
  uint32_t loaded = 0;
  int result = dbg_read_word(p.state, &loaded, address);
  if (result != 0) return result;
  loaded = masked_for_mode(p, loaded);
  if ((loaded & ~3u) == p.pc && !*p.single_step) {
    bool pre_write_back = (word & BitPreIndex) && (word & BitWriteBack);
    bool post_plain = !(word & BitPreIndex) && !(word & BitWriteBack);
    if (rn == QorReg_PC || offset == 0 || !(pre_write_back || post_plain)) return ErrMess_InfiniteLoop;
    p.cache->r[rn] = pre_write_back ? address : base + offset;
    return dbg_write_emulated_registers(p.state, 1u << rn);
  }
  predict_target(p, loaded, false);
  return 0;
}

int predict_qor_load_multiple(NextPcPrediction &p, uint32_t word) {
  p.state->ops.refresh_registers(p.state, 0);
  unsigned rn = (word >> 16) & 0xFu;
  uint32_t base = predict_register(p, rn);
  uint32_t listed = word & 0x7FFFu;
  uint32_t count = uint32_t(__builtin_popcount(listed));
  bool up = (word & BitUp) != 0;
  bool pre = (word & BitPreIndex) != 0;
  uint32_t pc_word = up ? base + 4 * count + (pre ? 4 : 0) : base - (pre ? 4 : 0);
  uint32_t loaded = 0;
  int result = dbg_read_word(p.state, &loaded, pc_word);
  if (result != 0) return result;
  bool next_lisk = (word & BitByteOrPsr) ? spsr_state(p) : false;
  loaded = masked_for_mode(p, loaded);
  if ((loaded & ~3u) == p.pc && !*p.single_step) {
    if (word & BitByteOrPsr) return ErrMess_InfiniteLoop;
    bool write_back = (word & BitWriteBack) != 0;
    bool base_listed = (listed & (1u << rn)) != 0;
    if (write_back == base_listed) return ErrMess_InfiniteLoop;
    // The registers lie below the pc's word, r14 nearest.
    uint32_t at = pc_word;
    for (int reg = 14; reg >= 0; --reg) {
      if (!(listed & (1u << reg))) continue;
      at -= 4;
      uint32_t value = 0;
      if ((result = dbg_read_word(p.state, &value, at)) != 0) return result;
      p.cache->r[reg] = value;
    }
    uint32_t mask = listed;
    if (write_back) {
      uint32_t moved = 4 * (count + 1);
      p.cache->r[rn] = up ? base + moved : base - moved;
      mask |= 1u << rn;
    }
    return dbg_write_emulated_registers(p.state, mask);
  }
  predict_target(p, loaded, next_lisk);
  return 0;
}
