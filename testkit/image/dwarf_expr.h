// Builds DWARF 2 location expressions (the bytes of DW_AT_location and
// DW_AT_frame_base blocks and of location-list entries).
#pragma once

#include <cstdint>
#include <vector>

#include "byte_order.h"

namespace testkit::image {

class Expr {
 public:
  enum class Operand { u8, s8, u16, s16, u32, uleb, sleb };

  // Any operation with the operands given in order.
  Expr &step(std::uint8_t opcode, std::vector<std::pair<Operand, std::int64_t>> operands = {});

  Expr &addr(std::uint32_t address);                             // DW_OP_addr
  Expr &lit(unsigned value);                                     // DW_OP_lit0..31
  Expr &constu(std::uint32_t value);                             // DW_OP_constu
  Expr &consts(std::int32_t value);                              // DW_OP_consts
  Expr &reg(unsigned number);                                    // DW_OP_reg0..31, DW_OP_regx above
  Expr &breg(unsigned number, std::int32_t offset);              // DW_OP_breg0..31, DW_OP_bregx above
  Expr &fbreg(std::int32_t offset);                              // DW_OP_fbreg
  Expr &plus_uconst(std::uint32_t value);                        // DW_OP_plus_uconst
  Expr &piece(std::uint32_t size);                               // DW_OP_piece
  Expr &deref();                                                 // DW_OP_deref
  Expr &deref_size(unsigned size);                               // DW_OP_deref_size
  Expr &branch(std::uint8_t opcode, std::int16_t displacement);  // DW_OP_bra, DW_OP_skip

  bool empty() const { return steps_.empty(); }
  // The expression's bytes; multi-byte fixed operands in the given byte order.
  std::vector<std::uint8_t> encode(ByteOrder order) const;

 private:
  struct Step {
    std::uint8_t opcode;
    std::vector<std::pair<Operand, std::int64_t>> operands;
  };
  std::vector<Step> steps_;
};

}  // namespace testkit::image
