// Whether two declarations of one name in different compile units stand for
// the same object, and which of them describes it better.
#include <string.h>

#include "scope_text.h"
#include "tolva/values.h"
#include "type_records.h"

namespace {

// Two missing names count as equal, but a missing name never equals a present one.
bool same_name(const char *a, const char *b) { return (!a && !b) || (a && b && strcmp(a, b) == 0); }

// Types nest through their records (array elements, function results); a
// corrupt table can make a record refer back to itself, and nesting this deep
// is taken as types that differ.
constexpr int kMostNesting = 64;

// The incomplete flags are only ever set here, never cleared, so the caller must zero them first.
// Nesting starts at 0, so levels 0 to 64 are compared and level 65 is answered with false, which
// ends the recursion on a record that refers to itself.
bool compatible(const Dbg_TypeSpec *a_in, const Dbg_TypeSpec *b_in, int *a_incomplete, int *b_incomplete,
                int nesting = 0) {
  if (!a_in || !b_in || nesting > kMostNesting) return false;
  Dbg_TypeSpec a;
  Dbg_TypeSpec b;
  Dbg_PruneType(&a, a_in);
  Dbg_PruneType(&b, b_in);
  if (a.sort != b.sort || a.pointer_depth != b.pointer_depth) return false;
  // Primitives are settled by their detail, before any record is asked for.
  if (a.sort == DbgSort_Primitive) return a.detail == b.detail;
  const void *a_record = dbg_type_record(a);
  const void *b_record = dbg_type_record(b);
  // Two bit fields match on sort and pointer depth alone, and so must be answered before the test
  // for missing records.
  if (a.sort == DbgSort_BitField) return true;
  if (!a_record || !b_record) return false;
  switch (a.sort) {
    case DbgSort_Array: {
      const DbgArrayRecord *a_array = static_cast<const DbgArrayRecord *>(a_record);
      const DbgArrayRecord *b_array = static_cast<const DbgArrayRecord *>(b_record);
      // The bounds themselves are not compared. An array with no upper bound matches one of ten
      // elements if the element types agree, and only the first is marked incomplete.
      const uint32_t undefined = DbgArray_LowerUndefined | DbgArray_UpperUndefined;
      if (a_array->bound_flags & undefined) *a_incomplete = 1;
      if (b_array->bound_flags & undefined) *b_incomplete = 1;
      return compatible(&a_array->element, &b_array->element, a_incomplete, b_incomplete, nesting + 1);
    }
    case DbgSort_Structure:
    case DbgSort_Class:
    case DbgSort_Union: {
      const DbgAggregateRecord *a_aggregate = static_cast<const DbgAggregateRecord *>(a_record);
      const DbgAggregateRecord *b_aggregate = static_cast<const DbgAggregateRecord *>(b_record);
      if (!same_name(a_aggregate->name, b_aggregate->name)) return false;
      bool a_partial = (a_aggregate->incomplete & 1) != 0;
      bool b_partial = (b_aggregate->incomplete & 1) != 0;
      if (a_partial) *a_incomplete = 1;
      if (b_partial) *b_incomplete = 1;
      // A partial description has no dependable counts, so the name decides. Two complete ones
      // must agree: 3 members in 12 bytes differ from 3 members in 16.
      if (a_partial || b_partial) return true;
      return a_aggregate->member_count == b_aggregate->member_count &&
             a_aggregate->byte_size == b_aggregate->byte_size;
    }
    case DbgSort_Enumeration: {
      const DbgEnumerationRecord *a_enum = static_cast<const DbgEnumerationRecord *>(a_record);
      const DbgEnumerationRecord *b_enum = static_cast<const DbgEnumerationRecord *>(b_record);
      return a_enum->count == b_enum->count && same_name(a_enum->name, b_enum->name);
    }
    // Parameters are compared by number only; the result type is compared in full, one level
    // deeper.
    case DbgSort_Function: {
      const DbgFunctionRecord *a_function = static_cast<const DbgFunctionRecord *>(a_record);
      const DbgFunctionRecord *b_function = static_cast<const DbgFunctionRecord *>(b_record);
      return a_function->parameter_count == b_function->parameter_count &&
             compatible(&a_function->result, &b_function->result, a_incomplete, b_incomplete, nesting + 1);
    }
    default: return false;
  }
}

uint32_t storage_class(const DbgVarItem *item) { return item->storage & DbgStorage_ClassMask; }
// Shifts the kind field down to a small number, which dbg_dec_same_storage tests against the range
// 1 to 5.
uint32_t static_kind(const DbgVarItem *item) { return (item->storage & DbgStorage_KindMask) >> 8; }
bool external(const DbgVarItem *item) { return (item->storage & DbgScope_Mask) == DbgScope_External; }

}  // namespace

int dbg_dec_types_compatible(const Dbg_TypeSpec *a, const Dbg_TypeSpec *b, int *a_incomplete, int *b_incomplete) {
  *a_incomplete = 0;
  *b_incomplete = 0;
  return compatible(a, b, a_incomplete, b_incomplete) ? 1 : 0;
}

// Can change its arguments: when one of two external declarations has no location expression, it
// is given the other's.
int dbg_dec_same_storage(DbgVarItem *a, DbgVarItem *b) {
  uint32_t a_class = storage_class(a);
  uint32_t b_class = storage_class(b);
  if (a_class == DbgStorage_Expression && b_class == DbgStorage_Expression) {
    uintptr_t a_length = a->location[1];
    uintptr_t b_length = b->location[1];
    if (a_length != b_length) {
      // Lengths 0 and 5 go on to share the location if both items are external; lengths 3 and 5
      // are different objects whatever their scope.
      if (!external(a) || !external(b) || (a_length != 0 && b_length != 0)) return 0;
      // The declaration without a location takes the other's.
      DbgVarItem *empty = a_length == 0 ? a : b;
      const DbgVarItem *full = a_length == 0 ? b : a;
      // Copies the pointer and length, not the bytes, so both items then refer to the same
      // expression. The cached location goes along to stay in step with it.
      empty->location[0] = full->location[0];
      empty->location[1] = full->location[1];
      empty->cached_location = full->cached_location;
      return 1;
    }
    // Neither has an expression, so nothing tells them apart, and memcmp is not reached with empty
    // locations.
    if (a_length == 0) return 1;
    const void *a_bytes = reinterpret_cast<const void *>(a->location[0]);
    const void *b_bytes = reinterpret_cast<const void *>(b->location[0]);
    return a_bytes && b_bytes && memcmp(a_bytes, b_bytes, a_length) == 0 ? 1 : 0;
  }
  // Two location lists are never taken as the same, even when identical.
  if (a_class == DbgStorage_List && b_class == DbgStorage_List) return 0;
  // Also reached when only one side is an expression or a list. Both must have the same kind, from
  // 1 to 5, and the same first location word.
  uint32_t kind = static_kind(a);
  return kind == static_kind(b) && kind >= 1 && kind <= 5 && a->location[0] == b->location[0] ? 1 : 0;
}

int dbg_dec_like_decls(Dbg_DeclItem *a, Dbg_DeclItem *b, int *a_incomplete, int *b_incomplete) {
  *a_incomplete = 0;
  *b_incomplete = 0;
  if (!a || !b || !same_name(a->name, b->name) || a->table != b->table || a->kind != b->kind) return 0;
  if (a->kind == DbgDecl_Enumerator)
    return static_cast<DbgEnumeratorItem *>(a)->value == static_cast<DbgEnumeratorItem *>(b)->value ? 1 : 0;
  if (a->kind != DbgDecl_Variable) return 0;
  // Types are checked before storage because the storage check may fill in a location, which must
  // not happen to a pair whose types differ.
  if (!compatible(&a->type, &b->type, a_incomplete, b_incomplete)) return 0;
  return dbg_dec_same_storage(static_cast<DbgVarItem *>(a), static_cast<DbgVarItem *>(b));
}

// Returns 1 only when the candidate should replace best: with best an array of unknown bound and
// the candidate the same array with ten elements, the answer is 1; the other way round it is 0.
// Even a 0 may leave a missing location filled in, through dbg_dec_like_decls.
int dbg_dec_better_decl(DbgProcessorState *, Dbg_DeclItem *best, Dbg_DeclItem *candidate) {
  int best_incomplete = 0;
  int candidate_incomplete = 0;
  if (!dbg_dec_like_decls(best, candidate, &best_incomplete, &candidate_incomplete)) return 0;
  Dbg_TypeSpec type;
  Dbg_PruneType(&type, &best->type);
  bool aggregate = type.sort == DbgSort_Array || type.sort == DbgSort_Structure || type.sort == DbgSort_Union;
  return aggregate && best_incomplete && !candidate_incomplete ? 1 : 0;
}
