// Expressions over the globals of a program image loaded on the scripted
// agent, in both byte orders and with both word orders of long longs and
// doubles: values, pointer arithmetic, members, subscripts, casts, static
// types and calls of target procedures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_buf.h"
#include "dbg_errors.h"
#include "dbg_expr.h"
#include "expr_image.h"
#include "expr_target.h"
#include "type_records.h"
#include "value_ops.h"

namespace {

using namespace expr_test;

// Marks a row whose type code is left unchecked. hue uses it: it is an enumeration, so its row
// names no primitive code.
const int kAnyCode = -1;

// The name goes into the failure trace, as the same rows are run against every configuration.
struct Config {
  std::string name;
  TargetOptions options;
};

// Builds all combinations of two byte orders, two word orders of long long and two of double: 2 *
// 2 * 2 = 8. The expected values in the tables are the same for all of them, so a mistake in word
// order shows up as a failure in some configurations and not in others.
std::vector<Config> configs() {
  std::vector<Config> all;
  for (int order : {DbgOrder_Little, DbgOrder_Big})
    for (bool mixed_long_long : {false, true})
      for (bool mixed_doubles : {false, true}) {
        // Started afresh in the innermost loop, so no setting is carried over from another
        // combination.
        TargetOptions options;
        options.order = order;
        options.mixed_long_long = mixed_long_long;
        options.mixed_doubles = mixed_doubles;
        std::string name = std::string(order == DbgOrder_Big ? "big-endian" : "little-endian") +
                           (mixed_long_long ? ", mixed long long" : "") + (mixed_doubles ? ", mixed double" : "");
        all.push_back(Config{name, options});
      }
  return all;
}

// Builds a target, loads the image into it and takes the file scope as environment. A constructor
// cannot use ASSERT to stop a test, so a failed load leaves table null and env zeroed, and each
// test must check table before it evaluates anything. The table and environment come from the
// target and are used together with it.
class LoadedImage {
 public:
  explicit LoadedImage(const TargetOptions &options) : target(options) {
    table = target.load(expr_image(options));
    if (table) env = target.file_scope(table);
  }
  ExprTarget target;
  Dbg_SymTable *table = nullptr;
  Dbg_Environment env = {};
};

// low and high are the words after the value has been read, low word first whatever order the
// target stores them in. When result is not 0 the other fields are not compared.
struct ValueRow {
  const char *text;
  int result;
  int32_t code;  // the code the value reads as (kAnyCode: not compared)
  uint32_t low;
  uint32_t high;
};

// Evaluates each row and then reads the value, since an expression such as counter may give a
// place in target memory and not an immediate. Reading widens small types, so the codes in the
// tables are those after widening: small, a short, reads as int, letter as unsigned int and fval
// as double.
void check_values(LoadedImage &image, const std::vector<ValueRow> &rows) {
  for (const ValueRow &row : rows) {
    Dbg_Value value = {};
    int result = eval_text(image.target.state(), &image.env, row.text, &value);
    EXPECT_EQ(result, row.result) << row.text;
    // Without a value there is nothing to read. A result that differs from the expected one has
    // been reported above.
    if (result != 0 || row.result != 0) continue;
    Dbg_ImmediateValue read = {};
    // A failing ASSERT returns from this helper only, which is why it has to return void; the
    // remaining rows are skipped and the caller goes on with its next configuration.
    ASSERT_EQ(Dbg_DereferenceValue(image.target.state(), &value, &read), 0) << row.text;
    if (row.code != kAnyCode) {
      EXPECT_EQ(int32_t(read.type.detail), row.code) << row.text;
    }
    EXPECT_EQ(read.contents[0], row.low) << row.text;
    // For one-word values this must be 0, so -counter reads as 0xFFFFFFD6 and 0 without sign
    // extension.
    EXPECT_EQ(read.contents[1], row.high) << row.text;
  }
}

TEST(ExprImage, ValuesOfGlobalsAndArithmeticInEveryByteAndWordOrder) {
  // ucount is 0xFFFFFFFF, so ucount + 1 wraps to 0 and counter + ucount to 41. big is 0x100000002,
  // with low word 2 and high word 1, so big >> 32 gives 1. ratio is 1.5 and counter 42, and their
  // product 63.0 has the high word 0x404F8000. (counter - 50) >> 1 is -8 >> 1 = -4, as the shift
  // keeps the sign.
  const std::vector<ValueRow> rows = {
      {"counter", 0, DbgPrim_Int, 42, 0},
      {"counter + 1", 0, DbgPrim_Int, 43, 0},
      {"counter * 2 - 4", 0, DbgPrim_Int, 80, 0},
      {"-counter", 0, DbgPrim_Int, uint32_t(-42), 0},
      {"counter / 5", 0, DbgPrim_Int, 8, 0},
      {"counter % 5", 0, DbgPrim_Int, 2, 0},
      {"ucount + 1", 0, DbgPrim_UnsignedInt, 0, 0},
      {"counter + ucount", 0, DbgPrim_UnsignedInt, 41, 0},
      {"big", 0, DbgPrim_LongLong, 2, 1},
      {"big + 1", 0, DbgPrim_LongLong, 3, 1},
      {"big >> 32", 0, DbgPrim_LongLong, 1, 0},
      {"big > counter", 0, DbgPrim_Int, 1, 0},
      {"ratio", 0, DbgPrim_Double, 0, 0x3FF80000},
      {"ratio + 1", 0, DbgPrim_Double, 0, 0x40040000},
      {"ratio * counter", 0, DbgPrim_Double, 0, 0x404F8000},
      {"fval", 0, DbgPrim_Double, 0, 0x40040000},
      {"fval * 2", 0, DbgPrim_Double, 0, 0x40140000},
      {"ratio && counter", 0, DbgPrim_Int, 1, 0},
      {"counter && ratio", ErrMess_Type, 0, 0, 0},
      {"small", 0, DbgPrim_Int, 0xFFFFFFFE, 0},
      {"(counter - 50) >> 1", 0, DbgPrim_Int, 0xFFFFFFFC, 0},
      {"letter", 0, DbgPrim_UnsignedInt, 65, 0},
      {"letter + 1", 0, DbgPrim_UnsignedInt, 66, 0},
      {"hue", 0, kAnyCode, 5, 0},
      {"hue == blue", 0, DbgPrim_Int, 1, 0},
      {"blue", 0, DbgPrim_UnsignedInt, 5, 0},
      {"red + green", 0, DbgPrim_UnsignedInt, 1, 0},
      {"counter = 1", ErrMess_AssignOp, 0, 0, 0},
      {"counter 1", ErrMess_BadlyTerminatedExpr, 0, 0, 0},
  };
  for (const Config &config : configs()) {
    // Adds the configuration's name to each failure below, including those reported inside
    // check_values.
    SCOPED_TRACE(config.name);
    // Byte and word order are fixed when the target and its image are built, so each configuration
    // needs its own.
    LoadedImage image(config.options);
    ASSERT_NE(image.table, nullptr);
    check_values(image, rows);
  }
}

TEST(ExprImage, PointersMembersAndSubscripts) {
  // pp points at table[0] and q at table[2], so q - pp is 2 elements and q - 1 is AddrTable + 4
  // bytes. Subscripts scale in the same way: pp[4] and table[4] name the same int. Pointers read
  // as int here, which is why &origin and table + 1 are listed with that code and an address as
  // low word. The operand of & must have a place in memory, so &(counter + 1) is refused.
  const std::vector<ValueRow> rows = {
      {"origin.x", 0, DbgPrim_Int, 3, 0},
      {"origin.y", 0, DbgPrim_Int, uint32_t(-4), 0},
      {"where->y", 0, DbgPrim_Int, uint32_t(-4), 0},
      {"(*where).x", 0, DbgPrim_Int, 3, 0},
      {"where->x + where->y", 0, DbgPrim_Int, uint32_t(-1), 0},
      {"&origin", 0, DbgPrim_Int, AddrOrigin, 0},
      {"&origin.y", 0, DbgPrim_Int, AddrOrigin + 4, 0},
      {"(&origin)->y", 0, DbgPrim_Int, uint32_t(-4), 0},
      {"pair.y", 0, DbgPrim_Int, 8, 0},
      {"odd.c", 0, DbgPrim_Int, 3, 0},
      {"table[3]", 0, DbgPrim_Int, 30, 0},
      {"table[9]", 0, DbgPrim_Int, 90, 0},
      // One past the last element: a bound warning, and the read succeeds.
      {"table[10]", 0, DbgPrim_Int, 0x1234, 0},
      {"table[-1]", 0, DbgPrim_Int, 0, 0},
      // An array is the address of its first element in arithmetic.
      {"*(table + 2)", 0, DbgPrim_Int, 20, 0},
      {"table + 1", 0, DbgPrim_Int, AddrTable + 4, 0},
      {"table[1] == *(table + 1)", 0, DbgPrim_Int, 1, 0},
      {"pp[4]", 0, DbgPrim_Int, 40, 0},
      {"*(pp + 3)", 0, DbgPrim_Int, 30, 0},
      {"pp + 1", 0, DbgPrim_Int, AddrTable + 4, 0},
      {"1 + pp", 0, DbgPrim_Int, AddrTable + 4, 0},
      {"q - 1", 0, DbgPrim_Int, AddrTable + 4, 0},
      {"q - pp", 0, DbgPrim_Int, 2, 0},
      {"pp - q", 0, DbgPrim_Int, uint32_t(-2), 0},
      {"*q", 0, DbgPrim_Int, 20, 0},
      {"!where", 0, DbgPrim_Int, 0, 0},
      {"where && 1", 0, DbgPrim_Int, 1, 0},
      {"*text", 0, DbgPrim_UnsignedInt, 'h', 0},
      {"text[1]", 0, DbgPrim_UnsignedInt, 'i', 0},
      {"origin.zz", ErrMess_BadField, 0, 0, 0},
      {"counter.x", ErrMess_Type, 0, 0, 0},
      {"where.x", ErrMess_Type, 0, 0, 0},
      {"origin->x", ErrMess_Type, 0, 0, 0},
      {"counter[1]", ErrMess_Type, 0, 0, 0},
      {"table[ratio]", ErrMess_Type, 0, 0, 0},
      {"&(counter + 1)", ErrMess_LValue, 0, 0, 0},
  };
  for (const Config &config : configs()) {
    SCOPED_TRACE(config.name);
    LoadedImage image(config.options);
    ASSERT_NE(image.table, nullptr);
    check_values(image, rows);
  }
}

TEST(ExprImage, CastsConvertScalarsAndReinterpretAggregates) {
  // Narrowing keeps the low bits and then applies the sign of the new type: 300 - 256 = 44 for
  // char, and 200 - 256 = -56 for signed char. An array cast overlays elements of the operand's
  // type on its address, so (([2])origin)[1].x is the word eight bytes past origin, which holds
  // origin's address. In a cast to int, table stands for its first element, 0, but in a cast to
  // int * it stands for its address, so adding 5 reaches 50.
  const std::vector<ValueRow> rows = {
      {"(char)300", 0, DbgPrim_UnsignedInt, 44, 0},
      {"(unsigned short)-1", 0, DbgPrim_UnsignedInt, 65535, 0},
      {"(short)65535", 0, DbgPrim_Int, 0xFFFFFFFF, 0},
      {"(signed char)200", 0, DbgPrim_Int, uint32_t(-56), 0},
      {"(int)ratio", 0, DbgPrim_Int, 1, 0},
      {"(double)counter", 0, DbgPrim_Double, 0, 0x40450000},
      {"(unsigned long long)-1", 0, DbgPrim_UnsignedLongLong, 0xFFFFFFFF, 0xFFFFFFFF},
      {"(long long)ucount", 0, DbgPrim_LongLong, 0xFFFFFFFF, 0},
      {"((struct point *)where)->y", 0, DbgPrim_Int, uint32_t(-4), 0},
      {"((struct  point *)0x9018)->x", 0, DbgPrim_Int, 3, 0},
      {"*(int *)0x9004", 0, DbgPrim_Int, 0xFFFFFFFF, 0},
      // An array cast without a type name: objects of the operand's type.
      {"(([4])counter)[1]", 0, DbgPrim_Int, 0xFFFFFFFF, 0},
      {"(([2])origin)[1].x", 0, DbgPrim_Int, AddrOrigin, 0},
      {"(int)table", 0, DbgPrim_Int, 0, 0},
      {"*(int *)table", 0, DbgPrim_Int, 0, 0},
      {"*((int *)table + 5)", 0, DbgPrim_Int, 50, 0},
      {"@lonely", 0, DbgPrim_UnsignedInt, AddrLonely, 0},
      {"*(int *)@lonely", 0, DbgPrim_Int, 77, 0},
  };
  for (const Config &config : configs()) {
    SCOPED_TRACE(config.name);
    LoadedImage image(config.options);
    ASSERT_NE(image.table, nullptr);
    check_values(image, rows);
    // The halfword at counter's address is its low half (42) only on a
    // little-endian target.
    uint32_t first_half = config.options.order == DbgOrder_Little ? 42 : 0;
    // Kept out of the shared table because the expected value depends on the configuration; the
    // braces make a list of one row.
    check_values(image, {{"*(short *)&counter", 0, DbgPrim_Int, first_half, 0}});
  }
}

// A name no symbol table declares, and a member a structure does not have,
// is refused with the code whose text names it, wherever it stands in the
// expression.
TEST(ExprImage, ANameNoTableDeclaresAndAMissingFieldAreNamedInTheFailure) {
  // Braces are needed: with parentheses this line would declare a function that takes a function,
  // not an object.
  LoadedImage image{TargetOptions()};
  ASSERT_NE(image.table, nullptr);
  DbgProcessorState *state = image.target.state();
  // Each failing name appears alone and also inside a larger expression, so the code and the name
  // must come up unchanged through the operators around it.
  const struct {
    const char *text;
    int code;
    const char *said;
  } kCases[] = {
      {"nosuch", ErrMess_ExprNotFound, "Name not found: nosuch"},
      {"nosuch + 1", ErrMess_ExprNotFound, "Name not found: nosuch"},
      {"counter == nosuch", ErrMess_ExprNotFound, "Name not found: nosuch"},
      {"origin.zz", ErrMess_BadField, "No such field: zz"},
      {"counter + origin.zz", ErrMess_BadField, "No such field: zz"},
      {"((struct point *)where)->depth", ErrMess_BadField, "No such field: depth"},
  };
  for (const auto &c : kCases) {
    Dbg_Value value = {};
    EXPECT_EQ(eval_text(state, &image.env, c.text, &value), c.code) << c.text;
    char area[256] = {};
    Dbg_Buf buf = {area, int32_t(sizeof area), 0, nullptr, 0};
    // The call gets no expression text, just the state and the code, so the name in the message
    // must have been kept from the evaluation that failed. It therefore has to come before the
    // next evaluation.
    Dbg_ErrorToChars(state, c.code, &buf);
    // The string is cut to the length that the call left in the buffer, so the comparison covers
    // exactly what was written.
    EXPECT_EQ(std::string(area, size_t(buf.length)), c.said) << c.text;
  }
}

TEST(ExprImage, LowLevelSymbolsNeedTheirPrefixUnlessConfiguredOtherwise) {
  LoadedImage image{TargetOptions()};
  ASSERT_NE(image.table, nullptr);
  Dbg_Value value = {};
  // Only the failure is required here; the code is left open.
  EXPECT_NE(eval_text(image.target.state(), &image.env, "lonely", &value), 0);
  // The prefix alone does not make a name valid: an unknown symbol is reported like an unknown
  // variable.
  EXPECT_EQ(eval_text(image.target.state(), &image.env, "@nosuch", &value), ErrMess_ExprNotFound);

  // The setting is changed on a target whose image is already loaded, and the next evaluation
  // obeys it without a reload.
  ToolConf_UpdateTagged(image.target.config(), "LLSYMSNEEDPREFIX", "FALSE");
  ASSERT_EQ(eval_text(image.target.state(), &image.env, "lonely", &value), 0);
  EXPECT_EQ(value.kind, DbgValue_Immediate);
  EXPECT_EQ(value.type.detail, uintptr_t(DbgPrim_UnsignedInt));
  // The value of a low-level symbol is its address as an unsigned immediate, not the 77 stored
  // there.
  EXPECT_EQ(value.location[0], uintptr_t(AddrLonely));

  // With low-level names only, a name that is also a variable is its symbol.
  ASSERT_EQ(eval_text(image.target.state(), &image.env, "counter", &value, DbgParse_LowLevelOnly), 0);
  EXPECT_EQ(value.kind, DbgValue_Immediate);
  // In the tests above counter gives 42 from memory; as a symbol it gives its address.
  EXPECT_EQ(value.location[0], uintptr_t(AddrCounter));
}

// sort and depth are compared after pruning. code counts for primitive types only and is a filler
// 0 in the rows for structures and enumerations.
struct TypeRow {
  const char *text;
  int result;
  uint8_t sort;
  uint8_t depth;
  uintptr_t code;  // primitive code for sort 0
};

TEST(ExprImage, StaticTypesOfExpressions) {
  // Adding an integer to a pointer keeps depth 1 on either side, while the difference of two
  // pointers is a plain int. A subscript or * takes one level off, & adds one. Comparisons and !
  // give int whatever their operands are, and a call has the type of the procedure's result,
  // unsigned int for a low-level symbol.
  const TypeRow rows[] = {
      {"counter + ucount", 0, DbgSort_Primitive, 0, DbgPrim_UnsignedInt},
      {"pp + 1", 0, DbgSort_Primitive, 1, DbgPrim_Int},
      {"1 + pp", 0, DbgSort_Primitive, 1, DbgPrim_Int},
      {"q - pp", 0, DbgSort_Primitive, 0, DbgPrim_Int},
      {"origin.y", 0, DbgSort_Primitive, 0, DbgPrim_Int},
      {"where->x", 0, DbgSort_Primitive, 0, DbgPrim_Int},
      {"table[1]", 0, DbgSort_Primitive, 0, DbgPrim_Int},
      {"pp[1]", 0, DbgSort_Primitive, 0, DbgPrim_Int},
      {"&counter", 0, DbgSort_Primitive, 1, DbgPrim_Int},
      {"*pp", 0, DbgSort_Primitive, 0, DbgPrim_Int},
      {"1 < 2", 0, DbgSort_Primitive, 0, DbgPrim_Int},
      {"!ratio", 0, DbgSort_Primitive, 0, DbgPrim_Int},
      {"ratio * 2", 0, DbgSort_Primitive, 0, DbgPrim_Double},
      {"big + 1", 0, DbgSort_Primitive, 0, DbgPrim_Int},
      {"-small", 0, DbgSort_Primitive, 0, DbgPrim_Short},
      {"(char)1", 0, DbgSort_Primitive, 0, DbgPrim_Char},
      {"hue", 0, DbgSort_Enumeration, 0, 0},
      {"&origin", 0, DbgSort_Structure, 1, 0},
      {"@fn()", 0, DbgSort_Primitive, 0, DbgPrim_UnsignedInt},
      {"twice(1)", 0, DbgSort_Primitive, 0, DbgPrim_Int},
      {"\"s\" + 1", ErrMess_Type, 0, 0, 0},
      {"origin.zz", ErrMess_BadField, 0, 0, 0},
      {"origin->x", ErrMess_Type, 0, 0, 0},
      {"table[ratio]", ErrMess_Type, 0, 0, 0},
  };
  LoadedImage image{TargetOptions()};
  ASSERT_NE(image.table, nullptr);
  for (const TypeRow &row : rows) {
    // The parser takes writable text, so the literal is copied; the + 1 brings the terminator
    // along.
    std::vector<char> text(row.text, row.text + strlen(row.text) + 1);
    Dbg_Expr *tree = nullptr;
    // Rows that expect an error must parse as well, so their codes come from the typing step below
    // and not from the parser.
    ASSERT_EQ(Dbg_ParseExpr(image.target.state(), &image.env, text.data(), nullptr, &tree, 0), 0) << row.text;
    Dbg_TypeSpec type = {};
    int result = Dbg_TypeOfExpr(image.target.state(), tree, &type);
    EXPECT_EQ(result, row.result) << row.text;
    if (result != 0 || row.result != 0) continue;
    Dbg_TypeSpec pruned;
    Dbg_PruneType(&pruned, &type);
    EXPECT_EQ(pruned.sort, row.sort) << row.text;
    EXPECT_EQ(pruned.pointer_depth, row.depth) << row.text;
    // For other sorts detail is no primitive code, so there is nothing in the row to compare it
    // with.
    if (row.sort == DbgSort_Primitive) {
      EXPECT_EQ(pruned.detail, row.code) << row.text;
    }
  }
  // The rows @fn() and twice(1) have been typed by now, so an empty list shows that finding a type
  // does not run the procedure on the target.
  EXPECT_TRUE(image.target.calls.empty());
}

}  // namespace
