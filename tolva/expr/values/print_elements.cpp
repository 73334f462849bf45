// Values as scalars and aggregates: the aggregate sort of a type and of a
// value with its element count, and the n-th element or member of a value.
#include "print_elements.h"

#include "dbg_errors.h"
#include "print_ops.h"
#include "value_ops.h"

namespace {

// Tells whether a value is a scalar, union, structure or array, and picks out its n-th element or
// member, counting from 1. Dbg_NthElementEx works on a private copy of the value, has an accessor
// value read first, and then hands the copy to the pointer, array or aggregate helper.
// Dbg_TypeSortOfValue gives the matching element count, and takes its array bounds from
// dbg_print_bounds just as the array helper does, so the two agree on where an array ends. Members
// of structures and unions are built by dbg_member_value, which changes only the description of
// the value and reads no member contents.
bool element_is_plain_char(const Dbg_TypeSpec &type) {
  Dbg_TypeSpec pruned;
  Dbg_PruneType(&pruned, &type);
  return pruned.sort == DbgSort_Primitive && pruned.pointer_depth == 0 && pruned.detail == uintptr_t(DbgPrim_Char);
}

enum { Sort_Scalar = 0, Sort_Union = 1, Sort_Structure = 2, Sort_Array = 3 };

int element_of_pointer(DbgProcessorState *state, const Dbg_Value &value, int32_t n, Dbg_Value *out) {
  // The n-th element of a pointer is the n-th object from where it points.
  Dbg_TypeSpec pointee = value.type;
  // Only one pointer level is removed, so the elements of a pointer to pointer are themselves
  // pointers and are stepped by pointer size.
  pointee.pointer_depth--;
  uint32_t size = 0;
  int result = Dbg_TypeSize(state, &pointee, &size);
  if (result != 0) return result;
  Dbg_ImmediateValue address;
  result = Dbg_DereferenceValue(state, &value, &address);
  if (result != 0) return result;
  DbgProcessorState *processor = dbg_value_processor(state, &value);
  *out = value;
  out->type = pointee;
  out->kind = DbgValue_TargetMemory;
  // With the pointer holding 0x8000 and a size of 4, n = 3 gives 0x8008. The sum is made in 32
  // bits and wraps as a target address does. No bound is known for a pointer, so n has no upper
  // check here.
  out->location[0] = address.contents[0] + uint32_t(n - 1) * size;
  out->location[1] = reinterpret_cast<uintptr_t>(processor);
  out->location[2] = out->location[3] = 0;
  return 0;
}

int element_of_array(DbgProcessorState *state, const Dbg_Value &value, int32_t n, Dbg_Value *out) {
  const DbgArrayRecord *array = static_cast<const DbgArrayRecord *>(dbg_type_record(value.type));
  if (!array) return ErrMess_Type;
  int32_t lower = 0, upper = 0;
  dbg_print_bounds(state, array, value.count, &lower, &upper);
  // The count is formed in 64 bits because the full int32_t range of bounds would overflow. Bounds
  // 2 to 5 give 4 elements, so n = 4 is the last one accepted, whatever the lower bound is.
  if (int64_t(n) > int64_t(upper) - int64_t(lower) + 1) return ErrMess_NoSuchElement;
  // The element is found by adding a byte offset to location[0], which only makes sense when that
  // word is a memory address.
  if (value.kind != DbgValue_TargetMemory && value.kind != DbgValue_DebuggerMemory) return ErrMess_BadValueSort;
  uint32_t size = 0;
  int result = Dbg_TypeSize(state, &array->element, &size);
  if (result != 0) return result;
  *out = value;
  Dbg_PruneType(&out->type, &array->element);
  out->location[0] = value.location[0] + uintptr_t(uint32_t(n - 1) * size);
  return 0;
}

int member_of_aggregate(DbgProcessorState *state, const Dbg_Value &value, int32_t n, const char **name,
                        Dbg_Value *out, int32_t *member_flag) {
  const DbgAggregateRecord *record = static_cast<const DbgAggregateRecord *>(dbg_type_record(value.type));
  if (!record) return ErrMess_Type;
  // The caller has already refused n below 1, so n - 1 is a valid index once this check passes.
  if (n > record->member_count) return ErrMess_NoSuchElement;
  const DbgMemberRecord *member = record->members ? record->members[n - 1] : nullptr;
  if (!member) return ErrMess_Type;
  // The name handed out is the record's own text, not a copy, so the caller must not free it.
  if (name) *name = member->name;
  if (member_flag && member->kind != DbgMember_Plain) *member_flag = 1;
  dbg_member_value(state, value, *member, DbgMember_OffsetAsRegister, out);
  return 0;
}

// What a static member without a value is served by: it has nothing to read
// or to write.
int element_without_value(DbgProcessorState *, int, void *, void *) { return ErrMess_NoVarDef; }

}  // namespace

Dbg_TypeSpec dbg_static_member_type() { return dbg_primitive_type(DbgPrim_Int); }

void dbg_print_bounds(DbgProcessorState *state, const DbgArrayRecord *array, int32_t count, int32_t *lower,
                      int32_t *upper) {
  if (dbg_array_lower_bound(state, array, lower) != 0) *lower = 0;
  // The lower bound must be settled first, since it stands in for an undefined upper bound. Such
  // an array then counts as one element.
  if (dbg_array_upper_bound(state, array, count, upper) != 0) *upper = *lower;
}

int dbg_read_accessor_first(DbgProcessorState *state, Dbg_Value *value) {
  if (value->kind != DbgValue_Accessor) return 0;
  Dbg_ImmediateValue scratch = {};
  return dbg_call_accessor(state, value, DbgAccess_Read, &scratch);
}

void dbg_member_value(DbgProcessorState *state, const Dbg_Value &object, const DbgMemberRecord &member,
                      DbgMemberRegisterForm register_form, Dbg_Value *out) {
  *out = object;
  // These came over with the copy of the object and describe the object, not the member.
  out->print_proc = nullptr;
  out->print_arg = 0;
  out->count = 0;
  if (member.kind == DbgMember_Plain) {
    Dbg_PruneType(&out->type, &member.type);
    // A virtual base lies where its expression over the object's address
    // says (at the object's start when that cannot be run).
    uint32_t address = 0;
    // The computed address replaces location[0] outright instead of being added to it. If the
    // expression fails, control falls through to the ordinary offset below.
    if (member.location && object.kind == DbgValue_TargetMemory &&
        dbg_member_address(state, &member, uint32_t(object.location[0]), &address) == 0) {
      out->location[0] = address;
      return;
    }
    // For an object in register 4 and a member offset of 2, this form gives 2, the other gives 6.
    if (object.kind == DbgValue_Register && register_form == DbgMember_OffsetAsRegister)
      out->location[0] = uintptr_t(dbg_member_offset(&member));
    else
      out->location[0] = object.location[0] + uintptr_t(dbg_member_offset(&member));
    return;
  }
  // Static members hold no part of the object, whatever kind of storage
  // holds it.
  if (member.kind == DbgMember_Constant || member.kind == DbgMember_NoValue) {
    Dbg_PruneType(&out->type, &member.type);
    for (uintptr_t &word : out->location) word = 0;
    if (member.kind == DbgMember_Constant) {
      out->kind = DbgValue_Immediate;
      out->location[0] = member.constant;
    } else {
      out->kind = DbgValue_Accessor;
      // Taking such a member therefore succeeds; the error appears only when the accessor is
      // called.
      out->location[0] = reinterpret_cast<uintptr_t>(&element_without_value);
      out->location[2] = reinterpret_cast<uintptr_t>(dbg_value_processor(state, &object));
    }
    return;
  }
  // Any other member lies at the target address its record holds.
  out->type = member.kind == DbgMember_Static ? dbg_static_member_type() : member.type;
  out->kind = DbgValue_TargetMemory;
  out->location[0] = uint32_t(member.byte_offset);
  out->location[1] = reinterpret_cast<uintptr_t>(dbg_value_processor(state, &object));
  out->location[2] = out->location[3] = 0;
}

int dbg_aggregate_sort(const Dbg_TypeSpec *given) {
  if (!given) return Sort_Scalar;
  Dbg_TypeSpec type;
  Dbg_PruneType(&type, given);
  // Must come before the switch: a pointer to a structure still carries the structure's sort, with
  // a depth above zero.
  if (type.pointer_depth != 0) return Sort_Scalar;
  switch (type.sort) {
    case DbgSort_Array: return Sort_Array;
    case DbgSort_Structure:
    case DbgSort_Class: return Sort_Structure;
    case DbgSort_Union: return Sort_Union;
    default: return Sort_Scalar;
  }
}

extern "C" int Dbg_TypeSortOfValue(DbgProcessorState *state, const Dbg_Value *value, int32_t *count) {
  int32_t elements = 1;
  int sort = Sort_Scalar;
  if (value) {
    Dbg_TypeSpec type;
    Dbg_PruneType(&type, &value->type);
    sort = dbg_aggregate_sort(&type);
    const void *record = dbg_type_record(type);
    if (sort == Sort_Array) {
      const DbgArrayRecord *array = static_cast<const DbgArrayRecord *>(record);
      // A char array with a positive count is treated as one scalar, leaving the element count at
      // 1.
      if (array && element_is_plain_char(array->element) && value->count > 0) {
        sort = Sort_Scalar;
      } else {
        int32_t lower = 0, upper = 0;
        dbg_print_bounds(state, array, value->count, &lower, &upper);
        // Both bounds are inclusive, so 0 to 9 gives 10.
        elements = upper - lower + 1;
      }
    } else if (sort != Sort_Scalar) {
      const DbgAggregateRecord *aggregate = static_cast<const DbgAggregateRecord *>(record);
      elements = aggregate ? aggregate->member_count : 0;
    }
  }
  if (count) *count = elements;
  return sort;
}

extern "C" int Dbg_NthElementEx(DbgProcessorState *state, const Dbg_Value *value, int32_t n, const char **name,
                                Dbg_Value *out, int32_t *member_flag) {
  if (!value || !out) return ErrMess_Internal;
  if (member_flag) *member_flag = 0;
  if (name) *name = nullptr;
  Dbg_Value copy;
  // Reading an accessor changes the value in place, so the copy keeps the caller's value intact.
  // It also lets out be the same object as value.
  dbg_copy_value(&copy, value);
  Dbg_PruneType(&copy.type, &value->type);
  // Kept because the accessor read may replace the kind, and the aggregate cases below judge by
  // the kind the caller passed.
  int original_kind = copy.kind;
  int result = dbg_read_accessor_first(state, &copy);
  if (result != 0) return result;
  // Checked after the accessor read, so a failing accessor is reported ahead of a bad n.
  if (n <= 0) return ErrMess_NoSuchElement;
  if (copy.type.pointer_depth != 0) return element_of_pointer(state, copy, n, out);
  switch (copy.type.sort) {
    case DbgSort_Array:
      // Tests the current kind, so a moving location left by an accessor is resolved too.
      if (copy.kind == DbgValue_Moving) {
        Dbg_Value resolved;
        result = dbg_deref_moving(state, &copy, &resolved);
        if (result != 0) return result;
        copy = resolved;
      }
      return element_of_array(state, copy, n, out);
    case DbgSort_Structure:
    case DbgSort_Class:
    case DbgSort_Union:
      if (original_kind == DbgValue_Moving) {
        // A moving object is resolved, but its members are not taken.
        Dbg_Value resolved;
        result = dbg_deref_moving(state, &copy, &resolved);
        // Fails either way, but an error from resolving the object takes precedence.
        return result != 0 ? result : ErrMess_BadValueSort;
      }
      if (original_kind != DbgValue_Register && original_kind != DbgValue_TargetMemory &&
          original_kind != DbgValue_DebuggerMemory && original_kind != DbgValue_Accessor)
        return ErrMess_BadValueSort;
      return member_of_aggregate(state, copy, n, name, out, member_flag);
    default: return ErrMess_NoSuchElement;
  }
}
