// Types as the evaluator sees them: pruned (typedefs stripped, with the
// values' Dbg_PruneType), pointer levels and the integral test.
#include "dbg_errors.h"
#include "decl_items.h"
#include "eval_internal.h"
#include "type_records.h"

namespace {

const uint8_t MaxPointerDepth = 255;

}  // namespace

Dbg_TypeSpec eval_pruned(const Dbg_TypeSpec &type) {
  Dbg_TypeSpec pruned;
  Dbg_PruneType(&pruned, &type);
  return pruned;
}

bool eval_is_pointer(const Dbg_TypeSpec &type) { return eval_pruned(type).pointer_depth > 0; }

bool eval_is_integral(const Dbg_TypeSpec &type) {
  Dbg_TypeSpec pruned = eval_pruned(type);
  // Depth is tested first because a pointer keeps the sort of what it points to, and a pointer to
  // int would otherwise pass as a primitive.
  if (pruned.pointer_depth > 0) return false;
  if (pruned.sort == DbgSort_Enumeration) return true;
  return pruned.sort == DbgSort_Primitive && pruned.detail <= DbgPrim_UnsignedLongLong;
}

Dbg_TypeSpec eval_pointee(const Dbg_TypeSpec &type) {
  Dbg_TypeSpec pruned = eval_pruned(type);
  // A type that is not a pointer comes back pruned with its depth still 0, so a caller that must
  // have a pointer has to test for one.
  if (pruned.pointer_depth > 0) --pruned.pointer_depth;
  return pruned;
}

Dbg_TypeSpec eval_pointer_to(const Dbg_TypeSpec &type) {
  // The type is copied unpruned, so a typedef stays in place beneath the new level.
  Dbg_TypeSpec pointer = type;
  if (pointer.pointer_depth == MaxPointerDepth) eval_fail(ErrMess_Type);
  ++pointer.pointer_depth;
  return pointer;
}
