// Location-expression building and encoding.
#include "dwarf_expr.h"

#include "byte_writer.h"
#include "dwarf_constants.h"

namespace testkit::image {

// Every other builder ends here. Operations are stored rather than encoded, so the byte order is
// not needed until encode. Operands are not checked against the opcode; the caller keeps them
// matched and in order.
Expr &Expr::step(std::uint8_t opcode, std::vector<std::pair<Operand, std::int64_t>> operands) {
  steps_.push_back({opcode, std::move(operands)});
  return *this;
}

Expr &Expr::addr(std::uint32_t address) { return step(dw::OP_addr, {{Operand::u32, address}}); }

// The mask keeps the opcode within the 32 literal operations, so 33 becomes DW_OP_lit1; larger
// constants need constu.
Expr &Expr::lit(unsigned value) { return step(static_cast<std::uint8_t>(dw::OP_lit0 + (value & 31))); }

Expr &Expr::constu(std::uint32_t value) { return step(dw::OP_constu, {{Operand::uleb, value}}); }

Expr &Expr::consts(std::int32_t value) { return step(dw::OP_consts, {{Operand::sleb, value}}); }

// Registers 0 to 31 are part of the opcode itself, so reg(5) takes one byte; from 32 on the number
// follows as a ULEB128 operand.
Expr &Expr::reg(unsigned number) {
  if (number < 32) return step(static_cast<std::uint8_t>(dw::OP_reg0 + number));
  return step(dw::OP_regx, {{Operand::uleb, number}});
}

// DW_OP_bregx is written in its standard operand order: register, then offset.
Expr &Expr::breg(unsigned number, std::int32_t offset) {
  if (number < 32) return step(static_cast<std::uint8_t>(dw::OP_breg0 + number), {{Operand::sleb, offset}});
  return step(dw::OP_bregx, {{Operand::uleb, number}, {Operand::sleb, offset}});
}

Expr &Expr::fbreg(std::int32_t offset) { return step(dw::OP_fbreg, {{Operand::sleb, offset}}); }

Expr &Expr::plus_uconst(std::uint32_t value) { return step(dw::OP_plus_uconst, {{Operand::uleb, value}}); }

Expr &Expr::piece(std::uint32_t size) { return step(dw::OP_piece, {{Operand::uleb, size}}); }

Expr &Expr::deref() { return step(dw::OP_deref); }

Expr &Expr::deref_size(unsigned size) { return step(dw::OP_deref_size, {{Operand::u8, size}}); }

Expr &Expr::branch(std::uint8_t opcode, std::int16_t displacement) {
  return step(opcode, {{Operand::s16, displacement}});
}

std::vector<std::uint8_t> Expr::encode(ByteOrder order) const {
  ByteWriter out(order);
  for (const Step &s : steps_) {
    out.u8(s.opcode);
    for (const auto &[kind, value] : s.operands) {
      // The kind picks only the width and form. Signed and unsigned kinds can share a case because
      // the cast keeps the low bits: an s16 of -2 becomes 0xFFFFFFFE, whose low half 0xFFFE is its
      // two's-complement form.
      switch (kind) {
        case Operand::u8:
        case Operand::s8: out.u8(static_cast<std::uint32_t>(value)); break;
        case Operand::u16:
        case Operand::s16: out.u16(static_cast<std::uint32_t>(value)); break;
        case Operand::u32: out.u32(static_cast<std::uint32_t>(value)); break;
        case Operand::uleb: out.uleb(static_cast<std::uint32_t>(value)); break;
        case Operand::sleb: out.sleb(static_cast<std::int32_t>(value)); break;
      }
    }
  }
  return out.take();
}

}  // namespace testkit::image
