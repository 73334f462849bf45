// Lisk instruction encoding: the form is chosen by mnemonic and operand pattern
// from the Lisk table, then each field is range checked and placed.
#include "lisk_encoder.h"

#include "asm_error.h"
#include "lisk_table.h"
#include "text_case.h"
#include "operand_checks.h"
#include "qor_table.h"

namespace testkit::asm_ {

namespace {

// What select hands to encode: the chosen table row and the condition for a conditional branch. A
// cond of 14 means that the mnemonic carried no condition. Each Selection that select returns has
// a row, and encode dereferences it without a test.
struct Selection {
  const LiskRow *row = nullptr;
  uint32_t cond = 14;
};

// The index test makes a missing operand a plain mismatch, so patterns can be tried against
// operand lists of any length.
bool is_reg(const std::vector<Operand> &ops, size_t i) {
  return i < ops.size() && ops[i].kind == OperandKind::reg && ops[i].reg.cls == RegClass::core;
}
// Low registers are those whose number fits a three-bit field.
bool is_low(const std::vector<Operand> &ops, size_t i) { return is_reg(ops, i) && ops[i].reg.number < 8; }
bool is_sp(const std::vector<Operand> &ops, size_t i) { return is_reg(ops, i) && ops[i].reg.number == 13; }
bool is_imm(const std::vector<Operand> &ops, size_t i) {
  return i < ops.size() && ops[i].kind == OperandKind::immediate;
}
bool is_expr(const std::vector<Operand> &ops, size_t i) {
  return i < ops.size() && ops[i].kind == OperandKind::expression;
}
bool is_value(const std::vector<Operand> &ops, size_t i) { return is_imm(ops, i) || is_expr(ops, i); }
bool is_mem(const std::vector<Operand> &ops, size_t i) {
  return i < ops.size() && ops[i].kind == OperandKind::memory;
}
bool is_list(const std::vector<Operand> &ops, size_t i) {
  return i < ops.size() && ops[i].kind == OperandKind::list;
}

// "[Rb]" or "[Rb,#n]": an immediate-offset address.
bool is_immediate_address(const std::vector<Operand> &ops, size_t i) {
  // Writeback is not looked at here; memory_immediate refuses it later with its own message.
  if (!is_mem(ops, i)) return false;
  const MemOperand &m = ops[i].mem;
  return m.form == MemForm::plain || (m.form == MemForm::pre && m.offset == OffsetKind::immediate);
}

// Compares operand count, kinds and register numbers, but evaluates no expression, so lisk_size
// can use it before symbols have values. An immediate that is too large still fits: "r0,r1,#9"
// matches add_sub_small here and is refused by uimm in encode, whose limit is 7.
bool shape_fits(LiskForm form, const std::vector<Operand> &ops) {
  const size_t n = ops.size();
  switch (form) {
    case LiskForm::shift_immediate:
    case LiskForm::add_sub_small: return n == 3 && is_low(ops, 0) && is_low(ops, 1) && is_imm(ops, 2);
    case LiskForm::add_sub_register: return n == 3 && is_low(ops, 0) && is_low(ops, 1) && is_low(ops, 2);
    case LiskForm::move_low:
    case LiskForm::alu:
    case LiskForm::extend: return n == 2 && is_low(ops, 0) && is_low(ops, 1);
    case LiskForm::immediate8: return n == 2 && is_low(ops, 0) && is_imm(ops, 1);
    case LiskForm::high_register:
      // At least one register must be r8 or above, so r0,r8 fits but r0,r1 does not and is left to
      // a row for low registers.
      return n == 2 && is_reg(ops, 0) && is_reg(ops, 1) && (ops[0].reg.number >= 8 || ops[1].reg.number >= 8);
    case LiskForm::copy: return n == 2 && is_reg(ops, 0) && is_reg(ops, 1);
    case LiskForm::no_operation: return n == 0;
    case LiskForm::branch_exchange: return n == 1 && is_reg(ops, 0);
    case LiskForm::literal_load:
    case LiskForm::address: return n == 2 && is_low(ops, 0) && is_expr(ops, 1);
    case LiskForm::register_offset:
      return n == 2 && is_low(ops, 0) && is_mem(ops, 1) && ops[1].mem.offset == OffsetKind::reg;
    case LiskForm::immediate_offset:
      // The base register alone separates this form from stack_offset. r13 would not fit the
      // three-bit base field, while the stack form implies it and has room for a larger offset.
      return n == 2 && is_low(ops, 0) && is_immediate_address(ops, 1) && ops[1].mem.base != 13;
    case LiskForm::stack_offset:
      return n == 2 && is_low(ops, 0) && is_immediate_address(ops, 1) && ops[1].mem.base == 13;
    case LiskForm::add_stack: return n == 3 && is_low(ops, 0) && is_sp(ops, 1) && is_imm(ops, 2);
    case LiskForm::adjust_stack: return n == 2 && is_sp(ops, 0) && is_imm(ops, 1);
    case LiskForm::push_pop: return n == 1 && is_list(ops, 0);
    case LiskForm::breakpoint:
    case LiskForm::software_interrupt:
    case LiskForm::raw_halfword: return n == 1 && is_value(ops, 0);
    case LiskForm::set_endian: return n == 1 && is_expr(ops, 0);
    case LiskForm::change_state: return n == 0 || (n == 1 && is_expr(ops, 0));
    // Any core register fits as base, so that encode can name a high base or a missing '!' in its
    // message.
    case LiskForm::multiple: return n == 2 && is_reg(ops, 0) && is_list(ops, 1);
    case LiskForm::cond_branch:
    case LiskForm::branch:
    case LiskForm::long_branch: return n == 1 && is_expr(ops, 0);
  }
  return false;
}

// Finds the rows with the mnemonic's name and returns the first whose pattern fits, so the order
// of rows in the table matters when patterns overlap.
Selection select(const std::string &mnemonic, const std::vector<Operand> &ops) {
  std::string text = upper_case(mnemonic);
  size_t count = 0;
  const LiskRow *rows = lisk_rows(count);
  Selection selection;
  bool named = false;
  // Table names are tried first; a mnemonic that has its own row is never read as B plus a
  // condition.
  for (size_t i = 0; i < count; ++i) named = named || text == rows[i].name;
  std::string name = text;
  if (!named) {
    // B followed by a condition (EQ .. LE).
    bool found = false;
    for (const ConditionName &c : condition_names()) {
      // "BEQ" matches "B" plus "EQ": the condition goes into selection.cond and the search goes on
      // under the name "B". Codes above 13 are no branch conditions.
      if (c.code <= 13 && text == std::string("B") + c.text) {
        selection.cond = c.code;
        found = true;
      }
    }
    if (!found) fail("unknown Lisk instruction '" + mnemonic + "'");
    name = "B";
  }
  const bool conditional = selection.cond != 14;
  const LiskRow *only = nullptr;
  size_t candidates = 0;
  for (size_t i = 0; i < count; ++i) {
    const LiskRow &row = rows[i];
    // A condition admits only the cond_branch row, and a mnemonic without one skips that row. This
    // keeps "B" and "BEQ" apart although both search for the name "B".
    if (name != row.name || conditional != (row.form == LiskForm::cond_branch)) continue;
    ++candidates;
    only = &row;
    if (shape_fits(row.form, ops)) {
      selection.row = &row;
      return selection;
    }
  }
  // With a single form the encoder reports exactly what does not fit.
  if (candidates == 1) {
    // This row did not fit, so encode must check operand count and kinds again rather than rely on
    // shape_fits. lisk_size also gets its size from such a row, and the error appears when
    // encoding.
    selection.row = only;
    return selection;
  }
  fail("the operands fit no Lisk form of '" + upper_case(mnemonic) + "'");
}

// The explicit cast is required: brace-initializing a uint16_t vector from a wider run-time value
// would not compile.
uint16_t h(uint32_t value) { return static_cast<uint16_t>(value); }

int low(const OperandReader &ops, size_t i) {
  int r = ops.core(i);
  // Messages count operands from 1, the index from 0.
  if (r > 7) fail("operand " + std::to_string(i + 1) + ": expected a low register (r0-r7)");
  return r;
}

uint32_t uimm(const OperandReader &ops, size_t i, int64_t max, const char *what) {
  return static_cast<uint32_t>(ops.immediate(i, 0, max, what));
}

// An offset that must be a multiple of `scale` and at most `limit` units.
uint32_t scaled(int64_t value, int64_t scale, int64_t limit, const char *what) {
  // Tested before the remainder so that a negative offset is reported as negative, not as
  // misaligned or out of range.
  if (value < 0) fail(std::string(what) + " " + number_text(value) + " is negative");
  if (value % scale != 0)
    fail(std::string(what) + " " + number_text(value) + " is not a multiple of " + number_text(scale));
  // The limit counts units, not bytes: with scale 4 and limit 255 the largest offset is 1020, and
  // an offset of 20 is stored as 5.
  check_range(value / scale, 0, limit, what);
  return static_cast<uint32_t>(value / scale);
}

const MemOperand &memory(const OperandReader &ops, size_t i) {
  const Operand &op = ops.at(i);
  if (op.kind != OperandKind::memory) fail("operand " + std::to_string(i + 1) + ": expected an address [Rb,...]");
  return op.mem;
}

int64_t memory_immediate(const OperandReader &ops, const MemOperand &m) {
  if (m.writeback) fail("Lisk transfers do not write back");
  // "[Rb]" without an offset is encoded as offset 0.
  if (m.form == MemForm::plain) return 0;
  if (m.form != MemForm::pre || m.offset != OffsetKind::immediate) fail("expected [Rb,#offset]");
  // Neither range nor alignment is checked here; callers pass the result through scaled.
  return ops.eval(m.value);
}

// Pc-relative word target of LDR and ADR: base (address + 4) rounded down to a word.
uint32_t literal_offset(const OperandReader &ops, size_t i, uint32_t address) {
  // At address 0x102 the base is 0x106 rounded down to 0x104, so a target of 0x110 is 12 bytes
  // away and gives 3. Since scaled refuses negative values, the target cannot lie before the base.
  int64_t base = (static_cast<int64_t>(address) + 4) & ~static_cast<int64_t>(3);
  return scaled(ops.target(i) - base, 4, 255, "pc-relative offset");
}

int64_t branch_offset(const OperandReader &ops, uint32_t address, int64_t min, int64_t max) {
  int64_t offset = ops.target(0) - (static_cast<int64_t>(address) + 4);
  // Comparing with 0 also catches odd negative offsets, whose remainder is -1 in C++.
  if (offset % 2 != 0) fail("branch target is not halfword aligned");
  check_range(offset, min, max, "branch offset");
  // The offset is still in bytes; callers shift out the low bit, which is known to be 0.
  return offset;
}

uint32_t register_list(const OperandReader &ops, size_t i, int extra, const char *what) {
  const Operand &op = ops.at(i);
  if (op.kind != OperandKind::list) fail("operand " + std::to_string(i + 1) + ": expected a register list");
  if (op.list.empty()) fail("the register list is empty");
  if (op.list_user) fail("'^' is not allowed in Lisk code");
  uint32_t bits = 0;
  for (const Register &reg : op.list) {
    // Registers r0-r7 set the bit of their number and the extra register sets bit 8: {r0,r2,r14}
    // with extra 14 gives 0x105. An extra of 0 allows none, and a repeated register sets the same
    // bit again.
    if (reg.cls == RegClass::core && reg.number < 8)
      bits |= 1u << reg.number;
    else if (reg.cls == RegClass::core && extra != 0 && reg.number == extra)
      bits |= 0x100;
    else
      fail(std::string("the register list may hold ") + what);
  }
  return bits;
}

// Each case checks the operand count, range checks its fields and ORs them into the row's fixed
// bits. A value that is too wide would spill into neighbouring fields, so the checks or masks must
// come before the OR.
std::vector<uint16_t> encode(const Selection &sel, const OperandReader &ops, uint32_t address) {
  const LiskRow &row = *sel.row;
  const uint32_t bits = row.bits;
  switch (row.form) {
    case LiskForm::shift_immediate: {
      ops.expect_count(3, 3);
      // LSL is recognized by its all-zero fixed bits. It accepts 0 to 31, the other shifts 1 to
      // 32.
      bool left = bits == 0x0000;
      uint32_t amount = static_cast<uint32_t>(
          ops.immediate(2, left ? 0 : 1, left ? 31 : 32, left ? "LSL amount" : "shift amount"));
      // A right shift by 32 is stored as 0, which is why 0 itself is refused for those shifts. LSL
      // r2,r1,#4 gives 0x100 | 0x08 | 0x02 = 0x10A.
      return {h(bits | (amount & 31) << 6 | low(ops, 1) << 3 | low(ops, 0))};
    }
    case LiskForm::add_sub_register:
      ops.expect_count(3, 3);
      return {h(bits | low(ops, 2) << 6 | low(ops, 1) << 3 | low(ops, 0))};
    case LiskForm::add_sub_small:
      ops.expect_count(3, 3);
      return {h(bits | uimm(ops, 2, 7, "immediate") << 6 | low(ops, 1) << 3 | low(ops, 0))};
    case LiskForm::move_low: ops.expect_count(2, 2); return {h(bits | low(ops, 1) << 3 | low(ops, 0))};
    case LiskForm::immediate8:
      ops.expect_count(2, 2);
      return {h(bits | low(ops, 0) << 8 | uimm(ops, 1, 255, "immediate"))};
    case LiskForm::alu:
    case LiskForm::extend: ops.expect_count(2, 2); return {h(bits | low(ops, 1) << 3 | low(ops, 0))};
    case LiskForm::high_register:
    case LiskForm::copy: {
      ops.expect_count(2, 2);
      uint32_t rd = static_cast<uint32_t>(ops.core(0));
      uint32_t rm = static_cast<uint32_t>(ops.core(1));
      // The top bit of each register number is split off: bit 7 for rd and bit 6 for rm. With rd =
      // 9 and rm = 10 the fields are 0x80 | 0x40 | 0x10 | 0x01 = 0xD1.
      return {h(bits | (rd & 8) << 4 | (rm & 8) << 3 | (rm & 7) << 3 | (rd & 7))};
    }
    case LiskForm::no_operation: ops.expect_count(0, 0); return {h(bits)};
    case LiskForm::branch_exchange:
      ops.expect_count(1, 1);
      return {h(bits | static_cast<uint32_t>(ops.core(0)) << 3)};
    case LiskForm::literal_load:
    case LiskForm::address:
      ops.expect_count(2, 2);
      return {h(bits | low(ops, 0) << 8 | literal_offset(ops, 1, address))};
    case LiskForm::register_offset: {
      ops.expect_count(2, 2);
      const MemOperand &m = memory(ops, 1);
      // shape_fits saw only that the offset is a register, so "[r0,-r1]", a shifted index or a
      // trailing '!' has to be refused here.
      if (m.form != MemForm::pre || m.writeback || m.index_negative || m.has_shift)
        fail("operand 2: expected [Rb,Ro] with low registers");
      if (m.base > 7 || m.index > 7) fail("operand 2: expected low registers (r0-r7)");
      return {h(bits | static_cast<uint32_t>(m.index) << 6 | static_cast<uint32_t>(m.base) << 3 | low(ops, 0))};
    }
    case LiskForm::immediate_offset: {
      ops.expect_count(2, 2);
      const MemOperand &m = memory(ops, 1);
      if (m.form == MemForm::post || m.offset == OffsetKind::reg || m.offset == OffsetKind::option)
        fail("operand 2: expected [Rb,#offset]");
      if (m.base > 7) fail("operand 2: the base must be a low register (r0-r7)");
      // The five-bit field counts units of row.scale, so the largest offset is 31 for bytes, 62
      // for halfwords and 124 for words.
      uint32_t offset = scaled(memory_immediate(ops, m), row.scale, 31, "offset");
      return {h(bits | offset << 6 | static_cast<uint32_t>(m.base) << 3 | low(ops, 0))};
    }
    case LiskForm::stack_offset: {
      ops.expect_count(2, 2);
      // The base is not encoded, because this form implies r13.
      uint32_t offset = scaled(memory_immediate(ops, memory(ops, 1)), 4, 255, "offset");
      return {h(bits | low(ops, 0) << 8 | offset)};
    }
    case LiskForm::add_stack:
      ops.expect_count(3, 3);
      // The first range is in bytes, 1020 being 255 * 4; scaled then insists on a multiple of 4
      // and stores the word count.
      return {h(bits | low(ops, 0) << 8 | scaled(ops.immediate(2, 0, 1020, "immediate"), 4, 255, "immediate"))};
    case LiskForm::adjust_stack:
      ops.expect_count(2, 2);
      return {h(bits | scaled(ops.immediate(1, 0, 508, "immediate"), 4, 127, "immediate"))};
    case LiskForm::push_pop:
      ops.expect_count(1, 1);
      // For this form row.scale is no unit but the number of the one register allowed besides
      // r0-r7.
      return {h(bits | register_list(ops, 0, row.scale, row.scale == 14 ? "r0-r7 and r14" : "r0-r7 and pc"))};
    case LiskForm::breakpoint:
      ops.expect_count(1, 1);
      return {h(bits | static_cast<uint32_t>(ops.value(0, 0, 255, "breakpoint number")))};
    case LiskForm::software_interrupt:
      ops.expect_count(1, 1);
      return {h(bits | static_cast<uint32_t>(ops.value(0, 0, 255, "SWI number")))};
    case LiskForm::raw_halfword:
      ops.expect_count(1, 1);
      // The value is the entire halfword, so the row's fixed bits are left out.
      return {h(static_cast<uint32_t>(ops.value(0, 0, 0xFFFF, "halfword")))};
    case LiskForm::set_endian: ops.expect_count(1, 1); return {h(bits | (ops.big_endian(0) ? 8u : 0u))};
    case LiskForm::change_state:
      ops.expect_count(0, 1);
      return {h(bits | (ops.has(0) ? ops.interrupt_letters(0) : 0u))};
    case LiskForm::multiple: {
      ops.expect_count(2, 2);
      bool writeback = false;
      int rb = ops.core_writeback(0, writeback);
      if (rb > 7) fail("operand 1: the base must be a low register (r0-r7)");
      // The '!' is mandatory: leaving it out would hide that the instruction changes the base
      // register.
      if (!writeback) fail("operand 1: Lisk block transfers always write back: write '!'");
      return {h(bits | static_cast<uint32_t>(rb) << 8 | register_list(ops, 1, 0, "r0-r7 only"))};
    }
    case LiskForm::cond_branch: {
      ops.expect_count(1, 1);
      // The range is that of a signed eight-bit halfword count, -128 to 127, doubled.
      int64_t offset = branch_offset(ops, address, -256, 254);
      // A branch to its own address has offset -4, stored as -2 & 0xFF = 0xFE. Without the mask
      // the sign bits would overwrite the condition and the fixed bits.
      return {h(bits | sel.cond << 8 | (static_cast<uint32_t>(offset >> 1) & 0xFF))};
    }
    case LiskForm::branch: {
      ops.expect_count(1, 1);
      int64_t offset = branch_offset(ops, address, -2048, 2046);
      return {h(bits | (static_cast<uint32_t>(offset >> 1) & 0x7FF))};
    }
    case LiskForm::long_branch: {
      ops.expect_count(1, 1);
      int64_t target = ops.target(0);
      int64_t offset;
      if (row.bits == 0xE800) {  // BLX: the target is Qor code, reached from the word-aligned pc
        if (target % 4 != 0) fail("BLX target is not word aligned");
        // Rounding the base down keeps the offset a multiple of 4, as the target is one too. From
        // address 0x102 the offset counts from 0x104, not 0x106.
        offset = target - ((static_cast<int64_t>(address) + 4) & ~static_cast<int64_t>(3));
      } else {
        offset = target - (static_cast<int64_t>(address) + 4);
        if (offset % 2 != 0) fail("branch target is not halfword aligned");
      }
      check_range(offset, -4194304, 4194302, "branch offset");
      // The halfword count is split into two 11-bit parts: offset 0x1234 gives high = 1 and
      // low_part = 0x11A, and (1 << 12) + (0x11A << 1) is 0x1234 again.
      uint32_t high = static_cast<uint32_t>(offset >> 12) & 0x7FF;
      uint32_t low_part = static_cast<uint32_t>(offset >> 1) & 0x7FF;
      // The half with the upper offset bits comes first. The row's bits belong to the second
      // halfword and tell BL from BLX.
      return {h(0xF000 | high), h(bits | low_part)};
    }
  }
  fail("internal: Lisk form has no encoder");
}

}  // namespace

// Uses the same select as encode_lisk, so for the same operands the size agrees with the number of
// halfwords produced later.
size_t lisk_size(const std::string &mnemonic, const std::vector<Operand> &operands) {
  return select(mnemonic, operands).row->form == LiskForm::long_branch ? 4 : 2;
}

std::vector<uint16_t> encode_lisk(const std::string &mnemonic, const std::vector<Operand> &operands,
                                  const EvalEnv &env) {
  // Symbols come into play only after the form is fixed, so their values cannot change the
  // instruction's size.
  Selection selection = select(mnemonic, operands);
  OperandReader reader(operands, env);
  return encode(selection, reader, env.here);
}

}  // namespace testkit::asm_
