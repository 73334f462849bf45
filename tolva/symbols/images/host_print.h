// Printing through the client's host interface: word 0 of the controller's
// HostIF with word 2 as its handle.
#ifndef TOLVA_HOST_PRINT_H
#define TOLVA_HOST_PRINT_H

#include <stdarg.h>

struct DbgProcessorState;

void dbg_host_printf(DbgProcessorState *state, const char *format, ...);
void dbg_host_vprintf(DbgProcessorState *state, const char *format, va_list args);

#endif
