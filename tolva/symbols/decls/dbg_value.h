// The value record: a typed object and the place where it lives (a register,
// target memory, its own bytes, debugger memory, an accessor or a variable
// whose place moves with the program counter).
#ifndef TOLVA_DBG_VALUE_H
#define TOLVA_DBG_VALUE_H

#include <stdint.h>
#include <string.h>

#include "decl_items.h"
#include "tolva/records.h"

// The value record (Dbg_Value), its location kinds and the scalar a value
// reads as (Dbg_ImmediateValue) are public (tolva/records.h).  A string's
// immediate holds the host address of its text in the first
// DbgHostAddressWords words (one, or two low word first in the 64-bit
// configuration); an immediate Dbg_Value holds the same words, one in each
// location word.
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
