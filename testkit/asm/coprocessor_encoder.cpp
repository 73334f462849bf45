// Qor coprocessor forms: the generic CDP/MCR/MRC/MCRR/MRRC/LDC/STC syntax, the
// DSP accumulator (coprocessor 0), Kyn (coprocessors 10 and 11) and Ostra
// (coprocessors 1 and 2) floating-point instructions.
#include "asm_error.h"
#include "qor_addressing.h"
#include "qor_forms.h"

namespace testkit::asm_ {

namespace {

// Turns one parsed Qor coprocessor instruction into its 32-bit word. encode_coprocessor_form picks
// an encoder by in.row.form; the encoder checks the operand count, then ORs register numbers,
// small constants and address bits into in.bits, which already carries the fixed bits of the
// instruction. Kyn register numbers go through kyn_code, since single and double registers are
// laid out differently, and load/store addresses go through cp_address. No state is kept between
// calls, and bad operands end in fail. This helper makes register numbers unsigned before they are
// shifted.
uint32_t u(int value) { return static_cast<uint32_t>(value); }

// ---- Generic coprocessor forms ----

// CDP p,op1,CRd,CRn,CRm{,op2}
uint32_t encode_cp_data(const QorInstruction &in) {
  const OperandReader &ops = in.ops;
  ops.expect_count(5, 6);
  // With op1 2, CRd 3, CRn 4, CRm 5, op2 6 and coprocessor 1, the fields add 0x200000, 0x3000,
  // 0x40000, 5, 0xC0 and 0x100, so 0x2431C5 is ORed into in.bits.
  uint32_t bits = in.bits | u(ops.reg(0, RegClass::coprocessor)) << 8 |
                  static_cast<uint32_t>(ops.value(1, 0, 15, "opcode 1")) << 20 |
                  u(ops.reg(2, RegClass::cp_register)) << 12 | u(ops.reg(3, RegClass::cp_register)) << 16 |
                  u(ops.reg(4, RegClass::cp_register));
  // Leaving out op2 gives the same word as writing 0, because bits 5 to 7 then stay as in.bits has
  // them.
  if (ops.has(5)) bits |= static_cast<uint32_t>(ops.value(5, 0, 7, "opcode 2")) << 5;
  return bits;
}

// MCR/MRC p,op1,Rd,CRn,CRm{,op2}
uint32_t encode_cp_transfer(const QorInstruction &in) {
  const OperandReader &ops = in.ops;
  ops.expect_count(5, 6);
  // Opcode 1 has only three bits here (21 to 23), hence the limit of 7 against 15 for CDP: bit 20
  // tells MCR from MRC and has to stay as in.bits set it. Both directions write their operands in
  // the same order, so one encoder serves them.
  uint32_t bits = in.bits | u(ops.reg(0, RegClass::coprocessor)) << 8 |
                  static_cast<uint32_t>(ops.value(1, 0, 7, "opcode 1")) << 21 | u(ops.core(2)) << 12 |
                  u(ops.reg(3, RegClass::cp_register)) << 16 | u(ops.reg(4, RegClass::cp_register));
  if (ops.has(5)) bits |= static_cast<uint32_t>(ops.value(5, 0, 7, "opcode 2")) << 5;
  return bits;
}

// MCRR/MRRC p,op,Rd,Rn,CRm
uint32_t encode_cp_transfer_pair(const QorInstruction &in) {
  const OperandReader &ops = in.ops;
  ops.expect_count(5, 5);
  // The opcode takes bits 4 to 7, the place where CDP and MCR keep op2, and may therefore use four
  // bits.
  return in.bits | u(ops.reg(0, RegClass::coprocessor)) << 8 |
         static_cast<uint32_t>(ops.value(1, 0, 15, "opcode")) << 4 | u(ops.core(2)) << 12 | u(ops.core(3)) << 16 |
         u(ops.reg(4, RegClass::cp_register));
}

// LDC/STC p,CRd,address
uint32_t encode_cp_load_store(const QorInstruction &in) {
  const OperandReader &ops = in.ops;
  ops.expect_count(3, 3);
  // The address rules stay at their defaults here, while the Kyn and Ostra loads and stores switch
  // some of them off.
  return in.bits | u(ops.reg(0, RegClass::coprocessor)) << 8 | u(ops.reg(1, RegClass::cp_register)) << 12 |
         cp_address(ops, 2, in.address, CpAddressRules{});
}

// ---- DSP accumulator ----

void expect_acc0(const OperandReader &ops, size_t i) {
  // Operands are indexed from 0 but reported from 1, so index 2 is named "operand 3".
  if (ops.reg(i, RegClass::accumulator) != 0) fail("operand " + std::to_string(i + 1) + ": only acc0 exists");
}

uint32_t encode_acc(const QorInstruction &in) {
  const OperandReader &ops = in.ops;
  ops.expect_count(3, 3);
  // The accumulator number is only checked, not encoded. The two moves share one layout, low half
  // at bit 12 and high half at bit 16, and differ in operand order; the multiplies put Rm at bit 0
  // and Rs at bit 12.
  switch (in.row.form) {
    case QorForm::acc_to:  // MAR acc0,RdLo,RdHi
      expect_acc0(ops, 0);
      return in.bits | u(ops.core(1)) << 12 | u(ops.core(2)) << 16;
    case QorForm::acc_from:  // MRA RdLo,RdHi,acc0
      expect_acc0(ops, 2);
      return in.bits | u(ops.core(0)) << 12 | u(ops.core(1)) << 16;
    default:  // MIA.. acc0,Rm,Rs
      expect_acc0(ops, 0);
      return in.bits | u(ops.core(1)) | u(ops.core(2)) << 12;
  }
}

// ---- Kyn ----

struct KynPlace {
  int field;  // shift of the four-bit field
  int low;    // bit holding the lowest bit of a single register's number
};
// The three register positions of a Kyn instruction. The low bit sits apart from its field: Fd
// uses bits 12 to 15 plus 22, Fn 16 to 19 plus 7, Fm 0 to 3 plus 5.
constexpr KynPlace kFd = {12, 22};
constexpr KynPlace kFn = {16, 7};
constexpr KynPlace kFm = {0, 5};

// A double's number goes whole into the four-bit field. A single's five-bit number is split, upper
// four bits into the field and lowest bit into place.low: s13 as Fd gives 6 << 12 | 1 << 22 =
// 0x406000, while d6 gives 0x6000. Nothing is masked, so number must be 0-15 for a double and 0-31
// for a single.
uint32_t kyn_code(bool double_precision, int number, KynPlace place) {
  if (double_precision) return u(number) << place.field;
  return u(number >> 1) << place.field | u(number & 1) << place.low;
}

// One precision flag selects both the register class asked of the operand and the bit layout, so
// the two cannot disagree.
uint32_t kyn_register(const OperandReader &ops, size_t i, bool double_precision, KynPlace place) {
  int n = ops.reg(i, double_precision ? RegClass::double_ : RegClass::single);
  return kyn_code(double_precision, n, place);
}

bool is_double(const QorInstruction &in) { return (in.row.flags & QorFlag_DoublePrecision) != 0; }

uint32_t encode_kyn_data(const QorInstruction &in) {
  in.ops.expect_count(3, 3);
  bool d = is_double(in);
  return in.bits | kyn_register(in.ops, 0, d, kFd) | kyn_register(in.ops, 1, d, kFn) |
         kyn_register(in.ops, 2, d, kFm);
}

uint32_t encode_kyn_extension(const QorInstruction &in) {
  const uint32_t flags = in.row.flags;
  bool d = is_double(in);
  // Fd and Fm may differ in precision. FdOther is tested first and flips the row's precision: a
  // double row then has a single Fd and a double Fm, a single row the reverse. FdSingle and
  // FmSingle force a single register whatever the row says.
  bool fd_double = (flags & QorFlag_FdOther) ? !d : (flags & QorFlag_FdSingle) ? false : d;
  bool fm_double = (flags & QorFlag_FmSingle) ? false : d;
  // Without an Fm operand, the Fm bits keep whatever in.bits holds.
  if (flags & QorFlag_NoFm) {
    in.ops.expect_count(1, 1);
    return in.bits | kyn_register(in.ops, 0, fd_double, kFd);
  }
  in.ops.expect_count(2, 2);
  return in.bits | kyn_register(in.ops, 0, fd_double, kFd) | kyn_register(in.ops, 1, fm_double, kFm);
}

// Bit 20 set means the transfer goes from the coprocessor to a core register. Since the
// destination is written first, this bit also decides which operand is the core register.
bool reads_core(const QorInstruction &in) { return (in.bits & (1u << 20)) != 0; }

// FMSR Fn,Rd   FMRS Rd,Fn   (and the double halves)
uint32_t encode_kyn_transfer(const QorInstruction &in) {
  in.ops.expect_count(2, 2);
  bool d = is_double(in);
  // The core register lands at bit 12 and the Kyn register in the Fn position in both directions;
  // only the operand indexes swap. Which half of a double is moved must already be in in.bits, as
  // no operand gives it.
  if (reads_core(in)) return in.bits | u(in.ops.core(0)) << 12 | kyn_register(in.ops, 1, d, kFn);
  return in.bits | kyn_register(in.ops, 0, d, kFn) | u(in.ops.core(1)) << 12;
}

// FMXR sysreg,Rd   FMRX Rd,sysreg
uint32_t encode_kyn_system(const QorInstruction &in) {
  in.ops.expect_count(2, 2);
  // A system register number is placed whole at bit 16, without the split that kyn_code makes for
  // singles.
  if (reads_core(in)) return in.bits | u(in.ops.core(0)) << 12 | u(in.ops.reg(1, RegClass::kyn_system)) << 16;
  return in.bits | u(in.ops.reg(0, RegClass::kyn_system)) << 16 | u(in.ops.core(1)) << 12;
}

// The register pair of FMSRR/FMRRS ({Sm,Sm+1}) or the register of FMDRR/FMRRD (Dm).
uint32_t kyn_pair_register(const QorInstruction &in, size_t i) {
  if (is_double(in)) return kyn_register(in.ops, i, true, kFm);
  const Operand &op = in.ops.at(i);
  // Only the first register is encoded and the second is implied, so the list has to be exactly
  // two singles in ascending order. The first may be odd: {s3,s4} gives 1 in the field and bit 5
  // set, 0x21.
  if (op.kind != OperandKind::list || op.list.size() != 2 || op.list[0].cls != RegClass::single ||
      op.list[1].cls != RegClass::single || op.list[1].number != op.list[0].number + 1)
    fail("operand " + std::to_string(i + 1) + ": expected two consecutive single registers {Sm,Sm+1}");
  return kyn_code(false, op.list[0].number, kFm);
}

uint32_t encode_kyn_pair(const QorInstruction &in) {
  in.ops.expect_count(3, 3);
  if (reads_core(in))  // FMRRS Rd,Rn,{Sm,Sm+1}
    return in.bits | u(in.ops.core(0)) << 12 | u(in.ops.core(1)) << 16 | kyn_pair_register(in, 2);
  return in.bits | kyn_pair_register(in, 0) | u(in.ops.core(1)) << 12 | u(in.ops.core(2)) << 16;
}

// FLDS/FLDD/FSTS/FSTD Fd,address (pre-indexed, no write-back)
uint32_t encode_kyn_load_store(const QorInstruction &in) {
  in.ops.expect_count(2, 2);
  CpAddressRules rules;
  rules.allow_post = false;
  rules.allow_writeback = false;
  rules.allow_option = false;
  return in.bits | kyn_register(in.ops, 0, is_double(in), kFd) | cp_address(in.ops, 1, in.address, rules);
}

// FLDM../FSTM.. Rn{!},{first-last}
uint32_t encode_kyn_multiple(const QorInstruction &in) {
  in.ops.expect_count(2, 2);
  bool writeback = false;
  uint32_t rn = u(in.ops.core_writeback(0, writeback));
  bool needs_writeback = (in.row.flags & QorFlag_Writeback) != 0;
  // The table row decides whether the mnemonic writes back, and the operand must agree: both a
  // missing and a surplus '!' are errors.
  if (writeback != needs_writeback)
    fail(needs_writeback ? in.row.name + " needs '!' after the base register"
                         : in.row.name + " does not write back; use the IA or DB form");
  bool d = is_double(in);
  const Operand &list = in.ops.at(1);
  if (list.kind != OperandKind::list || list.list.empty()) fail("operand 2: expected a register list");
  RegClass cls = d ? RegClass::double_ : RegClass::single;
  int first = list.list[0].number;
  // The word stores just the first register and a length, so a gap or another register class could
  // not be expressed. {d4,d5,d7} fails at i = 2, where 6 is expected.
  for (size_t i = 0; i < list.list.size(); ++i) {
    if (list.list[i].cls != cls) fail(std::string("every register of the list must be ") + class_name(cls));
    if (list.list[i].number != first + static_cast<int>(i)) fail("the register list must be consecutive");
  }
  uint32_t count = static_cast<uint32_t>(list.list.size());
  // The length counts 32-bit words, not registers: {d4-d6} gives 6, or 7 for the forms with the
  // extended count, while three singles give 3.
  uint32_t words = d ? 2 * count + ((in.row.flags & QorFlag_ExtendedCount) ? 1 : 0) : count;
  return in.bits | rn << 16 | (writeback ? kBitW : 0) | kyn_code(d, first, kFd) | words;
}

// ---- Ostra ----

uint32_t ostra(const OperandReader &ops, size_t i) { return u(ops.reg(i, RegClass::ostra)); }

// Fm: a register f0-f7, or a constant #0..#5, #0.5, #10 (bit 3 set and its index).
uint32_t ostra_fm(const OperandReader &ops, size_t i) {
  const Operand &op = ops.at(i);
  if (op.kind == OperandKind::reg) return ostra(ops, i);
  if (op.kind != OperandKind::immediate) fail("operand " + std::to_string(i + 1) + ": expected f0-f7 or a constant");
  // Fractions are matched by spelling before ops.eval, which yields integers only. Just the text
  // "0.5" is accepted, giving index 6 and the code 14.
  if (op.expr.fractional) {
    if (op.expr.text == "0.5") return 8 | 6;
    fail("the only fractional constant is #0.5");
  }
  int64_t v = ops.eval(op.expr);
  // Constants 0 to 5 are their own index, so #3 becomes 11, and 10 takes index 7. A literal 6 is
  // refused, because index 6 already stands for 0.5.
  if (v >= 0 && v <= 5) return 8 | static_cast<uint32_t>(v);
  if (v == 10) return 8 | 7;
  fail("constant " + number_text(v) + " is not one of 0, 1, 2, 3, 4, 5, 0.5, 10");
}

uint32_t encode_ostra(const QorInstruction &in) {
  const OperandReader &ops = in.ops;
  switch (in.row.form) {
    case QorForm::ostra_dyadic:  // Fd,Fn,Fm
      ops.expect_count(3, 3);
      return in.bits | ostra(ops, 0) << 12 | ostra(ops, 1) << 16 | ostra_fm(ops, 2);
    case QorForm::ostra_monadic:  // Fd,Fm
      ops.expect_count(2, 2);
      return in.bits | ostra(ops, 0) << 12 | ostra_fm(ops, 1);
    case QorForm::ostra_compare:  // Fn,Fm
      ops.expect_count(2, 2);
      return in.bits | ostra(ops, 0) << 16 | ostra_fm(ops, 1);
    case QorForm::ostra_float:  // FLT Fn,Rd
      ops.expect_count(2, 2);
      // Although Fn is the destination of FLT, it goes to bit 16 like the Fn of a compare, because
      // the core register occupies bit 12.
      return in.bits | ostra(ops, 0) << 16 | u(ops.core(1)) << 12;
    case QorForm::ostra_fix:  // FIX Rd,Fm
      ops.expect_count(2, 2);
      return in.bits | u(ops.core(0)) << 12 | ostra_fm(ops, 1);
    case QorForm::ostra_status:  // WFS.. Rd
      ops.expect_count(1, 1);
      return in.bits | u(ops.core(0)) << 12;
    case QorForm::ostra_load_store: {  // LDF/STF Fd,address
      ops.expect_count(2, 2);
      CpAddressRules rules;
      rules.allow_option = false;
      return in.bits | ostra(ops, 0) << 12 | cp_address(ops, 1, in.address, rules);
    }
    default: {  // LFM/SFM Fd,count,address
      ops.expect_count(3, 3);
      // Four registers are stored as 0, the rest as themselves. The low bit goes to bit 15, which
      // Fd (f0-f7, three bits from bit 12) leaves free, and the high bit to bit 22: 3 adds
      // 0x408000, 2 adds 0x400000 and 4 adds nothing.
      uint32_t count = static_cast<uint32_t>(ops.value(1, 1, 4, "register count")) & 3;
      CpAddressRules rules;
      rules.allow_option = false;
      return in.bits | ostra(ops, 0) << 12 | (count & 1) << 15 | (count >> 1) << 22 |
             cp_address(ops, 2, in.address, rules);
    }
  }
}

}  // namespace

// encode_acc and encode_ostra switch on the form again, and their default branches stand for
// acc_multiply and ostra_multiple. A new form added to either group here therefore needs its own
// case there too, or it would be encoded as one of those.
uint32_t encode_coprocessor_form(const QorInstruction &in) {
  switch (in.row.form) {
    case QorForm::cp_data: return encode_cp_data(in);
    case QorForm::cp_transfer: return encode_cp_transfer(in);
    case QorForm::cp_transfer_pair: return encode_cp_transfer_pair(in);
    case QorForm::cp_load_store: return encode_cp_load_store(in);
    case QorForm::acc_to:
    case QorForm::acc_from:
    case QorForm::acc_multiply: return encode_acc(in);
    case QorForm::kyn_data: return encode_kyn_data(in);
    case QorForm::kyn_extension: return encode_kyn_extension(in);
    case QorForm::kyn_transfer: return encode_kyn_transfer(in);
    case QorForm::kyn_system: return encode_kyn_system(in);
    case QorForm::kyn_pair: return encode_kyn_pair(in);
    case QorForm::kyn_load_store: return encode_kyn_load_store(in);
    case QorForm::kyn_multiple: return encode_kyn_multiple(in);
    case QorForm::ostra_dyadic:
    case QorForm::ostra_monadic:
    case QorForm::ostra_compare:
    case QorForm::ostra_float:
    case QorForm::ostra_fix:
    case QorForm::ostra_status:
    case QorForm::ostra_load_store:
    case QorForm::ostra_multiple: return encode_ostra(in);
    default: fail("internal: '" + in.row.name + "' has no encoder");
  }
}

}  // namespace testkit::asm_
