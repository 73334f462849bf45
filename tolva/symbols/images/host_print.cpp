// Printing through the client's host interface.
#include "host_print.h"

#include "target_records.h"

// The variadic entry forwards to the va_list one, which prints nothing if the state, controller,
// host interface, print routine or format is null.
void dbg_host_vprintf(DbgProcessorState *state, const char *format, va_list args) {
  const HostIF *hostif = state && state->controller ? state->controller->hostif : nullptr;
  if (!hostif || !hostif->print || !format) return;
  hostif->print(hostif->print_handle, format, args);
}

void dbg_host_printf(DbgProcessorState *state, const char *format, ...) {
  va_list args;
  va_start(args, format);
  dbg_host_vprintf(state, format, args);
  va_end(args);
}
