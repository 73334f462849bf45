// The signed and unsigned 64-bit arithmetic routines on word pairs: operands
// widened first, division truncating toward zero, shifts by the second
// operand's low word.
#include "dbg_errors.h"
#include "dbg_expr.h"
#include "eval_arith.h"
#include "type_records.h"

namespace {

// Applies one operator to 64-bit integers kept as a low and a high word. Both public routines
// enter the same body with a signedness flag, which picks the helpers for comparison,
// multiplication, division and right shift as well as the code of the result. Operands are widened
// before anything else, comparisons then leave early with an int, and the remaining operators meet
// at a common exit. Error returns leave the result unwritten.
uint32_t int64_truth(bool value) { return value ? 1u : 0u; }

bool int64_is_zero(const Dbg_Int64 &value) { return value.lo == 0 && value.hi == 0; }

// Takes a three-way order and leaves the answer untouched when it returns false, which tells the
// caller to go on to the arithmetic operators.
bool compare(int32_t op, int order, uint32_t *answer) {
  switch (op) {
    case DbgOp_Less: *answer = int64_truth(order < 0); return true;
    case DbgOp_LessEqual: *answer = int64_truth(order <= 0); return true;
    case DbgOp_Greater: *answer = int64_truth(order > 0); return true;
    case DbgOp_GreaterEqual: *answer = int64_truth(order >= 0); return true;
    case DbgOp_Equal: *answer = int64_truth(order == 0); return true;
    case DbgOp_NotEqual: *answer = int64_truth(order != 0); return true;
    default: return false;
  }
}

// Shift counts are taken modulo 64, as the 32-bit routines take theirs modulo 32.
uint32_t shift_count(const Dbg_Int64 &count) { return count.lo % 64; }

int run(int32_t op, bool is_unsigned, const Dbg_ImmediateValue *left, const Dbg_ImmediateValue *right,
        Dbg_ImmediateValue *result) {
  // The flag changes the conversion of floating operands only. An int -1 is sign-extended even for
  // the unsigned routine, so it becomes all ones and compares greater than 1.
  Dbg_Int64 a = dbg_arith_to_int64(left, is_unsigned);
  Dbg_Int64 b = right ? dbg_arith_to_int64(right, is_unsigned) : Dbg_Int64{0, 0};
  uint32_t answer = 0;
  if (compare(op, is_unsigned ? uint64_cmp(&a, &b) : int64_cmp(&a, &b), &answer)) {
    dbg_arith_result(result, DbgPrim_Int, answer);
    return 0;
  }
  Dbg_Int64 value = {0, 0};
  Dbg_Int64 other = {0, 0};
  switch (op) {
    case DbgOp_Multiply: is_unsigned ? uint64_mul(&value, &a, &b) : int64_mul(&value, &a, &b); break;
    case DbgOp_Divide:
    case DbgOp_Remainder:
      // Checked once for both operators, before either divide helper runs.
      if (int64_is_zero(b)) return ErrMess_DivideByZero;
      // The most negative value divided by -1 wraps to itself, remainder 0.
      if (is_unsigned)
        uint64_divmod(&value, &other, &a, &b);
      else
        int64_divmod(&value, &other, &a, &b);
      // The helpers deliver quotient and remainder together, so remainder only has to pick the
      // second output.
      if (op == DbgOp_Remainder) value = other;
      break;
    // Two's complement sums and differences have the same bits for both signednesses, so the
    // unsigned helpers serve both.
    case DbgOp_Add: uint64_add(&value, &a, &b); break;
    case DbgOp_Subtract: uint64_sub(&value, &a, &b); break;
    // Only the low word of the count matters: a count of 65 shifts by 1.
    case DbgOp_ShiftLeft: int64_lsl(&value, &a, shift_count(b)); break;
    case DbgOp_ShiftRight:
      if (is_unsigned)
        uint64_lsr(&value, &a, shift_count(b));
      else
        int64_asr(&value, &a, shift_count(b));
      break;
    case DbgOp_BitAnd: int64_and(&value, &a, &b); break;
    case DbgOp_BitXor: int64_eor(&value, &a, &b); break;
    case DbgOp_BitOr: int64_or(&value, &a, &b); break;
    case DbgOp_Negate: int64_neg(&value, &a); break;
    case DbgOp_Complement: int64_not(&value, &a); break;
    default: return ErrMess_Type;
  }
  dbg_arith_result(result, is_unsigned ? DbgPrim_UnsignedLongLong : DbgPrim_LongLong, value.lo, uint32_t(value.hi));
  return 0;
}

}  // namespace

int dbg_arith_int64(int32_t op, const Dbg_ImmediateValue *left, const Dbg_ImmediateValue *right,
                    Dbg_ImmediateValue *result) {
  return run(op, false, left, right, result);
}

int dbg_arith_uint64(int32_t op, const Dbg_ImmediateValue *left, const Dbg_ImmediateValue *right,
                     Dbg_ImmediateValue *result) {
  return run(op, true, left, right, result);
}
