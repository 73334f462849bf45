// Texts inside printed values: the character escaper, quoted host and target
// texts, and the test whether target bytes read as text.
#ifndef TOLVA_PRINT_TEXT_H
#define TOLVA_PRINT_TEXT_H

#include <stdint.h>

#include "dbg_buf.h"

struct DbgProcessorState;

// Appends one character, escaped where it is not plainly printable.
int dbg_print_escaped_char(Dbg_Buf *buffer, uint8_t character);
// Appends one byte so that every value is seen and told from the others:
// as the character escaper does, and besides the NUL as "\0", the blank and
// an aggregate's separators (, { } =) as "\xHH"; a double quote as itself.
int dbg_print_visible_byte(Dbg_Buf *buffer, uint8_t character);
// Appends a host text between double quotes, escaped.
int dbg_print_quoted_host(Dbg_Buf *buffer, const char *text);
// Appends the target text at an address between double quotes, escaped,
// up to its terminator (a read failure ends it and is the answer).
int dbg_print_quoted_target(DbgProcessorState *state, Dbg_Buf *buffer, uint32_t address);
// Whether the target bytes at an address are a text: 2 to 256 printable
// characters (or newline, carriage return, tab) ended by a terminator.
bool dbg_reads_as_text(DbgProcessorState *state, uint32_t address);

#endif
