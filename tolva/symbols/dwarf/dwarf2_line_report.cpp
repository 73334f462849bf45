// The load-problem report of the DWARF 2 line reader.
#include "dwarf2_line_report.h"

#include <stdarg.h>

#include "dbg_errors.h"
#include "dbgread.h"
#include "host_print.h"

// The header call gets the code as it stood before this problem, so the code is replaced only
// after the message is printed.
void dwarf2_load_problem(DbgProcessorState *state, int32_t *warning, const char *format, ...) {
  dbgread_report_header(state, *warning);
  va_list args;
  va_start(args, format);
  dbg_host_vprintf(state, format, args);
  va_end(args);
  *warning = ErrMess_DbgTable_Corrupt;
}
