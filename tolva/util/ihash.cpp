// Integer-keyed hash tables with a fixed bucket count: one allocation for the
// header and its buckets, chains with the newest node first.
#include "containers.h"

#include <stdlib.h>

namespace {

// The key is taken as unsigned so that the shift brings in zeros for negative keys too. Folding
// the high half into the low half lets both affect the bucket: with 8 buckets, key 0x00010002
// becomes 0x00010003, masks to 3 and lands in bucket 3.
unsigned bucket_of(const ihash_table *table, int32_t key) {
  uint32_t k = static_cast<uint32_t>(key);
  return ((k ^ (k >> 16)) & 0xFFFFu) % table->bucket_count;
}

ihash_node *first_node_of(ihash_table *table, int32_t key) {
  for (ihash_node *node = table->buckets[bucket_of(table, key)]; node; node = node->next)
    if (node->key == key) return node;
  return nullptr;
}

// Moves the iterator to the first node of the lowest non-empty bucket at or
// after `bucket`; the node is NULL when there is none.
void settle_on_bucket(ihash_iter *iter, int bucket) {
  ihash_table *table = iter->table;
  iter->node = nullptr;
  for (; bucket < table->bucket_count; ++bucket) {
    if (table->buckets[bucket]) {
      iter->bucket = bucket;
      iter->node = table->buckets[bucket];
      return;
    }
  }
  iter->bucket = table->bucket_count;
}

}  // namespace

extern "C" {

ihash_table *ihash_new(int bucket_count) {
  uint16_t buckets = static_cast<uint16_t>(bucket_count);
  // A table without buckets has nowhere to put a key.
  if (buckets == 0) return nullptr;
  // Cleared memory makes every bucket head start as an empty chain.
  void *memory = calloc(1, sizeof(ihash_table) + buckets * sizeof(ihash_node *));
  if (!memory) return nullptr;
  ihash_table *table = static_cast<ihash_table *>(memory);
  table->bucket_count = buckets;
  table->entry_count = 0;
  // The bucket array begins right after the header, so the single free of the table releases both.
  table->buckets = reinterpret_cast<ihash_node **>(table + 1);
  return table;
}

void ihash_free(ihash_table *table) {
  if (!table) return;
  // Counting entries down lets the walk stop once the last node is freed, without visiting the
  // remaining empty buckets. The stored values are not freed.
  for (unsigned bucket = 0; bucket < table->bucket_count && table->entry_count > 0; ++bucket) {
    ihash_node *node = table->buckets[bucket];
    while (node && table->entry_count > 0) {
      ihash_node *next = node->next;
      free(node);
      --table->entry_count;
      node = next;
    }
  }
  free(table);
}

// Does not look for an existing key: a duplicate goes in front and hides the older node from
// lookups until ihash_remove takes the newer one out.
int ihash_insert(ihash_table *table, int32_t key, void *value) {
  if (!table) return 0;
  ihash_node *node = static_cast<ihash_node *>(calloc(1, sizeof(ihash_node)));
  if (!node) return 0;
  ihash_node **bucket = &table->buckets[bucket_of(table, key)];
  node->key = key;
  node->value = value;
  node->next = *bucket;
  *bucket = node;
  ++table->entry_count;
  return 1;
}

int ihash_remove(ihash_table *table, int32_t key) {
  if (!table) return 0;
  // Walks the links rather than the nodes, so unlinking the head of a chain and unlinking a later
  // node are the same assignment.
  for (ihash_node **link = &table->buckets[bucket_of(table, key)]; *link; link = &(*link)->next) {
    ihash_node *node = *link;
    if (node->key == key) {
      *link = node->next;
      free(node);
      --table->entry_count;
      return 1;
    }
  }
  return 0;
}

ihash_node *ihash_find(ihash_table *table, int32_t key) { return table ? first_node_of(table, key) : nullptr; }

// NULL means either an absent key or a stored NULL; ihash_find tells them apart.
void *ihash_lookup(ihash_table *table, int32_t key) {
  ihash_node *node = ihash_find(table, key);
  return node ? node->value : nullptr;
}

// Changes the newest node of an existing key and never inserts.
int ihash_set(ihash_table *table, int32_t key, void *value) {
  ihash_node *node = ihash_find(table, key);
  if (!node) return 0;
  node->value = value;
  return 1;
}

// Only positions the iterator; the first entry is delivered by the first ihash_next.
int ihash_first(ihash_table *table, ihash_iter *iter) {
  if (!iter) return 0;
  iter->table = table;
  iter->bucket = 0;
  iter->yielded = 0;
  iter->node = nullptr;
  if (!table || table->entry_count == 0) return 0;
  settle_on_bucket(iter, 0);
  return iter->node != nullptr;
}

// Delivers the current entry, then steps ahead. The result says whether another entry follows, so
// the last entry arrives together with a 0. The table must not change during a walk: the iterator
// already holds the next node, and the end test compares with the live entry count.
int ihash_next(ihash_iter *iter, int32_t *key, void **value) {
  if (!iter || !iter->node) return 0;
  ihash_node *node = iter->node;
  if (key) *key = node->key;
  if (value) *value = node->value;
  ++iter->yielded;
  if (node->next) {
    iter->node = node->next;
  } else {
    settle_on_bucket(iter, iter->bucket + 1);
  }
  return iter->yielded < iter->table->entry_count && iter->node != nullptr;
}

}  // extern "C"
