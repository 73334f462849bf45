// The double arithmetic routine: both operands as doubles by their values,
// bit-exact soft-float arithmetic and IEEE comparisons.
#include "dbg_errors.h"
#include "dbg_expr.h"
#include "eval_arith.h"
#include "softfp.h"
#include "type_records.h"

namespace {

// Applies one operator to two operands that have first been converted to doubles, whatever their
// own codes. Arithmetic falls through to a common exit that stores the low and high words of a
// double, while comparisons return early with an int. Operators outside the switch, such as
// remainder and shifts, give a type error, and error returns leave the result unwritten.
uint32_t double_truth(bool value) { return value ? 1u : 0u; }

bool double_is_zero(const Dbg_Int64 &value) {
  Dbg_Int64 zero = {0, 0};
  return softfp_double_equal(&value, &zero) != 0;
}

}  // namespace

int dbg_arith_double(int32_t op, const Dbg_ImmediateValue *left, const Dbg_ImmediateValue *right,
                     Dbg_ImmediateValue *result) {
  Dbg_Int64 a = dbg_arith_to_double(left);
  Dbg_Int64 b = right ? dbg_arith_to_double(right) : Dbg_Int64{0, 0};
  Dbg_Int64 value = {0, 0};
  switch (op) {
    case DbgOp_Multiply: softfp_double_mul(&value, &a, &b); break;
    case DbgOp_Divide:
      // Tested after conversion, so an integer zero divisor is refused just like 0.0.
      if (double_is_zero(b)) return ErrMess_DivideByZero;
      softfp_double_div(&value, &a, &b);
      break;
    case DbgOp_Add: softfp_double_add(&value, &a, &b); break;
    case DbgOp_Subtract: softfp_double_sub(&value, &a, &b); break;
    case DbgOp_Negate: softfp_double_negate(&value, &a); break;
    case DbgOp_Less:
    case DbgOp_LessEqual:
    case DbgOp_Greater:
    case DbgOp_GreaterEqual:
    case DbgOp_Equal:
    case DbgOp_NotEqual: {
      int order = softfp_double_compare(&a, &b);
      // A NaN operand has no order. Without this guard the tests written as "not greater" and "not
      // less" would accept it.
      bool unordered = order == SoftFp_Unordered || order == SoftFp_Signalling;
      bool answer = false;
      switch (op) {
        case DbgOp_Less: answer = !unordered && order == SoftFp_Less; break;
        case DbgOp_LessEqual: answer = !unordered && order != SoftFp_Greater; break;
        case DbgOp_Greater: answer = !unordered && order == SoftFp_Greater; break;
        case DbgOp_GreaterEqual: answer = !unordered && order != SoftFp_Less; break;
        case DbgOp_Equal: answer = !unordered && order == SoftFp_Equal; break;
        // Only inequality reaches this default, and it alone is true for unordered operands.
        default: answer = unordered || order != SoftFp_Equal; break;
      }
      dbg_arith_result(result, DbgPrim_Int, double_truth(answer));
      return 0;
    }
    default: return ErrMess_Type;
  }
  dbg_arith_result(result, DbgPrim_Double, value.lo, uint32_t(value.hi));
  return 0;
}
