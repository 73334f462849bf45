// The value record: a typed object and the place where it lives (a register,
// target memory, its own bytes, debugger memory, an accessor or a variable
// whose place moves with the program counter).
#ifndef TOLVA_DBG_VALUE_H
#define TOLVA_DBG_VALUE_H

#include <stdint.h>
#include <string.h>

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
  uintptr_t print_arg;  // meaningful only with a print procedure
  int32_t count;
  uintptr_t location[4];
};
// Clients hold values: 40 bytes in the 32-bit configuration, 80 in the 64-bit one.
static_assert(sizeof(Dbg_Value) == (sizeof(void *) == 4 ? 40 : 80), "a value is 40 bytes (80)");

// The scalar a value reads as: a primitive type (sort 0, depth 0, a read-as
// code) and 16 bytes of contents.  Integers up to 32 bits fill the first word;
// 64-bit integers and doubles the first two, low word first (doubles as their
// IEEE 754 bits); a complex double all four (real part, then imaginary part);
// a string the host address of its text, in the first DbgHostAddressWords
// words (one, or two low word first in the 64-bit configuration).  An
// immediate Dbg_Value holds the same words, one in each location word.
struct Dbg_ImmediateValue {
  Dbg_TypeSpec type;
  uint32_t contents[4];
};
static_assert(sizeof(Dbg_ImmediateValue) == (sizeof(void *) == 4 ? 24 : 32), "an immediate is 24 bytes (32)");

enum : uint32_t { DbgHostAddressWords = uint32_t(sizeof(const char *) / sizeof(uint32_t)) };
static_assert(DbgHostAddressWords * sizeof(uint32_t) == sizeof(const char *), "a host address is whole words");
static_assert(DbgHostAddressWords <= 4, "a host address fits the contents");

// The host address a string's contents hold.
inline const char *dbg_contents_text(const uint32_t *contents) {
  const char *text;
  memcpy(&text, contents, sizeof text);
  return text;
}

// Makes the first words of the contents the host address of a text.
inline void dbg_set_contents_text(uint32_t *contents, const char *text) { memcpy(contents, &text, sizeof text); }

// Directions of an accessor call: accessor(processor state, direction,
// location in/out, immediate).  Reading fills the immediate or replaces the
// location by a plainer one; writing takes the immediate.
enum { DbgAccess_Read = 0, DbgAccess_Write = 1 };

#endif
