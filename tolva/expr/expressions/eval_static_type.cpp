// The static type of an expression tree, worked out from the declarations
// and operators without touching the target.
#include "dbg_errors.h"
#include "decl_items.h"
#include "eval_internal.h"
#include "target_records.h"
#include "value_ops.h"

namespace {

// Declared ahead because operator_type and static_type call each other down the tree.
Dbg_TypeSpec static_type(DbgProcessorState *state, const Dbg_Expr *tree);

// Gives -1 for a pointer or any sort other than a primitive. That matches none of the codes
// arithmetic_type looks for, so an enumeration counts as an int there.
int32_t primitive_code(const Dbg_TypeSpec &type) {
  Dbg_TypeSpec pruned = eval_pruned(type);
  return pruned.pointer_depth == 0 && pruned.sort == DbgSort_Primitive ? int32_t(pruned.detail) : -1;
}

// The arithmetic rule: complex double, double, unsigned int, else int.
Dbg_TypeSpec arithmetic_type(const Dbg_TypeSpec &left, const Dbg_TypeSpec &right) {
  int32_t a = primitive_code(left);
  int32_t b = primitive_code(right);
  if (a == DbgPrim_String || b == DbgPrim_String) eval_fail(ErrMess_Type);
  // The tests run from the widest type down and either side can match, so int with double gives
  // double, and int with unsigned int gives unsigned int.
  if (a == DbgPrim_ComplexDouble || b == DbgPrim_ComplexDouble) return dbg_primitive_type(DbgPrim_ComplexDouble);
  if (a == DbgPrim_Double || b == DbgPrim_Double) return dbg_primitive_type(DbgPrim_Double);
  if (a == DbgPrim_UnsignedInt || b == DbgPrim_UnsignedInt) return dbg_primitive_type(DbgPrim_UnsignedInt);
  return dbg_primitive_type(DbgPrim_Int);
}

// Follows the same cases as additive() in the evaluator, so the two must be changed together. A
// pointer plus or minus an integer keeps the pointer's own type, unpruned, and a pointer
// difference is an int.
Dbg_TypeSpec additive_type(int32_t op, const Dbg_TypeSpec &left, const Dbg_TypeSpec &right) {
  bool left_pointer = eval_is_pointer(left);
  bool right_pointer = eval_is_pointer(right);
  if (left_pointer && !right_pointer) return left;
  if (op == DbgOp_Add && !left_pointer && right_pointer) return right;
  if (op == DbgOp_Subtract && left_pointer && right_pointer) return dbg_primitive_type(DbgPrim_Int);
  return arithmetic_type(left, right);
}

Dbg_TypeSpec member_type(const Dbg_TypeSpec &object, const Dbg_Expr *name) {
  if (!name || name->kind != DbgExpr_Name) eval_fail(ErrMess_Select);
  const DbgMemberRecord *member = nullptr;
  uint32_t part = 0;
  // The lookup gets neither a processor nor an object address, because the type records are enough
  // to find a member's type. The offset returned in part is not used.
  int result =
      dbg_find_member(nullptr, &object, static_cast<const DbgExprName *>(name)->text, nullptr, &member, &part);
  // There is no evaluation context here to record a warning in, so any code other than 0 ends the
  // work.
  if (result != 0) eval_fail(result);
  return member->type;
}

Dbg_TypeSpec subscript_type(const Dbg_TypeSpec &array, const Dbg_TypeSpec &index) {
  if (!eval_is_integral(index)) eval_fail(ErrMess_Type);
  Dbg_TypeSpec pruned = eval_pruned(array);
  if (pruned.pointer_depth > 0) return eval_pointee(pruned);
  // An array type without a record has no element type to give, and the next line would read
  // through a null pointer.
  if (pruned.sort != DbgSort_Array || !pruned.detail) eval_fail(ErrMess_Type);
  return reinterpret_cast<const DbgArrayRecord *>(pruned.detail)->element;
}

Dbg_TypeSpec operator_type(DbgProcessorState *state, const DbgExprOperator *node) {
  int32_t op = node->op;
  Dbg_TypeSpec left = static_type(state, node->left);
  Dbg_TypeSpec right = {};
  // The right side is typed just for operators that have a value there. For member selection it is
  // a name node, which static_type would refuse, and for LogicalAnd and LogicalOr the result is
  // int whatever it holds.
  if ((op >= DbgOp_Multiply && op <= DbgOp_BitOr) || op == DbgOp_Subscript) right = static_type(state, node->right);
  switch (op) {
    case DbgOp_Add:
    case DbgOp_Subtract: return additive_type(op, left, right);
    case DbgOp_Multiply:
    case DbgOp_Divide:
    case DbgOp_Remainder:
    case DbgOp_BitAnd:
    case DbgOp_BitXor:
    case DbgOp_BitOr: return arithmetic_type(left, right);
    case DbgOp_Less:
    case DbgOp_LessEqual:
    case DbgOp_Greater:
    case DbgOp_GreaterEqual:
    case DbgOp_Equal:
    case DbgOp_NotEqual:
    case DbgOp_LogicalAnd:
    case DbgOp_LogicalOr:
    // The result is int for any operands, but the left one has been typed by now, so a failure
    // inside it still comes out.
    case DbgOp_LogicalNot: return dbg_primitive_type(DbgPrim_Int);
    case DbgOp_ShiftLeft:
    case DbgOp_ShiftRight:
    case DbgOp_Negate:
    // Shifts keep the left type as shift() does in the evaluator, so the type of the count plays
    // no part.
    case DbgOp_Complement: return left;
    case DbgOp_Member:
      // Object and pointer selection are kept apart: a pointer is refused here and required by the
      // next case, which steps down one level before the lookup.
      if (eval_is_pointer(left)) eval_fail(ErrMess_Type);
      return member_type(left, node->right);
    case DbgOp_PointerMember:
      if (!eval_is_pointer(left)) eval_fail(ErrMess_Type);
      return member_type(eval_pointee(left), node->right);
    case DbgOp_Indirect: return eval_pointee(left);
    case DbgOp_AddressOf: return eval_pointer_to(left);
    case DbgOp_Subscript: return subscript_type(left, right);
    default: eval_fail(ErrMess_Internal);
  }
}

// The history procedure hands over a whole value, of which the type is kept. A null state is
// accepted and fails as having no history.
Dbg_TypeSpec history_type(DbgProcessorState *state, const DbgExprHistory *node) {
  const DbgController *controller = state ? state->controller : nullptr;
  if (!controller || !controller->expr.history_proc) eval_fail(ErrMess_NotInHistory);
  Dbg_Value entry = {};
  int result = controller->expr.history_proc(controller->expr.history_arg, node->number, &entry);
  if (result != 0) eval_fail(result);
  return entry.type;
}

// Leaves give the type they were declared or built with, and operator_type combines those on the
// way back up.
Dbg_TypeSpec static_type(DbgProcessorState *state, const Dbg_Expr *tree) {
  if (!tree) eval_fail(ErrMess_Internal);
  switch (tree->kind) {
    case DbgExpr_Variable: {
      const Dbg_DeclItem *item = static_cast<const DbgExprVariable *>(tree)->item;
      if (!item) eval_fail(ErrMess_Internal);
      return item->type;
    }
    case DbgExpr_Constant: return static_cast<const DbgExprConstant *>(tree)->value.type;
    // The operand is not looked at, so an error inside it does not show up here.
    case DbgExpr_Cast: return static_cast<const DbgExprCast *>(tree)->type;
    case DbgExpr_Call: {
      const Dbg_Expr *callee = static_cast<const DbgExprCall *>(tree)->callee;
      // The result type is stored in the procedure node, so a call through any other kind of
      // callee has no type to report.
      if (!callee || callee->kind != DbgExpr_Procedure) eval_fail(ErrMess_ProcExpected);
      return static_cast<const DbgExprProcedure *>(callee)->result;
    }
    case DbgExpr_History: return history_type(state, static_cast<const DbgExprHistory *>(tree));
    case DbgExpr_Operator: return operator_type(state, static_cast<const DbgExprOperator *>(tree));
    default: eval_fail(ErrMess_Internal);
  }
}

}  // namespace

// Turns failures thrown during the walk into return codes, so that no exception crosses the C
// interface. The caller's type is assigned after static_type returns, so a failure leaves it
// unchanged.
extern "C" int Dbg_TypeOfExpr(DbgProcessorState *state, Dbg_Expr *tree, Dbg_TypeSpec *type) {
  if (!type) return ErrMess_Internal;
  try {
    *type = static_type(state, tree);
  } catch (const EvalFailure &failure) {
    return failure.code;
  } catch (...) {
    // Anything thrown other than an EvalFailure is reported as lack of memory.
    return ErrMess_OutOfStore;
  }
  return 0;
}
