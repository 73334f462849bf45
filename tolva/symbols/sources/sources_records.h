// What the source files on the host keep in a task and the controller.
#ifndef TOLVA_SOURCES_RECORDS_H
#define TOLVA_SOURCES_RECORDS_H

#include <stdint.h>
#include <stdio.h>

struct Dbg_FileAccess;
struct DbgSourcePage;
struct Dbg_SymTable;

// The task's `sources`: the one open source file (null when none) with the
// name it was asked by, the table that asked and its record; the cache of
// indexed files (newest first); the byte limit of text pages (0: none) and the
// bytes the pages hold; the use-stamp counter; the free pages kept for reuse;
// and the access flags (bit 0: caching on).
struct DbgTaskSources {
  FILE *file;
  const char *file_name;
  Dbg_SymTable *file_table;
  Dbg_FileAccess *file_record;
  Dbg_FileAccess *cache;
  uint32_t byte_limit;
  uint32_t bytes_held;
  uint32_t use_stamp;
  DbgSourcePage *free_pages;
  uint32_t flags;
};

// The controller's `sources`: set once the source-file cache's finaliser is
// registered.
struct DbgControllerSources {
  int32_t finaliser_registered;
};

#endif
