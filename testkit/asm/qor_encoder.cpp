// Qor instruction encoding: mnemonic lookup, the condition field, and the
// data-processing, multiply, status, branch, interrupt and unconditional forms.
#include "qor_encoder.h"

#include "asm_error.h"
#include "mnemonic_match.h"
#include "qor_addressing.h"
#include "qor_forms.h"

namespace testkit::asm_ {

namespace {

uint32_t encode_data_processing(const QorInstruction &in) {
  const OperandReader &ops = in.ops;
  uint32_t bits = in.bits;
  // Counts the operands used so far. A row with neither flag takes Rd, Rn and then the second
  // operand from index 2; a flag drops its register and moves the rest forward.
  size_t i = 0;
  if (!(in.row.flags & QorFlag_NoRd)) bits |= static_cast<uint32_t>(ops.core(i++)) << 12;
  if (!(in.row.flags & QorFlag_NoRn)) bits |= static_cast<uint32_t>(ops.core(i++)) << 16;
  if (!ops.has(i)) fail("missing operand " + std::to_string(i + 1));
  return bits | encode_operand2(ops, i);
}

// ADR Rd, target: ADD Rd, pc, #offset or SUB Rd, pc, #-offset (the pc reads as address + 8).
uint32_t encode_adr(const QorInstruction &in) {
  in.ops.expect_count(2, 2);
  uint32_t rd = static_cast<uint32_t>(in.ops.core(0));
  int64_t offset = in.ops.target(1) - (static_cast<int64_t>(in.address) + 8);
  // The opcode carries the sign, so the immediate is never negative. ADR to its own address has
  // offset -8 and becomes SUB with 8.
  uint32_t opcode = offset >= 0 ? 4u : 2u;
  int64_t magnitude = offset >= 0 ? offset : -offset;
  uint32_t field = 0;
  // The size is tested before the cast, which would otherwise drop the upper bits and encode a
  // wrong distance.
  if (magnitude > 0xFFFFFFFFLL || !rotated_immediate(static_cast<uint32_t>(magnitude), field))
    fail("ADR offset " + number_text(offset) + " cannot be encoded as a rotated immediate");
  return in.bits | kBitI | opcode << 21 | 15u << 16 | rd << 12 | field;
}

uint32_t encode_status_read(const QorInstruction &in) {
  in.ops.expect_count(2, 2);
  uint32_t rd = static_cast<uint32_t>(in.ops.core(0));
  const Operand &psr = in.ops.at(1);
  // Reading takes the whole register, so field letters are refused here, while encode_status_write
  // demands them.
  if (psr.kind != OperandKind::reg || psr.reg.cls != RegClass::status || psr.reg.has_fields)
    fail("operand 2: expected CPSR or SPSR");
  return in.bits | rd << 12 | static_cast<uint32_t>(psr.reg.number) << 22;
}

uint32_t encode_status_write(const QorInstruction &in) {
  const OperandReader &ops = in.ops;
  const Operand &psr = ops.at(0);
  if (psr.kind != OperandKind::reg || psr.reg.cls != RegClass::status || !psr.reg.has_fields)
    fail("operand 1: expected CPSR_ or SPSR_ with field letters (c, x, s, f)");
  // Bit 22 selects SPSR. The field mask goes to bits 19-16, so "CPSR_cf" adds 9 << 16.
  uint32_t bits = in.bits | static_cast<uint32_t>(psr.reg.number) << 22 | psr.reg.fields << 16;
  const Operand &source = ops.at(1);
  // No operand count before this point, since an immediate may bring a rotation as a third
  // operand.
  if (source.kind == OperandKind::immediate) return bits | kBitI | encode_rotated_operand(ops, 1);
  ops.expect_count(2, 2);
  return bits | static_cast<uint32_t>(ops.core(1));
}

uint32_t encode_breakpoint(const QorInstruction &in) {
  in.ops.expect_count(1, 1);
  uint32_t n = static_cast<uint32_t>(in.ops.value(0, 0, 0xFFFF, "breakpoint number"));
  // The number is split around bits 7-4: 0x1234 becomes 0x12304.
  return in.bits | (n >> 4) << 8 | (n & 0xF);
}

// Also hands back the byte offset, because the field loses its two low bits and the callers have
// different alignment rules to check.
uint32_t qor_branch_offset(const QorInstruction &in, int64_t &offset) {
  in.ops.expect_count(1, 1);
  offset = in.ops.target(0) - (static_cast<int64_t>(in.address) + 8);
  check_range(offset, -0x2000000LL, 0x1FFFFFFLL, "branch offset");
  // The mask keeps the low 24 bits of a negative offset as well: a branch to itself has offset -8,
  // so -2 is stored as 0xFFFFFE.
  return static_cast<uint32_t>(offset >> 2) & 0xFFFFFF;
}

uint32_t encode_branch(const QorInstruction &in) {
  int64_t offset = 0;
  uint32_t field = qor_branch_offset(in, offset);
  if (offset % 4 != 0) fail("branch target is not word aligned (offset " + number_text(offset) + ")");
  return in.bits | field;
}

// BLX Rm (conditional) or BLX target (unconditional; the target is Lisk code).
uint32_t encode_branch_exchange(const QorInstruction &in) {
  // The operand decides the form: a core register keeps the row's bits and condition, anything
  // else is read as a target.
  if (in.ops.is_core(0)) {
    in.ops.expect_count(1, 1);
    return in.bits | static_cast<uint32_t>(in.ops.core(0));
  }
  // The target form uses the condition bits as part of its fixed opcode, so there is no room for a
  // condition.
  if (in.cond != 14) fail("BLX to a target address takes no condition");
  int64_t offset = 0;
  uint32_t field = qor_branch_offset(in, offset);
  if (offset % 2 != 0) fail("BLX target is not halfword aligned");
  // Built from a constant and not from in.bits. Bit 24 holds the halfword part of the offset: 6
  // gives field 1 plus that bit, so 0xFB000001.
  return 0xFA000000 | static_cast<uint32_t>((offset >> 1) & 1) << 24 | field;
}

uint32_t encode_software_interrupt(const QorInstruction &in) {
  in.ops.expect_count(1, 1);
  return in.bits | static_cast<uint32_t>(in.ops.value(0, 0, 0xFFFFFF, "SWI number"));
}

// SRS #mode{!}
uint32_t encode_store_return(const QorInstruction &in) {
  in.ops.expect_count(1, 1);
  const Operand &op = in.ops.at(0);
  if (op.kind != OperandKind::immediate) fail("operand 1: expected '#' and a mode number");
  // Evaluated directly because OperandReader::value refuses the '!' that is legal here.
  int64_t mode = in.ops.eval(op.expr);
  check_range(mode, 0, 31, "mode");
  return in.bits | (op.writeback ? kBitW : 0) | static_cast<uint32_t>(mode);
}

// RFE Rn{!}
uint32_t encode_return_from(const QorInstruction &in) {
  in.ops.expect_count(1, 1);
  bool writeback = false;
  uint32_t rn = static_cast<uint32_t>(in.ops.core_writeback(0, writeback));
  return in.bits | (writeback ? kBitW : 0) | rn << 16;
}

uint32_t encode_set_endian(const QorInstruction &in) {
  in.ops.expect_count(1, 1);
  return in.bits | (in.ops.big_endian(0) ? 1u << 9 : 0);
}

// CPS #mode; CPSIE/CPSID letters{,#mode}
uint32_t encode_change_state(const QorInstruction &in) {
  const OperandReader &ops = in.ops;
  // Plain CPS has no letters and must have a mode; the other rows start with letters and may add a
  // mode.
  const bool mode_only = in.row.name == "CPS";
  size_t i = 0;
  uint32_t bits = in.bits;
  if (!mode_only) {
    bits |= ops.interrupt_letters(i++) << 6;
  }
  if (ops.has(i) || mode_only) {
    ops.expect_count(i + 1, i + 1);
    // Bit 17 says that a mode is given. "CPSID if, #19" adds 3 << 6, this bit and 19, together
    // 0x200D3.
    bits |= 1u << 17 | static_cast<uint32_t>(ops.immediate(i, 0, 31, "mode"));
  }
  return bits;
}

uint32_t encode_raw_word(const QorInstruction &in) {
  in.ops.expect_count(1, 1);
  // The operand is the whole instruction, so the row's bits are not merged in. Negative values are
  // refused.
  return static_cast<uint32_t>(in.ops.value(0, 0, 0xFFFFFFFFLL, "instruction word"));
}

uint32_t encode_form(const QorInstruction &in) {
  switch (in.row.form) {
    case QorForm::data_processing: return encode_data_processing(in);
    case QorForm::adr: return encode_adr(in);
    case QorForm::fixed: in.ops.expect_count(0, 0); return in.bits;
    case QorForm::registers: return place_registers(in);
    case QorForm::status_read: return encode_status_read(in);
    case QorForm::status_write: return encode_status_write(in);
    case QorForm::breakpoint: return encode_breakpoint(in);
    case QorForm::branch: return encode_branch(in);
    case QorForm::branch_exchange: return encode_branch_exchange(in);
    case QorForm::software_interrupt: return encode_software_interrupt(in);
    case QorForm::store_return: return encode_store_return(in);
    case QorForm::return_from: return encode_return_from(in);
    case QorForm::set_endian: return encode_set_endian(in);
    case QorForm::change_state: return encode_change_state(in);
    case QorForm::raw_word: return encode_raw_word(in);
    case QorForm::exclusive:
    case QorForm::single_transfer:
    case QorForm::extra_transfer:
    case QorForm::preload:
    case QorForm::block_transfer: return encode_transfer_form(in);
    case QorForm::extend:
    case QorForm::unpack:
    case QorForm::pack:
    case QorForm::saturate:
    case QorForm::saturate16: return encode_media_form(in);
    // A form without a case above lands here, so a new one that is not a coprocessor form needs
    // its own case.
    default: return encode_coprocessor_form(in);
  }
}

}  // namespace

uint32_t place_registers(const QorInstruction &in, size_t first) {
  // The row lists the bit position of each register, and a negative entry ends the list. The count
  // found also fixes how many operands are allowed from first on.
  size_t count = 0;
  while (count < in.row.fields.size() && in.row.fields[count] >= 0) ++count;
  in.ops.expect_count(first + count, first + count);
  uint32_t bits = in.bits;
  // A position of 16 puts r3 at 3 << 16.
  for (size_t i = 0; i < count; ++i) bits |= static_cast<uint32_t>(in.ops.core(first + i)) << in.row.fields[i];
  return bits;
}

uint32_t encode_qor(const std::string &mnemonic, const std::vector<Operand> &operands, const EvalEnv &env) {
  std::vector<MnemonicMatch> matches = match_qor_mnemonic(mnemonic);
  if (matches.empty()) fail("unknown instruction '" + mnemonic + "'");
  // When a mnemonic has several readings, the first in table order wins, so moving rows can change
  // what is encoded.
  const MnemonicMatch &match = matches.front();
  uint32_t bits = match.row->bits | match.suffix_bits;
  // Rows without a condition keep their own top four bits; adding the default 14 would alter them.
  if (match.row->cond != CondRule::none) bits |= match.cond << 28;
  OperandReader reader(operands, env);
  // env.here serves as the instruction's address, from which pc-relative distances are measured.
  // The reader keeps references to the operands and env, so both must outlive it.
  QorInstruction in{*match.row, bits, match.cond, reader, env.here};
  return encode_form(in);
}

}  // namespace testkit::asm_
