// Arrays, structures, classes, unions and sets as text: elements and members
// handed one by one to the caller's element procedure.
#include "print_aggregate.h"

#include "dbg_errors.h"
#include "memory_access.h"
#include "print_elements.h"
#include "print_text.h"
#include "value_ops.h"

namespace {

// Prints aggregates by building a value for each element or member and handing it to the caller's
// element procedure, which decides whether to go on. Arrays and members first have accessors and
// moving values resolved, then share one walking loop and differ in how they make the next value.
// Character arrays may bypass the loop and be written as text straight from target memory. Sets
// are not walked; one line with size and address stands for them.
bool is_plain_char(const Dbg_TypeSpec &type) {
  Dbg_TypeSpec pruned;
  Dbg_PruneType(&pruned, &type);
  return pruned.sort == DbgSort_Primitive && pruned.pointer_depth == 0 && pruned.detail == uintptr_t(DbgPrim_Char);
}

// "count" characters of target memory appended as they are.
int print_counted_chars(DbgProcessorState *state, const Dbg_Value &value, Dbg_Buf *buffer) {
  // Zero bytes do not end the text; exactly count characters are read. A failed read stops the
  // loop and leaves the characters before it in the buffer.
  if (value.kind != DbgValue_TargetMemory) return ErrMess_BadValueSort;
  DbgProcessorState *processor = dbg_value_processor(state, &value);
  uint32_t address = uint32_t(value.location[0]);
  int result = 0;
  for (int32_t k = 0; result == 0 && k < value.count; ++k) {
    uint8_t character = 0;
    result = dbg_read_byte(processor, &character, address + uint32_t(k));
    if (result == 0) result = Dbg_CharToBuf(buffer, character);
  }
  return result;
}

// Calls the element procedure for count values; "..." when it stops at the
// very first one.
template <typename MakeElement>
int walk(DbgProcessorState *state, int64_t count, Dbg_ElementProc *element_proc, void *element_arg, Dbg_Buf *buffer,
         MakeElement make_element) {
  // A count of zero or less appends nothing. A missing element procedure acts like one that stops
  // at once, giving "..."; a stop at a later element adds nothing, and errors from make_element
  // are passed on.
  for (int64_t k = 0; k < count; ++k) {
    Dbg_Value element;
    const char *name = nullptr;
    int result = make_element(k, &element, &name);
    if (result != 0) return result;
    if (!element_proc || !element_proc(state, &element, name, buffer, element_arg))
      return k == 0 ? Dbg_StringToBuf(buffer, "...") : 0;
  }
  return 0;
}

}  // namespace

int dbg_print_array(DbgProcessorState *state, const Dbg_Value &given, Dbg_ElementProc *element_proc,
                    void *element_arg, const char *format, Dbg_Buf *buffer) {
  const DbgArrayRecord *array = static_cast<const DbgArrayRecord *>(dbg_type_record(given.type));
  if (!array) return ErrMess_Type;
  Dbg_Value read = given, value;
  int result = dbg_read_accessor_first(state, &read);
  if (result == 0) result = dbg_deref_moving(state, &read, &value);
  if (result != 0) return result;
  bool char_array = is_plain_char(array->element);
  // A count takes precedence over the format and the declared bounds, so this test comes before
  // both.
  if (char_array && value.count > 0) return print_counted_chars(state, value, buffer);
  int32_t lower = 0, upper = 0;
  dbg_print_bounds(state, array, value.count, &lower, &upper);
  // Reading as quoted text is a guess made only when no format was asked for; otherwise the array
  // goes on to the element loop.
  if (!format && char_array && value.kind == DbgValue_TargetMemory) {
    DbgProcessorState *processor = dbg_value_processor(state, &value);
    uint32_t address = uint32_t(value.location[0]);
    if (dbg_reads_as_text(processor, address)) return dbg_print_quoted_target(processor, buffer, address);
  }
  if (value.kind != DbgValue_TargetMemory && value.kind != DbgValue_DebuggerMemory) return ErrMess_BadValueSort;
  uint32_t size = 0;
  result = Dbg_TypeSize(state, &array->element, &size);
  if (result != 0) return result;
  // The bounds are inclusive and widened before subtracting: 1 to 10 gives 10 elements, and the
  // full 32-bit range does not overflow. An upper bound one below the lower gives none.
  return walk(state, int64_t(upper) - int64_t(lower) + 1, element_proc, element_arg, buffer,
              [&](int64_t k, Dbg_Value *element, const char **) {
                *element = value;
                // The element starts as a copy of the array's value, so the array's own print
                // settings are cleared. A count left in place would make a nested char array print
                // as counted characters.
                element->print_proc = nullptr;
                element->print_arg = 0;
                element->count = 0;
                element->type = array->element;
                // k counts from 0 whatever the lower bound is, so the array's location is that of
                // its lowest element; with size 4, k = 3 lies 12 bytes on.
                element->location[0] = value.location[0] + uintptr_t(uint32_t(k) * size);
                return 0;
              });
}

int dbg_print_members(DbgProcessorState *state, const Dbg_Value &given, Dbg_ElementProc *element_proc,
                      void *element_arg, Dbg_Buf *buffer) {
  const DbgAggregateRecord *record = static_cast<const DbgAggregateRecord *>(dbg_type_record(given.type));
  if (!record) return ErrMess_Type;
  Dbg_Value value = given;
  int result = dbg_read_accessor_first(state, &value);
  if (result != 0) return result;
  if (value.kind == DbgValue_Moving) {
    // A moving object is resolved, but its members are not walked.
    Dbg_Value resolved;
    result = dbg_deref_moving(state, &value, &resolved);
    // An error from the resolution is reported in preference to the general refusal.
    return result != 0 ? result : ErrMess_BadValueSort;
  }
  if (value.kind != DbgValue_TargetMemory && value.kind != DbgValue_DebuggerMemory &&
      value.kind != DbgValue_Register)
    return ErrMess_BadValueSort;
  // Only a record that claims members needs the member table; an empty structure passes and prints
  // nothing.
  if (record->member_count > 0 && !record->members) return ErrMess_Type;
  return walk(state, record->member_count, element_proc, element_arg, buffer,
              [&](int64_t k, Dbg_Value *element, const char **name) {
                const DbgMemberRecord *member = record->members[k];
                // A null entry ends the walk with an error, after earlier members were already
                // printed. The cast gives both returns of the lambda the type int, which its
                // deduced return type needs.
                if (!member) return int(ErrMess_Type);
                *name = member->name;
                dbg_member_value(state, value, *member, DbgMember_RegisterPlusOffset, element);
                return 0;
              });
}

int dbg_print_set(const Dbg_Value &value, Dbg_Buf *buffer) {
  const uint32_t *record = static_cast<const uint32_t *>(dbg_type_record(value.type));
  if (!record) return ErrMess_Type;
  // The record's first word is the size; the address is in hexadecimal without a prefix, as in
  // "set: (size 4, address 1000)". The set's contents are not read.
  return Dbg_BufPrintf(buffer, "set: (size %ld, address %lx)", long(record[0]),
                       static_cast<unsigned long>(value.location[0]));
}
