// The per-processor memory cache of the cacheable (image) areas: 32-byte
// blocks with a valid bit per byte in a growing hash of buckets.
#ifndef TOLVA_MEMORY_CACHE_H
#define TOLVA_MEMORY_CACHE_H

#include <stdint.h>

#include "target_records.h"

// Frees any old cache and starts an empty one of 3 buckets (the mode and the
// mapping procedure are kept).  0, or 0x1005.
int memcache_init(DbgProcessorState *state);
// Frees every block and the bucket array.
void memcache_free(DbgProcessorState *state);
// Drops every cached byte of a state, or of every state of a controller.
void memcache_forget(DbgProcessorState *state);
void memcache_forget_controller(DbgController *controller);
// Installs the procedure that tells the cacheable areas (null: none).
void memcache_set_mapping(DbgProcessorState *state, DbgCacheMapProc *map, void *arg);

// Reads through the cache; the count comes back as the bytes read.
int memcache_read(DbgProcessorState *state, uint32_t address, void *buffer, uint32_t *count, unsigned access);
// Writes to the target and, when the write succeeded, enters the bytes.
int dbg_write_memory(DbgProcessorState *state, const void *buffer, uint32_t address, uint32_t *count,
                     unsigned access);
// The same for the image loader: bytes written at a load address are
// entered at their execution address.
int dbg_write_memory_image(DbgProcessorState *state, const void *buffer, uint32_t address, uint32_t *count,
                           unsigned access);

// Enters image bytes into the cache without writing the target, a load
// address at its execution address (the image loader's cache writer).
int memcache_update_image(DbgProcessorState *state, const void *buffer, uint32_t address, uint32_t count);

#endif
