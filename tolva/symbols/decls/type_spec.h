// The type reference that declarations and values carry: a sort, a pointer
// depth and a detail word (a primitive code, or the type record of the sort).
#ifndef TOLVA_TYPE_SPEC_H
#define TOLVA_TYPE_SPEC_H

#include <stdint.h>

struct Dbg_TypeSpec {
  uint8_t sort;
  uint8_t pointer_depth;
  uintptr_t detail;
};
// Clients hold types: 8 bytes in the 32-bit configuration, 16 in the 64-bit one.
static_assert(sizeof(Dbg_TypeSpec) == 2 * sizeof(void *), "a type is two words");

#endif
