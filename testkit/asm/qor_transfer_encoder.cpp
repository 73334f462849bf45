// Qor load and store forms: single, halfword/signed/doubleword, exclusive and
// swap, preload, and block transfers.
#include "asm_error.h"
#include "qor_addressing.h"
#include "qor_forms.h"

namespace testkit::asm_ {

namespace {

// LDREX Rd,[Rn]   STREX Rd,Rm,[Rn]   SWP Rd,Rm,[Rn]
uint32_t encode_exclusive(const QorInstruction &in) {
  // Register operands are the leading non-negative entries of fields, and -1 ends them. Two
  // entries therefore mean three operands, because the bracketed address always follows the
  // registers.
  size_t count = 0;
  while (count < in.row.fields.size() && in.row.fields[count] >= 0) ++count;
  in.ops.expect_count(count + 1, count + 1);
  uint32_t bits = in.bits;
  // Operand order and bit order are independent: operand i goes wherever fields[i] says, so one
  // loop serves all the exclusive and swap layouts.
  for (size_t i = 0; i < count; ++i) bits |= static_cast<uint32_t>(in.ops.core(i)) << in.row.fields[i];
  const Operand &address = in.ops.at(count);
  if (address.kind != OperandKind::memory || address.mem.form != MemForm::plain || address.mem.writeback)
    fail("operand " + std::to_string(count + 1) + ": expected [Rn] with no offset");
  return bits | static_cast<uint32_t>(address.mem.base) << 16;
}

uint32_t encode_single(const QorInstruction &in) {
  in.ops.expect_count(2, 2);
  uint32_t rd = static_cast<uint32_t>(in.ops.core(0));
  return in.bits | rd << 12 |
         single_transfer_address(in.ops, 1, in.address, (in.row.flags & QorFlag_UserAccess) != 0, false);
}

uint32_t encode_extra(const QorInstruction &in) {
  in.ops.expect_count(2, 2);
  int rd = in.ops.core(0);
  // The pair is rd and rd+1, so rd must be even. r14 is even but would pair with the pc, which
  // leaves r12 as the highest accepted.
  if ((in.row.flags & QorFlag_Doubleword) && (rd % 2 != 0 || rd == 14))
    fail("a doubleword transfer needs an even first register below r14");
  return in.bits | static_cast<uint32_t>(rd) << 12 | extra_transfer_address(in.ops, 1, in.address);
}

uint32_t encode_preload(const QorInstruction &in) {
  in.ops.expect_count(1, 1);
  // There is no destination register, so the address is operand 0 and nothing is placed at bit 12.
  return in.bits | single_transfer_address(in.ops, 0, in.address, false, true);
}

// index counts from 0 and only serves the message, which numbers operands from 1.
uint32_t core_register_list(const Operand &op, size_t index) {
  if (op.kind != OperandKind::list) fail("operand " + std::to_string(index + 1) + ": expected a register list");
  if (op.list.empty()) fail("the register list is empty");
  uint32_t mask = 0;
  for (const Register &reg : op.list) {
    if (reg.cls != RegClass::core) fail("the register list may hold core registers only");
    // Order does not matter and a repeated register sets the same bit again: {r0,r1,r14} gives
    // 0x4003.
    mask |= 1u << reg.number;
  }
  return mask;
}

// LDM/STM Rn{!},{list}{^}
uint32_t encode_block(const QorInstruction &in) {
  in.ops.expect_count(2, 2);
  bool writeback = false;
  // This call fills in writeback, so it must come before the return expression that turns it into
  // the W bit.
  uint32_t rn = static_cast<uint32_t>(in.ops.core_writeback(0, writeback));
  const Operand &list = in.ops.at(1);
  return in.bits | rn << 16 | (writeback ? kBitW : 0) | (list.list_user ? 1u << 22 : 0) |
         core_register_list(list, 1);
}

}  // namespace

uint32_t encode_transfer_form(const QorInstruction &in) {
  switch (in.row.form) {
    case QorForm::exclusive: return encode_exclusive(in);
    case QorForm::single_transfer: return encode_single(in);
    case QorForm::extra_transfer: return encode_extra(in);
    case QorForm::preload: return encode_preload(in);
    case QorForm::block_transfer: return encode_block(in);
    default: fail("internal: '" + in.row.name + "' is not a transfer form");
  }
}

}  // namespace testkit::asm_
