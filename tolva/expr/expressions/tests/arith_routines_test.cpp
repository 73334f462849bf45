// The six arithmetic routines and their choice, on immediates made in code:
// results worked out by hand from the routines' rules.
#include <gtest/gtest.h>

#include <vector>

#include "dbg_errors.h"
#include "dbg_expr.h"
#include "eval_arith.h"
#include "type_records.h"

namespace {

// Builds operands as raw 32-bit words tagged with a primitive type code, hands them to the
// arithmetic routines and compares status, result type and result words with a table. One test
// asks dbg_arith_select which routine suits a pair of type codes; the others name the routine
// themselves, so a wrong choice cannot hide a wrong result. Those tables go row by row through
// check, the one place where dbg_arith_run is called. The low word of a 64-bit value comes first
// in contents, and words not given are zero.
Dbg_ImmediateValue imm(int32_t code, uint32_t w0, uint32_t w1 = 0, uint32_t w2 = 0, uint32_t w3 = 0) {
  Dbg_ImmediateValue value = {};
  value.type = dbg_primitive_type(code);
  value.contents[0] = w0;
  value.contents[1] = w1;
  value.contents[2] = w2;
  value.contents[3] = w3;
  return value;
}

// Doubles as their bits, high word first for reading.
const uint32_t kOneHigh = 0x3FF00000;           // 1.0
// A double's high word holds the sign bit, eleven exponent bits biased by 1023 and the top twenty
// fraction bits. 1.5 has exponent 0, stored as 0x3FF, and a fraction of one half, 0x80000. The
// finite values in this list have a zero low word, so the high word is enough to write them.
const uint32_t kOneAndHalfHigh = 0x3FF80000;    // 1.5
const uint32_t kTwoHigh = 0x40000000;           // 2.0
// 2.5 is 1.25 * 2: the stored exponent is 1024, 0x400, and the fraction of one quarter is 0x40000.
const uint32_t kTwoAndHalfHigh = 0x40040000;    // 2.5
const uint32_t kThreeHigh = 0x40080000;         // 3.0
const uint32_t kThreeAndHalfHigh = 0x400C0000;  // 3.5
const uint32_t kFourHigh = 0x40100000;          // 4.0
const uint32_t kFiveHigh = 0x40140000;          // 5.0
// 10 is 1.25 * 8, so the stored exponent is 1023 + 3 = 0x402, with the same fraction 0x40000 as
// 2.5 and 5.
const uint32_t kTenHigh = 0x40240000;           // 10.0
const uint32_t kMinusOneHigh = 0xBFF00000;      // -1.0
// 5 is 1.25 * 4, with 0x401 as its stored exponent; the sign bit turns the leading 0x401 into
// 0xC01.
const uint32_t kMinusFiveHigh = 0xC0140000;     // -5.0
// All exponent bits are set and the fraction is not zero, which makes a NaN; the top fraction bit
// makes it a quiet one.
const uint32_t kNanHigh = 0x7FF80000;           // a quiet NaN

// The low word is fixed at zero, so a value such as 0.1, whose low word is not zero, cannot be
// made here. Passing 0x80000000 gives -0.0, and 0 gives 0.0.
Dbg_ImmediateValue dbl(uint32_t high) { return imm(DbgPrim_Double, 0, high); }

// Two primitive type codes and the routine expected for them; no operand values take part in the
// choice.
struct SelectRow {
  int32_t left;
  int32_t right;
  DbgArithRoutine routine;
};

// The numeric rows climb the order Int32, UInt32, Int64, UInt64, Double, Complex, mostly by
// pairing a type with the next one up. Bool counts as Int32, and Int with ComplexDouble shows that
// steps may be skipped. A string on either side gives DbgArith_None, even beside the widest
// numeric type.
TEST(ArithSelect, RoutineFollowsTheWiderCodeInItsOrder) {
  const SelectRow rows[] = {
      {DbgPrim_Int, DbgPrim_Int, DbgArith_Int32},
      {DbgPrim_Bool, DbgPrim_Int, DbgArith_Int32},
      {DbgPrim_Int, DbgPrim_UnsignedInt, DbgArith_UInt32},
      {DbgPrim_UnsignedInt, DbgPrim_LongLong, DbgArith_Int64},
      {DbgPrim_LongLong, DbgPrim_UnsignedLongLong, DbgArith_UInt64},
      {DbgPrim_UnsignedLongLong, DbgPrim_Double, DbgArith_Double},
      {DbgPrim_Double, DbgPrim_ComplexDouble, DbgArith_Complex},
      {DbgPrim_Int, DbgPrim_ComplexDouble, DbgArith_Complex},
      {DbgPrim_String, DbgPrim_Int, DbgArith_None},
      {DbgPrim_ComplexDouble, DbgPrim_String, DbgArith_None},
  };
  // The two codes are printed on failure because the rows carry no name of their own.
  for (const SelectRow &row : rows)
    EXPECT_EQ(dbg_arith_select(row.left, row.right), row.routine) << row.left << " " << row.right;
}

// One call of a routine and its expected outcome. A row with a nonzero result expects that error,
// and its code and words are then fillers that check does not compare.
struct RoutineRow {
  const char *what;
  DbgArithRoutine routine;
  int32_t op;
  Dbg_ImmediateValue left;
  Dbg_ImmediateValue right;
  int result;
  int32_t code;
  // Words left out of a row are zero and are still compared, so an int result of {3} also demands
  // zeros in the other three words.
  uint32_t words[4];
};

// Runs one row. The routine comes from the row and not from dbg_arith_select, which lets a row
// give a routine operands of other types and test how it widens them.
void check(const RoutineRow &row) {
  // Zeroed first, so that words a routine does not write compare equal to the zeros a row leaves
  // out.
  Dbg_ImmediateValue out = {};
  int result = dbg_arith_run(row.routine, row.op, &row.left, &row.right, &out);
  EXPECT_EQ(result, row.result) << row.what;
  // After an error, expected or not, the output has no defined expectation; comparing it would
  // only add noise to the status failure already reported.
  if (result != 0 || row.result != 0) return;
  EXPECT_EQ(out.type.sort, DbgSort_Primitive) << row.what;
  EXPECT_EQ(int32_t(out.type.detail), row.code) << row.what;
  // The comparison is bit for bit, doubles included: 0.0 and -0.0 count as different, and expected
  // values have to be exact.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out.contents[i], row.words[i]) << row.what << " word " << i;
}

// Division truncates toward zero and the remainder keeps the dividend's sign: -7 / 2 is -3 and -7
// % 2 is -1, since -3 * 2 - 1 = -7. The smallest int divided by -1 must wrap to itself with
// remainder 0, a case plain C++ division leaves undefined. A shift count is taken modulo 32, so 33
// shifts by 1. Comparisons give an int 1 or 0. Unary operators take their operand on the left; the
// zero on the right is a filler.
TEST(ArithRoutines, Signed32) {
  // what, routine, op, left, right, result, code, words
  // clang-format off
  const RoutineRow rows[] = {
      {"7 / 2", DbgArith_Int32, DbgOp_Divide, imm(4, 7), imm(4, 2), 0, DbgPrim_Int, {3}},
      {"-7 / 2", DbgArith_Int32, DbgOp_Divide, imm(4, uint32_t(-7)), imm(4, 2), 0, DbgPrim_Int, {uint32_t(-3)}},
      {"-7 % 2", DbgArith_Int32, DbgOp_Remainder, imm(4, uint32_t(-7)), imm(4, 2), 0, DbgPrim_Int, {uint32_t(-1)}},
      {"7 / 0", DbgArith_Int32, DbgOp_Divide, imm(4, 7), imm(4, 0), ErrMess_DivideByZero, 0, {}},
      {"7 % 0", DbgArith_Int32, DbgOp_Remainder, imm(4, 7), imm(4, 0), ErrMess_DivideByZero, 0, {}},
      {"min / -1", DbgArith_Int32, DbgOp_Divide, imm(4, 0x80000000), imm(4, uint32_t(-1)), 0, DbgPrim_Int, {0x80000000}},
      {"min % -1", DbgArith_Int32, DbgOp_Remainder, imm(4, 0x80000000), imm(4, uint32_t(-1)), 0, DbgPrim_Int, {0}},
      {"-8 >> 1 arithmetic", DbgArith_Int32, DbgOp_ShiftRight, imm(4, uint32_t(-8)), imm(4, 1), 0, DbgPrim_Int, {uint32_t(-4)}},
      {"-1 >> 31", DbgArith_Int32, DbgOp_ShiftRight, imm(4, uint32_t(-1)), imm(4, 31), 0, DbgPrim_Int, {0xFFFFFFFF}},
      {"1 << 33 (count modulo 32)", DbgArith_Int32, DbgOp_ShiftLeft, imm(4, 1), imm(4, 33), 0, DbgPrim_Int, {2}},
      {"max + 1 wraps", DbgArith_Int32, DbgOp_Add, imm(4, 0x7FFFFFFF), imm(4, 1), 0, DbgPrim_Int, {0x80000000}},
      {"3 - 5", DbgArith_Int32, DbgOp_Subtract, imm(4, 3), imm(4, 5), 0, DbgPrim_Int, {uint32_t(-2)}},
      {"-3 * 4", DbgArith_Int32, DbgOp_Multiply, imm(4, uint32_t(-3)), imm(4, 4), 0, DbgPrim_Int, {uint32_t(-12)}},
      {"-1 < 0", DbgArith_Int32, DbgOp_Less, imm(4, uint32_t(-1)), imm(4, 0), 0, DbgPrim_Int, {1}},
      {"2 >= 3", DbgArith_Int32, DbgOp_GreaterEqual, imm(4, 2), imm(4, 3), 0, DbgPrim_Int, {0}},
      {"5 == 5", DbgArith_Int32, DbgOp_Equal, imm(4, 5), imm(4, 5), 0, DbgPrim_Int, {1}},
      {"5 != 5", DbgArith_Int32, DbgOp_NotEqual, imm(4, 5), imm(4, 5), 0, DbgPrim_Int, {0}},
      {"0xF0 & 0x3C", DbgArith_Int32, DbgOp_BitAnd, imm(4, 0xF0), imm(4, 0x3C), 0, DbgPrim_Int, {0x30}},
      {"0xF0 ^ 0x3C", DbgArith_Int32, DbgOp_BitXor, imm(4, 0xF0), imm(4, 0x3C), 0, DbgPrim_Int, {0xCC}},
      {"0xF0 | 0x3C", DbgArith_Int32, DbgOp_BitOr, imm(4, 0xF0), imm(4, 0x3C), 0, DbgPrim_Int, {0xFC}},
      {"-(5)", DbgArith_Int32, DbgOp_Negate, imm(4, 5), imm(4, 0), 0, DbgPrim_Int, {uint32_t(-5)}},
      {"~0", DbgArith_Int32, DbgOp_Complement, imm(4, 0), imm(4, 0), 0, DbgPrim_Int, {0xFFFFFFFF}},
  };
  // clang-format on
  for (const RoutineRow &row : rows) check(row);
}

// An int operand is taken by its bits: -1 becomes 0xFFFFFFFF and is greater than 1, though the
// comparison's result is still an int. Sums wrap modulo 2^32, so 42 + 0xFFFFFFFF leaves 41. A
// right shift brings in zeros: 0xFFFFFFF8 becomes 0x7FFFFFFC.
TEST(ArithRoutines, Unsigned32) {
  // what, routine, op, left, right, result, code, words
  // clang-format off
  const RoutineRow rows[] = {
      {"0xFFFFFFF8 >> 1 logical", DbgArith_UInt32, DbgOp_ShiftRight, imm(8, 0xFFFFFFF8), imm(4, 1), 0, DbgPrim_UnsignedInt, {0x7FFFFFFC}},
      {"0xFFFFFFFF / 2", DbgArith_UInt32, DbgOp_Divide, imm(8, 0xFFFFFFFF), imm(4, 2), 0, DbgPrim_UnsignedInt, {0x7FFFFFFF}},
      {"0xFFFFFFFF % 10", DbgArith_UInt32, DbgOp_Remainder, imm(8, 0xFFFFFFFF), imm(4, 10), 0, DbgPrim_UnsignedInt, {5}},
      {"x / 0", DbgArith_UInt32, DbgOp_Divide, imm(8, 1), imm(8, 0), ErrMess_DivideByZero, 0, {}},
      {"-1 > 1 unsigned", DbgArith_UInt32, DbgOp_Greater, imm(4, uint32_t(-1)), imm(8, 1), 0, DbgPrim_Int, {1}},
      {"42 + 0xFFFFFFFF", DbgArith_UInt32, DbgOp_Add, imm(4, 42), imm(8, 0xFFFFFFFF), 0, DbgPrim_UnsignedInt, {41}},
      {"-(1u)", DbgArith_UInt32, DbgOp_Negate, imm(8, 1), imm(4, 0), 0, DbgPrim_UnsignedInt, {0xFFFFFFFF}},
  };
  // clang-format on
  for (const RoutineRow &row : rows) check(row);
}

// Widening follows the operand's own type: int -1 is sign-extended, so -1 + 5 is 4, while unsigned
// 0xFFFFFFFF is extended by zeros, so adding 1 carries into the high word and gives {0, 1}. 1 <<
// 33 sets bit 1 of the high word. The divisor 0x100000000 has a zero low word, so a test for zero
// has to look at both words.
TEST(ArithRoutines, Signed64) {
  // what, routine, op, left, right, result, code, words
  // clang-format off
  const RoutineRow rows[] = {
      {"int + long long", DbgArith_Int64, DbgOp_Add, imm(4, uint32_t(-1)), imm(5, 5, 0), 0, DbgPrim_LongLong, {4, 0}},
      {"unsigned int widened by zeros", DbgArith_Int64, DbgOp_Add, imm(8, 0xFFFFFFFF), imm(5, 1, 0), 0, DbgPrim_LongLong, {0, 1}},
      {"-8LL >> 1", DbgArith_Int64, DbgOp_ShiftRight, imm(5, uint32_t(-8), 0xFFFFFFFF), imm(4, 1), 0, DbgPrim_LongLong, {uint32_t(-4), 0xFFFFFFFF}},
      {"1LL << 33", DbgArith_Int64, DbgOp_ShiftLeft, imm(5, 1, 0), imm(4, 33), 0, DbgPrim_LongLong, {0, 2}},
      {"min / -1", DbgArith_Int64, DbgOp_Divide, imm(5, 0, 0x80000000), imm(5, 0xFFFFFFFF, 0xFFFFFFFF), 0, DbgPrim_LongLong, {0, 0x80000000}},
      {"min % -1", DbgArith_Int64, DbgOp_Remainder, imm(5, 0, 0x80000000), imm(5, 0xFFFFFFFF, 0xFFFFFFFF), 0, DbgPrim_LongLong, {0, 0}},
      {"-7LL % 2 takes the dividend's sign", DbgArith_Int64, DbgOp_Remainder, imm(5, uint32_t(-7), 0xFFFFFFFF), imm(4, 2), 0, DbgPrim_LongLong, {0xFFFFFFFF, 0xFFFFFFFF}},
      {"x / 0LL", DbgArith_Int64, DbgOp_Divide, imm(5, 1, 0), imm(5, 0, 0), ErrMess_DivideByZero, 0, {}},
      {"0x100000000LL / 0x100000000LL", DbgArith_Int64, DbgOp_Divide, imm(5, 0, 1), imm(5, 0, 1), 0, DbgPrim_LongLong, {1, 0}},
      {"3LL + 0.5 truncated to 3", DbgArith_Int64, DbgOp_Add, imm(5, 3, 0), dbl(0x3FE00000), 0, DbgPrim_LongLong, {3, 0}},
      {"-1LL < 0", DbgArith_Int64, DbgOp_Less, imm(5, 0xFFFFFFFF, 0xFFFFFFFF), imm(4, 0), 0, DbgPrim_Int, {1}},
  };
  // clang-format on
  for (const RoutineRow &row : rows) check(row);
}

// An int is sign-extended before it is taken as unsigned, so -1 becomes 2^64 - 1 and is greater
// than 5. Dividing all ones by 2^32 moves the high word down and leaves {0xFFFFFFFF, 0}.
TEST(ArithRoutines, Unsigned64) {
  // what, routine, op, left, right, result, code, words
  // clang-format off
  const RoutineRow rows[] = {
      {"-1 sign-extended then compared", DbgArith_UInt64, DbgOp_Greater, imm(4, uint32_t(-1)), imm(9, 5, 0), 0, DbgPrim_Int, {1}},
      {"all ones >> 1 logical", DbgArith_UInt64, DbgOp_ShiftRight, imm(9, 0xFFFFFFFF, 0xFFFFFFFF), imm(4, 1), 0, DbgPrim_UnsignedLongLong, {0xFFFFFFFF, 0x7FFFFFFF}},
      {"all ones / 0x100000000", DbgArith_UInt64, DbgOp_Divide, imm(9, 0xFFFFFFFF, 0xFFFFFFFF), imm(9, 0, 1), 0, DbgPrim_UnsignedLongLong, {0xFFFFFFFF, 0}},
      {"max + 1 wraps", DbgArith_UInt64, DbgOp_Add, imm(9, 0xFFFFFFFF, 0xFFFFFFFF), imm(4, 1), 0, DbgPrim_UnsignedLongLong, {0, 0}},
  };
  // clang-format on
  for (const RoutineRow &row : rows) check(row);
}

// Integers are converted by value: unsigned 0xFFFFFFFF becomes 4294967295.0, where a signed
// reading would give -1. Dividing by 0.0 or -0.0 is an error and not an infinity. With a NaN every
// comparison but != is false, so >= cannot be made by negating <. Remainder and shift have no
// meaning here and give ErrMess_Type.
TEST(ArithRoutines, Double) {
  // what, routine, op, left, right, result, code, words
  // clang-format off
  const RoutineRow rows[] = {
      {"1.5 + 1", DbgArith_Double, DbgOp_Add, dbl(kOneAndHalfHigh), imm(4, 1), 0, DbgPrim_Double, {0, kTwoAndHalfHigh}},
      {"3LL + 0.5", DbgArith_Double, DbgOp_Add, imm(5, 3, 0), dbl(0x3FE00000), 0, DbgPrim_Double, {0, kThreeAndHalfHigh}},
      {"unsigned 0xFFFFFFFF by value", DbgArith_Double, DbgOp_Add, imm(8, 0xFFFFFFFF), dbl(0), 0, DbgPrim_Double, {0xFFE00000, 0x41EFFFFF}},
      {"1.5 * 2", DbgArith_Double, DbgOp_Multiply, dbl(kOneAndHalfHigh), imm(4, 2), 0, DbgPrim_Double, {0, kThreeHigh}},
      {"5 / 2.0", DbgArith_Double, DbgOp_Divide, imm(4, 5), dbl(kTwoHigh), 0, DbgPrim_Double, {0, kTwoAndHalfHigh}},
      {"7.0 / 0.0", DbgArith_Double, DbgOp_Divide, dbl(0x401C0000), dbl(0), ErrMess_DivideByZero, 0, {}},
      {"x / -0.0", DbgArith_Double, DbgOp_Divide, dbl(kOneHigh), dbl(0x80000000), ErrMess_DivideByZero, 0, {}},
      {"remainder of doubles", DbgArith_Double, DbgOp_Remainder, dbl(kFiveHigh), dbl(kTwoHigh), ErrMess_Type, 0, {}},
      {"-(1.0)", DbgArith_Double, DbgOp_Negate, dbl(kOneHigh), imm(4, 0), 0, DbgPrim_Double, {0, kMinusOneHigh}},
      {"4.0 - 5", DbgArith_Double, DbgOp_Subtract, dbl(kFourHigh), imm(4, 5), 0, DbgPrim_Double, {0, kMinusOneHigh}},
      {"1.0 < 2.0", DbgArith_Double, DbgOp_Less, dbl(kOneHigh), dbl(kTwoHigh), 0, DbgPrim_Int, {1}},
      {"NaN == NaN", DbgArith_Double, DbgOp_Equal, dbl(kNanHigh), dbl(kNanHigh), 0, DbgPrim_Int, {0}},
      {"NaN != NaN", DbgArith_Double, DbgOp_NotEqual, dbl(kNanHigh), dbl(kNanHigh), 0, DbgPrim_Int, {1}},
      {"NaN < 1", DbgArith_Double, DbgOp_Less, dbl(kNanHigh), dbl(kOneHigh), 0, DbgPrim_Int, {0}},
      {"NaN >= 1", DbgArith_Double, DbgOp_GreaterEqual, dbl(kNanHigh), dbl(kOneHigh), 0, DbgPrim_Int, {0}},
      {"2.0 <= 2", DbgArith_Double, DbgOp_LessEqual, dbl(kTwoHigh), imm(4, 2), 0, DbgPrim_Int, {1}},
      {"no shift for doubles", DbgArith_Double, DbgOp_ShiftLeft, dbl(kTwoHigh), imm(4, 1), ErrMess_Type, 0, {}},
  };
  // clang-format on
  for (const RoutineRow &row : rows) check(row);
}

// The real part fills words 0 and 1 and the imaginary part words 2 and 3, low word first in both;
// the low words are zero, as in dbl.
Dbg_ImmediateValue cplx(uint32_t re_high, uint32_t im_high) {
  return imm(DbgPrim_ComplexDouble, 0, re_high, 0, im_high);
}

// Smith's method scales by the ratio of the divisor's parts, smaller over larger. For 3 + 4i the
// ratio is 0.75 and the denominator 4 + 3 * 0.75 = 6.25, giving 6.25 / 6.25 = 1 and 12.5 / 6.25 =
// 2. For 4 + 2i they are 0.5 and 5, giving 12.5 / 5 = 2.5 and 0. The two quotient rows thus cover
// both branches. Equality needs both parts to match; ordering and remainder give ErrMess_Type.
TEST(ArithRoutines, ComplexDouble) {
  // what, routine, op, left, right, result, code, words
  // clang-format off
  const RoutineRow rows[] = {
      // (1 + 2i)(3 + 4i) = (3 - 8) + (4 + 6)i
      {"product", DbgArith_Complex, DbgOp_Multiply, cplx(kOneHigh, kTwoHigh), cplx(kThreeHigh, kFourHigh), 0, DbgPrim_ComplexDouble, {0, kMinusFiveHigh, 0, kTenHigh}},
      // (-5 + 10i) / (3 + 4i) = 1 + 2i, every step of Smith's method exact
      {"quotient", DbgArith_Complex, DbgOp_Divide, cplx(kMinusFiveHigh, kTenHigh), cplx(kThreeHigh, kFourHigh), 0, DbgPrim_ComplexDouble, {0, kOneHigh, 0, kTwoHigh}},
      // (10 + 5i) / (4 + 2i) = 2.5: the divisor's real part is the larger
      {"quotient, real part larger", DbgArith_Complex, DbgOp_Divide, cplx(kTenHigh, kFiveHigh), cplx(kFourHigh, kTwoHigh), 0, DbgPrim_ComplexDouble, {0, kTwoAndHalfHigh, 0, 0}},
      {"divide by 0 + 0i", DbgArith_Complex, DbgOp_Divide, cplx(kOneHigh, 0), cplx(0, 0), ErrMess_DivideByZero, 0, {}},
      {"int widened into the real part", DbgArith_Complex, DbgOp_Add, imm(4, 2), cplx(kOneHigh, kOneHigh), 0, DbgPrim_ComplexDouble, {0, kThreeHigh, 0, kOneHigh}},
      {"subtract by parts", DbgArith_Complex, DbgOp_Subtract, cplx(kThreeHigh, kFourHigh), cplx(kTwoHigh, kOneHigh), 0, DbgPrim_ComplexDouble, {0, kOneHigh, 0, kThreeHigh}},
      {"negate", DbgArith_Complex, DbgOp_Negate, cplx(kOneHigh, 0x80000000), imm(4, 0), 0, DbgPrim_ComplexDouble, {0, kMinusOneHigh, 0, 0}},
      {"equal parts", DbgArith_Complex, DbgOp_Equal, cplx(kOneHigh, kTwoHigh), cplx(kOneHigh, kTwoHigh), 0, DbgPrim_Int, {1}},
      {"imaginary parts differ", DbgArith_Complex, DbgOp_NotEqual, cplx(kOneHigh, kTwoHigh), cplx(kOneHigh, kOneHigh), 0, DbgPrim_Int, {1}},
      {"no ordering", DbgArith_Complex, DbgOp_Less, cplx(kOneHigh, 0), cplx(kTwoHigh, 0), ErrMess_Type, 0, {}},
      {"no remainder", DbgArith_Complex, DbgOp_Remainder, cplx(kOneHigh, 0), cplx(kTwoHigh, 0), ErrMess_Type, 0, {}},
  };
  // clang-format on
  for (const RoutineRow &row : rows) check(row);
}

}  // namespace
