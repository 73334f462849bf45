// Message files: texts looked up by tag from "tag:text" files, all loaded files
// feeding one tag table, and the printers that format a tag's text.
#ifndef QOR_MESSAGE_FILE_H
#define QOR_MESSAGE_FILE_H

#include <stddef.h>
#include <stdio.h>

#include "nls_format.h"
#include "tolva/utilities.h"

// Loading and freeing message files (msg_open, msg_close) are exports of the
// library (tolva/utilities.h).

// The text of a tag, valid until msg_close; for an unknown tag a text that
// names the tag, in a buffer that the next unknown tag overwrites.
const char *msg_lookup(const char *tag);

// Turns on the recording of load failures (an unknown tag's text then names
// the failure) and opens the message file `base_name`.err found by the file
// search (as given, beside the program, along QORERR, QORLIB and PATH), else
// relative to the current directory.
void *msg_open_named(void *unused, const char *base_name);

// The path of tolva.err beside the module that holds this library (its own
// path with the leaf name replaced); 0 when it cannot be formed or does not fit.
int msg_path_beside_library(char *path, size_t size);
// Opens that file; the library does this when it is loaded into a process.
void *msg_open_beside_library(void);

// The first occurrence of a byte in a text as a whole character (never the
// second byte of a double-byte character); searching for 0 finds the end.
const char *msg_find_byte(const char *text, int byte);

// Printers: the tag's text formatted with the positional formatter.  The
// bounded forms write at most size - 1 characters and a terminator and return
// the length of the whole text plus one (more than size: the text was cut);
// the others are for callers who give room for the longest text.
int msg_vsnprintf(char *buffer, size_t size, const char *tag, NlsArgList list);
int msg_vsprintf(char *buffer, const char *tag, NlsArgList list);
int msg_fprintf_va(FILE *stream, const char *tag, NlsArgList list);

template <typename... Args>
int msg_snprintf(char *buffer, size_t size, const char *tag, const Args &...args) {
  const NlsArg list[] = {NlsArg(args)..., NlsArg()};
  return msg_vsnprintf(buffer, size, tag, NlsArgList{list, int(sizeof...(Args))});
}

template <typename... Args>
int msg_sprintf(char *buffer, const char *tag, const Args &...args) {
  const NlsArg list[] = {NlsArg(args)..., NlsArg()};
  return msg_vsprintf(buffer, tag, NlsArgList{list, int(sizeof...(Args))});
}

template <typename... Args>
int msg_fprintf(FILE *stream, const char *tag, const Args &...args) {
  const NlsArg list[] = {NlsArg(args)..., NlsArg()};
  return msg_fprintf_va(stream, tag, NlsArgList{list, int(sizeof...(Args))});
}

template <typename... Args>
int msg_printf(const char *tag, const Args &...args) {
  return msg_fprintf(stdout, tag, args...);
}

#endif
