// The register format of target-described coprocessor registers: the words of
// a register as hexadecimal, a leading part word aligned with full ones.
#ifndef TOLVA_COPROCESSOR_FORMAT_H
#define TOLVA_COPROCESSOR_FORMAT_H

#include "regfmt.h"

// A format procedure whose argument points to the register's size in bytes
// (a uint32_t).  Rendering: "<zero-size-reg>" for size 0, else the words;
// reading: one number (decimal, octal with 0 or hexadecimal with 0x, a sign
// allowed) per word, separated by white space.  0, 0x1007 when the text area
// is too small, 0x1044 for text that does not read.
int qor_coprocessor_format(DbgProcessorState *state, int direction, char *text, size_t text_size, uint32_t *words,
                           size_t word_count, const void *format_arg);

#endif
