// The detail of a debug-data item that could not be read, kept until the
// next rendering of its code.
#ifndef TOLVA_ERROR_DETAIL_H
#define TOLVA_ERROR_DETAIL_H

// When a detail is present: its text and value, and the detail is consumed.
bool dbg_take_error_detail(const char **text, int *value);

#endif
