// How deeply an expression may nest.  Up to the bound, parentheses, prefix
// operators, casts, chains of operators, subscripts, calls, member selections
// and cast dimensions parse (and evaluate) on a thread with a 64 KB stack; one
// level more is refused with "Expression too complex" before the stack can
// run out, whatever made the nesting and whichever node memory the parse uses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_buf.h"
#include "dbg_errors.h"
#include "dbg_expr.h"
#include "decl_items.h"
#include "expr_target.h"
#include "small_stack.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "type_records.h"
#include "value_ops.h"

namespace parse_nesting_test {
namespace {

using namespace expr_test;

// The bound: an expression may be 48 levels deep and its tree 48 nodes high.
const int Limit = 48;
const size_t kSmallStack = 64 * 1024;

std::string repeat(const std::string &piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

std::string error_text(DbgProcessorState *state, int code) {
  char area[256] = {};
  Dbg_Buf buf = {area, int32_t(sizeof area), 0, nullptr, 0};
  Dbg_ErrorToChars(state, code, &buf);
  return std::string(area, size_t(buf.length));
}

// What one parse, or parse and evaluation, gave.
struct Outcome {
  int result = -1;
  bool evaluated = false;
  uint32_t value = 0;  // the first word of an evaluated value
};

// Parses the text (and evaluates it, reading the value, when asked) with the
// node memory the flags choose.
Outcome run(DbgProcessorState *state, Dbg_Environment *env, const std::string &text, int flags, bool evaluate) {
  Outcome outcome;
  if (evaluate) {
    Dbg_Value value = {};
    outcome.result = eval_text(state, env, text, &value, flags);
    if (outcome.result == 0) {
      Dbg_ImmediateValue read = {};
      outcome.evaluated = Dbg_DereferenceValue(state, &value, &read) == 0;
      outcome.value = read.contents[0];
    }
    return outcome;
  }
  std::vector<char> writable(text.begin(), text.end());
  writable.push_back('\0');
  Dbg_Expr *tree = nullptr;
  outcome.result = Dbg_ParseExpr(state, env, writable.data(), nullptr, &tree, flags);
  if (flags & DbgParse_HeapNodes) Dbg_FreeExpr(tree);
  return outcome;
}

// The same with a 64 KB stack, which the parse must not come near the end of.
Outcome run_on_small_stack(DbgProcessorState *state, Dbg_Environment *env, const std::string &text, int flags,
                           bool evaluate) {
  Outcome outcome;
  testkit::SmallStackUse use =
      testkit::run_on_small_stack(kSmallStack, [&] { outcome = run(state, env, text, flags, evaluate); });
  EXPECT_TRUE(use.fitted()) << "returned " << use.returned << ", used " << use.used << " of " << use.room
                            << " bytes of stack: " << text.substr(0, 60);
  return outcome;
}

// A shape of nesting: the text at the bound, the text one level beyond it,
// and, for shapes that evaluate without symbols, the value at the bound.
struct ShapeRow {
  const char *what;
  std::string at_limit;
  std::string beyond;
  bool evaluate;
  uint32_t value;
};

std::vector<ShapeRow> shapes() {
  // n parentheses around 1 are n + 1 levels deep, and so on: every form
  // below is Limit deep (or its tree Limit high) in the first text and one
  // more in the second.
  return {
      {"parentheses", repeat("(", Limit - 1) + "1" + repeat(")", Limit - 1),
       repeat("(", Limit) + "1" + repeat(")", Limit), true, 1},
      // 47 negations of 1 are -1.
      {"prefix operators", repeat("- ", Limit - 1) + "1", repeat("- ", Limit) + "1", true, 0xFFFFFFFF},
      {"casts", repeat("(int)", Limit - 1) + "1", repeat("(int)", Limit) + "1", true, 1},
      // A chain is read in a loop but its tree is as high as it is long.
      {"a chain of sums", "1" + repeat(" + 1", Limit - 1), "1" + repeat(" + 1", Limit), true, uint32_t(Limit)},
      {"sums nested to the right", repeat("1 + (", Limit - 1) + "1" + repeat(")", Limit - 1),
       repeat("1 + (", Limit) + "1" + repeat(")", Limit), true, uint32_t(Limit)},
      // A tree already high gains height from the chain after it.
      {"a chain after deep prefix operators", repeat("- ", Limit - 2) + "1 + 1", repeat("- ", Limit - 1) + "1 + 1",
       true, 2},
      // The cast before each subscript reaches two levels deeper than the
      // subscript itself: 46 of them reach 48 levels.
      {"subscripts nested in subscripts", repeat("((int *)0x9000)[", Limit - 2) + "0" + repeat("]", Limit - 2),
       repeat("((int *)0x9000)[", Limit - 1) + "0" + repeat("]", Limit - 1), true, 0},
      {"a chain of subscripts", "1" + repeat("[0]", Limit - 1), "1" + repeat("[0]", Limit), false, 0},
      {"a chain of member selections", "1" + repeat("->a", Limit - 1), "1" + repeat("->a", Limit), false, 0},
      {"a chain of calls", "1" + repeat("()", Limit - 1), "1" + repeat("()", Limit), false, 0},
      {"calls nested in arguments", repeat("1(", Limit - 1) + "1" + repeat(")", Limit - 1),
       repeat("1(", Limit) + "1" + repeat(")", Limit), false, 0},
      // Every dimension nests the cast's type one level deeper.
      {"cast dimensions", "(int" + repeat("[1]", Limit) + ")0", "(int" + repeat("[1]", Limit + 1) + ")0", false, 0},
  };
}

class ExprNesting : public ::testing::Test {
 protected:
  ExprTarget target;
  DbgProcessorState *state() { return target.state(); }
};

TEST_F(ExprNesting, EveryShapeWorksAtTheBoundAndIsRefusedBeyondItOnASmallStack) {
  for (int flags : {0, int(DbgParse_HeapNodes)}) {
    for (const ShapeRow &row : shapes()) {
      SCOPED_TRACE(std::string(row.what) + (flags ? " (heap nodes)" : " (arena)"));
      Outcome at_limit = run_on_small_stack(state(), nullptr, row.at_limit, flags, row.evaluate);
      EXPECT_EQ(at_limit.result, 0);
      if (row.evaluate) {
        EXPECT_TRUE(at_limit.evaluated);
        EXPECT_EQ(at_limit.value, row.value);
      }
      Outcome beyond = run_on_small_stack(state(), nullptr, row.beyond, flags, row.evaluate);
      EXPECT_EQ(beyond.result, ErrMess_ExprOutOfStore);
      EXPECT_EQ(error_text(state(), beyond.result), "Expression too complex");
    }
  }
}

// The input that used to end the process: thousands of parentheses (10,000
// still went through, 12,000 overflowed a 1 MB stack).
TEST_F(ExprNesting, ThousandsOfParenthesesAreRefusedAtOnce) {
  for (int count : {10000, 12000, 100000}) {
    std::string text = repeat("(", count) + "1" + repeat(")", count);
    for (int flags : {0, int(DbgParse_HeapNodes)}) {
      EXPECT_EQ(run_on_small_stack(state(), nullptr, text, flags, true).result, ErrMess_ExprOutOfStore) << count;
      EXPECT_EQ(run(state(), nullptr, text, flags, true).result, ErrMess_ExprOutOfStore) << count;
    }
  }
  // A long flat expression is not deep: a sum of 200 parenthesised terms
  // has a tree 200 high and is refused, the same terms in a balanced tree
  // of depth 9 are not.
  std::string flat = "(1)";
  for (int i = 1; i < 200; ++i) flat += " + (1)";
  EXPECT_EQ(run(state(), nullptr, flat, DbgParse_HeapNodes, true).result, ErrMess_ExprOutOfStore);
  std::string balanced = "1";
  for (int level = 0; level < 8; ++level) balanced = "(" + balanced + ") + (" + balanced + ")";
  Outcome sum = run_on_small_stack(state(), nullptr, balanced, DbgParse_HeapNodes, true);
  EXPECT_EQ(sum.result, 0);
  EXPECT_EQ(sum.value, 256u);
}

// A member of the class of `this` is read as a selection through `this`,
// parsed as an expression of its own.  A class whose member is itself named
// "this", seen from a member function without a `this` of its own, made that
// rewrite repeat without end.
TEST_F(ExprNesting, AMemberNamedThisDoesNotRewriteItselfWithoutEnd) {
  DbgMemberRecord member = {};
  member.kind = DbgMember_Plain;
  member.byte_offset = 0;
  member.type = dbg_primitive_type(DbgPrim_Int);
  member.name = "this";
  DbgMemberRecord *members[] = {&member};
  DbgAggregateRecord record = {};
  record.member_count = 1;
  record.byte_size = 4;
  record.name = "K";
  record.members = members;

  Dbg_SymTable *table = Dbg_NewSymTable(state(), "loop");
  ASSERT_NE(table, nullptr);
  DbgProcItem *root = dbg_hl_root(table);
  ASSERT_NE(root, nullptr);
  Dbg_TypeSpec class_type = dbg_type_of(DbgSort_Class, 0, reinterpret_cast<uintptr_t>(&record));
  Dbg_DeclItem *class_scope = dbg_hl_new_class(table, "K", &root->block, class_type);
  DbgProcItem *method = dbg_hl_new_proc(table, "K::get", &root->block, -1, dbg_primitive_type(DbgPrim_Int));
  ASSERT_NE(method, nullptr);
  method->class_scope = class_scope;
  method->entry = 0x8100;
  method->block.start = 0x8100;
  method->block.end = 0x8200;
  Dbg_Environment env = target.file_scope(table);
  env.procedure = method;
  env.block = &method->block;
  env.address = 0x8100;
  env.frame_known = 1;

  for (int flags : {0, int(DbgParse_HeapNodes)}) {
    Outcome outcome = run_on_small_stack(state(), &env, "this", flags, false);
    EXPECT_EQ(outcome.result, ErrMess_ExprOutOfStore) << flags;
  }
}

}  // namespace
}  // namespace parse_nesting_test
