// Aggregate values printed through the caller's element procedure.
#ifndef TOLVA_PRINT_AGGREGATE_H
#define TOLVA_PRINT_AGGREGATE_H

#include "print_ops.h"

// Arrays (a char array with a count, or one that reads as text, as text; any
// other array element by element), structures, classes and unions member by
// member, sets by their size and address.  The value's type has its
// typedefs stripped.
int dbg_print_array(DbgProcessorState *state, const Dbg_Value &value, Dbg_ElementProc *element_proc,
                    void *element_arg, const char *format, Dbg_Buf *buffer);
int dbg_print_members(DbgProcessorState *state, const Dbg_Value &value, Dbg_ElementProc *element_proc,
                      void *element_arg, Dbg_Buf *buffer);
int dbg_print_set(const Dbg_Value &value, Dbg_Buf *buffer);

#endif
