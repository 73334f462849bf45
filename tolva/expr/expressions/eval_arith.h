// The evaluator's six arithmetic routines on immediates (signed and unsigned
// 32-bit, signed and unsigned 64-bit, double and complex double) and the
// choice between them.
#ifndef TOLVA_EVAL_ARITH_H
#define TOLVA_EVAL_ARITH_H

#include <stdint.h>

#include "dbg_int64.h"
#include "dbg_value.h"

enum DbgArithRoutine {
  DbgArith_None = -1,  // a string operand: no arithmetic
  DbgArith_Int32 = 0,
  DbgArith_UInt32 = 1,
  DbgArith_Int64 = 2,
  DbgArith_UInt64 = 3,
  DbgArith_Double = 4,
  DbgArith_Complex = 5
};

// The routine for two immediate codes.
DbgArithRoutine dbg_arith_select(int32_t left_code, int32_t right_code);

// Each routine applies an operator (codes 0 to 15, 23 negation, 25
// complement; the second operand is not read for the prefix ones) and fills
// the result: 0, 0x104A for a division by zero, 0x1048 for an operator the
// routine does not have.
int dbg_arith_int32(int32_t op, const Dbg_ImmediateValue *left, const Dbg_ImmediateValue *right,
                    Dbg_ImmediateValue *result);
int dbg_arith_uint32(int32_t op, const Dbg_ImmediateValue *left, const Dbg_ImmediateValue *right,
                     Dbg_ImmediateValue *result);
int dbg_arith_int64(int32_t op, const Dbg_ImmediateValue *left, const Dbg_ImmediateValue *right,
                    Dbg_ImmediateValue *result);
int dbg_arith_uint64(int32_t op, const Dbg_ImmediateValue *left, const Dbg_ImmediateValue *right,
                     Dbg_ImmediateValue *result);
int dbg_arith_double(int32_t op, const Dbg_ImmediateValue *left, const Dbg_ImmediateValue *right,
                     Dbg_ImmediateValue *result);
int dbg_arith_complex(int32_t op, const Dbg_ImmediateValue *left, const Dbg_ImmediateValue *right,
                      Dbg_ImmediateValue *result);
// The routine chosen by number; 0x1048 for DbgArith_None.
int dbg_arith_run(DbgArithRoutine routine, int32_t op, const Dbg_ImmediateValue *left,
                  const Dbg_ImmediateValue *right, Dbg_ImmediateValue *result);

// ---- Operand conversions shared by the routines ----
// An immediate as a 64-bit integer: int and other small codes sign-extended,
// unsigned int zero-extended, doubles truncated (to signed or unsigned).
Dbg_Int64 dbg_arith_to_int64(const Dbg_ImmediateValue *value, bool unsigned_target);
// An immediate as a double by its value (the real part of a complex one).
Dbg_Int64 dbg_arith_to_double(const Dbg_ImmediateValue *value);
// An immediate of a primitive code with the given words (the rest zero).
void dbg_arith_result(Dbg_ImmediateValue *result, int32_t code, uint32_t word0, uint32_t word1 = 0,
                      uint32_t word2 = 0, uint32_t word3 = 0);

#endif
