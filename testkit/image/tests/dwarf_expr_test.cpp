// Tests of the location-expression builder: each operation's bytes, worked out by
// hand from the DWARF 2 operation encodings, in both byte orders.
#include <gtest/gtest.h>

#include <functional>

#include "dwarf_constants.h"
#include "dwarf_expr.h"

namespace testkit::image {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One table row. Both byte orders are spelled out in full even where they agree, so a row with
// equal lists also checks that byte order leaves that operation alone.
struct Case {
  // Streamed into each assertion, because all rows share the same lines and a failure would not
  // otherwise name its row.
  const char *what;
  std::function<void(Expr &)> build;
  Bytes little;
  Bytes big;
};

// Register numbers up to 31 fold into the opcode, so reg 31 is 0x50 + 31 = 0x6F, while 32 needs
// regx and a ULEB operand. LEB128 operands read the same in both orders: 200 is 0x48 with the
// continuation bit, then 1, giving C8 01. Signed 100 takes a second byte, E4 00, since bit 6 of a
// lone 0x64 would read as a minus sign. Fixed-size operands do swap: a branch of -3 is 0xFFFD,
// stored FD FF or FF FD.
TEST(DwarfExprTest, OperationBytes) {
  // The operations written with their operand kinds.
  const auto const2u = [](Expr &e) { e.step(dw::OP_const2u, {{Expr::Operand::u16, 0x1234}}); };
  // A negative value under an unsigned kind: the expected bytes are its 32-bit two's complement,
  // 0xFFFFFFFE.
  const auto const4s = [](Expr &e) { e.step(dw::OP_const4s, {{Expr::Operand::u32, -2}}); };
  const auto const1s = [](Expr &e) { e.step(dw::OP_const1s, {{Expr::Operand::s8, -1}}); };
  // what, build, little, big
  // clang-format off
  const Case cases[] = {
      {"addr", [](Expr &e) { e.addr(0x8000); }, {0x03, 0x00, 0x80, 0x00, 0x00}, {0x03, 0x00, 0x00, 0x80, 0x00}},
      {"reg3", [](Expr &e) { e.reg(3); }, {0x53}, {0x53}},
      {"reg31", [](Expr &e) { e.reg(31); }, {0x6F}, {0x6F}},
      {"regx 32", [](Expr &e) { e.reg(32); }, {0x90, 0x20}, {0x90, 0x20}},
      {"regx 200", [](Expr &e) { e.reg(200); }, {0x90, 0xC8, 0x01}, {0x90, 0xC8, 0x01}},
      {"breg13 +8", [](Expr &e) { e.breg(13, 8); }, {0x7D, 0x08}, {0x7D, 0x08}},
      {"breg11 -4", [](Expr &e) { e.breg(11, -4); }, {0x7B, 0x7C}, {0x7B, 0x7C}},
      {"bregx 40 -2", [](Expr &e) { e.breg(40, -2); }, {0x92, 0x28, 0x7E}, {0x92, 0x28, 0x7E}},
      {"fbreg -20", [](Expr &e) { e.fbreg(-20); }, {0x91, 0x6C}, {0x91, 0x6C}},
      {"fbreg 100", [](Expr &e) { e.fbreg(100); }, {0x91, 0xE4, 0x00}, {0x91, 0xE4, 0x00}},
      {"lit5 lit3 minus", [](Expr &e) { e.lit(5).lit(3).step(dw::OP_minus); }, {0x35, 0x33, 0x1C}, {0x35, 0x33, 0x1C}},
      {"plus_uconst 200", [](Expr &e) { e.plus_uconst(200); }, {0x23, 0xC8, 0x01}, {0x23, 0xC8, 0x01}},
      {"pieces", [](Expr &e) { e.reg(0).piece(4).reg(1).piece(4); }, {0x50, 0x93, 0x04, 0x51, 0x93, 0x04}, {0x50, 0x93, 0x04, 0x51, 0x93, 0x04}},
      {"constu", [](Expr &e) { e.constu(624485); }, {0x10, 0xE5, 0x8E, 0x26}, {0x10, 0xE5, 0x8E, 0x26}},
      {"consts", [](Expr &e) { e.consts(-129); }, {0x11, 0xFF, 0x7E}, {0x11, 0xFF, 0x7E}},
      {"deref", [](Expr &e) { e.breg(13, 0).deref(); }, {0x7D, 0x00, 0x06}, {0x7D, 0x00, 0x06}},
      {"deref_size", [](Expr &e) { e.deref_size(2); }, {0x94, 0x02}, {0x94, 0x02}},
      {"bra -3", [](Expr &e) { e.branch(dw::OP_bra, -3); }, {0x28, 0xFD, 0xFF}, {0x28, 0xFF, 0xFD}},
      {"skip 258", [](Expr &e) { e.branch(dw::OP_skip, 258); }, {0x2F, 0x02, 0x01}, {0x2F, 0x01, 0x02}},
      {"const2u", const2u, {0x0A, 0x34, 0x12}, {0x0A, 0x12, 0x34}},
      {"const4s", const4s, {0x0D, 0xFE, 0xFF, 0xFF, 0xFF}, {0x0D, 0xFF, 0xFF, 0xFF, 0xFE}},
      {"const1s", const1s, {0x09, 0xFF}, {0x09, 0xFF}},
      {"nop", [](Expr &e) { e.step(dw::OP_nop); }, {0x96}, {0x96}},
  };
  // clang-format on
  for (const Case &c : cases) {
    // A new expression for each row, since operations append and would otherwise carry over into
    // the next row.
    Expr e;
    c.build(e);
    // The same expression is encoded twice, so encoding must leave its operations unchanged.
    EXPECT_EQ(e.encode(ByteOrder::little), c.little) << c.what;
    EXPECT_EQ(e.encode(ByteOrder::big), c.big) << c.what;
    EXPECT_FALSE(e.empty()) << c.what;
  }
}

TEST(DwarfExprTest, EmptyExpression) {
  Expr e;
  EXPECT_TRUE(e.empty());
  // No operations means no bytes at all, not even a length or terminator.
  EXPECT_TRUE(e.encode(ByteOrder::little).empty());
}

}  // namespace
}  // namespace testkit::image
