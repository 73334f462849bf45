// The choice of arithmetic routine from the two operand codes, and the
// operand conversions the routines share.
#include "dbg_errors.h"
#include "eval_arith.h"
#include "softfp.h"
#include "type_records.h"

namespace {

// Ranks operand codes to pick one of the arithmetic routines, dispatches to it by number, and
// holds the conversions and the result writer that those routines call back into. Conversions look
// at each operand's own code, so an int and an unsigned long long can meet in one routine with
// each widened correctly by value or by sign. Multiword values are kept low word first throughout.
bool is_complex(int32_t code) { return code == DbgPrim_ComplexFloat || code == DbgPrim_ComplexDouble; }
// Relies on the real floating codes being contiguous from float to long double.
bool is_real_floating(int32_t code) { return code >= DbgPrim_Float && code <= DbgPrim_LongDouble; }
// Plain char counts as unsigned here, so it is zero-extended by both conversions.
bool is_unsigned_small(int32_t code) {
  return code == DbgPrim_Char || code == DbgPrim_UnsignedShort || code == DbgPrim_UnsignedInt;
}

Dbg_Int64 pair_of(const Dbg_ImmediateValue *value) {
  Dbg_Int64 pair = {value->contents[0], int32_t(value->contents[1])};
  return pair;
}

}  // namespace

// The order of the tests is the ranking, and the first match on either side wins. Long long with
// unsigned int gives the signed 64-bit routine, whereas char with unsigned short falls through to
// signed 32-bit.
DbgArithRoutine dbg_arith_select(int32_t left_code, int32_t right_code) {
  if (left_code == DbgPrim_String || right_code == DbgPrim_String) return DbgArith_None;
  if (is_complex(left_code) || is_complex(right_code)) return DbgArith_Complex;
  if (is_real_floating(left_code) || is_real_floating(right_code)) return DbgArith_Double;
  if (left_code == DbgPrim_UnsignedLongLong || right_code == DbgPrim_UnsignedLongLong) return DbgArith_UInt64;
  if (left_code == DbgPrim_LongLong || right_code == DbgPrim_LongLong) return DbgArith_Int64;
  if (left_code == DbgPrim_UnsignedInt || right_code == DbgPrim_UnsignedInt) return DbgArith_UInt32;
  return DbgArith_Int32;
}

int dbg_arith_run(DbgArithRoutine routine, int32_t op, const Dbg_ImmediateValue *left,
                  const Dbg_ImmediateValue *right, Dbg_ImmediateValue *result) {
  switch (routine) {
    case DbgArith_Int32: return dbg_arith_int32(op, left, right, result);
    case DbgArith_UInt32: return dbg_arith_uint32(op, left, right, result);
    case DbgArith_Int64: return dbg_arith_int64(op, left, right, result);
    case DbgArith_UInt64: return dbg_arith_uint64(op, left, right, result);
    case DbgArith_Double: return dbg_arith_double(op, left, right, result);
    case DbgArith_Complex: return dbg_arith_complex(op, left, right, result);
    default: return ErrMess_Type;
  }
}

Dbg_Int64 dbg_arith_to_int64(const Dbg_ImmediateValue *value, bool unsigned_target) {
  int32_t code = int32_t(value->type.detail);
  Dbg_Int64 result = {0, 0};
  if (code == DbgPrim_LongLong || code == DbgPrim_UnsignedLongLong) return pair_of(value);
  // Floating operands go through double first; this is the one path where the requested signedness
  // matters.
  if (is_real_floating(code) || is_complex(code)) {
    Dbg_Int64 real = dbg_arith_to_double(value);
    if (unsigned_target)
      softfp_double_to_uint64(&result, &real);
    else
      softfp_double_to_int64(&result, &real);
    return result;
  }
  // The source's own signedness decides: 0xFFFFFFFF becomes 4294967295 as an unsigned int, but -1
  // as an int, even for an unsigned target.
  if (is_unsigned_small(code))
    uint64_from_uint32(&result, value->contents[0]);
  else
    int64_from_int32(&result, int32_t(value->contents[0]));
  return result;
}

Dbg_Int64 dbg_arith_to_double(const Dbg_ImmediateValue *value) {
  int32_t code = int32_t(value->type.detail);
  Dbg_Int64 result = {0, 0};
  switch (code) {
    // Long double is stored like double. For complex double the first two words are the real part,
    // and the imaginary words are ignored.
    case DbgPrim_Double:
    case DbgPrim_LongDouble:
    case DbgPrim_ComplexDouble: return pair_of(value);
    case DbgPrim_Float:
    case DbgPrim_ComplexFloat: softfp_single_to_double(&value->contents[0], &result); return result;
    case DbgPrim_LongLong: {
      Dbg_Int64 pair = pair_of(value);
      softfp_int64_to_double(&result, &pair);
      return result;
    }
    case DbgPrim_UnsignedLongLong: {
      Dbg_Int64 pair = pair_of(value);
      softfp_uint64_to_double(&result, &pair);
      return result;
    }
    default: break;
  }
  if (is_unsigned_small(code)) {
    softfp_uint32_to_double(&result, &value->contents[0]);
  } else {
    int32_t word = int32_t(value->contents[0]);
    softfp_int32_to_double(&result, &word);
  }
  return result;
}

void dbg_arith_result(Dbg_ImmediateValue *result, int32_t code, uint32_t word0, uint32_t word1, uint32_t word2,
                      uint32_t word3) {
  // The type and all four words are set, so nothing from an earlier use of the result remains.
  result->type = dbg_primitive_type(code);
  result->contents[0] = word0;
  result->contents[1] = word1;
  result->contents[2] = word2;
  result->contents[3] = word3;
}
