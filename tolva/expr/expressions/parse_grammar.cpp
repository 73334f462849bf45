// The expression grammar: binary operators by precedence, prefix operators,
// primaries, and the postfix calls, subscripts and member selections.
#include <stddef.h>

#include "dbg_errors.h"
#include "parse_internal.h"
#include "target_records.h"

namespace {

// Binary precedence by operator code 0 to 17 (higher binds tighter).
const int kPrecedence[] = {10, 10, 10, 9, 9, 8, 8, 7, 7, 7, 7, 6, 6, 5, 4, 3, 2, 1};

// Room for call arguments grows by this many at a time.
const size_t kGrammarArgumentStep = 10;

// Valid while the current token is one the lexer made an operator node for. The next
// expr_next_token clears ps->node, so fetch the node before reading on.
DbgExprOperator *operator_node(ExprParseState *ps) { return static_cast<DbgExprOperator *>(ps->node); }

// Entered with '(' as the current token and left with the token after ')'. The arguments are
// collected in a vector first because the size of the call node depends on their number.
Dbg_Expr *parse_call(ExprParseState *ps, Dbg_Expr *callee) {
  const DbgController *controller = ps->state ? ps->state->controller : nullptr;
  // With this flag set, a call is refused before its arguments are read.
  if (controller && controller->expr.no_mangled_file_names) expr_fail(ps, ErrMess_NotVariable);
  std::vector<Dbg_Expr *> arguments;
  // Starts at the callee's height and rises to that of the tallest argument: f(1, a+b) sees 1, 1
  // and 2, so the call records 3.
  int height = ps->height;
  expr_next_token(ps, ExprExpect_Operand);
  if (ps->cls != ExprTok_Close) {
    for (;;) {
      Dbg_Expr *argument = expr_parse_binary(ps, 0);
      if (ps->height > height) height = ps->height;
      // Growing by hand turns a failed allocation into a parse failure with its own code. The
      // push_back below then has room and cannot throw for lack of memory.
      if (arguments.size() == arguments.capacity()) {
        try {
          arguments.reserve(arguments.capacity() + kGrammarArgumentStep);
        } catch (...) {
          expr_fail(ps, ErrMess_ExprOutOfStore);
        }
      }
      arguments.push_back(argument);
      if (ps->cls == ExprTok_Close) break;
      if (ps->cls != ExprTok_Comma) expr_fail_at_token(ps, ErrMess_CommaExpected);
      expr_next_token(ps, ExprExpect_Operand);
    }
  }
  // DbgExprCall itself has room for one argument, so three arguments add two pointers, while none
  // or one adds nothing.
  size_t extra = arguments.empty() ? 0 : arguments.size() - 1;
  DbgExprCall *node = static_cast<DbgExprCall *>(expr_alloc(ps, sizeof(DbgExprCall) + extra * sizeof(Dbg_Expr *)));
  node->kind = DbgExpr_Call;
  node->callee = callee;
  node->count = int32_t(arguments.size());
  for (size_t i = 0; i < arguments.size(); ++i) node->arguments[i] = arguments[i];
  expr_set_parent_height(ps, height);
  expr_next_token(ps, ExprExpect_Operator);
  return node;
}

Dbg_Expr *parse_subscript(ExprParseState *ps, Dbg_Expr *array) {
  DbgExprOperator *node = operator_node(ps);
  // Parsing the index overwrites ps->height, so the array's height is saved first.
  int array_height = ps->height;
  expr_next_token(ps, ExprExpect_Operand);
  Dbg_Expr *index = expr_parse_binary(ps, 0);
  if (ps->cls != ExprTok_CloseSquare) expr_fail_at_token(ps, ErrMess_SqBrackets);
  node->left = array;
  node->right = index;
  expr_set_parent_height(ps, array_height, ps->height);
  expr_next_token(ps, ExprExpect_Operator);
  return node;
}

Dbg_Expr *parse_member(ExprParseState *ps, Dbg_Expr *object) {
  DbgExprOperator *node = operator_node(ps);
  // Under the operator expectation a leading '^' is lexed as a binary operator, so a member name
  // cannot begin with it.
  expr_next_token(ps, ExprExpect_Operator);
  if (ps->cls != ExprTok_Name) expr_fail_at_token(ps, ErrMess_Select);
  // Only '.' needs an lvalue on its left; '->' accepts whatever tree it is given here.
  if (node->op == DbgOp_Member && !expr_is_lvalue(ps, object)) expr_fail(ps, ErrMess_LValue);
  node->left = object;
  node->right = expr_new_name(ps, ps->start, size_t(ps->length));
  // The member name counts as a leaf of height 1, so a.b has height 2 and a.b.c has 3.
  expr_set_parent_height(ps, ps->height, 1);
  expr_next_token(ps, ExprExpect_Operator);
  return node;
}

}  // namespace

// The check comes before the increment because a constructor that throws never gets its destructor
// run; raising the depth first would leave it one too high.
ExprNestingLevel::ExprNestingLevel(ExprParseState *ps) : ps_(ps) {
  if (ps->depth >= ExprMaxNesting) expr_fail(ps, ErrMess_ExprOutOfStore);
  ++ps->depth;
}

void expr_set_height(ExprParseState *ps, int height) {
  if (height > ExprMaxNesting) expr_fail(ps, ErrMess_ExprOutOfStore);
  ps->height = height;
}

// With a single subtree, second stays 0 and the result is first + 1; heights 3 and 1 give 4.
void expr_set_parent_height(ExprParseState *ps, int first, int second) {
  expr_set_height(ps, (first > second ? first : second) + 1);
}

// Codes outside the table give 0, which no minimum precedence is below, so expr_parse_binary stops
// at them.
int expr_precedence(int32_t op) {
  return op >= 0 && op < int32_t(sizeof kPrecedence / sizeof kPrecedence[0]) ? kPrecedence[op] : 0;
}

bool expr_is_lvalue(ExprParseState *ps, const Dbg_Expr *tree) {
  if (!tree) return false;
  switch (tree->kind) {
    case DbgExpr_Variable: return true;
    case DbgExpr_Operator: {
      int32_t op = static_cast<const DbgExprOperator *>(tree)->op;
      return op == DbgOp_Member || op == DbgOp_PointerMember || op == DbgOp_Indirect || op == DbgOp_Subscript;
    }
    // Calls the history callback during the parse: a history reference is an lvalue only if its
    // entry can be fetched and its value lies in target memory.
    case DbgExpr_History: {
      const DbgController *controller = ps->state ? ps->state->controller : nullptr;
      if (!controller || !controller->expr.history_proc) return false;
      Dbg_Value entry = {};
      int result = controller->expr.history_proc(controller->expr.history_arg,
                                                 static_cast<const DbgExprHistory *>(tree)->number, &entry);
      return result == 0 && entry.kind == DbgValue_TargetMemory;
    }
    default: return false;
  }
}

// Precedence climbing: the right operand takes only operators that bind tighter than the current
// one. In a-b-c the inner call stops at the second minus, whose precedence equals its minimum, so
// the result is (a-b)-c.
Dbg_Expr *expr_parse_binary(ExprParseState *ps, int min_precedence) {
  Dbg_Expr *left = expr_parse_unary(ps);
  int height = ps->height;
  while (ps->cls == ExprTok_Binary) {
    DbgExprOperator *node = operator_node(ps);
    int precedence = expr_precedence(node->op);
    if (precedence <= min_precedence) break;
    node->left = left;
    expr_next_token(ps, ExprExpect_Operand);
    node->right = expr_parse_binary(ps, precedence);
    expr_set_parent_height(ps, height, ps->height);
    height = ps->height;
    left = node;
  }
  ps->height = height;
  return left;
}

Dbg_Expr *expr_parse_unary(ExprParseState *ps) {
  // Held until the operand is finished, so enclosed operands count as deeper. In -(-x) the outer
  // minus, the parenthesis, the inner minus and x enter levels 1 to 4.
  ExprNestingLevel level(ps);
  if (ps->cls != ExprTok_Prefix) return expr_parse_primary(ps);
  DbgExprOperator *node = operator_node(ps);
  expr_next_token(ps, ExprExpect_Operand);
  node->left = expr_parse_unary(ps);
  // The operand already includes its postfix parts, so &a[1] tests the subscript and not a.
  if (node->op == DbgOp_AddressOf && !expr_is_lvalue(ps, node->left)) expr_fail(ps, ErrMess_LValue);
  expr_set_parent_height(ps, ps->height);
  return node;
}

// Expects ps->height to be the height of the tree passed in. Each round wraps the tree so far, so
// a[1].b selects b from the subscripted element.
Dbg_Expr *expr_parse_postfix(ExprParseState *ps, Dbg_Expr *tree) {
  for (;;) {
    switch (ps->cls) {
      case ExprTok_Open: tree = parse_call(ps, tree); break;
      case ExprTok_OpenSquare: tree = parse_subscript(ps, tree); break;
      case ExprTok_Member: tree = parse_member(ps, tree); break;
      default: return tree;
    }
  }
}

Dbg_Expr *expr_parse_primary(ExprParseState *ps) {
  switch (ps->cls) {
    case ExprTok_Name: return expr_parse_name(ps);
    case ExprTok_Operand:
    case ExprTok_History: {
      // Saved first, since reading the next token clears ps->node.
      Dbg_Expr *node = ps->node;
      expr_set_height(ps, 1);
      expr_next_token(ps, ExprExpect_Operator);
      return expr_parse_postfix(ps, node);
    }
    case ExprTok_Open: {
      expr_next_token(ps, ExprExpect_Operand);
      if (ps->cls == ExprTok_OpenSquare) return expr_parse_cast(ps);
      if (ps->cls == ExprTok_Name) {
        // The lookup only decides between a cast and a parenthesised expression. No token is
        // consumed, so expr_parse_cast starts at the type name and expr_parse_binary at the same
        // name otherwise.
        std::vector<char> name = expr_token_copy(ps);
        Dbg_DeclItem *item = nullptr;
        if (expr_lookup_type_name(ps, name.data(), &item)) return expr_parse_cast(ps);
      }
      Dbg_Expr *tree = expr_parse_binary(ps, 0);
      if (ps->cls != ExprTok_Close) expr_fail_at_token(ps, ErrMess_Brackets);
      // Parentheses make no node and leave the height alone, so (a) is still an lvalue if a is
      // one.
      expr_next_token(ps, ExprExpect_Operator);
      return expr_parse_postfix(ps, tree);
    }
    case ExprTok_End: expr_fail_at_token(ps, ErrMess_ExprIncomplete);
    default: expr_fail_at_token(ps, ErrMess_ExprUnexpected);
  }
}
