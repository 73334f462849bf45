// The value record: a typed object and the place where it lives (a register,
// target memory, its own bytes, debugger memory, an accessor or a variable
// whose place moves with the program counter).
#ifndef TOLVA_DBG_VALUE_H
#define TOLVA_DBG_VALUE_H

#include <stdint.h>

#include "decl_items.h"
#include "type_spec.h"

// Location kinds of a value.
enum : int32_t {
  DbgValue_Register = 0,        // words: register number, frame address, processor state
  DbgValue_TargetMemory = 1,    // words: address, processor state
  DbgValue_Immediate = 2,       // the object's bytes, up to 16
  DbgValue_DebuggerMemory = 3,  // words: host address
  DbgValue_Accessor = 4,        // words: accessor procedure, accessor argument, processor state
  DbgValue_Moving = 5           // words: declaration, frame address, environment, processor state
};

struct Dbg_Value {
  Dbg_TypeSpec type;
  int32_t kind;
  Dbg_PrintProc *print_proc;
  uint32_t print_arg;  // meaningful only with a print procedure
  int32_t count;
  uintptr_t location[4];
};

// The scalar a value reads as: a primitive type (sort 0, depth 0, a read-as
// code) and 16 bytes of contents.  Integers up to 32 bits fill the first word;
// 64-bit integers and doubles the first two, low word first (doubles as their
// IEEE 754 bits); a complex double all four (real part, then imaginary part);
// a string the host address of its text.
struct Dbg_ImmediateValue {
  Dbg_TypeSpec type;
  uint32_t contents[4];
};

// Directions of an accessor call: accessor(processor state, direction,
// location in/out, immediate).  Reading fills the immediate or replaces the
// location by a plainer one; writing takes the immediate.
enum { DbgAccess_Read = 0, DbgAccess_Write = 1 };

#endif
