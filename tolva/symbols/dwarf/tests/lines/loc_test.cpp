// The location-expression machine and location lists, with the values worked
// out by hand from each expression.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_writer.h"
#include "controller_internal.h"
#include "dbg_errors.h"
#include "dwarf2_frame_state.h"
#include "dwarf2_loc.h"
#include "dwarf_constants.h"
#include "dwarf_expr.h"
#include "dwarf_fixture.h"

namespace dwarf_test {
namespace {

namespace dw = testkit::image::dw;
using testkit::image::ByteOrder;
using testkit::image::ByteWriter;

// Byte-coded location expressions and location lists are run through the evaluator, and the result
// code and pieces are compared with hand-worked values. Single operations are rows of one table,
// run by one parameterised test that builds a fresh target per row and sets frame records for the
// rows that need them. Tests with their own buffer size, byte order, frame state or list bytes
// stand apart below the table. In each call the count goes in as the room in the piece array and
// comes back as the number of pieces stored.
const int32_t A = DbgLocPiece_Address;
const int32_t R = DbgLocPiece_Register;

// For an address piece the value is the address, for a register piece the register's number. The
// offset is the piece's byte position in the variable: after a piece of 4 bytes the next one has
// offset 4.
struct Piece {
  int32_t kind;
  int32_t offset;
  uint32_t value;
  // Comparing two vectors of pieces with EXPECT_EQ needs this operator.
  bool operator==(const Piece &o) const { return kind == o.kind && offset == o.offset && value == o.value; }
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the namespace of Piece. The stream keeps std::hex once set, hence the std::dec at the end.
std::ostream &operator<<(std::ostream &out, const Piece &p) {
  return out << "{" << p.kind << " +" << p.offset << " 0x" << std::hex << p.value << std::dec << "}";
}

// One table row. When the result is an error the pieces stay empty and are not compared.
struct ExprCase {
  const char *name;
  std::vector<uint8_t> expression;
  int result;
  std::vector<Piece> pieces;
};

// The opcode that pushes n, for n from 0 to 31; a larger n would run into the register opcodes
// that follow. The cast is needed because a braced byte list does not accept a computed int.
uint8_t lit(int n) { return uint8_t(dw::OP_lit0 + n); }

// Memory: the word 0x11223344 at 0x4000 (little-endian target).  Registers:
// r2 = 0x100, r13 = 0x1000.  Frame: base 0x5000, r4 saved at 0x4000, frame
// address 0x7000.
// name, expression, result, pieces
// clang-format off
const ExprCase kExprCases[] = {
    {"minus", {lit(5), lit(3), dw::OP_minus}, 0, {{A, 0, 2}}},
    {"gt_compares_top_with_second", {lit(5), lit(3), dw::OP_gt}, 0, {{A, 0, 0}}},
    {"lt", {lit(5), lit(3), dw::OP_lt}, 0, {{A, 0, 1}}},
    {"ge", {lit(5), lit(3), dw::OP_ge}, 0, {{A, 0, 0}}},
    {"le", {lit(5), lit(3), dw::OP_le}, 0, {{A, 0, 1}}},
    {"eq", {lit(5), lit(5), dw::OP_eq}, 0, {{A, 0, 1}}},
    {"ne", {lit(5), lit(5), dw::OP_ne}, 0, {{A, 0, 0}}},
    {"signed_compare", {dw::OP_consts, 0x7F, lit(1), dw::OP_lt}, 0, {{A, 0, 0}}},  // 1 < -1 is false
    {"reg3", {uint8_t(dw::OP_reg0 + 3)}, 0, {{R, 0, 3}}},
    {"breg13_plus_8", {uint8_t(dw::OP_breg0 + 13), 8}, 0, {{A, 0, 0x1008}}},
    {"two_register_pieces", {dw::OP_reg0, dw::OP_piece, 4, uint8_t(dw::OP_reg0 + 1), dw::OP_piece, 4}, 0, {{R, 0, 0}, {R, 4, 1}}},
    {"two_address_pieces", {dw::OP_addr, 0x00, 0x20, 0, 0, dw::OP_piece, 2, dw::OP_addr, 0x00, 0x30, 0, 0, dw::OP_piece, 2}, 0, {{A, 0, 0x2000}, {A, 2, 0x3000}}},
    {"regx", {dw::OP_regx, 40}, 0, {{R, 0, 40}}},
    {"const1u", {dw::OP_const1u, 0xFF}, 0, {{A, 0, 0xFF}}},
    {"const1s", {dw::OP_const1s, 0xFF}, 0, {{A, 0, 0xFFFFFFFF}}},
    {"const2u", {dw::OP_const2u, 0x00, 0x80}, 0, {{A, 0, 0x8000}}},
    {"const2s", {dw::OP_const2s, 0x00, 0x80}, 0, {{A, 0, 0xFFFF8000}}},
    {"const4u", {dw::OP_const4u, 0x78, 0x56, 0x34, 0x12}, 0, {{A, 0, 0x12345678}}},
    {"const4s", {dw::OP_const4s, 0xFE, 0xFF, 0xFF, 0xFF}, 0, {{A, 0, 0xFFFFFFFE}}},
    {"const8u_steps_over_its_operand", {0x0E, 9, 9, 9, 9, 9, 9, 9, 9, lit(1), dw::OP_plus}, 0, {{A, 0, 1}}},
    {"const8s_steps_over_its_operand", {0x0F, 9, 9, 9, 9, 9, 9, 9, 9, lit(2), dw::OP_plus}, 0, {{A, 0, 2}}},
    {"constu", {dw::OP_constu, 0xE5, 0x8E, 0x26}, 0, {{A, 0, 624485}}},
    {"consts", {dw::OP_consts, 0x7E}, 0, {{A, 0, 0xFFFFFFFE}}},
    {"dup", {lit(7), dw::OP_dup, dw::OP_plus}, 0, {{A, 0, 14}}},
    {"drop", {lit(7), lit(8), dw::OP_drop}, 0, {{A, 0, 7}}},
    {"over", {lit(7), lit(8), dw::OP_over}, 0, {{A, 0, 7}}},
    {"pick", {lit(7), lit(8), lit(9), dw::OP_pick, 2}, 0, {{A, 0, 7}}},
    {"swap", {lit(1), lit(2), dw::OP_swap, dw::OP_minus}, 0, {{A, 0, 1}}},
    {"rot", {lit(1), lit(2), lit(3), dw::OP_rot, dw::OP_minus, dw::OP_minus}, 0, {{A, 0, 4}}},
    {"abs", {dw::OP_consts, 0x7B, dw::OP_abs}, 0, {{A, 0, 5}}},
    {"abs_of_the_most_negative", {dw::OP_const4s, 0, 0, 0, 0x80, dw::OP_abs}, 0, {{A, 0, 0x80000000}}},
    {"neg", {lit(5), dw::OP_neg}, 0, {{A, 0, 0xFFFFFFFB}}},
    {"not", {lit(0), dw::OP_not}, 0, {{A, 0, 0xFFFFFFFF}}},
    {"and", {lit(12), lit(10), dw::OP_and}, 0, {{A, 0, 8}}},
    {"or", {lit(12), lit(10), dw::OP_or}, 0, {{A, 0, 14}}},
    {"xor", {lit(12), lit(10), dw::OP_xor}, 0, {{A, 0, 6}}},
    {"plus", {lit(12), lit(10), dw::OP_plus}, 0, {{A, 0, 22}}},
    {"mul", {lit(12), lit(10), dw::OP_mul}, 0, {{A, 0, 120}}},
    {"div_truncates", {dw::OP_consts, 0x79, lit(2), dw::OP_div}, 0, {{A, 0, 0xFFFFFFFD}}},
    {"mod", {lit(7), lit(3), dw::OP_mod}, 0, {{A, 0, 1}}},
    {"mod_is_unsigned", {dw::OP_consts, 0x7F, lit(3), dw::OP_mod}, 0, {{A, 0, 0}}},
    {"div_by_zero", {lit(1), lit(0), dw::OP_div}, ErrMess_DivideByZero, {}},
    {"mod_by_zero", {lit(1), lit(0), dw::OP_mod}, ErrMess_DivideByZero, {}},
    {"most_negative_div_minus_one", {dw::OP_const4s, 0, 0, 0, 0x80, dw::OP_consts, 0x7F, dw::OP_div}, 0, {{A, 0, 0x80000000}}},
    {"shl", {lit(1), lit(4), dw::OP_shl}, 0, {{A, 0, 16}}},
    {"shl_mod_32", {lit(1), dw::OP_constu, 33, dw::OP_shl}, 0, {{A, 0, 2}}},
    {"shr", {dw::OP_const4u, 0, 0, 0, 0x80, lit(4), dw::OP_shr}, 0, {{A, 0, 0x08000000}}},
    {"shra", {dw::OP_const4u, 0, 0, 0, 0x80, lit(4), dw::OP_shra}, 0, {{A, 0, 0xF8000000}}},
    {"plus_uconst", {lit(1), dw::OP_plus_uconst, 10}, 0, {{A, 0, 11}}},
    {"bra_taken", {lit(9), lit(1), dw::OP_bra, 1, 0, lit(5)}, 0, {{A, 0, 9}}},
    {"bra_not_taken", {lit(9), lit(0), dw::OP_bra, 1, 0, lit(5)}, 0, {{A, 0, 5}}},
    {"skip", {lit(9), dw::OP_skip, 1, 0, lit(5)}, 0, {{A, 0, 9}}},
    {"skip_backwards", {dw::OP_skip, 4, 0, lit(6), dw::OP_skip, 3, 0, dw::OP_skip, 0xF9, 0xFF}, 0, {{A, 0, 6}}},
    {"skip_past_the_end", {lit(9), dw::OP_skip, 2, 0, lit(5)}, ErrMess_DbgTableFormat, {}},
    {"skip_before_the_start", {dw::OP_skip, 0xF0, 0xFF}, ErrMess_DbgTableFormat, {}},
    {"bra_past_the_end", {lit(1), dw::OP_bra, 0x00, 0x01}, ErrMess_DbgTableFormat, {}},
    {"endless_loop_uses_up_the_budget", {dw::OP_skip, 0xFD, 0xFF}, ErrMess_DbgTableFormat, {}},
    {"nop_keeps_the_value", {lit(3), dw::OP_nop}, 0, {{A, 0, 3}}},
    {"deref", {dw::OP_addr, 0x00, 0x40, 0, 0, dw::OP_deref}, 0, {{A, 0, 0x11223344}}},
    {"deref_size_1", {dw::OP_addr, 0x00, 0x40, 0, 0, dw::OP_deref_size, 1}, 0, {{A, 0, 0x44}}},
    {"deref_size_2", {dw::OP_addr, 0x00, 0x40, 0, 0, dw::OP_deref_size, 2}, 0, {{A, 0, 0x3344}}},
    {"deref_size_4", {dw::OP_addr, 0x00, 0x40, 0, 0, dw::OP_deref_size, 4}, 0, {{A, 0, 0x11223344}}},
    {"deref_size_3", {dw::OP_addr, 0x00, 0x40, 0, 0, dw::OP_deref_size, 3}, ErrMess_NotFound, {}},
    {"xderef", {lit(0), dw::OP_addr, 0x00, 0x40, 0, 0, dw::OP_xderef}, 0, {{A, 0, 0x11223344}}},
    {"xderef_size", {lit(0), dw::OP_addr, 0x02, 0x40, 0, 0, dw::OP_xderef_size, 2}, 0, {{A, 0, 0x1122}}},
    {"fbreg", {dw::OP_fbreg, 0x78}, 0, {{A, 0, 0x4FF8}}},
    {"bregx_register_then_offset", {dw::OP_bregx, 2, 0x7C}, 0, {{A, 0, 0xFC}}},
    {"saved_register_is_read_from_its_slot", {uint8_t(dw::OP_breg0 + 4), 0}, 0, {{A, 0, 0x11223344}}},
    {"stack_pointer_is_the_frame_address", {uint8_t(dw::OP_breg0 + 13), 4}, 0, {{A, 0, 0x7004}}},
    {"unreadable_register", {uint8_t(dw::OP_breg0 + 9), 0}, ErrMess_BadReg, {}},
    {"minus_on_an_empty_stack", {dw::OP_minus}, ErrMess_AtStackTop, {}},
    {"drop_on_an_empty_stack", {dw::OP_drop}, ErrMess_AtStackTop, {}},
    {"pick_too_deep", {lit(1), dw::OP_pick, 1}, ErrMess_AtStackTop, {}},
    {"rot_of_two", {lit(1), lit(2), dw::OP_rot}, ErrMess_AtStackTop, {}},
    {"piece_without_a_value", {dw::OP_lit0, dw::OP_drop, dw::OP_piece, 4}, ErrMess_AtStackTop, {}},
    {"operand_cut_by_the_end", {dw::OP_addr, 0x00, 0x40}, ErrMess_DbgTableFormat, {}},
    {"const8_cut_by_the_end", {0x0E, 1, 2, 3}, ErrMess_DbgTableFormat, {}},
    {"pieces_follow_each_other", {dw::OP_reg0, dw::OP_piece, 4, uint8_t(dw::OP_reg0 + 1), dw::OP_piece, 2}, 0, {{R, 0, 0}, {R, 4, 1}}},
    {"pieces_up_to_2_gb", {dw::OP_reg0, dw::OP_piece, 0xFF, 0xFF, 0xFF, 0xFF, 0x07}, 0, {{R, 0, 0}}},
    {"a_piece_past_2_gb", {dw::OP_reg0, dw::OP_piece, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, uint8_t(dw::OP_reg0 + 1), dw::OP_piece, 1}, ErrMess_DbgTableFormat, {}},
    {"a_piece_of_4_gb", {dw::OP_reg0, dw::OP_piece, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, ErrMess_DbgTableFormat, {}},
    {"empty", {}, ErrMess_VarRemoved, {}},
};
// clang-format on

class LocMachine : public ::testing::TestWithParam<ExprCase> {};

// Sets the memory word and registers the table counts on. r4 gets 0x444, different from the word
// at 0x4000, so a read of the live register cannot pass for a read of the saved slot.
void prepare(Toolbox &toolbox) {
  toolbox.agent().store_word(0x4000, 0x11223344);
  toolbox.registers[2] = 0x100;
  toolbox.registers[4] = 0x444;
  toolbox.registers[13] = 0x1000;
}

// The row's name selects its frame state, so renaming one of the rows named below also takes away
// its setup.
TEST_P(LocMachine, RunsTheExpression) {
  const ExprCase &c = GetParam();
  Toolbox toolbox;
  prepare(toolbox);
  // The records are made on this first request, with no saved slots and frame address 0; null
  // would mean that they could not be allocated.
  Dbg_FrameRegs *regs = dbg_frame_regs(toolbox.state());
  ASSERT_NE(nullptr, regs);
  // Copied to a string so that the comparisons below go by text and not by pointer.
  std::string name = c.name;
  if (name == "fbreg") {
    // The operand 0x78 is the signed LEB128 form of -8, so the expected address is 0x5000 - 8 =
    // 0x4FF8.
    regs->frame_base_known = 1;
    regs->frame_base = 0x5000;
  }
  // The slot's address is stored here, not the register's value: the machine has to read
  // 0x11223344 from 0x4000.
  if (name == "saved_register_is_read_from_its_slot") regs->saved[4] = 0x4000;
  // A frame address other than zero stands in for r13, giving 0x7000 + 4 = 0x7004.
  if (name == "stack_pointer_is_the_frame_address") regs->frame_address = 0x7000;
  // With frame address zero r13 comes from the processor: 0x1000 + 8 = 0x1008.
  if (name == "breg13_plus_8") regs->frame_address = 0;

  DbgLocPiece pieces[8] = {};
  int32_t count = 8;
  // Branch distances count from the byte after the two-byte operand. In skip_backwards the first
  // skip goes from 3 to 7, the skip there goes from 10 by -7 to 3, lit(6) runs, and the skip at 4
  // goes from 7 to 10, the exact end, which is a normal finish. The empty row passes length 0, for
  // which data() may be null.
  EXPECT_EQ(c.result, dwarf2_eval_location(toolbox.state(), c.expression.data(), int32_t(c.expression.size()), 0, 0,
                                           &count, pieces));
  // An error can come after a piece was stored, as in a_piece_past_2_gb: its first piece takes
  // 0x7FFFFFFF bytes and only the second goes too far. What is in the array then is not checked.
  if (c.result != 0) return;
  std::vector<Piece> got;
  for (int32_t i = 0; i < count; ++i) got.push_back({pieces[i].kind, pieces[i].offset, pieces[i].value});
  EXPECT_EQ(c.pieces, got);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Operations, LocMachine, ::testing::ValuesIn(kExprCases),
                         [](const ::testing::TestParamInfo<ExprCase> &info) {
                           return std::string(info.param.name);
                         });

// There is room for one piece and the expression makes two. The second gives the error, and the
// count still tells that one piece was stored.
TEST(LocMachineLimits, AFullPieceListStopsTheExpression) {
  Toolbox toolbox;
  const uint8_t expression[] = {dw::OP_reg0, dw::OP_piece, 4, uint8_t(dw::OP_reg0 + 1), dw::OP_piece, 4};
  DbgLocPiece pieces[1] = {};
  int32_t count = 1;
  EXPECT_EQ(ErrMess_BufferFull,
            dwarf2_eval_location(toolbox.state(), expression, int32_t(sizeof expression), 0, 0, &count, pieces));
  EXPECT_EQ(1, count);
}

// Twenty zeros and a 7 are on the stack together before the first addition; twenty additions then
// bring them down to one value, 7. A value lost or damaged while the stack grows would change the
// sum or empty the stack too early.
TEST(LocMachineLimits, TheTwentyFirstValueGrowsTheStack) {
  Toolbox toolbox;
  std::vector<uint8_t> expression(20, lit(0));
  expression.push_back(lit(7));
  for (int i = 0; i < 20; ++i) expression.push_back(dw::OP_plus);
  DbgLocPiece pieces[2] = {};
  int32_t count = 2;
  ASSERT_EQ(0, dwarf2_eval_location(toolbox.state(), expression.data(), int32_t(expression.size()), 0, 0, &count,
                                    pieces));
  ASSERT_EQ(1, count);
  EXPECT_EQ(7u, pieces[0].value);
  DbgLocStack *stack = dwarf2_loc_stack();
  ASSERT_NE(nullptr, stack);
  // The capacity is a whole number of steps, and a stack that is already larger also passes.
  EXPECT_GE(stack->capacity, 40);
  EXPECT_EQ(0, stack->capacity % DbgLocStack_Step);
}

// Big-endian operands give 0x2000 + 0x0102 = 0x2102. Read in the other order they would be
// 0x00200000 and 0x0201.
TEST(LocMachineLimits, ABigEndianImageReadsOperandsInItsOrder) {
  Toolbox toolbox(true);
  const uint8_t expression[] = {dw::OP_addr, 0x00, 0x00, 0x20, 0x00, dw::OP_const2u, 0x01, 0x02, dw::OP_plus};
  DbgLocPiece pieces[2] = {};
  int32_t count = 2;
  ASSERT_EQ(0, dwarf2_eval_location(toolbox.state(), expression, int32_t(sizeof expression), 0, 0, &count, pieces));
  ASSERT_EQ(1, count);
  EXPECT_EQ(0x2000u + 0x0102u, pieces[0].value);
}

// No frame base has been set for this state, so the operation must fail instead of adding 8 to a
// base of zero.
TEST(LocMachineLimits, FbregWithoutALocatedFrameFails) {
  Toolbox toolbox;
  const uint8_t expression[] = {dw::OP_fbreg, 8};
  DbgLocPiece pieces[2] = {};
  int32_t count = 2;
  EXPECT_EQ(ErrMess_ActivationNotPresent,
            dwarf2_eval_location(toolbox.state(), expression, int32_t(sizeof expression), 0, 0, &count, pieces));
}

TEST(LocMachineLimits, ExpressionsBuiltByTheTestKitRunAsWritten) {
  Toolbox toolbox;
  toolbox.registers[2] = 0x100;
  testkit::image::Expr expr;
  expr.breg(40, -4);  // above 31: written as DW_OP_bregx, register first
  std::vector<uint8_t> bytes = expr.encode(ByteOrder::little);
  // Register 40 plus the offset -4 gives 0x2000 - 4 = 0x1FFC.
  toolbox.registers[40] = 0x2000;
  DbgLocPiece pieces[2] = {};
  int32_t count = 2;
  ASSERT_EQ(0, dwarf2_eval_location(toolbox.state(), bytes.data(), int32_t(bytes.size()), 0, 0, &count, pieces));
  EXPECT_EQ(0x1FFCu, pieces[0].value);
}

// A location list over base 0x8000: [0x10, 0x20) in r1, [0x20, 0x40) at r13 + 4.
Bytes location_list(bool with_entries = true) {
  ByteWriter out(ByteOrder::little);
  // An entry is a start and an end relative to the base, a two-byte expression length and the
  // expression. The entries take 11 and 12 bytes and the terminator 8, so the full list has 31
  // bytes; the cut lengths tested further down depend on this layout.
  if (with_entries) {
    out.u32(0x10);
    out.u32(0x20);
    out.u16(1);
    out.u8(uint8_t(dw::OP_reg0 + 1));
    out.u32(0x20);
    out.u32(0x40);
    out.u16(2);
    out.u8(uint8_t(dw::OP_breg0 + 13));
    out.u8(4);
  }
  // A pair of zero words ends the list. It is written in both forms, so a list without entries is
  // these 8 bytes alone.
  out.u32(0);
  out.u32(0);
  return out.take();
}

// A pc with what the list should give for it; the rows share one list.
struct ListCase {
  uint32_t pc;
  int result;
  std::vector<Piece> pieces;
};

TEST(LocList, TheEntryCoveringThePcIsRun) {
  Toolbox toolbox;
  toolbox.registers[13] = 0x1000;
  Bytes list = location_list();
  // The ranges are half-open: 0x801F is still in the first entry, while 0x8020 belongs to the
  // second and gives 0x1000 + 4 = 0x1004. For 0x7FFF the unsigned difference from the base would
  // wrap to a huge offset, yet the pc must count as before the entries and not after them.
  const ListCase cases[] = {
      {0x7FFF, ErrMess_VarUninitialised, {}},  // below the base
      {0x8000, ErrMess_VarUninitialised, {}},  // below the first entry
      {0x8010, 0, {{R, 0, 1}}},
      {0x801F, 0, {{R, 0, 1}}},
      {0x8020, 0, {{A, 0, 0x1004}}},
      {0x8040, ErrMess_VarUnused, {}},  // after the entries
  };
  for (const ListCase &c : cases) {
    DbgLocPiece pieces[4] = {};
    int32_t count = 4;
    // A list is a negative length: the bytes from the list to the end of .debug_loc.
    ASSERT_EQ(c.result, dwarf2_eval_location(toolbox.state(), list.data(), -int32_t(list.size()), c.pc, 0x8000,
                                             &count, pieces))
        << c.pc;
    // The pieces are compared for the error rows too, so a pc that no entry covers must bring the
    // count down from 4 to 0.
    std::vector<Piece> got;
    for (int32_t i = 0; i < count; ++i) got.push_back({pieces[i].kind, pieces[i].offset, pieces[i].value});
    EXPECT_EQ(c.pieces, got) << c.pc;
  }
}

// A list with nothing but its terminator gives the same result as an empty expression, not the
// result for a pc after the last entry. The list function is called directly here and takes the
// same negative length.
TEST(LocList, AListThatOnlyEndsIsEmpty) {
  Toolbox toolbox;
  Bytes list = location_list(false);
  DbgLocPiece pieces[4] = {};
  int32_t count = 4;
  EXPECT_EQ(ErrMess_VarRemoved, dwarf2_eval_loclist(toolbox.state(), list.data(), -int32_t(list.size()), 0x8010,
                                                    0x8000, &count, pieces));
  EXPECT_EQ(0, count);
}

TEST(LocList, AListCutByTheEndOfItsSectionIsAnError) {
  Toolbox toolbox;
  Bytes list = location_list();
  // Each pc is chosen so that the search reaches the cut: 0x8040 passes both entries and needs the
  // terminator, while 0x8010 needs the first entry. Of the 31 bytes the first cut leaves 27, which
  // drops the terminator's second word.
  const struct {
    size_t bytes;
    uint32_t pc;
  } cuts[] = {
      {list.size() - 4, 0x8040},  // the terminating entry is cut
      {10, 0x8010},               // the first expression is cut
      {6, 0x8010},                // the first entry's end word is cut
  };
  for (const auto &c : cuts) {
    DbgLocPiece pieces[4] = {};
    int32_t count = 4;
    // Only the length is shortened; the buffer still holds the whole list. Reading past the given
    // length would therefore find good data and return some other result.
    EXPECT_EQ(ErrMess_DbgTableFormat,
              dwarf2_eval_location(toolbox.state(), list.data(), -int32_t(c.bytes), c.pc, 0x8000, &count, pieces))
        << c.bytes;
  }
}

// A register's value is taken from its saved slot if it has one, and r13 from the frame address if
// that is not zero; otherwise the processor's register is used. The steps below switch these
// sources on and off for one state.
TEST(LocRegisters, RegisterValuesComeFromTheSelectedFrame) {
  Toolbox toolbox;
  prepare(toolbox);
  uint32_t value = 0;
  ASSERT_EQ(0, dwarf2_reg_value(toolbox.state(), 2, &value));
  EXPECT_EQ(0x100u, value);
  ASSERT_EQ(0, dwarf2_reg_value(toolbox.state(), 13, &value));
  EXPECT_EQ(0x1000u, value);  // no frame described: the processor's own
  Dbg_FrameRegs *regs = dbg_frame_regs(toolbox.state());
  // From here r2 is the word stored at 0x4000 and no longer the live 0x100.
  regs->saved[2] = 0x4000;
  regs->frame_address = 0x7000;
  ASSERT_EQ(0, dwarf2_reg_value(toolbox.state(), 2, &value));
  EXPECT_EQ(0x11223344u, value);
  ASSERT_EQ(0, dwarf2_reg_value(toolbox.state(), 13, &value));
  EXPECT_EQ(0x7000u, value);
  // The reset clears the slots and the frame address in place, so r2 is live again and regs can
  // still be used below.
  dbg_frame_regs_reset(toolbox.state(), 0);
  ASSERT_EQ(0, dwarf2_reg_value(toolbox.state(), 2, &value));
  EXPECT_EQ(0x100u, value);
  // A slot that cannot be read must be reported as an error, not covered up with the live value
  // 0x100.
  toolbox.agent().add_unreadable_range(0x6000, 0x100);
  regs->saved[2] = 0x6000;
  EXPECT_NE(0, dwarf2_reg_value(toolbox.state(), 2, &value));
}

}  // namespace
}  // namespace dwarf_test
