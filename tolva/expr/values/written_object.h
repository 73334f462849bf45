// The record handed to every object-write procedure after a store.
#ifndef TOLVA_WRITTEN_OBJECT_H
#define TOLVA_WRITTEN_OBJECT_H

#include <stdint.h>

// Kinds are numbered like value locations: 0 register (word 2 the mode,
// word 3 the register number), 1 target memory (word 2 the address, word 3
// the bytes written), 3 debugger memory (word 1 the host address), 4 accessor
// (words 1-3 procedure, argument, processor state).  The words carry host
// pointers, so they are pointer-sized: 16 bytes in the 32-bit configuration,
// 32 in the 64-bit one.
struct Dbg_WrittenObject {
  uintptr_t words[4];
};
static_assert(sizeof(Dbg_WrittenObject) == 4 * sizeof(void *), "a written object is four words");

enum { DbgWritten_Register = 0, DbgWritten_TargetMemory = 1, DbgWritten_DebuggerMemory = 3, DbgWritten_Accessor = 4 };

#endif
