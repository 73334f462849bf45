// The complex double arithmetic routine: operands widened to complex, the
// products and Smith's division done part by part in soft-float.
#include "dbg_errors.h"
#include "dbg_expr.h"
#include "eval_arith.h"
#include "softfp.h"
#include "type_records.h"

namespace {

// Applies one operator to complex operands whose parts are each held as a low and a high word of a
// double. Operands are first widened to a real and an imaginary double, and small wrappers turn
// the pointer-style soft-float calls into functions that return values, so the formulas can be
// nested. Arithmetic results are packed into four content words at the end, while equality leaves
// early with an int. Error returns come before the result is written, so a failed operation leaves
// it untouched.
struct Complex {
  Dbg_Int64 re;
  Dbg_Int64 im;
};

const Dbg_Int64 Zero = {0, 0};

// A real operand gets an imaginary part of zero. The shared conversion already yields the real
// part of a complex one, so only the imaginary words are fetched here: words 2 and 3 for complex
// double, word 1 for complex float.
Complex widen(const Dbg_ImmediateValue *value) {
  int32_t code = int32_t(value->type.detail);
  Complex c = {dbg_arith_to_double(value), Zero};
  if (code == DbgPrim_ComplexDouble) c.im = Dbg_Int64{value->contents[2], int32_t(value->contents[3])};
  if (code == DbgPrim_ComplexFloat) softfp_single_to_double(&value->contents[1], &c.im);
  return c;
}

Dbg_Int64 mul(const Dbg_Int64 &a, const Dbg_Int64 &b) {
  Dbg_Int64 r;
  softfp_double_mul(&r, &a, &b);
  return r;
}
Dbg_Int64 div(const Dbg_Int64 &a, const Dbg_Int64 &b) {
  Dbg_Int64 r;
  softfp_double_div(&r, &a, &b);
  return r;
}
Dbg_Int64 add(const Dbg_Int64 &a, const Dbg_Int64 &b) {
  Dbg_Int64 r;
  softfp_double_add(&r, &a, &b);
  return r;
}
Dbg_Int64 sub(const Dbg_Int64 &a, const Dbg_Int64 &b) {
  Dbg_Int64 r;
  softfp_double_sub(&r, &a, &b);
  return r;
}
Dbg_Int64 neg(const Dbg_Int64 &a) {
  Dbg_Int64 r;
  softfp_double_negate(&r, &a);
  return r;
}
Dbg_Int64 magnitude(const Dbg_Int64 &a) {
  Dbg_Int64 r;
  softfp_double_abs(&r, &a);
  return r;
}
bool is_zero(const Dbg_Int64 &a) { return softfp_double_equal(&a, &Zero) != 0; }

// (a + bi) / (c + di) by Smith's method, which scales by the larger part of
// the divisor to keep the intermediate products in range.
Complex divide(const Complex &x, const Complex &y) {
  Complex q;
  Dbg_Int64 real_size = magnitude(y.re);
  Dbg_Int64 imaginary_size = magnitude(y.im);
  int order = softfp_double_compare(&real_size, &imaginary_size);
  // Since the caller refuses a zero divisor, the part divided by in this branch is not zero. Equal
  // sizes also come here; an unordered comparison takes the other branch.
  if (order == SoftFp_Greater || order == SoftFp_Equal) {
    Dbg_Int64 ratio = div(y.im, y.re);
    Dbg_Int64 denominator = add(y.re, mul(y.im, ratio));
    q.re = div(add(x.re, mul(x.im, ratio)), denominator);
    q.im = div(sub(x.im, mul(x.re, ratio)), denominator);
  } else {
    // For (1+2i)/(3+4i) the ratio is 0.75 and the denominator 6.25, giving 2.75/6.25 = 0.44 and
    // 0.5/6.25 = 0.08.
    Dbg_Int64 ratio = div(y.re, y.im);
    Dbg_Int64 denominator = add(mul(y.re, ratio), y.im);
    q.re = div(add(mul(x.re, ratio), x.im), denominator);
    q.im = div(sub(mul(x.im, ratio), x.re), denominator);
  }
  return q;
}

}  // namespace

int dbg_arith_complex(int32_t op, const Dbg_ImmediateValue *left, const Dbg_ImmediateValue *right,
                      Dbg_ImmediateValue *result) {
  Complex x = widen(left);
  Complex y = right ? widen(right) : Complex{Zero, Zero};
  Complex z = {Zero, Zero};
  switch (op) {
    case DbgOp_Multiply:
      z.re = sub(mul(x.re, y.re), mul(x.im, y.im));
      z.im = add(mul(x.re, y.im), mul(x.im, y.re));
      break;
    case DbgOp_Divide:
      // Both parts must be zero to refuse: a divisor such as 0+2i is valid.
      if (is_zero(y.re) && is_zero(y.im)) return ErrMess_DivideByZero;
      z = divide(x, y);
      break;
    case DbgOp_Add:
      z.re = add(x.re, y.re);
      z.im = add(x.im, y.im);
      break;
    case DbgOp_Subtract:
      z.re = sub(x.re, y.re);
      z.im = sub(x.im, y.im);
      break;
    case DbgOp_Negate:
      z.re = neg(x.re);
      z.im = neg(x.im);
      break;
    case DbgOp_Equal:
    case DbgOp_NotEqual: {
      bool equal = softfp_double_equal(&x.re, &y.re) && softfp_double_equal(&x.im, &y.im);
      // One test serves both operators: the answer is 1 when "asked for equal" and "is equal"
      // agree.
      dbg_arith_result(result, DbgPrim_Int, (op == DbgOp_Equal) == equal ? 1u : 0u);
      return 0;
    }
    default: return ErrMess_Type;
  }
  dbg_arith_result(result, DbgPrim_ComplexDouble, z.re.lo, uint32_t(z.re.hi), z.im.lo, uint32_t(z.im.hi));
  return 0;
}
