// Reading and writing the register a value names, as the frame it belongs to
// sees it, through the processor's frame operations.
#ifndef TOLVA_VALUE_REGISTERS_H
#define TOLVA_VALUE_REGISTERS_H

#include <stdint.h>

struct DbgProcessorState;

// Whether the processor's register holds floating-point values (its value
// class is single, double or extended).
bool dbg_register_is_floating(DbgProcessorState *state, int number);

// Reads a register of the frame (frame address 0: the processor's own
// registers).  A floating register gives a double in contents[0..1] (low word
// first); any other register one word in contents[0].
int dbg_value_read_register(DbgProcessorState *state, int number, uint32_t frame_address, uint32_t *contents);

// Writes a register of the frame.  A floating register takes the double in
// contents[0..1]; any other register the word in contents[0].
int dbg_value_write_register(DbgProcessorState *state, int number, uint32_t frame_address, const uint32_t *contents);

#endif
