// Problems the DWARF 2 line reader reports while an image's debug data is
// read (the load-problem report).
#ifndef TOLVA_DWARF2_LINE_REPORT_H
#define TOLVA_DWARF2_LINE_REPORT_H

#include <stdint.h>

struct DbgProcessorState;

// One problem of the load-problem report: the report's header before the
// first problem of a reading pass (while *warning is still 0), then the
// message; *warning becomes 0x101E.
void dwarf2_load_problem(DbgProcessorState *state, int32_t *warning, const char *format, ...);

#endif
