// The shared containers: singly linked lists of records whose first word is the
// link (slist.h), integer-keyed hash tables, chunked growable arrays and bump pools.
// All take zero-filled memory from the runtime-library heap and never lock.
#ifndef QOR_CONTAINERS_H
#define QOR_CONTAINERS_H

#include <stddef.h>
#include <stdint.h>

#include "slist.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Integer-keyed hash tables ---- */

typedef struct ihash_node {
  struct ihash_node *next;
  int32_t key;
  void *value; /* owned by the caller, never by the table */
} ihash_node;

/* One allocation: this header, then the bucket array. */
typedef struct ihash_table {
  uint16_t bucket_count;
  int32_t entry_count;
  ihash_node **buckets; /* right behind the header; each the head of a chain */
} ihash_table;

/* The caller's iteration state. */
typedef struct ihash_iter {
  ihash_table *table;
  int bucket;       /* index of the current node's bucket */
  int32_t yielded;  /* entries yielded so far */
  ihash_node *node; /* the node the next ihash_next yields; NULL at the end */
} ihash_iter;

ihash_table *ihash_new(int bucket_count);
void ihash_free(ihash_table *table);
int ihash_insert(ihash_table *table, int32_t key, void *value);
int ihash_remove(ihash_table *table, int32_t key);
void *ihash_lookup(ihash_table *table, int32_t key);
ihash_node *ihash_find(ihash_table *table, int32_t key);
int ihash_set(ihash_table *table, int32_t key, void *value);
int ihash_first(ihash_table *table, ihash_iter *iter);
int ihash_next(ihash_iter *iter, int32_t *key, void **value);

/* ---- Chunked growable arrays ----
 * The array is the chain of chunks, newest first; element addresses never move. */

typedef struct dynarr {
  struct dynarr *next; /* the older chunk, or NULL */
  uint16_t used;       /* elements handed out from this chunk */
  uint16_t capacity;   /* elements per chunk */
  uint16_t element_size;
  void *data; /* the elements, right behind the header */
} dynarr;

dynarr *dynarr_new(int capacity, int element_size);
void *dynarr_add(dynarr **array);
void *dynarr_next(dynarr **cursor, int *index);
dynarr *dynarr_free(dynarr *array);

/* ---- Bump-allocating memory pools ----
 * The pool is the chain of blocks, newest first; pieces die with the pool.
 * Pieces are rounded up to multiples of 4 bytes (of 8 in the 64-bit
 * configuration, the size of a pointer). */

typedef struct mempool {
  struct mempool *next;  /* the older block, or NULL */
  uint32_t used;         /* bytes handed out from this block */
  uint32_t default_size; /* size of the blocks the pool adds */
  uint32_t size;         /* bytes in this block */
  void *data;            /* the block's bytes, right behind the header */
} mempool;

mempool *mempool_new(uint32_t size);
void *mempool_alloc(mempool **pool, uint32_t count);
/* As mempool_alloc, but the piece's bytes are left as the block holds them:
 * for a caller that writes every byte it will read before reading any. */
void *mempool_alloc_uncleared(mempool **pool, uint32_t count);
mempool *mempool_free(mempool *pool);

#ifdef __cplusplus
}
#endif

#endif
