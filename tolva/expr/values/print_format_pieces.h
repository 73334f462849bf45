// A read scalar printed through a format text, piece by piece.
#ifndef TOLVA_PRINT_FORMAT_PIECES_H
#define TOLVA_PRINT_FORMAT_PIECES_H

#include "dbg_buf.h"
#include "dbg_value.h"

struct DbgProcessorState;

// Appends the immediate through the format text: ordinary characters as
// they are, each conversion (with the text up to the next '%') formatted
// from the immediate.  Texts a "%s" names in target memory are read from
// the given processor.
int dbg_print_pieces(DbgProcessorState *state, Dbg_Buf *buffer, const char *format,
                     const Dbg_ImmediateValue &immediate);

#endif
