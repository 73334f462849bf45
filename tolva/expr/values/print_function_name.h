// The name printed for a code address held by a function pointer.
#ifndef TOLVA_PRINT_FUNCTION_NAME_H
#define TOLVA_PRINT_FUNCTION_NAME_H

#include <stdint.h>

#include "dbg_buf.h"

struct DbgProcessorState;

// Appends the qualified name of the procedure or block holding the address,
// else an at sign and the nearest named low-level symbol at or below it with
// "+offset" when the address lies past it, else the address.
int dbg_print_code_address(DbgProcessorState *state, Dbg_Buf *buffer, uint32_t address);

#endif
