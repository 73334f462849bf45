// The writer of the RDI log lines (RDI_LOG bit 0): one line per call of an
// agent or processor entry, through the host interface's formatted print.
#include "skiv_state.h"

#include <stdarg.h>

#include "console.h"

void Corvel_LogPrintf(const HostIF *host, const char *format, ...) {
  va_list args;
  va_start(args, format);
  Skiv_HostPrintv(host, format, args);
  va_end(args);
}
