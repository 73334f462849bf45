// The state of one evaluation and the operations the evaluator's files
// share: failures and warnings, the walk, reading and decaying values, and
// the tests on types.
#ifndef TOLVA_EVAL_INTERNAL_H
#define TOLVA_EVAL_INTERNAL_H

#include <stdint.h>

#include "dbg_expr.h"
#include "dbg_value.h"
#include "type_records.h"

struct DbgProcessorState;
struct Dbg_Environment;

struct EvalContext {
  DbgProcessorState *state;
  Dbg_Environment *env;
  int code;  // the warning recorded so far, 0 when none
};

// A failure that ends the evaluation with its code.
struct EvalFailure {
  int code;
};

[[noreturn]] void eval_fail(int code);
// Records a warning and carries on.
void eval_warn(EvalContext *ctx, int code);
// The result of an operation the walk depends on: 0 goes on, a warning code
// is recorded and the walk goes on, any other code ends the evaluation.
void eval_check(EvalContext *ctx, int code);

// ---- The walk ----
void dbg_eval_node(EvalContext *ctx, Dbg_Expr *tree, Dbg_Value *out);
void dbg_eval_operator(EvalContext *ctx, DbgExprOperator *node, Dbg_Value *out);
void dbg_eval_call(EvalContext *ctx, DbgExprCall *node, Dbg_Value *out);
// Member selection on an object value through a name node.
void dbg_eval_member(EvalContext *ctx, const Dbg_Value *object, const Dbg_Expr *name, Dbg_Value *out);
void dbg_eval_subscript(EvalContext *ctx, const Dbg_Value *array, const Dbg_Value *index, Dbg_Value *out);

// ---- Values ----
// Reads a value into an immediate.
void dbg_eval_deref(EvalContext *ctx, const Dbg_Value *value, Dbg_ImmediateValue *immediate);
// Resolves a moving location to a register or memory location.
void dbg_eval_resolve_moving(EvalContext *ctx, Dbg_Value *value);
// An array value becomes a pointer to its first element: an array in target
// memory an immediate holding its address.
void dbg_eval_decay(EvalContext *ctx, Dbg_Value *value);
// An immediate value of a type holding the given words.
void dbg_eval_immediate(Dbg_Value *out, const Dbg_TypeSpec &type, const uint32_t *words);

// ---- Types ----
Dbg_TypeSpec eval_pruned(const Dbg_TypeSpec &type);
bool eval_is_pointer(const Dbg_TypeSpec &type);
// Not a pointer; a primitive of code 9 or below, or an enumeration.
bool eval_is_integral(const Dbg_TypeSpec &type);
// The type one pointer level down (typedefs stripped first).
Dbg_TypeSpec eval_pointee(const Dbg_TypeSpec &type);
// The type with one more pointer level: 0x1048 past the deepest level.
Dbg_TypeSpec eval_pointer_to(const Dbg_TypeSpec &type);

#endif
