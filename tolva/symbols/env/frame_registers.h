// Registers of the frame the saved-register record describes, as the stack
// walk reads them.
#ifndef TOLVA_FRAME_REGISTERS_H
#define TOLVA_FRAME_REGISTERS_H

#include <stdint.h>

#include "dbg_environment.h"

// The value of register reg in the described frame: from its save slot when
// the record holds one (0x101F when that slot cannot be read), the frame
// address for the stack-pointer register, else the processor's own register.
// A register number of 64 or more gives 0x100A.
int dbg_frame_register_value(DbgProcessorState *state, uint32_t reg, uint32_t *value);

#endif
