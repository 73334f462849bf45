// The pieces of aggregate values that the printer and element access share:
// printable array bounds, the value of a member, and accessor values read
// before their elements are taken.
#ifndef TOLVA_PRINT_ELEMENTS_H
#define TOLVA_PRINT_ELEMENTS_H

#include <stdint.h>

#include "dbg_value.h"
#include "type_records.h"

struct DbgProcessorState;

// The type a static member is given when it is printed or taken as an
// element (its record carries no type of its own that the debugger reads).
Dbg_TypeSpec dbg_static_member_type();

// Bounds of an array for printing and counting: an undefined lower bound
// counts as 0, an undefined upper bound as the lower bound.
void dbg_print_bounds(DbgProcessorState *state, const DbgArrayRecord *array, int32_t count, int32_t *lower,
                      int32_t *upper);

// An accessor value asked to read: its location replaced by the one the
// accessor leaves.  Other values are left.
int dbg_read_accessor_first(DbgProcessorState *state, Dbg_Value *value);

// How a member's location follows from a register object.
enum DbgMemberRegisterForm {
  DbgMember_RegisterPlusOffset,  // the register number plus the member's offset
  DbgMember_OffsetAsRegister     // the member's offset alone
};

// The value of a member of an object: a plain member at the object's
// location plus its offset; a constant member its constant, held in the
// value; a member without a value one that refuses to be read or written
// ("No definition of variable"); any other member in target memory at the
// address its record holds.
void dbg_member_value(DbgProcessorState *state, const Dbg_Value &object, const DbgMemberRecord &member,
                      DbgMemberRegisterForm register_form, Dbg_Value *out);

#endif
