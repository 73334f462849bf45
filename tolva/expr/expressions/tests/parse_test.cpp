// The expression parser on texts without program symbols: precedence and
// grouping, numbers in every radix, literals and escapes, the end rules, the
// error detail, node memory, casts and the type names inside them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_errors.h"
#include "dbg_expr.h"
#include "expr_target.h"
#include "tree_text.h"
#include "type_records.h"

namespace parse_test {
namespace {

using namespace expr_test;

// One call of the parser with everything a test looks at afterwards. The text is a writable buffer
// kept beside the tree because the parser writes into it, and a string constant's text is found
// inside it. The struct must therefore outlive each use of the tree. A tree parsed without
// DbgParse_HeapNodes also lasts only until the next parse on the same state.
struct Parse {
  std::vector<char> text;
  int result = -1;
  Dbg_Expr *tree = nullptr;
  long end = -1;  // offset of the end in the text, -1 when not set
};

// Copies the text into a buffer of its own, adds the NUL that ends it and parses it with no
// context argument. Returning the struct does not disturb pointers into the text, since a moved
// vector keeps its buffer. A caller that passes DbgParse_HeapNodes owns the tree and has to free
// it with Dbg_FreeExpr.
Parse parse(DbgProcessorState *state, const std::string &text, int flags = 0) {
  Parse parsed;
  parsed.text.assign(text.begin(), text.end());
  parsed.text.push_back('\0');
  char *end = nullptr;
  parsed.result = Dbg_ParseExpr(state, nullptr, parsed.text.data(), &end, &parsed.tree, flags);
  // The end is turned into an offset so that rows can state it as a number. It stays -1 when the
  // parser leaves the pointer null, which no real offset can equal.
  if (end) parsed.end = long(end - parsed.text.data());
  return parsed;
}

// Reads the detail of the latest failure by its stored length, not up to a NUL. A controller that
// has no detail buffer yet gives an empty string, the same as a failure without a detail.
std::string detail(DbgProcessorState *state) {
  const DbgController *controller = state->controller;
  if (!controller->error_detail.text) return "";
  return std::string(controller->error_detail.text, size_t(controller->error_detail.length));
}

// The checked cast for tests that expect a literal. A null tree and a node of another kind both
// give null, so callers assert on the result before they read the value.
const DbgExprConstant *constant(const Dbg_Expr *tree) {
  return tree && tree->kind == DbgExpr_Constant ? static_cast<const DbgExprConstant *>(tree) : nullptr;
}

// Each test gets a target of its own, but all the parses inside one test share its state. The
// input radix, the error detail and the node arena therefore carry over from one row of a table to
// the next.
class ExprParse : public ::testing::Test {
 protected:
  ExprTarget target;
  DbgProcessorState *state() { return target.state(); }
};

// The second text is what the first one must become. That is the printed tree in the precedence
// test, and the rewritten source text in the test of tagged type names.
struct ShapeRow {
  const char *text;
  const char *tree;
};

// The printed tree brackets each arithmetic, comparison and logical operation, so a wrong grouping
// shows up as different text. In "1 | 2 ^ 3 & 4" the & binds first, then ^, then |, while "8 / 4 %
// 3 * 2" has operators of one level only and groups from the left. The last row prints 'a' as '97'
// because character constants are shown by their code.
TEST_F(ExprParse, BinaryOperatorsGroupByPrecedenceAndToTheLeft) {
  const ShapeRow rows[] = {
      {"1 - 2 - 3", "((1 - 2) - 3)"},
      {"1 + 2 * 3", "(1 + (2 * 3))"},
      {"1 || 2 && 3", "(1 || (2 && 3))"},
      {"1 & 2 == 3", "(1 & (2 == 3))"},
      {"1 | 2 ^ 3 & 4", "(1 | (2 ^ (3 & 4)))"},
      {"1 << 2 + 3", "(1 << (2 + 3))"},
      {"1 < 2 == 3 >= 4", "((1 < 2) == (3 >= 4))"},
      {"8 / 4 % 3 * 2", "(((8 / 4) % 3) * 2)"},
      {"1 != 2 && 3 <= 4 || 5 > 6", "(((1 != 2) && (3 <= 4)) || (5 > 6))"},
      {"(1 + 2) * 3", "((1 + 2) * 3)"},
      {"1 >> 2 > 3", "((1 >> 2) > 3)"},
      {"-1", "(-1)"},
      {"- -1", "(-(-1))"},
      {"!~1 + 2", "((!(~1)) + 2)"},
      {"2 * -3", "(2 * (-3))"},
      {"*1 * *2", "((*1) * (*2))"},
      {"1[2][3]", "1[2][3]"},
      {"'a' + \"s\"", "('97' + \"s\")"},
  };
  for (const ShapeRow &row : rows) {
    Parse parsed = parse(state(), row.text);
    EXPECT_EQ(parsed.result, 0) << row.text;
    EXPECT_EQ(tree_text(parsed.tree), row.tree) << row.text;
  }
}

// A number with the radix it is read in. The value is given as two words, high and low, and for a
// double these are the halves of its IEEE 754 bits. For a failing row only the result counts and
// the last three fields are ignored.
struct NumberRow {
  int radix;
  const char *text;
  int result;
  int32_t code;
  uint32_t high;
  uint32_t low;
};

// Without a suffix the value picks the type: up to 2147483647 it is an int, from there to
// 4294967295 an unsigned int, and 4294967296 overflows. With LL the same number is 1 in the high
// word and 0 in the low one. A leading 0 does not mean octal, so "017" in radix 10 is 17. The
// exponent form needs radix 10 here: "1e3" is 1000.0 there but a bad number in radix 16.
TEST_F(ExprParse, NumbersInTheRadixWithTheirSuffixes) {
  const NumberRow rows[] = {
      {10, "0", 0, DbgPrim_Int, 0, 0},
      {10, "2147483647", 0, DbgPrim_Int, 0, 0x7FFFFFFF},
      {10, "2147483648", 0, DbgPrim_UnsignedInt, 0, 0x80000000},
      {10, "4294967295", 0, DbgPrim_UnsignedInt, 0, 0xFFFFFFFF},
      {10, "4294967296", ErrMess_Overflow, 0, 0, 0},
      {10, "4294967296LL", 0, DbgPrim_LongLong, 1, 0},
      {10, "4294967296ll", 0, DbgPrim_LongLong, 1, 0},
      {10, "9223372036854775807LL", 0, DbgPrim_LongLong, 0x7FFFFFFF, 0xFFFFFFFF},
      {10, "9223372036854775808LL", ErrMess_Overflow, 0, 0, 0},
      {10, "9223372036854775808ULL", 0, DbgPrim_UnsignedLongLong, 0x80000000, 0},
      {10, "0xFFFFFFFFFFFFFFFFULL", 0, DbgPrim_UnsignedLongLong, 0xFFFFFFFF, 0xFFFFFFFF},
      {10, "0xFFFFFFFFFFFFFFFFFFFFULL", ErrMess_Overflow, 0, 0, 0},
      {10, "18446744073709551616ull", ErrMess_Overflow, 0, 0, 0},
      {10, "0x1f", 0, DbgPrim_Int, 0, 31},
      {10, "0X10", 0, DbgPrim_Int, 0, 16},
      {10, "0xFFFFFFFF", 0, DbgPrim_UnsignedInt, 0, 0xFFFFFFFF},
      {10, "017", 0, DbgPrim_Int, 0, 17},
      {10, "12ab", ErrMess_BadNumber, 0, 0, 0},
      {10, "1u", ErrMess_BadNumber, 0, 0, 0},
      {10, "0x", ErrMess_BadNumber, 0, 0, 0},
      {16, "10", 0, DbgPrim_Int, 0, 16},
      {16, "0x10", 0, DbgPrim_Int, 0, 16},
      {8, "17", 0, DbgPrim_Int, 0, 15},
      {8, "9", ErrMess_BadNumber, 0, 0, 0},
      {16, "1e3", ErrMess_BadNumber, 0, 0, 0},
      {10, "1.5", 0, DbgPrim_Double, 0x3FF80000, 0},
      {10, "2.5e1", 0, DbgPrim_Double, 0x40390000, 0},
      {10, "1e3", 0, DbgPrim_Double, 0x408F4000, 0},
      {10, "1e999", ErrMess_Overflow, 0, 0, 0},
      {10, "1.5x", ErrMess_BadNumber, 0, 0, 0},
  };
  for (const NumberRow &row : rows) {
    // Set for every row, since the radix stays in the controller and would otherwise be the one of
    // the row before.
    Dbg_SetInputRadix(state(), row.radix);
    Parse parsed = parse(state(), row.text);
    EXPECT_EQ(parsed.result, row.result) << row.text;
    // A failed parse has no constant to look at, and the assertion below would end the whole test.
    if (row.result != 0) continue;
    const DbgExprConstant *node = constant(parsed.tree);
    ASSERT_NE(node, nullptr) << row.text;
    EXPECT_EQ(int32_t(node->value.type.detail), row.code) << row.text;
    // The value is stored low word first: contents[1] is the high half and contents[0] the low
    // half. For 1.5 they are 0x3FF80000 and 0.
    EXPECT_EQ(node->value.contents[1], row.high) << row.text;
    EXPECT_EQ(node->value.contents[0], row.low) << row.text;
  }
}

// Each call returns the radix that was in force before it, and a negative argument changes
// nothing. Starting from 10, the call with -1 returns 10 and leaves it, the call with 16 returns
// 10, the call with -5 returns 16, and the call with 8 still returns 16.
TEST_F(ExprParse, InputRadixIsKeptInTheControllerAndReadWithANegativeRadix) {
  EXPECT_EQ(Dbg_SetInputRadix(state(), -1), 10);
  EXPECT_EQ(Dbg_SetInputRadix(state(), 16), 10);
  EXPECT_EQ(Dbg_SetInputRadix(state(), -5), 16);
  EXPECT_EQ(Dbg_SetInputRadix(state(), 8), 16);
  EXPECT_EQ(state()->controller->radix, 8);
}

// With float literals off, "1.5" is read as 1, a dot and 5, and fails just as "1 . 2" does with
// them on. The option goes to the target's constructor, so this test builds its own target and
// does not use the fixture.
TEST(ExprParseWithoutFloats, ADotAfterDigitsIsAMemberSelection) {
  TargetOptions options;
  options.float_literals = false;
  ExprTarget target(options);
  Parse parsed = parse(target.state(), "1.5");
  EXPECT_EQ(parsed.result, ErrMess_Select);
}

// A literal with either its expected value or its expected failure. The detail is compared only
// for failing rows; for the others, a non-null string selects the check of the decoded text and a
// null one the check of the word.
struct LiteralRow {
  const char *text;
  int result;
  int32_t code;
  uint32_t word;
  const char *string;  // the decoded text of a string constant
  const char *detail;
};

// Octal escapes keep the low eight bits and are then sign-extended: '\377' is 255 and becomes
// 0xFFFFFFFF, while '\400' is 256 and becomes 0. Hexadecimal escapes are refused. The detail holds
// the text up to where the literal went wrong, so 'ab' gives the quote and the a only, but an
// unclosed string is given whole.
TEST_F(ExprParse, CharacterAndStringLiteralsWithEscapes) {
  const LiteralRow rows[] = {
      {"'A'", 0, DbgPrim_Char, 65, nullptr, ""},
      {"'\\101'", 0, DbgPrim_Char, 65, nullptr, ""},
      {"'\\n'", 0, DbgPrim_Char, 10, nullptr, ""},
      {"'\\v'", 0, DbgPrim_Char, 11, nullptr, ""},
      {"'\\\\'", 0, DbgPrim_Char, 92, nullptr, ""},
      {"'\\''", 0, DbgPrim_Char, 39, nullptr, ""},
      {"'\\377'", 0, DbgPrim_Char, 0xFFFFFFFF, nullptr, ""},
      {"'\\400'", 0, DbgPrim_Char, 0, nullptr, ""},
      {"'\\x41'", ErrMess_EscapedChar, 0, 0, nullptr, "\\x"},
      {"''", ErrMess_CharConstant, 0, 0, nullptr, "''"},
      {"'ab'", ErrMess_CharConstant, 0, 0, nullptr, "'a"},
      {"'a", ErrMess_CharConstant, 0, 0, nullptr, "'a"},
      {"\"a\\tb\\\"c\"", 0, DbgPrim_String, 0, "a\tb\"c", ""},
      {"\"\"", 0, DbgPrim_String, 0, "", ""},
      {"\"abc", ErrMess_UnclosedString, 0, 0, nullptr, "\"abc"},
      {"\"a\\qb\"", ErrMess_EscapedChar, 0, 0, nullptr, "\\q"},
  };
  for (const LiteralRow &row : rows) {
    Parse parsed = parse(state(), row.text);
    EXPECT_EQ(parsed.result, row.result) << row.text;
    if (row.result != 0) {
      EXPECT_EQ(detail(state()), row.detail) << row.text;
      continue;
    }
    const DbgExprConstant *node = constant(parsed.tree);
    ASSERT_NE(node, nullptr) << row.text;
    EXPECT_EQ(int32_t(node->value.type.detail), row.code) << row.text;
    if (row.string) {
      // A string constant holds no copy of its characters. The escapes are decoded in place, which
      // works because the decoded form is no longer than the written one.
      const char *decoded = dbg_contents_text(node->value.contents);
      EXPECT_STREQ(decoded, row.string) << row.text;
      // The decoded text lies in the parsed text, after the opening quote.
      EXPECT_EQ(decoded, parsed.text.data() + 1) << row.text;
    } else {
      EXPECT_EQ(node->value.contents[0], row.word) << row.text;
    }
  }
}

// The offset and the tree are checked for failing rows too, because a parse can report an error
// and still set both.
struct EndRow {
  const char *text;
  int flags;
  int result;
  long end;
  const char *tree;
};

// Without flags the parse stops at the first token that cannot continue the expression, and the
// end is the offset of that token. A single = there gives ErrMess_AssignOp but still delivers the
// tree. With DbgParse_NeedsEnd a = or : must follow, and the end lies after it and the blanks
// behind it: in "1 :  2" the colon is at 2 and the end is 5. If neither follows, there is no tree.
TEST_F(ExprParse, EndOfTheExpressionAndHowItWasEnded) {
  const EndRow rows[] = {
      {"1 = 2", 0, ErrMess_AssignOp, 2, "1"},
      {"1 : 2", 0, 0, 2, "1"},
      {"1 2", 0, 0, 2, "1"},
      {"1", 0, 0, 1, "1"},
      {"1 == 2", 0, 0, 6, "(1 == 2)"},
      {"1 = 2", DbgParse_NeedsEnd, 0, 4, "1"},
      {"1 :  2", DbgParse_NeedsEnd, 0, 5, "1"},
      {"1", DbgParse_NeedsEnd, ErrMess_Syntax, 1, "null"},
      {"1 2", DbgParse_NeedsEnd, ErrMess_Syntax, 3, "null"},
      {"", 0, ErrMess_MissingExpr, 0, "null"},
      {"   ", 0, ErrMess_MissingExpr, 3, "null"},
  };
  for (const EndRow &row : rows) {
    Parse parsed = parse(state(), row.text, row.flags);
    EXPECT_EQ(parsed.result, row.result) << row.text << " flags " << row.flags;
    EXPECT_EQ(parsed.end, row.end) << row.text << " flags " << row.flags;
    EXPECT_EQ(tree_text(parsed.tree), row.tree) << row.text << " flags " << row.flags;
  }
}

// A failing text with the token that the error message would quote, or an empty detail when there
// is none to quote.
struct FailureRow {
  const char *text;
  int result;
  const char *detail;
};

// The detail is the token at which the parser gave up, such as 12ab as a whole, and is empty where
// the text simply ran out. The order of the rows matters a little: "1 +" comes after a row that
// left "?" as detail, so its empty detail shows that an old one is not kept.
TEST_F(ExprParse, FailuresKeepTheOffendingTokenAsDetail) {
  const FailureRow rows[] = {
      {"+1", ErrMess_ExprUnexpected, "+"},
      {")", ErrMess_ExprUnexpected, ")"},
      {"1 + ?", ErrMess_ExprUnexpected, "?"},
      {"1 +", ErrMess_ExprIncomplete, ""},
      {"(1", ErrMess_Brackets, ""},
      {"(1 2)", ErrMess_Brackets, "2"},
      {"1[2", ErrMess_SqBrackets, ""},
      {"1[2)", ErrMess_SqBrackets, ")"},
      {"12ab + 1", ErrMess_BadNumber, "12ab"},
      {"1 . 2", ErrMess_Select, "2"},
      {"1 + 4294967296", ErrMess_Overflow, "4294967296"},
      {"&1", ErrMess_LValue, ""},
      {"(int 1)", ErrMess_Brackets, "1"},
      {"(int", ErrMess_Brackets, ""},
      {"(int)", ErrMess_ExprIncomplete, ""},
      {"(int (1))0", ErrMess_Brackets, "1"},
      {"(int[2)0", ErrMess_SqBrackets, ")"},
      {"(long double)0", ErrMess_NotIntegralType, "double"},
      {"(unsigned double)0", ErrMess_NotIntegralType, "double"},
  };
  for (const FailureRow &row : rows) {
    Parse parsed = parse(state(), row.text);
    EXPECT_EQ(parsed.result, row.result) << row.text;
    EXPECT_EQ(detail(state()), row.detail) << row.text;
    EXPECT_EQ(parsed.tree, nullptr) << row.text;
  }
}

// The token has 41 characters and needs 42 bytes with its NUL. One step of 32 is too small, so the
// capacity becomes 64.
TEST_F(ExprParse, DetailBufferGrowsInStepsOfThirtyTwoForALongToken) {
  std::string token = "1" + std::string(40, 'a');
  Parse parsed = parse(state(), "2 + " + token);
  EXPECT_EQ(parsed.result, ErrMess_BadNumber);
  EXPECT_EQ(detail(state()), token);
  EXPECT_EQ(state()->controller->error_detail.capacity, 64);
  // Read without the length this time, which holds only if the stored text ends in a NUL.
  EXPECT_EQ(std::string(state()->controller->error_detail.text), token);
}

// Unlike a plain parse, which accepts "1 2" and reports where it stopped, this entry point fails
// on anything but blanks after the expression and hands out no tree.
TEST_F(ExprParse, CheckEndRefusesTextAfterTheExpression) {
  std::vector<char> rest = {'1', ' ', '2', '\0'};
  Dbg_Expr *tree = nullptr;
  EXPECT_EQ(Dbg_ParseExprCheckEnd(state(), nullptr, rest.data(), &tree, 0), ErrMess_BadlyTerminatedExpr);
  EXPECT_EQ(tree, nullptr);
  // The trailing blank is there on purpose, as blanks may follow the expression. The tree is made
  // of heap nodes, so the test has to free it.
  std::vector<char> whole = {'1', '+', '2', ' ', '\0'};
  EXPECT_EQ(Dbg_ParseExprCheckEnd(state(), nullptr, whole.data(), &tree, DbgParse_HeapNodes), 0);
  EXPECT_EQ(tree_text(tree), "(1 + 2)");
  Dbg_FreeExpr(tree);
}

// The heap parse stands between the two arena parses, so its tree has to survive a later parse
// that reuses the arena.
TEST_F(ExprParse, AnArenaTreeIsOverwrittenByTheNextParseAndAHeapTreeIsNot) {
  Parse first = parse(state(), "1 + 2");
  ASSERT_EQ(first.result, 0);
  // Taken before the next parse, because the root can no longer be followed once the arena is
  // reused. The left operand is the first node the parser makes, so it lies where the next tree
  // begins.
  const Dbg_Expr *first_left = static_cast<const DbgExprOperator *>(first.tree)->left;
  Parse kept = parse(state(), "5 * 6", DbgParse_HeapNodes);
  ASSERT_EQ(kept.result, 0);
  Parse second = parse(state(), "3");
  ASSERT_EQ(second.result, 0);
  // The arena is emptied by every parse: the new tree takes the old one's place.
  EXPECT_EQ(second.tree, first_left);
  EXPECT_EQ(tree_text(first_left), "3");
  EXPECT_EQ(tree_text(kept.tree), "(5 * 6)");
  Dbg_FreeExpr(kept.tree);
}

// The keyword and its tag become one word joined by a $, and a whole run of blanks is replaced by
// it, so the text can get shorter. It happens inside a cast and after an operator, but "struct s"
// at the very start of the text is left alone. Only the text is compared, not the result of the
// parse.
TEST_F(ExprParse, TaggedTypeNamesAreJoinedToTheirKeywordInTheText) {
  const ShapeRow rows[] = {
      {"(struct  point *)0", "(struct$point *)0"},
      {"(union u)0", "(union$u)0"},
      {"1 + (class   c *)0", "1 + (class$c *)0"},
      {"x + struct s", "x + struct$s"},
      {"struct s", "struct s"},
  };
  for (const ShapeRow &row : rows) {
    Parse parsed = parse(state(), row.text);
    EXPECT_STREQ(parsed.text.data(), row.tree) << row.text;
  }
}

// The expected type of a cast. The sort and depth belong to the outermost type, while the code is
// that of the innermost element once all arrays are unwrapped.
struct CastRow {
  const char *text;
  uint8_t sort;
  uint8_t depth;
  uintptr_t code;               // the primitive code (sort 0) or of the innermost element
  std::vector<int32_t> bounds;  // lower and upper bound of each array record, outermost first
};

// A plain long is an int here and unsigned char is the same type as char. One dimension n gives
// the bounds 0 to n - 1, so [4] is 0 to 3, and [2:5] states both bounds. A dimension may be an
// expression: 1 + 2 * 3 is 7 and gives 0 to 6. In "int (*)[3]" the array is the outer type and the
// pointer is its depth of 1.
TEST_F(ExprParse, CastTypesFromTypeNamesModifiersPointersAndDimensions) {
  const CastRow rows[] = {
      {"(int)0", DbgSort_Primitive, 0, DbgPrim_Int, {}},
      {"(char)0", DbgSort_Primitive, 0, DbgPrim_Char, {}},
      {"(unsigned)0", DbgSort_Primitive, 0, DbgPrim_UnsignedInt, {}},
      {"(unsigned short)0", DbgSort_Primitive, 0, DbgPrim_UnsignedShort, {}},
      {"(unsigned char)0", DbgSort_Primitive, 0, DbgPrim_Char, {}},
      {"(signed char)0", DbgSort_Primitive, 0, DbgPrim_SignedChar, {}},
      {"(long)0", DbgSort_Primitive, 0, DbgPrim_Int, {}},
      {"(long long)0", DbgSort_Primitive, 0, DbgPrim_LongLong, {}},
      {"(unsigned long)0", DbgSort_Primitive, 0, DbgPrim_UnsignedInt, {}},
      {"(unsigned long long)0", DbgSort_Primitive, 0, DbgPrim_UnsignedLongLong, {}},
      {"(signed long long)0", DbgSort_Primitive, 0, DbgPrim_LongLong, {}},
      {"(long int)0", DbgSort_Primitive, 0, DbgPrim_Int, {}},
      {"(int **)0", DbgSort_Primitive, 2, DbgPrim_Int, {}},
      {"(int[4])0", DbgSort_Array, 0, DbgPrim_Int, {0, 3}},
      {"(int[2:5])0", DbgSort_Array, 0, DbgPrim_Int, {2, 5}},
      // A later dimension wraps the type so far: three arrays of two.
      {"(int[2][3])0", DbgSort_Array, 0, DbgPrim_Int, {0, 2, 0, 1}},
      {"(int (*)[3])0", DbgSort_Array, 1, DbgPrim_Int, {0, 2}},
      {"(short *[2])0", DbgSort_Array, 0, DbgPrim_Short, {0, 1}},
      {"([4])1", DbgSort_Array, 0, 0, {0, 3}},
      {"(int[1 + 2 * 3])0", DbgSort_Array, 0, DbgPrim_Int, {0, 6}},
  };
  for (const CastRow &row : rows) {
    Parse parsed = parse(state(), row.text);
    ASSERT_EQ(parsed.result, 0) << row.text;
    ASSERT_EQ(parsed.tree->kind, DbgExpr_Cast) << row.text;
    const DbgExprCast *cast = static_cast<const DbgExprCast *>(parsed.tree);
    EXPECT_EQ(cast->type.sort, row.sort) << row.text;
    EXPECT_EQ(cast->type.pointer_depth, row.depth) << row.text;
    // Each array record has two bounds in the row, so half their number is the count of records
    // the cast made.
    EXPECT_EQ(cast->made_arrays, int32_t(row.bounds.size() / 2)) << row.text;
    // A copy that walks inwards, one array record per pair of bounds, and ends at the innermost
    // element.
    Dbg_TypeSpec type = cast->type;
    for (size_t i = 0; i < row.bounds.size(); i += 2) {
      ASSERT_EQ(type.sort, DbgSort_Array) << row.text;
      const DbgArrayRecord *array = reinterpret_cast<const DbgArrayRecord *>(type.detail);
      EXPECT_EQ(array->bound_flags, uint32_t(DbgArray_LowerConstant | DbgArray_UpperConstant)) << row.text;
      EXPECT_EQ(array->lower, row.bounds[i]) << row.text;
      EXPECT_EQ(array->upper, row.bounds[i + 1]) << row.text;
      type = array->element;
    }
    // A cast that opens with a dimension names no type. Its innermost element then has the sort
    // DbgSort_OperandType and there is no primitive code to compare.
    if (row.text[1] == '[') {
      EXPECT_EQ(type.sort, DbgSort_OperandType) << row.text;
    } else {
      EXPECT_EQ(type.sort, DbgSort_Primitive) << row.text;
      EXPECT_EQ(type.detail, row.code) << row.text;
    }
  }
}

// The answer is 1 for a cast whose own type is an array, also when it stands under a dereference.
// A minus in front hides it, and a pointer to an array does not count, because its depth is not 0.
TEST_F(ExprParse, CastsToArrayTypesAreRecognised) {
  const struct {
    const char *text;
    int answer;
  } rows[] = {
      {"([4])1", 1}, {"*([4])1", 1},  {"(int[2])1", 1},     {"(int)1", 0},
      {"1", 0},      {"(int *)1", 0}, {"(int (*)[2])1", 0}, {"-([4])1", 0},
  };
  for (const auto &row : rows) {
    Parse parsed = parse(state(), row.text);
    ASSERT_EQ(parsed.result, 0) << row.text;
    EXPECT_EQ(Dbg_IsCastToArrayType(state(), parsed.tree), row.answer) << row.text;
  }
}

// The cast binds tighter than the +, so the sum is the root and both its operands are casts with
// array records. One call frees the nodes together with those records, and a null tree is accepted
// as well.
TEST_F(ExprParse, HeapTreeWithCastDimensionsIsFreedWhole) {
  Parse parsed = parse(state(), "(int[2][3])0 + ([2])1", DbgParse_HeapNodes);
  ASSERT_EQ(parsed.result, 0);
  const DbgExprOperator *sum = static_cast<const DbgExprOperator *>(parsed.tree);
  const DbgExprCast *cast = static_cast<const DbgExprCast *>(sum->left);
  ASSERT_EQ(cast->kind, DbgExpr_Cast);
  EXPECT_EQ(cast->made_arrays, 2);
  Dbg_FreeExpr(parsed.tree);
  Dbg_FreeExpr(nullptr);
}

// The original is a pointer to an array with bounds 1 to 3, whose elements are arrays of two
// shorts. Both records are local variables, so the copy must have records of its own at each
// level; a shared inner record would pass the checks on the outer one and fail the comparison with
// inner.
TEST(ExprCopyType, ArrayRecordsAreCopiedAllTheWayDown) {
  DbgArrayRecord inner = {DbgArray_LowerConstant | DbgArray_UpperConstant, dbg_primitive_type(DbgPrim_Short), 0, 1};
  DbgArrayRecord outer = {DbgArray_LowerConstant | DbgArray_UpperConstant,
                          dbg_type_of(DbgSort_Array, 0, reinterpret_cast<uintptr_t>(&inner)), 1, 3};
  Dbg_TypeSpec original = dbg_type_of(DbgSort_Array, 1, reinterpret_cast<uintptr_t>(&outer));
  Dbg_TypeSpec copy = {};
  ASSERT_EQ(Dbg_CopyType(&copy, &original), 0);
  EXPECT_EQ(copy.sort, DbgSort_Array);
  EXPECT_EQ(copy.pointer_depth, 1);
  const DbgArrayRecord *outer_copy = reinterpret_cast<const DbgArrayRecord *>(copy.detail);
  ASSERT_NE(outer_copy, &outer);
  EXPECT_EQ(outer_copy->lower, 1);
  EXPECT_EQ(outer_copy->upper, 3);
  const DbgArrayRecord *inner_copy = reinterpret_cast<const DbgArrayRecord *>(outer_copy->element.detail);
  ASSERT_NE(inner_copy, &inner);
  EXPECT_EQ(inner_copy->upper, 1);
  EXPECT_EQ(inner_copy->element.detail, uintptr_t(DbgPrim_Short));
  // Releases the records the copy owns. The originals are not on the heap and must not be passed
  // here.
  Dbg_FreeCopiedType(&copy);

  // A type without arrays has no record to copy: its detail is the primitive code itself and is
  // carried over as a number.
  Dbg_TypeSpec plain = dbg_primitive_type(DbgPrim_Int);
  ASSERT_EQ(Dbg_CopyType(&copy, &plain), 0);
  EXPECT_EQ(copy.detail, uintptr_t(DbgPrim_Int));
}

}  // namespace
}  // namespace parse_test
