// Register descriptors and register formats: lists of format items that turn
// register words into structured text (flag letters, mode names, fields, IEEE
// values) and read such text back into the words.
#ifndef TOLVA_REGFMT_H
#define TOLVA_REGFMT_H

#include <stddef.h>
#include <stdint.h>

#include "tolva/registers.h"

// The format kinds, the format item, the format procedure and the register
// descriptor are public (tolva/registers.h).

extern "C" {

// The standard format procedure: runs the format list given as format_arg.
// Results as regfmt_to_text and regfmt_from_text.
int regfmt_default_format(DbgProcessorState *state, int direction, char *text, size_t text_size, uint32_t *words,
                          size_t word_count, const void *format_arg);

// Appends the text of every item of the list at *list to the text at *cursor,
// never past `end` (one past the last byte of the area).  The text is
// terminated after every item; *cursor is left at its end and *list behind the
// list's end item.  0, or 0x1007 (ErrMess_BufferFull) when the text was cut
// short to fit the area.
int regfmt_to_text(DbgProcessorState *state, char **cursor, char *end, const uint32_t *words, size_t word_count,
                   const Dbg_RegFormatItem **list);

// Reads the text at *cursor into the words by the list at *list.  0, 0x1044
// (ErrMess_Syntax) for text that does not fit the list, or 0x1005
// (ErrMess_OutOfStore).  The words may already hold the pieces read before a
// failing item.
int regfmt_from_text(DbgProcessorState *state, const char **cursor, uint32_t *words, size_t word_count,
                     const Dbg_RegFormatItem **list);

// A heap copy of a whole list, nested sub-lists included, owning copies of the
// texts of kinds 1, 4 (the table and its names), 5, 6, 8, 9, 10, 11 and 12.
// 0, or 0x1005 with nothing allocated.
int regfmt_clone_list(DbgProcessorState *state, Dbg_RegFormatItem **out, const Dbg_RegFormatItem *list);
// Frees a list made by regfmt_clone_list; a null list is ignored.
void regfmt_free_list(DbgProcessorState *state, Dbg_RegFormatItem *list);
// The number of items of a list, sub-lists and end items included.
int regfmt_list_length(const Dbg_RegFormatItem *list);

}  // extern "C"

#endif
