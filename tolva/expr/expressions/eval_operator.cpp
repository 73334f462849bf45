// Operator nodes: operands prepared by operator group, then pointer and plain
// arithmetic, comparisons, shifts, logical operators, indirection and the
// address of an object.
#include <utility>

#include "dbg_errors.h"
#include "eval_arith.h"
#include "eval_internal.h"
#include "softfp.h"
#include "value_ops.h"

namespace {

// These operators have both operands walked before anything is computed. The test counts on the
// enumerators from DbgOp_Multiply to DbgOp_BitOr staying in one run.
bool is_binary_group(int32_t op) { return (op >= DbgOp_Multiply && op <= DbgOp_BitOr) || op == DbgOp_Subscript; }

// For LogicalAnd and LogicalOr the right operand is left to logical(), which walks it when the
// left one does not settle the answer.
bool reads_first_only(int32_t op) {
  return op == DbgOp_LogicalAnd || op == DbgOp_LogicalOr || op == DbgOp_Negate || op == DbgOp_LogicalNot ||
         op == DbgOp_Complement;
}

bool is_bitwise(int32_t op) {
  return op == DbgOp_BitAnd || op == DbgOp_BitXor || op == DbgOp_BitOr || op == DbgOp_Complement;
}

// With a prefix operator the right value stays zeroed, so arithmetic() must not take a type or an
// operand from it.
bool is_prefix(int32_t op) { return op == DbgOp_Negate || op == DbgOp_Complement; }

void immediate_result(Dbg_Value *out, const Dbg_ImmediateValue &result) {
  dbg_eval_immediate(out, result.type, result.contents);
}

void int_result(Dbg_Value *out, uint32_t value) {
  uint32_t words[4] = {value, 0, 0, 0};
  dbg_eval_immediate(out, dbg_primitive_type(DbgPrim_Int), words);
}

// Takes the pointer's type, not the element's, and steps one level down itself.
uint32_t element_size(EvalContext *ctx, const Dbg_TypeSpec &pointer) {
  Dbg_TypeSpec element = eval_pointee(pointer);
  uint32_t size = 0;
  eval_check(ctx, Dbg_TypeSize(ctx->state, &element, &size));
  return size;
}

// Arithmetic, comparisons and bitwise operators on two immediates.
void arithmetic(EvalContext *ctx, int32_t op, const Dbg_ImmediateValue &left, const Dbg_ImmediateValue &right,
                Dbg_Value *out) {
  int32_t right_code = is_prefix(op) ? DbgPrim_Int : int32_t(right.type.detail);
  DbgArithRoutine routine = dbg_arith_select(int32_t(left.type.detail), right_code);
  if (routine == DbgArith_None) eval_fail(ErrMess_Type);
  // A bitwise operator on a double or complex operand carries on in the unsigned 32-bit routine
  // with a warning, whereas a pair of types with no routine ends the evaluation.
  if (is_bitwise(op) && (routine == DbgArith_Double || routine == DbgArith_Complex)) {
    routine = DbgArith_UInt32;
    eval_warn(ctx, ErrMess_TypeWarn);
  }
  Dbg_ImmediateValue result = {};
  int code = dbg_arith_run(routine, op, &left, is_prefix(op) ? nullptr : &right, &result);
  if (code != 0) eval_fail(code);
  immediate_result(out, result);
}

// The operands come by value because an integer plus a pointer is turned round here into a pointer
// plus an integer. Value, contents and pointer flag have to be swapped together, or the wrong side
// would be scaled.
void additive(EvalContext *ctx, int32_t op, Dbg_Value left, Dbg_Value right, Dbg_ImmediateValue left_value,
              Dbg_ImmediateValue right_value, Dbg_Value *out) {
  bool left_pointer = eval_is_pointer(left.type);
  bool right_pointer = eval_is_pointer(right.type);
  // Subtraction does not commute, so an integer minus a pointer is not swapped and falls through
  // to arithmetic().
  if (op == DbgOp_Add && !left_pointer && right_pointer) {
    std::swap(left, right);
    std::swap(left_value, right_value);
    std::swap(left_pointer, right_pointer);
  }
  if (left_pointer && !right_pointer) {
    if (!eval_is_integral(right.type)) eval_warn(ctx, ErrMess_TypeWarn);
    // The product wraps in 32 bits, which makes negative indexes work: with 4-byte elements,
    // 0x1000 plus -1 has the step 0xFFFFFFFC and gives 0x0FFC.
    uint32_t step = right_value.contents[0] * element_size(ctx, left.type);
    uint32_t address = op == DbgOp_Add ? left_value.contents[0] + step : left_value.contents[0] - step;
    uint32_t words[4] = {address, 0, 0, 0};
    dbg_eval_immediate(out, left.type, words);
    return;
  }
  if (op == DbgOp_Subtract && left_pointer && right_pointer) {
    Dbg_TypeSpec a = eval_pruned(left.type);
    Dbg_TypeSpec b = eval_pruned(right.type);
    // Pointers to different types are still subtracted after the warning, with the left one's
    // element size as the divisor.
    if (a.sort != b.sort || a.detail != b.detail) eval_warn(ctx, ErrMess_TypeWarn);
    uint32_t size = element_size(ctx, left.type);
    // An element of size 0 has to be caught here, before the division below.
    if (size == 0) eval_fail(ErrMess_DivideByZero);
    // The difference is read as signed and widened so that the division is signed too: 0x1000 -
    // 0x1008 is -8, and over 4-byte elements gives -2. Dividing by the unsigned size directly
    // would turn -8 into a huge positive number.
    int64_t difference = int32_t(left_value.contents[0] - right_value.contents[0]);
    int_result(out, uint32_t(int32_t(difference / int64_t(size))));
    return;
  }
  arithmetic(ctx, op, left_value, right_value, out);
}

// Shifts: the routine follows the first operand alone, whose type the result keeps.
void shift(EvalContext *ctx, int32_t op, const Dbg_Value &left, const Dbg_Value &right,
           const Dbg_ImmediateValue &left_value, const Dbg_ImmediateValue &right_value, Dbg_Value *out) {
  // An operand of the wrong type earns a warning here; the evaluation ends below when the left
  // type has no routine or a floating one.
  if (!eval_is_integral(left.type) || !eval_is_integral(right.type)) eval_warn(ctx, ErrMess_TypeWarn);
  // DbgPrim_Int stands in for the second operand's type, so the type of the shift count cannot
  // change the routine.
  DbgArithRoutine routine = dbg_arith_select(int32_t(left_value.type.detail), DbgPrim_Int);
  if (routine == DbgArith_None || routine == DbgArith_Double || routine == DbgArith_Complex) eval_fail(ErrMess_Type);
  Dbg_ImmediateValue result = {};
  int code = dbg_arith_run(routine, op, &left_value, &right_value, &result);
  if (code != 0) eval_fail(code);
  dbg_eval_immediate(out, left.type, result.contents);
}

bool truth_of(const Dbg_ImmediateValue &value) {
  uint32_t code = uint32_t(value.type.detail);
  if (code <= DbgPrim_UnsignedLongLong) return value.contents[0] != 0;
  if (code >= DbgPrim_Float && code <= DbgPrim_ComplexDouble) {
    // dbg_arith_to_double takes a pointer it could write through, so it is given a copy of the
    // const value.
    Dbg_ImmediateValue real = value;
    Dbg_Int64 number = dbg_arith_to_double(&real);
    int32_t whole = 0;
    softfp_double_to_int32(&whole, &number);
    return whole != 0;
  }
  eval_fail(ErrMess_Internal);
}

// The left value was already read by dbg_eval_operator. The right operand is walked here, after
// the early returns, so in a test such as p && p->x a null p means the member is not looked at.
void logical(EvalContext *ctx, DbgExprOperator *node, const Dbg_ImmediateValue &left_value, Dbg_Value *out) {
  bool left = truth_of(left_value);
  if (node->op == DbgOp_LogicalNot) {
    int_result(out, left ? 0 : 1);
    return;
  }
  if (node->op == DbgOp_LogicalAnd && !left) {
    int_result(out, 0);
    return;
  }
  if (node->op == DbgOp_LogicalOr && left) {
    int_result(out, 1);
    return;
  }
  Dbg_Value right = {};
  dbg_eval_node(ctx, node->right, &right);
  // The right operand missed the preparation in dbg_eval_operator, so the same steps are repeated
  // here. Decay comes before the type test, which lets an array pass as a pointer.
  dbg_eval_resolve_moving(ctx, &right);
  dbg_eval_decay(ctx, &right);
  Dbg_TypeSpec type = eval_pruned(right.type);
  bool testable = type.pointer_depth > 0 || type.sort == DbgSort_Enumeration ||
                  (type.sort == DbgSort_Primitive && type.detail <= DbgPrim_UnsignedLongLong);
  if (!testable) eval_fail(ErrMess_Type);
  Dbg_ImmediateValue right_value = {};
  dbg_eval_deref(ctx, &right, &right_value);
  int_result(out, truth_of(right_value) ? 1 : 0);
}

// The object a pointer value points to, in target memory of the given processor.
void indirection(EvalContext *ctx, const Dbg_Value &pointer, Dbg_Value *out) {
  // Reads the pointer, not the object: the result is a location, so its contents are fetched when
  // a later step needs them, and &*p does not touch the object.
  Dbg_ImmediateValue address = {};
  dbg_eval_deref(ctx, &pointer, &address);
  Dbg_TypeSpec type = eval_pointee(pointer.type);
  *out = Dbg_Value{};
  out->type = type;
  out->kind = DbgValue_TargetMemory;
  out->location[0] = address.contents[0];
  // The second location word carries the processor; dbg_eval_subscript takes it from there for the
  // elements of an array reached this way.
  out->location[1] = reinterpret_cast<uintptr_t>(ctx->state);
}

// Location kinds a copy may carry that no operation makes.
enum { ReservedKind6 = 6, ReservedKind7 = 7, ReservedKind8 = 8 };

void address_of(const Dbg_Value &object, Dbg_Value *out) {
  switch (object.kind) {
    // Registers 0 to 15 each have their own failure code, counted up from ErrMess_RegVarEx, so
    // register 3 gives ErrMess_RegVarEx + 3. Higher numbers share ErrMess_RegVar.
    case DbgValue_Register: {
      uint32_t number = uint32_t(object.location[0]);
      eval_fail(number <= 15 ? int(ErrMess_RegVarEx + number) : int(ErrMess_RegVar));
    }
    case DbgValue_Immediate:
    case DbgValue_DebuggerMemory:
    case DbgValue_Accessor:
    case ReservedKind7:
    case ReservedKind8: eval_fail(ErrMess_NotAvailable);
    case ReservedKind6: eval_fail(ErrMess_VarNoSplit);
    default: break;
  }
  // The address is the location word itself, so the object is not read.
  uint32_t words[4] = {uint32_t(object.location[0]), 0, 0, 0};
  dbg_eval_immediate(out, eval_pointer_to(object.type), words);
}

}  // namespace

// Works in three steps: walk the operands, prepare them as the operator's group requires, then
// hand them to the routine for the operator. A new operator needs a place in both the group tests
// and the switch.
void dbg_eval_operator(EvalContext *ctx, DbgExprOperator *node, Dbg_Value *out) {
  int32_t op = node->op;
  Dbg_Value left = {};
  Dbg_Value right = {};
  dbg_eval_node(ctx, node->left, &left);
  dbg_eval_resolve_moving(ctx, &left);
  if (is_binary_group(op)) {
    dbg_eval_node(ctx, node->right, &right);
    dbg_eval_resolve_moving(ctx, &right);
  }

  Dbg_ImmediateValue left_value = {};
  Dbg_ImmediateValue right_value = {};
  if (op >= DbgOp_Multiply && op <= DbgOp_BitOr) {
    dbg_eval_decay(ctx, &left);
    dbg_eval_decay(ctx, &right);
    // The right operand is read before the left, although it was walked after it. When both reads
    // fail, the right one's code is what the evaluation ends with.
    dbg_eval_deref(ctx, &right, &right_value);
    dbg_eval_deref(ctx, &left, &left_value);
  } else if (reads_first_only(op)) {
    dbg_eval_decay(ctx, &left);
    dbg_eval_deref(ctx, &left, &left_value);
  } else if (op == DbgOp_Member || op == DbgOp_PointerMember || op == DbgOp_Indirect) {
    // Decay lets an array stand to the left of -> or under *, as a pointer to its first element.
    dbg_eval_decay(ctx, &left);
  } else if (op != DbgOp_AddressOf && op != DbgOp_Subscript) {
    eval_fail(ErrMess_Internal);
  }

  switch (op) {
    case DbgOp_Add:
    case DbgOp_Subtract: additive(ctx, op, left, right, left_value, right_value, out); break;
    case DbgOp_ShiftLeft:
    case DbgOp_ShiftRight: shift(ctx, op, left, right, left_value, right_value, out); break;
    case DbgOp_LogicalAnd:
    case DbgOp_LogicalOr:
    case DbgOp_LogicalNot: logical(ctx, node, left_value, out); break;
    case DbgOp_Member: dbg_eval_member(ctx, &left, node->right, out); break;
    case DbgOp_PointerMember: {
      // The test follows the decay, so an array passes it.
      if (!eval_is_pointer(left.type)) eval_fail(ErrMess_Type);
      Dbg_Value object = {};
      indirection(ctx, left, &object);
      dbg_eval_member(ctx, &object, node->right, out);
      break;
    }
    case DbgOp_Indirect: indirection(ctx, left, out); break;
    // The operand has not been decayed: an array in target memory would have become an immediate,
    // which address_of refuses.
    case DbgOp_AddressOf: address_of(left, out); break;
    // The array is passed undecayed because its bounds and element type are read from its array
    // type.
    case DbgOp_Subscript: dbg_eval_subscript(ctx, &left, &right, out); break;
    // Takes the other arithmetic, comparison and bitwise operators and both prefix ones. An
    // unknown operator has already failed during preparation.
    default: arithmetic(ctx, op, left_value, right_value, out); break;
  }
}
