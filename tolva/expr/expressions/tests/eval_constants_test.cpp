// Expressions of constants evaluated to immediates: the usual conversions
// between int, unsigned int, long long and double, divisions and shifts at
// their limits, comparisons, logical operators and warnings that still give
// a value.
#include <gtest/gtest.h>

#include <string>

#include "dbg_errors.h"
#include "dbg_expr.h"
#include "expr_target.h"
#include "type_records.h"
#include "value_ops.h"

namespace {

using namespace expr_test;

// low and high are the two words of the value, with high 0 for results of one word. When result is
// not 0 the evaluation should fail with that code, and the other fields are not compared.
struct ConstantRow {
  const char *text;
  int result;
  int32_t code;  // of the value's type
  uint32_t low;
  uint32_t high;
};

TEST(ExprConstants, ArithmeticConversionsAndLimits) {
  // The smallest int is written as -2147483647 - 1 because 2147483648 is already unsigned;
  // dividing it by -1 wraps back to 0x80000000. Mixed operands show how int is widened: 4294967295
  // + 1LL carries into the high word, while -1 + 1LL is 0 because -1 is sign-extended. A shift
  // count wraps at the width of the left operand: 1 << 33 shifts by 33 - 32 = 1 and gives 2, but
  // 1LL << 33 sets bit 1 of the high word. Pointer differences count elements: (16 - 8) / 2 = 4
  // for short.
  const ConstantRow rows[] = {
      {"7 / 2", 0, DbgPrim_Int, 3, 0},
      {"-7 / 2", 0, DbgPrim_Int, uint32_t(-3), 0},
      {"-7 % 2", 0, DbgPrim_Int, uint32_t(-1), 0},
      {"7 / 0", ErrMess_DivideByZero, 0, 0, 0},
      {"7 % 0", ErrMess_DivideByZero, 0, 0, 0},
      {"7.0 / 0.0", ErrMess_DivideByZero, 0, 0, 0},
      {"(-2147483647 - 1) / -1", 0, DbgPrim_Int, 0x80000000, 0},
      {"(-2147483647 - 1) % -1", 0, DbgPrim_Int, 0, 0},
      {"(-9223372036854775807LL - 1) / -1", 0, DbgPrim_LongLong, 0, 0x80000000},
      {"1 + 4294967295", 0, DbgPrim_UnsignedInt, 0, 0},
      {"-1 + 2147483648", 0, DbgPrim_UnsignedInt, 0x7FFFFFFF, 0},
      {"1 + 1LL", 0, DbgPrim_LongLong, 2, 0},
      {"-1 + 1LL", 0, DbgPrim_LongLong, 0, 0},
      {"-1 > 1ULL", 0, DbgPrim_Int, 1, 0},
      {"4294967295 + 1LL", 0, DbgPrim_LongLong, 0, 1},
      {"1.5 + 1", 0, DbgPrim_Double, 0, 0x40040000},
      {"3LL + 0.5", 0, DbgPrim_Double, 0, 0x400C0000},
      {"1.5 * 2", 0, DbgPrim_Double, 0, 0x40080000},
      {"-1.5", 0, DbgPrim_Double, 0, 0xBFF80000},
      {"1.5 % 1", ErrMess_Type, 0, 0, 0},
      {"-8 >> 1", 0, DbgPrim_Int, uint32_t(-4), 0},
      {"-8LL >> 1", 0, DbgPrim_LongLong, uint32_t(-4), 0xFFFFFFFF},
      {"0xFFFFFFF8 >> 1", 0, DbgPrim_UnsignedInt, 0x7FFFFFFC, 0},
      {"1 << 33", 0, DbgPrim_Int, 2, 0},
      {"1LL << 33", 0, DbgPrim_LongLong, 0, 2},
      {"1 << 1LL", 0, DbgPrim_Int, 2, 0},
      {"1.5 << 1", ErrMess_Type, 0, 0, 0},
      {"1 < 2", 0, DbgPrim_Int, 1, 0},
      {"2 <= 1", 0, DbgPrim_Int, 0, 0},
      {"2.0 == 2", 0, DbgPrim_Int, 1, 0},
      {"3 != 3", 0, DbgPrim_Int, 0, 0},
      {"~0", 0, DbgPrim_Int, 0xFFFFFFFF, 0},
      {"~0LL", 0, DbgPrim_LongLong, 0xFFFFFFFF, 0xFFFFFFFF},
      {"!5", 0, DbgPrim_Int, 0, 0},
      {"!0", 0, DbgPrim_Int, 1, 0},
      {"!0.25", 0, DbgPrim_Int, 1, 0},
      {"!2.5", 0, DbgPrim_Int, 0, 0},
      {"0 && 1", 0, DbgPrim_Int, 0, 0},
      {"1 && 2", 0, DbgPrim_Int, 1, 0},
      {"2 || 0", 0, DbgPrim_Int, 1, 0},
      {"0 || 0", 0, DbgPrim_Int, 0, 0},
      {"0 || 1.5", ErrMess_Type, 0, 0, 0},
      {"0x100000000LL && 1", 0, DbgPrim_Int, 0, 0},
      {"'A' + 1", 0, DbgPrim_UnsignedInt, 66, 0},
      // Bitwise operators on doubles warn and use the unsigned 32-bit routine
      // on the first words: 1.5 has a first word of 0.
      {"1.5 & 1", 0, DbgPrim_UnsignedInt, 0, 0},
      {"~1.5", 0, DbgPrim_UnsignedInt, 0xFFFFFFFF, 0},
      {"\"ab\" + 1", ErrMess_Type, 0, 0, 0},
      {"(char)300", 0, DbgPrim_Char, 44, 0},
      {"(unsigned short)-1", 0, DbgPrim_UnsignedShort, 65535, 0},
      {"(short)-32769", 0, DbgPrim_Short, 0x7FFF, 0},
      {"(int)2.9", 0, DbgPrim_Int, 2, 0},
      {"(int)-2.9", 0, DbgPrim_Int, uint32_t(-2), 0},
      {"(double)3", 0, DbgPrim_Double, 0, 0x40080000},
      {"(unsigned long long)-1", 0, DbgPrim_UnsignedLongLong, 0xFFFFFFFF, 0xFFFFFFFF},
      {"(unsigned long long)4294967295", 0, DbgPrim_UnsignedLongLong, 0xFFFFFFFF, 0},
      {"(int *)16 + 1", 0, DbgPrim_Int, 20, 0},
      {"(short *)16 - (short *)8", 0, DbgPrim_Int, 4, 0},
      {"(short *)8 - (short *)16", 0, DbgPrim_Int, uint32_t(-4), 0},
      {"(int *)16 - (short *)8", 0, DbgPrim_Int, 2, 0},
  };
  ExprTarget target;
  for (const ConstantRow &row : rows) {
    // Cleared for each row, so that nothing is carried over from the row before into the
    // comparison of the second word.
    Dbg_Value value = {};
    // Constants need no scope, so the environment is null and no image is loaded.
    int result = eval_text(target.state(), nullptr, row.text, &value);
    EXPECT_EQ(result, row.result) << row.text;
    // A failed evaluation has no value to compare. This also skips rows whose code was not the
    // expected one, which the check above has already reported.
    if (result != 0 || row.result != 0) continue;
    EXPECT_EQ(value.kind, DbgValue_Immediate) << row.text;
    Dbg_TypeSpec type;
    Dbg_PruneType(&type, &value.type);
    // For a pointer the code would be that of the type pointed to, so it is not compared here; the
    // next test looks at pointer types.
    if (type.pointer_depth == 0) {
      EXPECT_EQ(int32_t(type.detail), row.code) << row.text;
    }
    // Low word first: 1.5 + 1 is 2.5, with words 0 and 0x40040000. A negative int such as -7 / 2
    // has 0xFFFFFFFD and then 0, as it is not extended into the second word.
    EXPECT_EQ(uint32_t(value.location[0]), row.low) << row.text;
    EXPECT_EQ(uint32_t(value.location[1]), row.high) << row.text;
  }
}

// Adding an integer scales it by the size of the object pointed to and keeps the pointer type,
// whichever side the pointer is on: 16 + 1 * 4 = 20, and for int ** 16 + 2 * 4 = 24.
TEST(ExprConstants, PointerResultsKeepThePointerType) {
  ExprTarget target;
  Dbg_Value value = {};
  ASSERT_EQ(eval_text(target.state(), nullptr, "(int *)16 + 1", &value), 0);
  EXPECT_EQ(value.type.pointer_depth, 1);
  EXPECT_EQ(value.type.detail, uintptr_t(DbgPrim_Int));
  ASSERT_EQ(eval_text(target.state(), nullptr, "2 + (int **)16", &value), 0);
  EXPECT_EQ(value.type.pointer_depth, 2);
  EXPECT_EQ(value.location[0], 24u);
}

TEST(ExprConstants, EvalWithEndGivesTheEndAndEvaluatesOnlyAGoodParse) {
  ExprTarget target;
  // A vector of char gives the writable text that the call takes, where a string literal would be
  // const.
  std::vector<char> text = {'6', ' ', '*', ' ', '7', ' ', ':', ' ', 'x', '\0'};
  char *end = nullptr;
  Dbg_Value value = {};
  ASSERT_EQ(Dbg_EvalExpr_ep(target.state(), nullptr, text.data(), &end, 0, &value), 0);
  // "6 * 7 " takes the indexes 0 to 5, so the end is the colon at index 6: the blank after the
  // expression is skipped, and what follows is left to the caller without an error.
  EXPECT_EQ(end, text.data() + 6);
  EXPECT_EQ(value.location[0], 42u);
  std::vector<char> bad = {'6', ' ', '*', '\0'};
  // The operand after * is missing, so the code of the failed parse is returned. The value still
  // holds the earlier result and is not looked at.
  EXPECT_EQ(Dbg_EvalExpr_ep(target.state(), nullptr, bad.data(), &end, DbgParse_HeapNodes, &value),
            ErrMess_ExprIncomplete);
}

}  // namespace
