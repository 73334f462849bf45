// The evaluator's entry operations: a tree to a value, text to a value, the
// variable of a tree, and the registration of the value-history procedure.
#include "dbg_errors.h"
#include "eval_internal.h"
#include "parse_internal.h"
#include "target_records.h"

// Forms the boundary between the evaluator, which reports failures by throwing, and callers that
// expect integer codes. Inner steps throw or record a warning, and the tree entry catches
// everything and turns it into a return code. The text entries parse first, then pass the tree to
// that entry and free it if it was built on the heap.
void eval_fail(int code) { throw EvalFailure{code}; }

void eval_warn(EvalContext *ctx, int code) {
  // Only the first code is kept; later ones are dropped.
  if (ctx->code == 0) ctx->code = code;
}

void eval_check(EvalContext *ctx, int code) {
  if (code == 0) return;
  if (dbg_error_is_warning(code))
    eval_warn(ctx, code);
  else
    eval_fail(code);
}

extern "C" int Dbg_ParsedExprToValue(DbgProcessorState *state, Dbg_Environment *env, Dbg_Expr *tree,
                                     Dbg_Value *value) {
  if (!value) return ErrMess_Internal;
  EvalContext ctx = {state, env, 0};
  // The stack pointer is saved because calls inside the expression move it, but only if the
  // processor can both read and set it.
  bool keeps_stack = state && state->ops.current_sp && state->ops.set_sp;
  uint32_t stack_pointer = keeps_stack ? state->ops.current_sp(state) : 0;
  try {
    dbg_eval_node(&ctx, tree, value);
  } catch (const EvalFailure &failure) {
    // An evaluation that stopped, even with a warning code, produced no value.
    return failure.code;
  } catch (...) {
    // No exception may leave this C interface, so anything else is reported as lack of memory.
    return ErrMess_OutOfStore;
  }
  if (keeps_stack) state->ops.set_sp(state, stack_pointer);
  // A recorded warning still means a usable value, so it is reported as success.
  return dbg_error_is_warning(ctx.code) ? 0 : ctx.code;
}

extern "C" int Dbg_EvalExpr(DbgProcessorState *state, Dbg_Environment *env, char *text, int flags,
                            Dbg_Value *value) {
  Dbg_Expr *tree = nullptr;
  char *end = nullptr;
  int result = Dbg_ParseExpr(state, env, text, &end, &tree, flags);
  if (result == 0 || dbg_error_is_warning(result)) {
    // Only blanks may follow the expression: "1+2 )" is refused without being evaluated.
    if (end && *expr_skip_blanks(end) != '\0')
      result = ErrMess_BadlyTerminatedExpr;
    else
      result = Dbg_ParsedExprToValue(state, env, tree, value);
  }
  // Reached on failure as well, so heap nodes are released on every path.
  if (flags & DbgParse_HeapNodes) Dbg_FreeExpr(tree);
  return result;
}

extern "C" int Dbg_EvalExpr_ep(DbgProcessorState *state, Dbg_Environment *env, char *text, char **end, int flags,
                               Dbg_Value *value) {
  Dbg_Expr *tree = nullptr;
  int result = Dbg_ParseExpr(state, env, text, end, &tree, flags);
  // Text after the expression is allowed here, since the caller receives the end position.
  if (result == 0) result = Dbg_ParsedExprToValue(state, env, tree, value);
  if (flags & DbgParse_HeapNodes) Dbg_FreeExpr(tree);
  return result;
}

extern "C" int Dbg_ExprToVar(const Dbg_Expr *tree, Dbg_DeclItem **item, Dbg_Environment *env) {
  // The kind check is what makes the downcast below valid. Both outputs are optional.
  if (!tree || tree->kind != DbgExpr_Variable) return ErrMess_NotVariable;
  const DbgExprVariable *variable = static_cast<const DbgExprVariable *>(tree);
  if (item) *item = variable->item;
  if (env) *env = variable->env;
  return 0;
}

extern "C" int Dbg_RegisterHistoryProc(DbgProcessorState *state, Dbg_HistoryProc *proc, void *arg) {
  DbgController *controller = state ? state->controller : nullptr;
  if (!controller) return ErrMess_Internal;
  // Stored in the controller, replacing the earlier procedure and its argument together.
  controller->expr.history_proc = proc;
  controller->expr.history_arg = arg;
  return 0;
}
