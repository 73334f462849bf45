// The client's questions about types and values: the class code of a type,
// an enumerator's name, the bits of a constant, a character string read from
// a value, the name of the sub-field at an offset inside a value, and the
// assignment of the command text of the aci_command variable.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "dbg_errors.h"
#include "dbg_int64.h"
#include "decl_items.h"
#include "softfp.h"
#include "target_records.h"
#include "tolva/declarations.h"
#include "tolva/target.h"
#include "tolva/values.h"
#include "type_records.h"
#include "value_ops.h"

namespace {

// Classifies types, converts constants and reads text and field names out of values. Typedefs are
// pruned before a type is examined, except in the constant conversion, which takes the sort as
// given. Pointer depth is tested beside the sort, because a pointer type keeps the sort of what it
// points to. Nothing is kept between calls. Setting the command text goes through the expression
// evaluator instead, in an environment made for that call.
enum { kMaxTypeSteps = 64 };

// The type with typedefs removed and bit fields taken as their declared type.
Dbg_TypeSpec underlying_type(const Dbg_TypeSpec &type) {
  Dbg_TypeSpec out;
  Dbg_PruneType(&out, &type);
  // The declared type of a bit field may itself be a typedef, so it is pruned again on each round.
  // The limit ends the walk on records that lead back to themselves. Without a record the
  // bit-field type is returned as it is, and is then classed as Other.
  for (int i = 0; i < kMaxTypeSteps && out.pointer_depth == 0 && out.sort == DbgSort_BitField; ++i) {
    const DbgBitFieldRecord *field = static_cast<const DbgBitFieldRecord *>(dbg_type_record(out));
    if (!field) break;
    Dbg_TypeSpec declared = field->declared;
    Dbg_PruneType(&out, &declared);
  }
  return out;
}

// The first two tests are ranges, so the order of the DbgPrim_ codes matters: a code placed
// between Bool and LongLong is reported as signed. Bool itself counts as signed.
int primitive_class(uintptr_t code) {
  if (code >= DbgPrim_Bool && code <= DbgPrim_LongLong) return DbgcppClass_Signed;
  if (code >= DbgPrim_Char && code <= DbgPrim_UnsignedLongLong) return DbgcppClass_Unsigned;
  if (code == DbgPrim_Float) return DbgcppClass_Single;
  if (code == DbgPrim_Double || code == DbgPrim_LongDouble) return DbgcppClass_Double;
  if (code == DbgPrim_Function) return DbgcppClass_Function;
  return DbgcppClass_Other;
}

bool is_char_code(uintptr_t code) { return code == DbgPrim_Char || code == DbgPrim_SignedChar; }

// Reads one character of a string at a position of the value's data.
int read_char(DbgProcessorState *state, int debugger_side, uintptr_t base, uint32_t index, char *out) {
  if (debugger_side) {
    *out = reinterpret_cast<const char *>(base)[index];
    return 0;
  }
  // A target address is 32 bits wide, so the base is cut to that before the index is added.
  return Dbg_ReadBytes(state, out, uint32_t(base) + index, 1, 0);
}

}  // namespace

extern "C" {

int Dbgcpp_TypeIsPointer(const Dbg_TypeSpec *type) {
  if (!type) return 0;
  Dbg_TypeSpec pruned;
  Dbg_PruneType(&pruned, type);
  return pruned.pointer_depth != 0 ? 1 : 0;
}

int Dbgcpp_VarTypeOfTypeSpec(const Dbg_TypeSpec *type) {
  if (!type) return DbgcppClass_Other;
  Dbg_TypeSpec t = underlying_type(*type);
  // Depth comes before the sort: an int pointer has the primitive sort and would otherwise be
  // reported as signed.
  if (t.pointer_depth != 0) return DbgcppClass_Pointer;
  switch (t.sort) {
    case DbgSort_Primitive: return primitive_class(t.detail);
    case DbgSort_Function: return DbgcppClass_Function;
    case DbgSort_Array: return DbgcppClass_Array;
    case DbgSort_Structure:
    case DbgSort_Class:
    case DbgSort_Union: return DbgcppClass_Aggregate;
    case DbgSort_Enumeration: return DbgcppClass_Enumeration;
    default: return DbgcppClass_Other;
  }
}

// Returns 0 with a null name when the type is an enumeration but no enumerator has the value, so
// callers must test the name as well. If two enumerators share a value, the earlier one in the
// record wins. The name points into the symbol item and is not a copy.
int Dbgcpp_GetEnumerationName(const Dbg_TypeSpec *type, int value, const char **name) {
  *name = nullptr;
  Dbg_TypeSpec t;
  Dbg_PruneType(&t, type);
  if (t.pointer_depth != 0 || t.sort != DbgSort_Enumeration) return ErrMess_NotFound;
  const DbgEnumerationRecord *record = static_cast<const DbgEnumerationRecord *>(dbg_type_record(t));
  if (!record) return ErrMess_NotFound;
  for (int32_t i = 0; i < record->count; ++i) {
    const DbgEnumeratorItem *item = static_cast<const DbgEnumeratorItem *>(record->enumerators[i]);
    if (item && item->value == value) {
      *name = item->name;
      break;
    }
  }
  return 0;
}

// Gives two words, low word first. On an error out is left untouched.
int Dbgcpp_GetBinaryValueOfConstant(void *, const Dbgcpp_ConstantValue *constant, uint32_t *out, int single_flag) {
  if (constant->type.sort != DbgSort_Primitive) return ErrMess_TypeNotSimple;
  uint32_t low = constant->value[0];
  uint32_t high = constant->value[1];
  switch (constant->type.detail) {
    case DbgPrim_Bool:
      low &= 1;
      high = 0;
      break;
    // Signed values are widened from their own width, whatever the bits
    // above it hold.
    case DbgPrim_SignedChar:
      // For example 0x1FF is cut to 0xFF, which is -1, so both words become 0xFFFFFFFF.
      low = uint32_t(int32_t(int8_t(low)));
      high = int32_t(low) < 0 ? ~0u : 0;
      break;
    case DbgPrim_Short:
      low = uint32_t(int32_t(int16_t(low)));
      high = int32_t(low) < 0 ? ~0u : 0;
      break;
    case DbgPrim_Int: high = int32_t(low) < 0 ? ~0u : 0; break;
    case DbgPrim_LongLong:
    case DbgPrim_UnsignedLongLong: break;
    case DbgPrim_Char:
    case DbgPrim_UnsignedShort:
    case DbgPrim_UnsignedInt: high = 0; break;
    case DbgPrim_Float:
    case DbgPrim_Double:
      // Float constants are held as doubles too, so both types take the same conversion. With the
      // flag set the single's bits fill the low word; otherwise the two words of the double pass
      // through.
      if (single_flag) {
        Dbg_Int64 bits = {low, int32_t(high)};
        softfp_double_to_single(&bits, &low);
        high = 0;
      }
      break;
    default: return ErrMess_TypeNotSimple;
  }
  out[0] = low;
  out[1] = high;
  return 0;
}

// The outcome is in *ok and the result together. A value that is no string, or a failed read,
// gives *ok 0 and result 0, perhaps with some characters already in dst. A full buffer gives *ok 1
// and ErrMess_BufferFull, and dst then has no terminator: "abc" needs max 4, since with 3 only the
// letters fit.
int Dbgcpp_GetCharString(DbgProcessorState *state, const Dbg_Value *value, char *dst, int max, int *ok) {
  *ok = 0;
  Dbg_TypeSpec type;
  Dbg_PruneType(&type, &value->type);
  int debugger_side = 0;
  uintptr_t base = 0;
  if (type.sort == DbgSort_Primitive && type.pointer_depth == 1 && is_char_code(type.detail)) {
    Dbg_ImmediateValue pointer = {};
    if (Dbg_DereferenceValue(state, value, &pointer) != 0) return 0;
    // The characters of a pointer are read from the target, wherever the pointer itself is held.
    base = pointer.contents[0];
  } else if (type.sort == DbgSort_Array && type.pointer_depth == 0) {
    const DbgArrayRecord *array = static_cast<const DbgArrayRecord *>(dbg_type_record(type));
    Dbg_TypeSpec element;
    if (!array) return 0;
    Dbg_PruneType(&element, &array->element);
    if (element.sort != DbgSort_Primitive || element.pointer_depth != 0 || !is_char_code(element.detail)) return 0;
    // An array's characters lie at the value's own location, so the value's kind decides which
    // memory is read.
    if (value->kind == DbgValue_DebuggerMemory) {
      debugger_side = 1;
    } else if (value->kind != DbgValue_TargetMemory) {
      return 0;
    }
    base = value->location[0];
  } else {
    return 0;
  }
  // Reading one character at a time touches nothing beyond the terminator, where target memory
  // might not be readable.
  for (int copied = 0; copied < max; ++copied) {
    char c = 0;
    if (read_char(state, debugger_side, base, uint32_t(copied), &c) != 0) return 0;
    dst[copied] = c;
    if (c == '\0') {
      *ok = 1;
      return 0;
    }
  }
  *ok = 1;
  return ErrMess_BufferFull;
}

// Walks down from the value's type, adding one index or member name per step and taking its share
// off *offset. With a short array b, lower bound 0, at byte 4 of a structure, offset 14 gives ".b"
// and leaves 10, then "[5]" and leaves 0. The walk ends at offset 0, so a first member is not
// named. Whatever could not be resolved stays in *offset, and the result is still 0.
int Dbgcpp_OffsetToSubField(DbgProcessorState *state, const Dbg_Value *value, uint32_t *offset, char *buffer,
                            int size) {
  if (size < 1) return ErrMess_BufferFull;
  buffer[0] = '\0';
  size_t used = 0;
  Dbg_TypeSpec type = value->type;
  while (*offset != 0) {
    Dbg_TypeSpec t;
    Dbg_PruneType(&t, &type);
    if (t.pointer_depth != 0) break;
    size_t left = size_t(size) - used;
    if (t.sort == DbgSort_Array) {
      const DbgArrayRecord *array = static_cast<const DbgArrayRecord *>(dbg_type_record(t));
      int32_t lower = 0;
      uint32_t element_size = 0;
      // An index takes at most eleven characters with its sign, so 16 also hold the brackets and
      // the terminator. A truncated snprintf would return more than it wrote and push used past
      // the text.
      if (!array || left < 16 || dbg_array_lower_bound(state, array, &lower) != 0 ||
          Dbg_TypeSize(state, &array->element, &element_size) != 0 || element_size == 0)
        break;
      used += size_t(snprintf(buffer + used, left, "[%ld]", long(lower) + long(*offset / element_size)));
      *offset %= element_size;
      type = array->element;
    } else if (t.sort == DbgSort_Structure || t.sort == DbgSort_Class) {
      const DbgAggregateRecord *aggregate = static_cast<const DbgAggregateRecord *>(dbg_type_record(t));
      const DbgMemberRecord *chosen = nullptr;
      for (int32_t i = 0; aggregate && i < aggregate->member_count; ++i) {
        const DbgMemberRecord *member = aggregate->members[i];
        // The last member that starts at or before the offset is taken, which relies on the record
        // listing members by rising offset. An offset in padding therefore falls to the member
        // before it.
        if (member && member->kind != DbgMember_Static && member->byte_offset >= 0 &&
            uint32_t(member->byte_offset) <= *offset)
          chosen = member;
      }
      if (!chosen) break;
      const char *name = chosen->name && chosen->name[0] ? chosen->name : "<anon>";
      size_t length = strlen(name);
      if (length + 2 > left) break;  // the dot, the name and the end
      buffer[used++] = '.';
      // Copying the terminator too keeps the buffer a complete string if the next step breaks off.
      memcpy(buffer + used, name, length + 1);
      used += length;
      *offset -= uint32_t(chosen->byte_offset);
      type = chosen->type;
    } else {
      // Unions also stop here, as several members could cover the same offset.
      break;
    }
  }
  return 0;
}

int Dbgcpp_SetACICommand(DbgProcessorState *state, const char *text) {
  Dbg_Environment *env = Dbg_NewEnvironment(state);
  if (!env) return 0;
  if (Dbg_CurrentEnvironment(state, env) != 0) {
    Dbg_DeleteEnvironment(state, env);
    return 0;
  }
  const char *shortcut = state->controller->variables.aci_command;
  std::vector<char> name_text;
  const char *name = shortcut[0] ? shortcut : "$aci_command";
  // The evaluator is handed writable copies of both texts, each with its terminator.
  name_text.assign(name, name + strlen(name) + 1);
  Dbg_Value variable = {};
  // The variable is evaluated before the text is checked, so its error is the one reported when
  // both are bad. The environment serves both evaluations and is deleted only after the
  // assignment.
  int result = Dbg_EvalExpr(state, env, name_text.data(), DbgParse_HeapNodes, &variable);
  if (result == 0) {
    // A quoted text has its two quotes: a lone quote opens a text it never
    // closes.
    size_t length = text ? strlen(text) : 0;
    if (length < 2 || text[0] != '"' || text[length - 1] != '"') {
      result = ErrMess_ExprNotFound;
    } else {
      std::vector<char> quoted(text, text + length + 1);
      Dbg_Value command = {};
      result = Dbg_EvalExpr(state, env, quoted.data(), DbgParse_HeapNodes, &command);
      if (result == 0) result = Dbg_Assign(state, &variable, &command);
    }
  }
  Dbg_DeleteEnvironment(state, env);
  return result;
}

}  // extern "C"
