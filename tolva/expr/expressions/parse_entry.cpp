// The parser's entry operations: a parse from text to tree with its end
// rules, the nested parse of a member selection through `this`, the input
// radix and the test for a cast to an array type.
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "dbg_errors.h"
#include "macro_expand.h"
#include "parse_internal.h"
#include "target_records.h"
#include "type_records.h"

namespace {

// Tagged type names are joined to their keyword with a dollar sign.
const char *const kTagPatterns[] = {" struct ", " union ", " class ", "(struct ", "(union ", "(class "};

void join_tagged_type_names(char *text) {
  for (;;) {
    char *first = nullptr;
    size_t length = 0;
    for (const char *pattern : kTagPatterns) {
      char *hit = strstr(text, pattern);
      if (hit && (!first || hit < first)) {
        first = hit;
        length = strlen(pattern);
      }
    }
    if (!first) return;
    char *blank = first + length - 1;
    *blank = '$';
    char *rest = expr_skip_blanks(blank + 1);
    memmove(blank + 1, rest, strlen(rest) + 1);
  }
}

// A leading "/16" or "/32" sets the instruction-set mode of procedure nodes.
char *read_mode_prefix(char *p, int32_t *mode) {
  if (p[0] == '/' && p[1] == '1' && p[2] == '6') {
    *mode = DbgExprMode_Lisk;
    return p + 3;
  }
  if (p[0] == '/' && p[1] == '3' && p[2] == '2') {
    *mode = DbgExprMode_Qor;
    return p + 3;
  }
  return p;
}

void init_state(ExprParseState *ps, DbgProcessorState *state, Dbg_Environment *env, int flags) {
  ps->state = state;
  ps->env = env;
  ps->flags = flags;
  ps->heap = (flags & DbgParse_HeapNodes) != 0;
  ps->low_level_only = (flags & DbgParse_LowLevelOnly) != 0;
  ps->mode = DbgExprMode_ByCode;
  ps->pos = nullptr;
  ps->cls = ExprTok_End;
  ps->start = nullptr;
  ps->length = 0;
  ps->end_char = '\0';
  ps->node = nullptr;
  ps->depth = 0;
  ps->height = 0;
}

void free_heap_blocks(ExprParseState *ps) {
  for (void *block : ps->heap_blocks) free(block);
  ps->heap_blocks.clear();
}

// The tree is the caller's now.  Of heap nodes, the ones the grammar read
// and let go of (brackets and the words of a type name, a dimension's bound)
// are no part of it: they go now, or nobody would free them.
void keep_tree(ExprParseState *ps, Dbg_Expr *result, Dbg_Expr **tree) {
  if (ps->heap) {
    std::vector<const void *> held;  // may throw: then nothing is kept and everything goes
    expr_tree_blocks(result, &held);
    std::sort(held.begin(), held.end());
    for (void *block : ps->heap_blocks)
      if (!std::binary_search(held.begin(), held.end(), static_cast<const void *>(block))) free(block);
  }
  *tree = result;
  ps->heap_blocks.clear();
}

// The end rules after the expression: where it ends and how it was ended.
int finish_parse(ExprParseState *ps, Dbg_Expr *result, char **end, Dbg_Expr **tree) {
  if (!(ps->flags & DbgParse_NeedsEnd)) {
    if (end) *end = ps->start;
    keep_tree(ps, result, tree);
    return ps->cls == ExprTok_End && ps->end_char == '=' ? ErrMess_AssignOp : 0;
  }
  if (end) *end = expr_skip_blanks(ps->pos);
  if (ps->cls == ExprTok_End && (ps->end_char == '=' || ps->end_char == ':')) {
    keep_tree(ps, result, tree);
    return 0;
  }
  expr_set_error_detail(ps->state, ps->start, ps->length > 0 ? size_t(ps->length) : 0);
  free_heap_blocks(ps);
  return ErrMess_Syntax;
}

}  // namespace

int expr_parse_nested(ExprParseState *outer, char *text, Dbg_Expr **tree) {
  ExprParseState ps;
  init_state(&ps, outer->state, outer->env, outer->flags);
  ps.mode = outer->mode;
  // Its rules run on top of the outer parse's: they count on from its depth.
  ps.depth = outer->depth + ExprNestedParseLevels;
  ps.pos = text;
  try {
    expr_next_token(&ps, ExprExpect_Operand);
    if (ps.cls == ExprTok_End) expr_fail_at_token(&ps, ErrMess_MissingExpr);
    Dbg_Expr *result = expr_parse_binary(&ps, 0);
    if (ps.cls != ExprTok_End || ps.end_char != '\0') expr_fail_at_token(&ps, ErrMess_BadlyTerminatedExpr);
    outer->heap_blocks.insert(outer->heap_blocks.end(), ps.heap_blocks.begin(), ps.heap_blocks.end());
    ps.heap_blocks.clear();
    outer->height = ps.height;
    *tree = result;
    return 0;
  } catch (const ExprParseFailure &failure) {
    free_heap_blocks(&ps);
    return failure.code;
  } catch (...) {
    free_heap_blocks(&ps);
    return ErrMess_ExprOutOfStore;
  }
}

extern "C" int Dbg_ParseExpr(DbgProcessorState *state, Dbg_Environment *env, char *text, char **end, Dbg_Expr **tree,
                             int flags) {
  if (!tree || !text) return ErrMess_Internal;
  *tree = nullptr;
  char *expanded = text;
  int result = macro_expand(state, text, &expanded, env);
  if (result != 0) return result;
  join_tagged_type_names(expanded);

  if (!env && state) env = dbg_env_current(state);
  ExprParseState ps;
  init_state(&ps, state, env, flags);
  expr_set_error_detail(state, "", 0);
  try {
    ps.pos = read_mode_prefix(expr_skip_blanks(expanded), &ps.mode);
    expr_arena_reset();
    expr_next_token(&ps, ExprExpect_Operand);
    if (ps.cls == ExprTok_End) {
      if (end) *end = ps.start;
      free_heap_blocks(&ps);
      return ErrMess_MissingExpr;
    }
    Dbg_Expr *parsed = expr_parse_binary(&ps, 0);
    return finish_parse(&ps, parsed, end, tree);
  } catch (const ExprParseFailure &failure) {
    free_heap_blocks(&ps);
    return failure.code;
  } catch (...) {
    free_heap_blocks(&ps);
    return ErrMess_ExprOutOfStore;
  }
}

extern "C" int Dbg_ParseExprCheckEnd(DbgProcessorState *state, Dbg_Environment *env, char *text, Dbg_Expr **tree,
                                     int flags) {
  char *end = nullptr;
  int result = Dbg_ParseExpr(state, env, text, &end, tree, flags);
  if (result == 0 && end && *expr_skip_blanks(end) != '\0') {
    if (flags & DbgParse_HeapNodes) Dbg_FreeExpr(*tree);
    *tree = nullptr;
    return ErrMess_BadlyTerminatedExpr;
  }
  return result;
}

extern "C" int Dbg_SetInputRadix(DbgProcessorState *state, int radix) {
  DbgController *controller = state ? state->controller : nullptr;
  if (!controller) return 0;
  int previous = controller->radix;
  if (radix >= 0) controller->radix = radix;
  return previous;
}

extern "C" int Dbg_IsCastToArrayType(DbgProcessorState *, const Dbg_Expr *tree) {
  if (tree && tree->kind == DbgExpr_Operator) {
    const DbgExprOperator *node = static_cast<const DbgExprOperator *>(tree);
    if (node->op == DbgOp_Indirect) tree = node->left;
  }
  if (!tree || tree->kind != DbgExpr_Cast) return 0;
  const Dbg_TypeSpec &type = static_cast<const DbgExprCast *>(tree)->type;
  return type.sort == DbgSort_Array && type.pointer_depth == 0 ? 1 : 0;
}
