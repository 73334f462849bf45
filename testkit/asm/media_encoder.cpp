// Qor media forms with more than plain registers: extend and add, unpack,
// pack halfwords and saturate.
#include "asm_error.h"
#include "qor_addressing.h"
#include "qor_forms.h"

namespace testkit::asm_ {

namespace {

// Returns null when the optional shift is absent, which callers encode as no shift. Otherwise the
// pointer refers to the operand itself. Shifts by register and RRX are refused because these forms
// have room only for an immediate amount.
const Shift *shift_operand(const OperandReader &ops, size_t i) {
  if (!ops.has(i)) return nullptr;
  const Operand &op = ops.at(i);
  if (op.kind != OperandKind::shift || op.shift.by_register || op.shift.type == ShiftType::rrx)
    fail("operand " + std::to_string(i + 1) + ": expected a shift by an immediate amount");
  return &op.shift;
}

// ", ROR #8|16|24" into bits 11-10.
uint32_t rotation_bits(const OperandReader &ops, size_t i) {
  const Shift *shift = shift_operand(ops, i);
  if (!shift) return 0;
  int64_t amount = ops.eval(shift->amount);
  // ROR #0 is refused too; no rotation is written by leaving the operand out.
  if (shift->type != ShiftType::ror || (amount != 8 && amount != 16 && amount != 24))
    fail("the rotation must be ROR #8, ROR #16 or ROR #24");
  // The amounts 8, 16 and 24 become 1, 2 and 3, so ROR #16 sets 2 << 10 = 0x800.
  return static_cast<uint32_t>(amount / 8) << 10;
}

// SADD8TO16 Rd,Rn,Rm{, ROR #n}
uint32_t encode_extend(const QorInstruction &in) {
  in.ops.expect_count(3, 4);
  // Rd goes to bits 15-12, Rn to bits 19-16 and Rm to bits 3-0; the other encoders here place Rd
  // and Rm alike.
  return in.bits | static_cast<uint32_t>(in.ops.core(0)) << 12 | static_cast<uint32_t>(in.ops.core(1)) << 16 |
         static_cast<uint32_t>(in.ops.core(2)) | rotation_bits(in.ops, 3);
}

// SUNPK8TO16 Rd,Rm{, ROR #n}
uint32_t encode_unpack(const QorInstruction &in) {
  in.ops.expect_count(2, 3);
  return in.bits | static_cast<uint32_t>(in.ops.core(0)) << 12 | static_cast<uint32_t>(in.ops.core(1)) |
         rotation_bits(in.ops, 2);
}

// PKHBT Rd,Rn,Rm{, LSL #n}   PKHTB Rd,Rn,Rm, ASR #n
uint32_t encode_pack(const QorInstruction &in) {
  // The flag marks the form whose shift is compulsory. It raises the minimum count to 4, so only
  // the LSL form can return without a shift below.
  const bool top = (in.row.flags & QorFlag_MustShift) != 0;
  in.ops.expect_count(top ? 4 : 3, 4);
  uint32_t bits = in.bits | static_cast<uint32_t>(in.ops.core(0)) << 12 |
                  static_cast<uint32_t>(in.ops.core(1)) << 16 | static_cast<uint32_t>(in.ops.core(2));
  const Shift *shift = shift_operand(in.ops, 3);
  if (!shift) return bits;
  int64_t amount = in.ops.eval(shift->amount);
  if (top) {
    if (shift->type != ShiftType::asr) fail(in.row.name + " takes an ASR shift");
    check_range(amount, 1, 32, "ASR amount");
  } else {
    if (shift->type != ShiftType::lsl) fail(in.row.name + " takes an LSL shift");
    check_range(amount, 0, 31, "LSL amount");
  }
  // ASR #32 wraps to 0 in the five-bit field, so ASR #0 must be refused above: it would get the
  // same encoding. ASR #16 gives 16 << 7 = 0x800.
  return bits | static_cast<uint32_t>(amount & 31) << 7;
}

// Signed forms accept 1 to limit + 1 and store one less, unsigned forms store the number as
// written. With limit 31, #8 is stored as 7 when signed and as 8 when unsigned.
int64_t saturation_field(const QorInstruction &in, int64_t limit) {
  const bool is_signed = (in.row.flags & QorFlag_Signed) != 0;
  int64_t n = in.ops.immediate(1, is_signed ? 1 : 0, is_signed ? limit + 1 : limit, "saturation bit position");
  return is_signed ? n - 1 : n;
}

// SSAT Rd,#n,Rm{, LSL #s | , ASR #s}
uint32_t encode_saturate(const QorInstruction &in) {
  in.ops.expect_count(3, 4);
  uint32_t bits = in.bits | static_cast<uint32_t>(in.ops.core(0)) << 12 |
                  static_cast<uint32_t>(saturation_field(in, 31)) << 16 | static_cast<uint32_t>(in.ops.core(2));
  const Shift *shift = shift_operand(in.ops, 3);
  if (!shift) return bits;
  int64_t amount = in.ops.eval(shift->amount);
  if (shift->type == ShiftType::asr) {
    check_range(amount, 1, 32, "ASR amount");
    // Bit 6 marks ASR and tells ASR #32, stored as amount 0, from an LSL by 0. ASR #5 adds 0x40 |
    // 0x280 = 0x2C0.
    return bits | 1u << 6 | static_cast<uint32_t>(amount & 31) << 7;
  }
  if (shift->type != ShiftType::lsl) fail(in.row.name + " takes an LSL or ASR shift");
  check_range(amount, 0, 31, "LSL amount");
  return bits | static_cast<uint32_t>(amount) << 7;
}

// SSAT16 Rd,#n,Rm
uint32_t encode_saturate16(const QorInstruction &in) {
  in.ops.expect_count(3, 3);
  // The limit of 15 keeps the field within four bits, 19-16, where encode_saturate needs five.
  return in.bits | static_cast<uint32_t>(in.ops.core(0)) << 12 |
         static_cast<uint32_t>(saturation_field(in, 15)) << 16 | static_cast<uint32_t>(in.ops.core(2));
}

}  // namespace

// Callers must pass one of these five forms; another one is reported as an internal error. The
// encoders only OR fields into in.bits, so those positions must be zero on entry.
uint32_t encode_media_form(const QorInstruction &in) {
  switch (in.row.form) {
    case QorForm::extend: return encode_extend(in);
    case QorForm::unpack: return encode_unpack(in);
    case QorForm::pack: return encode_pack(in);
    case QorForm::saturate: return encode_saturate(in);
    case QorForm::saturate16: return encode_saturate16(in);
    default: fail("internal: '" + in.row.name + "' is not a media form");
  }
}

}  // namespace testkit::asm_
