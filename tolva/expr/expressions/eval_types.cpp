// Types as the evaluator sees them: typedefs stripped, pointer levels, the
// integral test, and arrays decayed to pointers to their elements.
#include "dbg_errors.h"
#include "decl_items.h"
#include "eval_internal.h"
#include "type_records.h"

namespace {

// Typedef chains longer than this are taken as corrupt.
const int MaxTypedefChain = 256;
const uint8_t MaxPointerDepth = 255;

}  // namespace

extern "C" int Dbg_PruneType(Dbg_TypeSpec *out, const Dbg_TypeSpec *in) {
  Dbg_TypeSpec type = *in;
  int stripped = 0;
  for (int i = 0; i < MaxTypedefChain && type.sort == DbgSort_Typedef; ++i) {
    const Dbg_DeclItem *name = reinterpret_cast<const Dbg_DeclItem *>(type.detail);
    if (!name) break;
    uint8_t depth = type.pointer_depth;
    type = name->type;
    type.pointer_depth = uint8_t(type.pointer_depth + depth);
    stripped = 1;
  }
  *out = type;
  return stripped;
}

int dbg_decay_array(Dbg_TypeSpec *type) {
  Dbg_TypeSpec pruned;
  Dbg_PruneType(&pruned, type);
  if (pruned.pointer_depth != 0) return 0;
  if (pruned.sort == DbgSort_Subrange) return ErrMess_NotImplemented;
  if (pruned.sort != DbgSort_Array) return 0;
  const Dbg_ArrayRecord *array = reinterpret_cast<const Dbg_ArrayRecord *>(pruned.detail);
  if (!array) return ErrMess_Type;
  Dbg_TypeSpec element = array->element;
  if (element.pointer_depth == MaxPointerDepth) return ErrMess_Type;
  ++element.pointer_depth;
  *type = element;
  return 0;
}

Dbg_TypeSpec eval_pruned(const Dbg_TypeSpec &type) {
  Dbg_TypeSpec pruned;
  Dbg_PruneType(&pruned, &type);
  return pruned;
}

bool eval_is_pointer(const Dbg_TypeSpec &type) { return eval_pruned(type).pointer_depth > 0; }

bool eval_is_integral(const Dbg_TypeSpec &type) {
  Dbg_TypeSpec pruned = eval_pruned(type);
  if (pruned.pointer_depth > 0) return false;
  if (pruned.sort == DbgSort_Enumeration) return true;
  return pruned.sort == DbgSort_Primitive && pruned.detail <= DbgPrim_UnsignedLongLong;
}

Dbg_TypeSpec eval_pointee(const Dbg_TypeSpec &type) {
  Dbg_TypeSpec pruned = eval_pruned(type);
  if (pruned.pointer_depth > 0) --pruned.pointer_depth;
  return pruned;
}

Dbg_TypeSpec eval_pointer_to(const Dbg_TypeSpec &type) {
  Dbg_TypeSpec pointer = type;
  if (pointer.pointer_depth == MaxPointerDepth) eval_fail(ErrMess_Type);
  ++pointer.pointer_depth;
  return pointer;
}
