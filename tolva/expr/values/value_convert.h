// Conversion of an immediate to the primitive code of a destination, as a
// store with conversion writes it.
#ifndef TOLVA_VALUE_CONVERT_H
#define TOLVA_VALUE_CONVERT_H

#include <stdint.h>

#include "dbg_value.h"

// Converts the immediate for destination code `code` into out: a 32-bit
// integer (and a pointer) in out[0], a 64-bit integer as a pair in out[0..1],
// a floating value as a double in out[0..1] with a complex value's imaginary
// part in out[2..3], a string's host address in its first DbgHostAddressWords
// words.  0, or 0x1048 for codes above 15 and strings mixed with anything
// else.
int dbg_convert_immediate(const Dbg_ImmediateValue *source, uint32_t code, uint32_t *out);

// The primitive code a store into a type writes: a pointer stores as an
// unsigned int, an enumeration as its base code.  0, or 0x1048.
int dbg_store_code(const Dbg_TypeSpec *type, uint32_t *code);

#endif
