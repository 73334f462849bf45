// Bump-allocating memory pools: blocks of bytes handed out in zero-filled
// pieces that are multiples of 4 (of 8 in the 64-bit configuration, so that a
// piece is aligned for the pointers its record holds); the newest block heads
// the chain.  A block is taken without clearing it and each piece is cleared
// as it is handed out, so the part of a block no piece has reached yet is
// never written (some hosts' allocators clear and touch the whole block when
// asked for cleared memory).  A caller that writes every byte of its piece
// before it reads any (a copy of a text or of a file's bytes) takes it
// uncleared, so that fresh memory is written once, not twice.
#include "containers.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The unit pieces are rounded to: 4 bytes, or a pointer where that is larger.
constexpr uint32_t kGrain = sizeof(void *) > 4 ? uint32_t(sizeof(void *)) : 4u;

mempool *new_block(uint32_t size, uint32_t default_size) {
  // Sized in 64 bits so that a huge request cannot wrap the allocation size.
  uint64_t bytes = uint64_t(sizeof(mempool)) + size;
  if (bytes > SIZE_MAX) return nullptr;
  void *memory = malloc(static_cast<size_t>(bytes));
  if (!memory) return nullptr;
  mempool *block = static_cast<mempool *>(memory);
  block->next = nullptr;
  block->used = 0;
  block->size = size;
  block->default_size = default_size;
  block->data = block + 1;
  return block;
}

}  // namespace

extern "C" {

mempool *mempool_new(uint32_t size) { return new_block(size, size); }

void *mempool_alloc_uncleared(mempool **pool, uint32_t count) {
  if (!pool || !*pool) return nullptr;
  // Rounding a count within kGrain - 1 of 2^32 up to a multiple of kGrain
  // would wrap it to a tiny piece: such a request is refused.
  if (count > UINT32_MAX - (kGrain - 1)) return nullptr;
  uint32_t rounded = (count + (kGrain - 1)) & ~(kGrain - 1);
  mempool *block = *pool;
  if (block->size - block->used < rounded) {
    mempool *fresh = new_block(rounded > block->default_size ? rounded : block->default_size, block->default_size);
    if (!fresh) return nullptr;
    fresh->next = block;
    *pool = fresh;
    block = fresh;
  }
  void *piece = static_cast<char *>(block->data) + block->used;
  block->used += rounded;
  return piece;
}

void *mempool_alloc(mempool **pool, uint32_t count) {
  void *piece = mempool_alloc_uncleared(pool, count);
  // The count rounded as the piece was (a piece was given, so it cannot wrap).
  if (piece) memset(piece, 0, (count + (kGrain - 1)) & ~(kGrain - 1));
  return piece;
}

mempool *mempool_free(mempool *pool) {
  while (pool) {
    mempool *older = pool->next;
    free(pool);
    pool = older;
  }
  return nullptr;
}

}  // extern "C"
