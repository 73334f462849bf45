// The memory-map text file: one region per line, read into region records
// that are sent to the target at initialisation.
#ifndef TOLVA_MEMORY_MAP_H
#define TOLVA_MEMORY_MAP_H

#include <stddef.h>
#include <stdint.h>

// A region as the target receives it (Info 9 is given the address of
// `handle`, the rest follows in this order).  The handle is a pointer-sized
// word: 36 bytes in the 32-bit configuration, 48 in the 64-bit one.
struct DbgMemRegionDesc {
  uintptr_t handle;  // the region record's own address
  uint32_t base;
  uint32_t size;
  uint8_t width;   // 0 bytes, 1 halfwords, 2 words
  uint8_t access;  // DbgRegionAccess bits
  uint16_t unused;
  uint32_t read_time;
  uint32_t write_time;
  uint32_t sequential_read_time;
  uint32_t sequential_write_time;
  const char *name;
};

static_assert(sizeof(DbgMemRegionDesc) == (sizeof(void *) == 4 ? 36 : 48), "a region description is 36 bytes (48)");
static_assert(offsetof(DbgMemRegionDesc, base) == sizeof(void *), "the base follows the handle word");
static_assert(offsetof(DbgMemRegionDesc, name) == (sizeof(void *) == 4 ? 32 : 40),
              "the name pointer ends the description");

struct DbgMemRegion {
  DbgMemRegion *next;
  DbgMemRegionDesc desc;
  char name[1];  // the name's characters follow
};

enum { DbgRegionAccess_Read = 1, DbgRegionAccess_Write = 2, DbgRegionAccess_Third = 4 };

// Parses a memory-map file.  With `regions` the regions are kept (each new
// one at the head, so in reverse order of the file); 0, 4224, 4225 or 4101.
int dbg_read_memmap(const char *file_name, DbgMemRegion **regions);

// Parses one region line (white space already skipped, comments excluded);
// 0 or 4225.  The name is at most 255 characters.
int dbg_parse_memmap_line(const char *line, DbgMemRegionDesc *desc, char name[256]);

#endif
