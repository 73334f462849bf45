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
extern const char toolconf_deleted_marker[4];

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
