// The walk of an expression tree: variables, constants, casts, history
// references, conditionals and sequences, with the reading and decaying of
// the values they give.
#include <string.h>

#include "dbg_errors.h"
#include "eval_internal.h"
#include "print_ops.h"
#include "target_records.h"
#include "value_ops.h"

namespace {

void eval_variable(EvalContext *ctx, DbgExprVariable *node, Dbg_Value *out) {
  // The variable is looked up in the environment stored in its own node, not in the context's.
  eval_check(ctx, dbg_var_to_value(ctx->state, &node->env, node->item, out));
}

void eval_constant(const DbgExprConstant *node, Dbg_Value *out) {
  dbg_eval_immediate(out, node->value.type, node->value.contents);
}

void eval_history(EvalContext *ctx, const DbgExprHistory *node, Dbg_Value *out) {
  const DbgController *controller = ctx->state ? ctx->state->controller : nullptr;
  if (!controller || !controller->expr.history_proc) eval_fail(ErrMess_NotInHistory);
  // A warning from the history procedure is recorded and its value is still used.
  eval_check(ctx, controller->expr.history_proc(controller->expr.history_arg, node->number, out));
}

// The array cast written without a type name takes the operand's type for
// its elements, once.
void fill_operand_type(DbgExprCast *node, const Dbg_Value &operand) {
  if (node->type.sort != DbgSort_Array) return;
  DbgArrayRecord *array = reinterpret_cast<DbgArrayRecord *>(node->type.detail);
  // The record itself is changed, so the node keeps the first operand's type: later evaluations no
  // longer find DbgSort_OperandType and leave the element type alone.
  if (array && array->element.sort == DbgSort_OperandType) array->element = operand.type;
}

// The scalar conversion of a cast: the operand stored into a scratch object
// of the cast type, then widened again from a byte or halfword.
void convert_scalar(EvalContext *ctx, const Dbg_TypeSpec &type, const Dbg_Value &operand, Dbg_Value *out) {
  // The scratch words act as an object in the debugger's memory, which lets dbg_assign_value do
  // the conversion. They start at zero, so bytes a narrow type does not fill are 0.
  uint32_t scratch[4] = {0, 0, 0, 0};
  Dbg_Value target = {};
  target.type = type;
  target.kind = DbgValue_DebuggerMemory;
  target.location[0] = reinterpret_cast<uintptr_t>(scratch);
  eval_check(ctx, dbg_assign_value(ctx->state, &target, &operand, 0));
  Dbg_TypeSpec pruned = eval_pruned(type);
  // Narrow values must fill the whole word as their sign requires: a byte 0xFF becomes 0xFFFFFFFF
  // as a signed char but stays 0xFF as a char, and 0x8000 becomes 0xFFFF8000 as a short.
  if (pruned.pointer_depth == 0 && pruned.sort == DbgSort_Primitive) {
    switch (pruned.detail) {
      case DbgPrim_SignedChar: scratch[0] = uint32_t(int32_t(int8_t(scratch[0] & 0xFF))); break;
      case DbgPrim_Char: scratch[0] &= 0xFF; break;
      case DbgPrim_Short: scratch[0] = uint32_t(int32_t(int16_t(scratch[0] & 0xFFFF))); break;
      case DbgPrim_UnsignedShort: scratch[0] &= 0xFFFF; break;
      default: break;
    }
  }
  dbg_eval_immediate(out, type, scratch);
}

void eval_cast(EvalContext *ctx, DbgExprCast *node, Dbg_Value *out) {
  Dbg_Value operand = {};
  dbg_eval_node(ctx, node->operand, &operand);
  Dbg_TypeSpec operand_type = eval_pruned(operand.type);
  // An array cast to a pointer is the pointer to its first element.
  if (eval_is_pointer(node->type) && operand_type.pointer_depth == 0 && operand_type.sort == DbgSort_Array) {
    // Decay comes first so that the conversion stores the array's address rather than its
    // contents.
    dbg_eval_decay(ctx, &operand);
    convert_scalar(ctx, node->type, operand, out);
    return;
  }
  int32_t count = 0;
  int operand_sort = Dbg_TypeSortOfValue(ctx->state, &operand, &count);
  int cast_sort = dbg_aggregate_sort(&node->type);
  // When either side is an aggregate nothing is converted: the operand keeps its place and is seen
  // as the new type.
  if (operand_sort != 0 || cast_sort != 0) {
    fill_operand_type(node, operand);
    *out = operand;
    out->type = node->type;
    // The operand's print procedure goes with its old type, so it is not carried over to the new
    // one.
    out->print_proc = nullptr;
    out->print_arg = 0;
    return;
  }
  convert_scalar(ctx, node->type, operand, out);
}

void eval_conditional(EvalContext *ctx, DbgExprConditional *node, Dbg_Value *out) {
  Dbg_Value condition = {};
  dbg_eval_node(ctx, node->condition, &condition);
  dbg_eval_resolve_moving(ctx, &condition);
  // An array as the condition is tested as the pointer to its first element.
  dbg_eval_decay(ctx, &condition);
  Dbg_ImmediateValue truth = {};
  dbg_eval_deref(ctx, &condition, &truth);
  // Just the chosen branch is walked, so a call or a failing read in the other one does not
  // happen.
  dbg_eval_node(ctx, truth.contents[0] != 0 ? node->then_expr : node->else_expr, out);
}

void eval_sequence(EvalContext *ctx, DbgExprSequence *node, Dbg_Value *out) {
  Dbg_Value first = {};
  // The first value is dropped without being read; what remains are its effects and any warning
  // recorded in the context.
  dbg_eval_node(ctx, node->first, &first);
  dbg_eval_node(ctx, node->second, out);
}

}  // namespace

void dbg_eval_immediate(Dbg_Value *out, const Dbg_TypeSpec &type, const uint32_t *words) {
  out->type = type;
  out->kind = DbgValue_Immediate;
  out->print_proc = nullptr;
  out->print_arg = 0;
  out->count = 0;
  // Four words are copied whatever the type's size, so callers must pass an array of at least
  // four.
  for (int i = 0; i < 4; ++i) out->location[i] = words[i];
}

void dbg_eval_deref(EvalContext *ctx, const Dbg_Value *value, Dbg_ImmediateValue *immediate) {
  eval_check(ctx, Dbg_DereferenceValue(ctx->state, value, immediate));
}

void dbg_eval_resolve_moving(EvalContext *ctx, Dbg_Value *value) {
  if (value->kind != DbgValue_Moving) return;
  // A separate value receives the result, so the location being resolved is not overwritten while
  // it is still in use.
  Dbg_Value resolved = {};
  eval_check(ctx, Dbg_DerefMoving(ctx->state, value, &resolved));
  *value = resolved;
}

void dbg_eval_decay(EvalContext *ctx, Dbg_Value *value) {
  Dbg_TypeSpec type = value->type;
  Dbg_TypeSpec pruned = eval_pruned(type);
  // This changes the local type to the pointer type. The pruned copy was taken before it, so the
  // test below still sees the array.
  eval_check(ctx, dbg_decay_array(&type));
  if (pruned.pointer_depth != 0 || pruned.sort != DbgSort_Array) return;
  if (value->kind == DbgValue_TargetMemory) {
    // The address is copied out first, because dbg_eval_immediate overwrites the value it came
    // from.
    uint32_t words[4] = {uint32_t(value->location[0]), 0, 0, 0};
    dbg_eval_immediate(value, type, words);
    return;
  }
  // Outside target memory the location is kept and just the type changes, so an array in the
  // debugger's memory still refers to its own bytes.
  value->type = type;
}

void dbg_eval_node(EvalContext *ctx, Dbg_Expr *tree, Dbg_Value *out) {
  if (!tree) eval_fail(ErrMess_Internal);
  // These fields are cleared before the dispatch so that a node kind that does not set them cannot
  // pass on what the caller's value held before.
  out->print_proc = nullptr;
  out->print_arg = 0;
  out->count = 0;
  switch (tree->kind) {
    case DbgExpr_Variable: eval_variable(ctx, static_cast<DbgExprVariable *>(tree), out); break;
    case DbgExpr_Constant: eval_constant(static_cast<DbgExprConstant *>(tree), out); break;
    case DbgExpr_Operator: dbg_eval_operator(ctx, static_cast<DbgExprOperator *>(tree), out); break;
    case DbgExpr_Cast: eval_cast(ctx, static_cast<DbgExprCast *>(tree), out); break;
    case DbgExpr_Call: dbg_eval_call(ctx, static_cast<DbgExprCall *>(tree), out); break;
    case DbgExpr_History: eval_history(ctx, static_cast<DbgExprHistory *>(tree), out); break;
    case DbgExpr_Conditional: eval_conditional(ctx, static_cast<DbgExprConditional *>(tree), out); break;
    case DbgExpr_Sequence: eval_sequence(ctx, static_cast<DbgExprSequence *>(tree), out); break;
    // Name and procedure nodes end up here when walked by themselves; they have a meaning just as
    // parts of a selection or a call.
    default: eval_fail(ErrMess_Internal);
  }
}
