// The signed and unsigned 32-bit arithmetic routines: wrapping arithmetic,
// division truncating toward zero, shifts by the count modulo 32.
#include "dbg_errors.h"
#include "dbg_expr.h"
#include "eval_arith.h"
#include "type_records.h"

namespace {

// Computes on raw 32-bit words, signed or unsigned. Operators whose bits do not depend on the sign
// share one helper, and comparisons share another that works from a three-way order each routine
// computes in its own signedness. Division, remainder and right shift stay in the routines
// themselves. Comparisons yield an int in both, and error returns leave the result unwritten.
const int32_t kInt32Min = INT32_MIN;

uint32_t truth(bool value) { return value ? 1u : 0u; }

// Comparisons: an int 0 or 1; false when op is not a comparison.
bool compare(int32_t op, int order, uint32_t *answer) {
  switch (op) {
    case DbgOp_Less: *answer = truth(order < 0); return true;
    case DbgOp_LessEqual: *answer = truth(order <= 0); return true;
    case DbgOp_Greater: *answer = truth(order > 0); return true;
    case DbgOp_GreaterEqual: *answer = truth(order >= 0); return true;
    case DbgOp_Equal: *answer = truth(order == 0); return true;
    case DbgOp_NotEqual: *answer = truth(order != 0); return true;
    default: return false;
  }
}

// The operations that do not depend on signedness; false for the others.
bool common_operation(int32_t op, uint32_t a, uint32_t b, uint32_t *answer) {
  // Unsigned words wrap modulo 2^32, where signed overflow would be undefined: 0x7FFFFFFF + 1
  // gives 0x80000000, the right bits for either signedness.
  switch (op) {
    case DbgOp_Multiply: *answer = a * b; return true;
    case DbgOp_Add: *answer = a + b; return true;
    case DbgOp_Subtract: *answer = a - b; return true;
    // The modulo keeps the count within 0 to 31, as C++ requires: 33 shifts by 1.
    case DbgOp_ShiftLeft: *answer = a << (b % 32); return true;
    case DbgOp_BitAnd: *answer = a & b; return true;
    case DbgOp_BitXor: *answer = a ^ b; return true;
    case DbgOp_BitOr: *answer = a | b; return true;
    case DbgOp_Negate: *answer = 0u - a; return true;
    case DbgOp_Complement: *answer = ~a; return true;
    default: return false;
  }
}

}  // namespace

int dbg_arith_int32(int32_t op, const Dbg_ImmediateValue *left, const Dbg_ImmediateValue *right,
                    Dbg_ImmediateValue *result) {
  uint32_t a = left->contents[0];
  uint32_t b = right ? right->contents[0] : 0;
  int32_t sa = int32_t(a);
  int32_t sb = int32_t(b);
  // Compared rather than subtracted, because sa - sb can overflow.
  int order = sa < sb ? -1 : (sa > sb ? 1 : 0);
  uint32_t answer = 0;
  if (!common_operation(op, a, b, &answer) && !compare(op, order, &answer)) {
    switch (op) {
      case DbgOp_Divide:
        if (sb == 0) return ErrMess_DivideByZero;
        // The most negative value divided by -1 does not fit: it stays itself.
        answer = sa == kInt32Min && sb == -1 ? a : uint32_t(sa / sb);
        break;
      case DbgOp_Remainder:
        if (sb == 0) return ErrMess_DivideByZero;
        // A divisor of -1 leaves no remainder, and the shortcut avoids the overflowing INT32_MIN %
        // -1. Otherwise the sign follows the dividend: -7 % 3 is -1.
        answer = sb == -1 ? 0 : uint32_t(sa % sb);
        break;
      case DbgOp_ShiftRight: {
        unsigned count = b % 32;
        // For -8 >> 1, the complement is 7, shifted 3, and complemented back 0xFFFFFFFC, which is
        // -4.
        answer = sa < 0 ? ~(~a >> count) : a >> count;  // arithmetic: the sign fills in
        break;
      }
      default: return ErrMess_Type;
    }
  }
  dbg_arith_result(result, DbgPrim_Int, answer);
  return 0;
}

int dbg_arith_uint32(int32_t op, const Dbg_ImmediateValue *left, const Dbg_ImmediateValue *right,
                     Dbg_ImmediateValue *result) {
  uint32_t a = left->contents[0];
  uint32_t b = right ? right->contents[0] : 0;
  int order = a < b ? -1 : (a > b ? 1 : 0);
  uint32_t answer = 0;
  // Comparisons go first with their own exit because their result is an int, while the other
  // operators give an unsigned int.
  if (compare(op, order, &answer)) {
    dbg_arith_result(result, DbgPrim_Int, answer);
    return 0;
  }
  if (!common_operation(op, a, b, &answer)) {
    switch (op) {
      case DbgOp_Divide:
        if (b == 0) return ErrMess_DivideByZero;
        answer = a / b;
        break;
      case DbgOp_Remainder:
        if (b == 0) return ErrMess_DivideByZero;
        answer = a % b;
        break;
      case DbgOp_ShiftRight: answer = a >> (b % 32); break;
      default: return ErrMess_Type;
    }
  }
  dbg_arith_result(result, DbgPrim_UnsignedInt, answer);
  return 0;
}
