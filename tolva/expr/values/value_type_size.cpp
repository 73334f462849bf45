// Types as values see them: typedefs stripped, arrays decayed to pointers to
// their elements, the sizes of types and the bounds of array types.
#include "dbg_errors.h"
#include "decl_items.h"
#include "value_ops.h"

namespace {

// Types nest through their records; a nesting this deep only comes from a
// corrupt table whose records refer back to themselves.
constexpr int kMostNesting = 64;
// Typedef chains longer than this are taken as corrupt.
const int kMaxTypedefChain = 256;

bool is_plain_char(const Dbg_TypeSpec &type) {
  return type.sort == DbgSort_Primitive && type.pointer_depth == 0 && type.detail == uintptr_t(DbgPrim_Char);
}

int type_size(DbgProcessorState *state, const Dbg_TypeSpec *given, uint32_t *size, int nesting) {
  if (nesting > kMostNesting) return ErrMess_Type;
  Dbg_TypeSpec type;
  Dbg_PruneType(&type, given);
  if (type.pointer_depth != 0) {
    *size = 4;
    return 0;
  }
  if (type.sort == DbgSort_Primitive) {
    *size = dbg_primitive_size(uint32_t(type.detail));
    return 0;
  }
  void *record = dbg_type_record(type);
  switch (type.sort) {
    case DbgSort_Array: {
      if (!state) return ErrMess_UBUndef;
      const DbgArrayRecord *array = static_cast<const DbgArrayRecord *>(record);
      int32_t upper = 0, lower = 0;
      int result = dbg_array_upper_bound(state, array, 0, &upper);
      if (result == 0) result = dbg_array_lower_bound(state, array, &lower);
      uint32_t element = 0;
      if (result == 0) result = type_size(state, &array->element, &element, nesting + 1);
      if (result != 0) return result;
      int64_t count = int64_t(upper) - int64_t(lower) + 1;
      *size = count > 0 ? uint32_t(uint64_t(count) * element) : 0;
      return 0;
    }
    case DbgSort_Structure:
    case DbgSort_Class:
    case DbgSort_Union:
      if (!record) return ErrMess_Type;
      *size = static_cast<const DbgAggregateRecord *>(record)->byte_size;
      return 0;
    case DbgSort_Enumeration:
      if (!record) return ErrMess_Type;
      *size = dbg_primitive_size(uint32_t(static_cast<const DbgEnumerationRecord *>(record)->base_code));
      return 0;
    case DbgSort_Subrange:
      if (!record) return ErrMess_Type;
      *size = dbg_primitive_size(uint32_t(static_cast<const DbgSubrangeRecord *>(record)->storage_code));
      return 0;
    case DbgSort_Set:
      // The first word of a set's record is its size.
      if (!record) return ErrMess_Type;
      *size = *static_cast<const uint32_t *>(record);
      return 0;
    case DbgSort_BitField:
      if (!record) return ErrMess_Type;
      return type_size(state, &static_cast<const DbgBitFieldRecord *>(record)->declared, size, nesting + 1);
    default: *size = 0; return 0;
  }
}

}  // namespace

extern "C" int Dbg_TypeSize(DbgProcessorState *state, const Dbg_TypeSpec *type, uint32_t *size) {
  if (!type || !size) return ErrMess_Internal;
  *size = 0;
  return type_size(state, type, size, 0);
}

// A bound that is neither undefined nor constant lies in the frame of an
// environment that the processor state would have to name; none is ever
// named, so such a bound counts as undefined rather than being read from an
// environment that does not exist.
int dbg_array_lower_bound(DbgProcessorState *, const DbgArrayRecord *array, int32_t *bound) {
  if (!array) return ErrMess_Type;
  if (array->bound_flags & DbgArray_LowerUndefined) return ErrMess_LBUndef;
  if (array->bound_flags & DbgArray_LowerConstant) {
    *bound = array->lower;
    return 0;
  }
  return ErrMess_LBUndef;
}

int dbg_array_upper_bound(DbgProcessorState *, const DbgArrayRecord *array, int32_t count, int32_t *bound) {
  if (!array) return ErrMess_Type;
  if (array->bound_flags & DbgArray_UpperUndefined) {
    if (count > 0 && is_plain_char(array->element)) {
      *bound = count;
      return 0;
    }
    return ErrMess_UBUndef;
  }
  if (array->bound_flags & DbgArray_UpperConstant) {
    *bound = array->upper;
    return 0;
  }
  return ErrMess_UBUndef;
}

extern "C" int Dbg_PruneType(Dbg_TypeSpec *out, const Dbg_TypeSpec *in) {
  Dbg_TypeSpec type = *in;
  int stripped = 0;
  for (int i = 0; i < kMaxTypedefChain && type.sort == DbgSort_Typedef; ++i) {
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
  const DbgArrayRecord *array = reinterpret_cast<const DbgArrayRecord *>(pruned.detail);
  if (!array) return ErrMess_Type;
  Dbg_TypeSpec element = array->element;
  if (element.pointer_depth == UINT8_MAX) return ErrMess_Type;
  ++element.pointer_depth;
  *type = element;
  return 0;
}
