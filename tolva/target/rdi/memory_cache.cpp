// The memory cache: lookup of valid bytes, target reads of only what is
// missing, write-through entry at execution and load addresses, and growth
// of the bucket array threefold at a load of 0.9.
#include "memory_cache.h"

#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "rdi_layer.h"

namespace {

enum : uint32_t { BlockSize = 32, InitialBuckets = 3, GrowthFactor = 3 };

uint32_t block_base(uint32_t address) { return address & ~(BlockSize - 1); }

DbgCacheBlock *find_block(const DbgMemCache &cache, uint32_t base) {
  if (!cache.buckets) return nullptr;
  for (DbgCacheBlock *block = cache.buckets[(base / BlockSize) % cache.bucket_count]; block; block = block->next)
    if (block->base == base) return block;
  return nullptr;
}

void free_blocks(DbgMemCache &cache) {
  if (!cache.buckets) return;
  for (uint32_t i = 0; i < cache.bucket_count; ++i) {
    DbgCacheBlock *block = cache.buckets[i];
    while (block) {
      DbgCacheBlock *next = block->next;
      free(block);
      block = next;
    }
    cache.buckets[i] = nullptr;
  }
  cache.block_count = 0;
}

DbgCacheMapping map_address(DbgProcessorState *state, uint32_t address) {
  DbgCacheMapping mapping = {};
  if (state->cache.map) state->cache.map(state, address, &mapping, state->cache.map_arg);
  return mapping;
}

// The end of the run that starts at `address` and stays within its block
// and within the mapping's run (0 stands for the end of the address space).
uint64_t run_end(uint32_t address, uint64_t end, const DbgCacheMapping &mapping) {
  uint64_t limit = uint64_t(block_base(address)) + BlockSize;
  if (limit > end) limit = end;
  if (mapping.limit != 0 && mapping.limit > address && mapping.limit < limit) limit = mapping.limit;
  return limit;
}

// Clears the valid bits of [address, end) within one block; a block left
// without valid bytes goes.
void invalidate_in_block(DbgMemCache &cache, uint32_t address, uint64_t end) {
  uint32_t base = block_base(address);
  DbgCacheBlock **link = &cache.buckets[(base / BlockSize) % cache.bucket_count];
  while (*link && (*link)->base != base) link = &(*link)->next;
  DbgCacheBlock *block = *link;
  if (!block) return;
  for (uint64_t at = address; at < end; ++at) block->valid &= ~(1u << (at - base));
  if (block->valid == 0) {
    *link = block->next;
    free(block);
    --cache.block_count;
  }
}

void invalidate_range(DbgMemCache &cache, uint32_t address, uint32_t count) {
  if (!cache.buckets || cache.block_count == 0) return;
  uint64_t end = uint64_t(address) + count;
  for (uint64_t at = address; at < end;) {
    uint64_t block_end = uint64_t(block_base(uint32_t(at))) + BlockSize;
    if (block_end > end) block_end = end;
    invalidate_in_block(cache, uint32_t(at), block_end);
    at = block_end;
  }
}

int grow_buckets(DbgMemCache &cache) {
  uint32_t count = cache.bucket_count * GrowthFactor;
  DbgCacheBlock **buckets = static_cast<DbgCacheBlock **>(calloc(count, sizeof(DbgCacheBlock *)));
  if (!buckets) return ErrMess_OutOfStore;
  for (uint32_t i = 0; i < cache.bucket_count; ++i) {
    DbgCacheBlock *block = cache.buckets[i];
    while (block) {
      DbgCacheBlock *next = block->next;
      DbgCacheBlock **head = &buckets[(block->base / BlockSize) % count];
      block->next = *head;
      *head = block;
      block = next;
    }
  }
  free(cache.buckets);
  cache.buckets = buckets;
  cache.bucket_count = count;
  return 0;
}

DbgCacheBlock *make_block(DbgMemCache &cache, uint32_t base) {
  if (uint64_t(cache.block_count) * 10 >= uint64_t(cache.bucket_count) * 9 && grow_buckets(cache) != 0)
    return nullptr;
  DbgCacheBlock *block = static_cast<DbgCacheBlock *>(calloc(1, sizeof(DbgCacheBlock)));
  if (!block) return nullptr;
  block->base = base;
  DbgCacheBlock **head = &cache.buckets[(base / BlockSize) % cache.bucket_count];
  block->next = *head;
  *head = block;
  ++cache.block_count;
  return block;
}

// Enters bytes at one address range, creating blocks as needed.
int enter_at(DbgMemCache &cache, uint32_t address, const uint8_t *bytes, uint32_t count) {
  uint64_t end = uint64_t(address) + count;
  for (uint64_t at = address; at < end;) {
    uint32_t base = block_base(uint32_t(at));
    uint64_t block_end = uint64_t(base) + BlockSize;
    if (block_end > end) block_end = end;
    DbgCacheBlock *block = find_block(cache, base);
    if (!block) block = make_block(cache, base);
    if (!block) return ErrMess_OutOfStore;
    for (uint64_t byte = at; byte < block_end; ++byte) {
      block->data[byte - base] = bytes[byte - address];
      block->valid |= 1u << (byte - base);
    }
    at = block_end;
  }
  return 0;
}

// Enters the cacheable parts of a range: at their own address and at the
// other address of their area, or, for the image loader, a load address at
// its execution address only.
int enter_range(DbgProcessorState *state, uint32_t address, const uint8_t *bytes, uint32_t count, bool image_load) {
  DbgMemCache &cache = state->cache;
  if (!cache.buckets) return 0;
  uint64_t end = uint64_t(address) + count;
  for (uint64_t at = address; at < end;) {
    DbgCacheMapping mapping = map_address(state, uint32_t(at));
    uint64_t limit = mapping.limit != 0 && mapping.limit > at ? mapping.limit : end;
    if (limit > end) limit = end;
    if (!mapping.cacheable) {
      if (mapping.limit == 0 || mapping.limit <= at) break;  // nothing further is cacheable
      at = limit;
      continue;
    }
    const uint8_t *part = bytes + (at - address);
    uint32_t length = uint32_t(limit - at);
    int result = 0;
    if (image_load && mapping.has_other_address && mapping.other_is_execution) {
      result = enter_at(cache, mapping.other_address, part, length);
    } else {
      result = enter_at(cache, uint32_t(at), part, length);
      if (result == 0 && mapping.has_other_address && !image_load)
        result = enter_at(cache, mapping.other_address, part, length);
    }
    if (result != 0) return result;
    at = limit;
  }
  return 0;
}

bool serves_reads(const DbgProcessorState *state) {
  const DbgMemCache &cache = state->cache;
  if (!cache.buckets || cache.mode == 0 || cache.mode > 2) return false;
  return cache.mode == 1 || state->executing;
}

// The valid bytes at the start of a range and, when the start misses, the
// valid bytes at its end.  Blocks met that are no longer cacheable are
// invalidated on the way.
struct CacheLookup {
  uint32_t prefix;
  uint32_t suffix;
};

CacheLookup look_up(DbgProcessorState *state, uint32_t address, uint32_t count) {
  DbgMemCache &cache = state->cache;
  CacheLookup found = {0, 0};
  bool prefix_open = true;
  uint64_t end = uint64_t(address) + count;
  for (uint64_t at = address; at < end;) {
    DbgCacheMapping mapping = map_address(state, uint32_t(at));
    uint64_t stop = run_end(uint32_t(at), end, mapping);
    DbgCacheBlock *block = find_block(cache, block_base(uint32_t(at)));
    if (block && !mapping.cacheable) {
      invalidate_in_block(cache, uint32_t(at), stop);
      block = nullptr;
    }
    for (uint64_t byte = at; byte < stop; ++byte) {
      bool valid = block && (block->valid & (1u << (byte - block->base)));
      if (valid) {
        if (prefix_open) ++found.prefix;
        ++found.suffix;
        continue;
      }
      if (found.prefix > 0) return found;  // the rest is read
      prefix_open = false;
      found.suffix = 0;
    }
    at = stop;
  }
  return found;
}

void copy_from_cache(const DbgMemCache &cache, uint32_t address, uint8_t *out, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = address + i;
    const DbgCacheBlock *block = find_block(cache, block_base(at));
    out[i] = block ? block->data[at - block->base] : 0;
  }
}

int write_through(DbgProcessorState *state, const void *buffer, uint32_t address, uint32_t *count, unsigned access,
                  bool image_load) {
  uint32_t requested = *count;
  int result = dbg_rdi_write(state, address, buffer, count, access);
  DbgMemCache &cache = state->cache;
  if (result == 0 && cache.mode != 0) {
    int entered = enter_range(state, address, static_cast<const uint8_t *>(buffer), *count, image_load);
    if (entered != 0) invalidate_range(cache, address, requested);
  } else {
    // The target may hold part of the write, or the cache is not in use:
    // never keep older bytes of the range.
    invalidate_range(cache, address, requested);
  }
  return result;
}

}  // namespace

int memcache_init(DbgProcessorState *state) {
  memcache_free(state);
  DbgMemCache &cache = state->cache;
  cache.buckets = static_cast<DbgCacheBlock **>(calloc(InitialBuckets, sizeof(DbgCacheBlock *)));
  if (!cache.buckets) return ErrMess_OutOfStore;
  cache.bucket_count = InitialBuckets;
  cache.block_count = 0;
  return 0;
}

void memcache_free(DbgProcessorState *state) {
  DbgMemCache &cache = state->cache;
  free_blocks(cache);
  free(cache.buckets);
  cache.buckets = nullptr;
  cache.bucket_count = 0;
}

void memcache_forget(DbgProcessorState *state) { free_blocks(state->cache); }

void memcache_forget_controller(DbgController *controller) {
  for (DbgTask *task = controller->first_task; task; task = task->next)
    for (DbgProcessorState *state = task->first_state; state; state = state->next) memcache_forget(state);
}

void memcache_set_mapping(DbgProcessorState *state, DbgCacheMapProc *map, void *arg) {
  state->cache.map = map;
  state->cache.map_arg = arg;
}

int memcache_read(DbgProcessorState *state, uint32_t address, void *buffer, uint32_t *count, unsigned access) {
  if (!serves_reads(state)) return dbg_rdi_read(state, address, buffer, count, access);
  uint8_t *out = static_cast<uint8_t *>(buffer);
  uint32_t total = *count;
  CacheLookup found = look_up(state, address, total);
  if (found.prefix == total) {
    copy_from_cache(state->cache, address, out, total);
    return 0;
  }
  uint32_t from = 0, to = total;  // the part read from the target
  if (found.prefix > 0) {
    from = found.prefix;
    copy_from_cache(state->cache, address, out, found.prefix);
  } else {
    to = total - found.suffix;
    copy_from_cache(state->cache, address + to, out + to, found.suffix);
  }
  uint32_t read = to - from;
  int result = dbg_rdi_read(state, address + from, out + from, &read, access);
  if (read > to - from) read = to - from;
  // What a successful read brought is entered (a failed one's count cannot be
  // trusted); a cache that cannot grow only caches less.
  if (result == 0) enter_range(state, address + from, out + from, read, false);
  *count = result == 0 && read == to - from ? total : from + read;
  return result;
}

int dbg_write_memory(DbgProcessorState *state, const void *buffer, uint32_t address, uint32_t *count,
                     unsigned access) {
  return write_through(state, buffer, address, count, access, false);
}

int dbg_write_memory_image(DbgProcessorState *state, const void *buffer, uint32_t address, uint32_t *count,
                           unsigned access) {
  return write_through(state, buffer, address, count, access, true);
}

int memcache_update_image(DbgProcessorState *state, const void *buffer, uint32_t address, uint32_t count) {
  if (state->cache.mode == 0) return 0;
  return enter_range(state, address, static_cast<const uint8_t *>(buffer), count, true);
}
