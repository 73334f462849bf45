// Scanning helpers of the text decoders: separators of scope texts, the
// number suffixes of breakpoint texts and the image qualifier.
#ifndef TOLVA_SCOPE_TEXT_SCAN_H
#define TOLVA_SCOPE_TEXT_SCAN_H

#include <stddef.h>
#include <stdint.h>

// The index of the first single ':' at or after at ("::" belongs to a name),
// or the length of the text when there is none.
size_t dbg_scope_separator(const char *text, size_t at);
// The index of the last single ':' of the first length characters, or -1.
long dbg_scope_last_separator(const char *text, size_t length);

// The decimal digits at the end of the first length characters when they are
// preceded by the separator: true with the value and the index of the
// separator.  A value that does not fit 31 bits is not a number.
bool dbg_number_suffix(const char *text, size_t length, char separator, int32_t *value, size_t *separator_at);
// Whether a text ends with '.' or ':' and decimal digits, or with ":$EXIT".
bool dbg_ends_in_number(const char *text, size_t length);
// Whether the text ends with the suffix, letter case ignored.
bool dbg_ends_with_nocase(const char *text, size_t length, const char *suffix);

// The end of an image qualifier "#[name]" at the start of text (the index
// after ']'), 0 when the text starts with none.
size_t dbg_image_qualifier_end(const char *text);

#endif
