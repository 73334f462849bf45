// Encoding of rotated immediates, shifts and transfer addresses.
#include "qor_addressing.h"

#include "asm_error.h"

namespace testkit::asm_ {

namespace {

uint32_t rotate_left(uint32_t value, unsigned amount) {
  // Zero is handled apart because shifting a 32-bit value by 32 is undefined in C++.
  amount &= 31;
  return amount == 0 ? value : (value << amount) | (value >> (32 - amount));
}

uint32_t word_value(const OperandReader &ops, size_t i, const char *what) {
  // Accepts both the signed and the unsigned reading of a word: -1 and 0xFFFFFFFF give the same
  // bits.
  return static_cast<uint32_t>(ops.value(i, -0x80000000LL, 0xFFFFFFFFLL, what));
}

// Sign and magnitude of an offset expression; "#-0" counts as down.
void signed_offset(const OperandReader &ops, const Expr &expr, bool &up, int64_t &magnitude) {
  int64_t v = ops.eval(expr);
  // Zero has no sign of its own, so the written minus is consulted. "#-0" thus gives size 0 with
  // the up bit clear, a different encoding from "#0".
  up = v > 0 || (v == 0 && !expr.leading_minus);
  magnitude = v < 0 ? -v : v;
}

const MemOperand &memory_operand(const OperandReader &ops, size_t index) {
  const Operand &op = ops.at(index);
  if (op.kind != OperandKind::memory)
    fail("operand " + std::to_string(index + 1) + ": expected an address ([Rn...] or a target)");
  return op.mem;
}

int64_t pc_relative_offset(const OperandReader &ops, size_t index, uint32_t address) {
  // Worked out in 64 bits, so addresses near the top of memory do not wrap. At address 0x100 a
  // target of 0x120 gives 0x120 - 0x108 = 0x18.
  return ops.target(index) - (static_cast<int64_t>(address) + 8);
}

}  // namespace

bool rotated_immediate(uint32_t value, uint32_t &field) {
  for (uint32_t rotation = 0; rotation < 16; ++rotation) {
    // The processor rotates the 8-bit value right by twice the field, so rotating left undoes it.
    // 0xFF000000 becomes 0xFF after 8 places, at rotation 4, giving field 0x4FF. 0x101 fits at no
    // rotation, and field is then left unset.
    uint32_t imm = rotate_left(value, 2 * rotation);
    if (imm <= 0xFF) {
      field = rotation << 8 | imm;
      return true;
    }
  }
  return false;
}

uint32_t encode_rotated_operand(const OperandReader &ops, size_t first) {
  uint32_t value = word_value(ops, first, "immediate");
  // A written rotation is used as it stands and not replaced by the lowest one. "#4, 30" rotates
  // left to 1 and gives 0xF01, while "#4" alone gives 0x004.
  if (ops.has(first + 1)) {
    ops.expect_count(first + 2, first + 2);
    int64_t rotation = ops.value(first + 1, 0, 30, "rotation");
    if (rotation % 2 != 0) fail("rotation " + number_text(rotation) + " is not even");
    uint32_t imm = rotate_left(value, static_cast<unsigned>(rotation));
    if (imm > 0xFF)
      fail("immediate " + number_text(value) + " cannot be made with rotation " + number_text(rotation));
    return static_cast<uint32_t>(rotation / 2) << 8 | imm;
  }
  uint32_t field = 0;
  if (!rotated_immediate(value, field))
    fail("immediate " + number_text(value) + " cannot be encoded as an 8-bit value rotated by an even amount");
  return field;
}

uint32_t encode_shift(const Shift &shift, const OperandReader &ops, bool allow_register) {
  // RRX is the ROR type with an amount of 0, which is why ROR itself must start at 1 below.
  if (shift.type == ShiftType::rrx) return 3u << 5;
  uint32_t type = static_cast<uint32_t>(shift.type);
  if (shift.by_register) {
    if (!allow_register) fail("a shift by a register is not allowed here");
    // Bit 4 tells a shift by register from a shift by a constant; the register number sits in bits
    // 11-8.
    return static_cast<uint32_t>(shift.rs) << 8 | type << 5 | 1u << 4;
  }
  int64_t amount = ops.eval(shift.amount);
  // LSR and ASR have no zero shift, since an amount field of 0 means 32 for them. That is why
  // their range is 1 to 32 and LSL's is 0 to 31.
  switch (shift.type) {
    case ShiftType::lsl: check_range(amount, 0, 31, "LSL amount"); break;
    case ShiftType::lsr: check_range(amount, 1, 32, "LSR amount"); break;
    case ShiftType::asr: check_range(amount, 1, 32, "ASR amount"); break;
    default: check_range(amount, 1, 31, "ROR amount"); break;
  }
  // The mask turns 32 into the field value 0: ASR #32 gives only the type bits, 2 << 5 = 0x40.
  return static_cast<uint32_t>(amount & 31) << 7 | type << 5;
}

uint32_t encode_operand2(const OperandReader &ops, size_t first) {
  const Operand &op = ops.at(first);
  // Returns before the shift handling because a second value after an immediate is a rotation, not
  // a shift.
  if (op.kind == OperandKind::immediate) return kBitI | encode_rotated_operand(ops, first);
  if (op.kind != OperandKind::reg || op.reg.cls != RegClass::core)
    fail("operand " + std::to_string(first + 1) + ": expected a register or '#' and an immediate");
  uint32_t bits = static_cast<uint32_t>(ops.core(first));
  if (ops.has(first + 1)) {
    // Nothing may follow the shift, so a surplus operand is reported here.
    ops.expect_count(first + 2, first + 2);
    const Operand &shift = ops.at(first + 1);
    if (shift.kind != OperandKind::shift)
      fail("operand " + std::to_string(first + 2) + ": expected a shift (LSL, LSR, ASR, ROR, RRX)");
    bits |= encode_shift(shift.shift, ops, true);
  }
  return bits;
}

uint32_t single_transfer_address(const OperandReader &ops, size_t index, uint32_t address, bool user_access,
                                 bool preload) {
  if (ops.at(index).kind == OperandKind::expression) {
    if (user_access) fail("a T form needs a post-indexed address");
    int64_t offset = pc_relative_offset(ops, index, address);
    int64_t magnitude = offset < 0 ? -offset : offset;
    check_range(magnitude, 0, 4095, "pc-relative offset size");
    // A distance of exactly 0 counts as up. Base register 15 stands for the pc, from which the
    // offset was measured.
    return kBitP | (offset >= 0 ? kBitU : 0) | 15u << 16 | static_cast<uint32_t>(magnitude);
  }
  const MemOperand &mem = memory_operand(ops, index);
  uint32_t bits = static_cast<uint32_t>(mem.base) << 16;
  switch (mem.form) {
    case MemForm::plain:
      if (mem.writeback) fail("write-back needs an offset: write [Rn,#0]!");
      // A T form is post-indexed with W set, so "[Rn]" becomes a post-indexed offset of 0 for it;
      // otherwise P is set.
      return bits | (user_access ? kBitW : kBitP) | kBitU;
    case MemForm::pre:
      if (user_access) fail("a T form needs a post-indexed address");
      bits |= kBitP;
      if (mem.writeback) {
        if (preload) fail("PLD does not write back");
        bits |= kBitW;
      }
      break;
    case MemForm::post:
      if (preload) fail("PLD takes no post-indexed address");
      // An ordinary post-indexed address leaves both P and W clear, since write-back is implied. W
      // here would turn it into a T form.
      if (user_access) bits |= kBitW;
      break;
  }
  bool up = true;
  int64_t magnitude = 0;
  switch (mem.offset) {
    case OffsetKind::immediate:
      signed_offset(ops, mem.value, up, magnitude);
      check_range(magnitude, 0, 4095, "offset size");
      bits |= static_cast<uint32_t>(magnitude);
      break;
    case OffsetKind::reg:
      up = !mem.index_negative;
      // In these transfers bit 25 marks a register offset, the reverse of its meaning in
      // encode_operand2, where it marks an immediate.
      bits |= kBitI | static_cast<uint32_t>(mem.index);
      if (mem.has_shift) bits |= encode_shift(mem.shift, ops, false);
      break;
    case OffsetKind::option: fail("an option {n} belongs to coprocessor transfers only");
    case OffsetKind::none: break;
  }
  return bits | (up ? kBitU : 0);
}

uint32_t extra_transfer_address(const OperandReader &ops, size_t index, uint32_t address) {
  constexpr uint32_t kImmediateForm = 1u << 22;
  // The 8-bit offset is stored as two nibbles, in bits 11-8 and 3-0: 0xAB becomes 0xA0B. Both uses
  // check the limit of 255 first, so nothing spills into other bits.
  auto split = [](int64_t magnitude) {
    uint32_t m = static_cast<uint32_t>(magnitude);
    return (m >> 4) << 8 | (m & 0xF);
  };
  if (ops.at(index).kind == OperandKind::expression) {
    int64_t offset = pc_relative_offset(ops, index, address);
    int64_t magnitude = offset < 0 ? -offset : offset;
    check_range(magnitude, 0, 255, "pc-relative offset size");
    return kBitP | (offset >= 0 ? kBitU : 0) | kImmediateForm | 15u << 16 | split(magnitude);
  }
  const MemOperand &mem = memory_operand(ops, index);
  uint32_t bits = static_cast<uint32_t>(mem.base) << 16;
  switch (mem.form) {
    case MemForm::plain:
      if (mem.writeback) fail("write-back needs an offset: write [Rn,#0]!");
      // "[Rn]" is written as an immediate offset of 0, so the immediate bit is needed here too.
      return bits | kBitP | kBitU | kImmediateForm;
    case MemForm::pre: bits |= kBitP | (mem.writeback ? kBitW : 0); break;
    case MemForm::post: break;
  }
  bool up = true;
  int64_t magnitude = 0;
  switch (mem.offset) {
    case OffsetKind::immediate:
      signed_offset(ops, mem.value, up, magnitude);
      check_range(magnitude, 0, 255, "offset size");
      bits |= kImmediateForm | split(magnitude);
      break;
    case OffsetKind::reg:
      if (mem.has_shift) fail("halfword and doubleword transfers take no shifted offset");
      up = !mem.index_negative;
      bits |= static_cast<uint32_t>(mem.index);
      break;
    case OffsetKind::option: fail("an option {n} belongs to coprocessor transfers only");
    case OffsetKind::none: break;
  }
  return bits | (up ? kBitU : 0);
}

uint32_t cp_address(const OperandReader &ops, size_t index, uint32_t address, const CpAddressRules &rules) {
  // The field counts words: an offset of 16 is stored as 4, and the largest, 1020, as 255.
  auto words = [](int64_t magnitude) {
    if (magnitude % 4 != 0) fail("offset " + number_text(magnitude) + " is not a multiple of 4");
    check_range(magnitude, 0, 1020, "offset size");
    return static_cast<uint32_t>(magnitude / 4);
  };
  if (ops.at(index).kind == OperandKind::expression) {
    int64_t offset = pc_relative_offset(ops, index, address);
    return kBitP | (offset >= 0 ? kBitU : 0) | 15u << 16 | words(offset < 0 ? -offset : offset);
  }
  const MemOperand &mem = memory_operand(ops, index);
  uint32_t bits = static_cast<uint32_t>(mem.base) << 16;
  switch (mem.form) {
    case MemForm::plain:
      if (mem.writeback) fail("write-back needs an offset: write [Rn,#0]!");
      return bits | kBitP | kBitU;
    case MemForm::pre:
      bits |= kBitP;
      if (mem.writeback) {
        if (!rules.allow_writeback) fail("this transfer does not write back");
        bits |= kBitW;
      }
      break;
    case MemForm::post:
      if (!rules.allow_post) fail("this transfer takes no post-indexed address");
      // The option is stored unscaled and returns early, with U set and P and W clear.
      if (mem.offset == OffsetKind::option) {
        if (!rules.allow_option) fail("this transfer takes no option {n}");
        int64_t option = ops.eval(mem.value);
        check_range(option, 0, 255, "option");
        return bits | kBitU | static_cast<uint32_t>(option);
      }
      // Set explicitly, unlike in single_transfer_address, because a post address without W is the
      // option form here.
      bits |= kBitW;
      break;
  }
  // An option has returned or failed by now, so once register offsets are refused only an
  // immediate remains and mem.value holds its expression.
  if (mem.offset == OffsetKind::reg) fail("coprocessor transfers take no register offset");
  bool up = true;
  int64_t magnitude = 0;
  signed_offset(ops, mem.value, up, magnitude);
  return bits | (up ? kBitU : 0) | words(magnitude);
}

}  // namespace testkit::asm_
