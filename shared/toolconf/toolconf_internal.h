// Internal operations of the configuration tree, shared by the tree, the file
// reader and writer, and the simulator, which compiles the same sources in.
#ifndef QOR_TOOLCONF_INTERNAL_H
#define QOR_TOOLCONF_INTERNAL_H

#include "toolconf.h"

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// The deleted-slot marker of this library: three 0xFF bytes and a terminator.
// A slot is deleted when its tag pointer is this address.
extern const char kToolconfDeletedMarker[4];

int toolconf_is_live(const ToolConfEntry *slot);
uint32_t toolconf_hash(const char *tag);
int toolconf_resize(ToolConf *table, int new_count);
ToolConfEntry *toolconf_find_slot(ToolConf *table, const char *tag);
int toolconf_set_slot(ToolConfEntry *slot, const char *tag, const char *value, ToolConf *child, int replace);
ToolConfEntry *toolconf_add_path(ToolConf *table, const char *text, const char *value, int replace);
ToolConf *toolconf_root(ToolConf *table);
int toolconf_enumerate(ToolConf *table, ToolConf_TagProc *proc, void *arg);
int toolconf_parse_bool(const char *text, int default_value);
ToolConfEntry *toolconf_child_slot(ToolConf *table, const char *tag);
char *toolconf_path_of(ToolConf *table, char *buffer, size_t size);

// Numbers in configuration values.  The scale of a number: none, or a suffix
// k, M or G (with a fraction before it) in decimal or binary multiples.
enum { ToolConfScale_None = 0, ToolConfScale_Decimal = 1, ToolConfScale_Binary = 2 };
// How a value reads as a number.
enum {
  ToolConfNumber_Good = 0,
  ToolConfNumber_None = 1,      // no digits where the number begins
  ToolConfNumber_Negative = 2,  // a '-' before the digits
  ToolConfNumber_TooLarge = 3   // beyond 32 bits, as written or once scaled
};
// Reads the number at the start of a value as the runtime's unsigned
// conversion with base 0 reads it (blanks, a sign, 0x hexadecimal, a leading
// 0 octal, else decimal), scaled as ToolConf_Power scales it unless the scale
// is none.  Answers how it read; *value gets the number, the largest 32-bit
// value when too large, the 32-bit two's complement for a negative one, 0
// without digits; *end the first character not read (the text itself without
// digits).  Either pointer may be null.
int toolconf_read_number(const char *text, int scale, uint32_t *value, const char **end);

// Configuration files.
ToolConf *toolconf_read_stream(ToolConf *table, FILE *stream);
ToolConf *toolconf_write_stream(ToolConf *table, FILE *stream);
char *toolconf_read_line(FILE *stream);
int toolconf_eval_condition(ToolConf *table, int enabled, const char *text);
int toolconf_eval_option(ToolConf *table, const char *option, size_t length);

#ifdef __cplusplus
}
#endif

#endif
