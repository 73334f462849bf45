// The memory cache of a processor state: blocks of target memory kept by
// address, and what the procedure that knows the cacheable areas answers.
#ifndef TOLVA_MEMORY_RECORDS_H
#define TOLVA_MEMORY_RECORDS_H

#include <stdint.h>

struct DbgProcessorState;

// One cached block: 32 bytes at a multiple of 32, with a valid bit per byte.
struct DbgCacheBlock {
  DbgCacheBlock *next;
  uint32_t base;
  uint32_t valid;
  uint8_t data[32];
};

// How an address relates to the cacheable areas: cacheable up to `limit`
// (exclusive, 0 for the end of the address space), or not cacheable up to
// `limit` (0: nothing further is cacheable).  A load offset gives the other
// address at which the same bytes appear (execution and load address).
struct DbgCacheMapping {
  int cacheable;
  uint32_t limit;
  int has_other_address;
  uint32_t other_address;  // the other address of the queried one
  int other_is_execution;  // the other address is the execution address
};

// The procedure that knows the cacheable areas of a processor (the code and
// data areas of the images loaded on it).
typedef void DbgCacheMapProc(DbgProcessorState *state, uint32_t address, DbgCacheMapping *out, void *arg);

// The cache of one processor state (its `cache` field).
struct DbgMemCache {
  uint32_t mode;  // 0 off, 1 serve reads, 2 serve reads while executing
  DbgCacheBlock **buckets;
  uint32_t bucket_count;
  uint32_t block_count;
  DbgCacheMapProc *map;  // null: nothing is cacheable
  void *map_arg;
};

#endif
