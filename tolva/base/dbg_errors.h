// Toolbox result codes (Dbg_Error): the codes, their ranges and the export
// that turns a code into text are public (tolva/records.h, tolva/target.h);
// here the operations inside the toolbox that find a code's tag and text.
#ifndef TOLVA_DBG_ERRORS_H
#define TOLVA_DBG_ERRORS_H

#include <stdint.h>

#include "tolva/records.h"
#include "tolva/target.h"

// The message tag of a toolbox code (0x1001-0x10A6) or of an RDI status
// number (1-255); null for a code without a tag of its own.
const char *dbg_toolbox_error_tag(int code);
const char *dbg_rdi_error_tag(int code);

// True for the eight warning codes: the operation did its work.
bool dbg_error_is_warning(int code);

// Records the detail of a debug-data item that could not be read (the next
// rendering of ErrMess_BadDbgDataItem shows it once).
void dbg_set_error_detail(const char *text, int value);

// The located-error function: returns the code unchanged.
int dbg_error_at(const char *source_path, int line, int code);

#endif
