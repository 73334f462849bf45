// Subscripts: an element of an array or of the objects a pointer points to,
// with a warning for an index outside the array's bounds.
#include "dbg_errors.h"
#include "eval_internal.h"
#include "print_ops.h"
#include "value_ops.h"

namespace {

// A bound that is not defined counts as 0; other failures end the evaluation.
int32_t bound_or_zero(EvalContext *ctx, int result, int undefined, int32_t bound) {
  // The undefined code is matched before eval_check sees it, since it may be one that would end
  // the evaluation.
  if (result == undefined) return 0;
  eval_check(ctx, result);
  return bound;
}

}  // namespace

void dbg_eval_subscript(EvalContext *ctx, const Dbg_Value *array, const Dbg_Value *index, Dbg_Value *out) {
  if (!eval_is_integral(index->type)) eval_fail(ErrMess_Type);
  Dbg_ImmediateValue index_value = {};
  dbg_eval_deref(ctx, index, &index_value);
  // The index is signed, so a pointer can be subscripted backwards.
  int32_t n = int32_t(index_value.contents[0]);

  Dbg_TypeSpec type = eval_pruned(array->type);
  Dbg_TypeSpec element;
  uint32_t base = 0;
  int32_t kind = DbgValue_TargetMemory;
  uintptr_t processor = reinterpret_cast<uintptr_t>(ctx->state);
  uintptr_t host_base = 0;
  if (type.pointer_depth > 0) {
    Dbg_ImmediateValue pointer = {};
    dbg_eval_deref(ctx, array, &pointer);
    base = pointer.contents[0];
    element = eval_pointee(type);
  } else {
    if (type.sort != DbgSort_Array) eval_fail(ErrMess_Type);
    const DbgArrayRecord *record = reinterpret_cast<const DbgArrayRecord *>(type.detail);
    if (!record) eval_fail(ErrMess_Type);
    if (array->kind == DbgValue_Accessor) {
      const char *name = nullptr;
      // An accessor has no address to compute from, so the element is asked for by position: index
      // 0 asks for element 1. This path returns before the bounds test.
      eval_check(ctx, Dbg_NthElementEx(ctx->state, array, n + 1, &name, out, nullptr));
      return;
    }
    int32_t upper = 0;
    int32_t lower = 0;
    int result = dbg_array_upper_bound(ctx->state, record, array->count, &upper);
    upper = bound_or_zero(ctx, result, ErrMess_UBUndef, upper);
    result = dbg_array_lower_bound(ctx->state, record, &lower);
    lower = bound_or_zero(ctx, result, ErrMess_LBUndef, lower);
    // Keeps the range at one element or more. With a lower bound of 1 and an undefined upper bound
    // counted as 0, the upper becomes 1 and index 1 draws no warning.
    if (upper < lower) upper = lower;
    if (n < lower || n > upper) eval_warn(ctx, ErrMess_BoundViolation);
    // Elements are placed from the lower bound: index 3 of an array starting at 1 lies 2 elements
    // in. An index outside the bounds goes on after its warning.
    n = int32_t(uint32_t(n) - uint32_t(lower));
    element = record->element;
    switch (array->kind) {
      case DbgValue_TargetMemory:
        base = uint32_t(array->location[0]);
        // A processor recorded with the array takes precedence over the one being evaluated for.
        if (array->location[1]) processor = array->location[1];
        break;
      case DbgValue_DebuggerMemory:
        kind = DbgValue_DebuggerMemory;
        host_base = array->location[0];
        break;
      default: eval_fail(ErrMess_Type);
    }
  }
  uint32_t size = 0;
  eval_check(ctx, Dbg_TypeSize(ctx->state, &element, &size));
  *out = Dbg_Value{};
  out->type = element;
  out->kind = kind;
  if (kind == DbgValue_DebuggerMemory) {
    // Both factors are widened as signed values, so a negative index moves back from the host
    // address.
    out->location[0] = host_base + uintptr_t(intptr_t(n) * intptr_t(size));
    return;
  }
  // Target addresses wrap in 32 bits: base 0x2000, 4-byte elements and index -1 give 0x1FFC.
  out->location[0] = base + size * uint32_t(n);
  out->location[1] = processor;
}
