// The message file format: walking a loaded file's text line by line, cutting
// out tags and decoding texts in place, and the tag hash.
#ifndef QOR_MESSAGE_SCAN_H
#define QOR_MESSAGE_SCAN_H

#include <stdint.h>
#include <stdio.h>

// Character width by first byte: 2 for the lead bytes of a double-byte code
// page, else 1 (0 counts as 1).
struct MsgCharWidths {
  unsigned char width[256];
};

// Receives each entry: `entry` is the tag, its terminator, the decoded text and
// its terminator.  Returns false to stop the walk.
typedef bool MsgEntrySink(char *entry, uint32_t tag_hash, void *context);

// Walks a file's text (terminated by a zero byte, with a second zero byte
// behind it), splitting and decoding it in place.  Badly formed lines are
// reported on `errors` with `path` and their line number, and skipped.
// Returns false when the sink stopped the walk.
bool msg_scan_text(char *text, const char *path, const MsgCharWidths *widths, FILE *errors, MsgEntrySink *sink,
                   void *context);

// The tag hash: h = h * 29 + b over the first bytes of the tag's characters,
// each taken as a signed 8-bit value, in wrapping 32-bit arithmetic.
uint32_t msg_tag_hash(const char *tag, const MsgCharWidths *widths);

// The first occurrence of `byte` in `text` as a whole character (the second
// byte of a double-byte character is never matched); searching for 0 finds
// the end.  NULL when absent.
const char *msg_scan_find_byte(const char *text, int byte, const MsgCharWidths *widths);

#endif
