// A value as text: registers read at once, function pointers by the name of
// the code they point to, aggregates through the element procedure, scalars
// through the format text of their class or their own printing.
#include <string.h>

#include "dbg_errors.h"
#include "print_aggregate.h"
#include "print_format_pieces.h"
#include "print_function_name.h"
#include "print_ops.h"
#include "value_ops.h"

namespace {

bool is_member_sort(uint8_t sort) {
  return sort == DbgSort_Structure || sort == DbgSort_Class || sort == DbgSort_Union;
}

bool is_function_pointer(const Dbg_TypeSpec &type) {
  return type.pointer_depth == 1 &&
         ((type.sort == DbgSort_Primitive && type.detail == uintptr_t(DbgPrim_Function)) ||
          type.sort == DbgSort_Function);
}

// The name of the enumerator whose value matches, searching from the last.
const char *enumerator_name(const DbgEnumerationRecord *record, int32_t value) {
  if (!record || !record->enumerators) return nullptr;
  for (int32_t k = record->count - 1; k >= 0; --k) {
    const DbgEnumeratorItem *item = static_cast<const DbgEnumeratorItem *>(record->enumerators[k]);
    if (item && item->value == value) return item->name;
  }
  return nullptr;
}

int print_by_procedure(DbgProcessorState *state, const Dbg_Value &value, const Dbg_ImmediateValue &immediate,
                       Dbg_Buf *buffer) {
  char area[DbgPrintProcTextSize] = {};
  int result = value.print_proc(state, 1, area, immediate.contents, value.print_arg);
  if (result != 0) return result;
  area[sizeof area - 1] = '\0';
  return Dbg_StringToBuf(buffer, area);
}

int print_scalar(DbgProcessorState *state, const Dbg_Value &value, const char *format, Dbg_Buf *buffer) {
  // A function has no scalar to read: without a format text it is named.
  if (!format && value.type.pointer_depth == 0 && value.type.sort == DbgSort_Function)
    return Dbg_StringToBuf(buffer, "Function");
  Dbg_ImmediateValue immediate;
  int result = Dbg_DereferenceValue(state, &value, &immediate);
  if (result != 0) return result;
  DbgProcessorState *processor = dbg_value_processor(state, &value);
  if (format) return dbg_print_pieces(processor, buffer, format, immediate);

  Dbg_TypeSpec type = value.type;
  if (type.pointer_depth == 0 && type.sort == DbgSort_BitField) {
    const DbgBitFieldRecord *field = static_cast<const DbgBitFieldRecord *>(dbg_type_record(type));
    if (!field) return ErrMess_Type;
    Dbg_PruneType(&type, &field->declared);
  }
  const char *text = nullptr;
  if (type.pointer_depth != 0) {
    text = dbg_format_text(state, DbgFormat_Pointer);
  } else {
    switch (type.sort) {
      case DbgSort_Enumeration: {
        const char *name = enumerator_name(static_cast<const DbgEnumerationRecord *>(dbg_type_record(type)),
                                           int32_t(immediate.contents[0]));
        if (name) return Dbg_StringToBuf(buffer, name);
        text = dbg_format_text(state, DbgFormat_Int);
        break;
      }
      case DbgSort_Subrange: text = dbg_format_text(state, DbgFormat_Int); break;
      case DbgSort_Primitive:
        // The class follows the declared code, so that the byte classes
        // (which read as int and unsigned int) keep formats of their own.
        if (value.print_proc) return print_by_procedure(state, value, immediate, buffer);
        text = dbg_format_text(state, dbg_format_class(uint32_t(type.detail), false));
        break;
      default: return ErrMess_Internal;
    }
  }
  return dbg_print_pieces(processor, buffer, text, immediate);
}

}  // namespace

extern "C" int Dbg_ValToChars(DbgProcessorState *state, Dbg_Value *given, int, Dbg_ElementProc *element_proc,
                              void *element_arg, const char *format, Dbg_Buf *buffer) {
  if (!given || !buffer) return ErrMess_Internal;
  if (format && dbg_check_format(format) != 0) return ErrMess_BadFormatString;
  Dbg_Value value;
  dbg_copy_value(&value, given);
  Dbg_PruneType(&value.type, &given->type);
  const Dbg_TypeSpec &type = value.type;
  bool aggregate = type.pointer_depth == 0 && type.sort != DbgSort_Primitive;

  // A register is read at once and printed as the immediate it holds.
  if (value.kind == DbgValue_Register &&
      !(aggregate && (is_member_sort(type.sort) || type.sort == DbgSort_BitField))) {
    Dbg_ImmediateValue immediate;
    int result = Dbg_DereferenceValue(state, &value, &immediate);
    if (result != 0) return result;
    value.kind = DbgValue_Immediate;
    for (int k = 0; k < 4; ++k) value.location[k] = immediate.contents[k];
    if (!aggregate && type.sort == DbgSort_Primitive && type.detail == uintptr_t(DbgPrim_Float))
      value.type = dbg_primitive_type(DbgPrim_Double);
  }

  if (!format && is_function_pointer(type)) {
    Dbg_ImmediateValue address;
    int result = Dbg_DereferenceValue(state, &value, &address);
    if (result != 0) return result;
    return dbg_print_code_address(dbg_value_processor(state, &value), buffer, address.contents[0]);
  }

  if (aggregate) {
    switch (type.sort) {
      case DbgSort_Array: return dbg_print_array(state, value, element_proc, element_arg, format, buffer);
      case DbgSort_Structure:
      case DbgSort_Class:
      case DbgSort_Union: return dbg_print_members(state, value, element_proc, element_arg, buffer);
      case DbgSort_Set: return dbg_print_set(value, buffer);
      default: break;  // enumerations, functions, subranges and bit fields print as scalars
    }
  }
  return print_scalar(state, value, format, buffer);
}
