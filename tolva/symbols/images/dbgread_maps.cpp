// The reader's maps from debug-entry offsets to what was made for them
// (declarations and types), and the cache that suppresses repeated reports
// of one address range.
#include <stdlib.h>

#include "dbg_errors.h"
#include "dbgread.h"

namespace {

enum { DeclBuckets = 4999, TypeBuckets = 6011, RangeBuckets = 7 };

struct DeclRecord {
  void *item;
  uint32_t word1;
  uint32_t word2;
};

// Offsets from 0x80000000 up become negative keys. The mapping stays one to one, so two different
// offsets never share a key.
int32_t key_of(uint32_t offset) { return int32_t(offset); }

void *value_of(uint32_t value) { return reinterpret_cast<void *>(uintptr_t(value)); }

// Frees the values but leaves the nodes pointing at them, so ihash_free must follow at once. It
// suits the declaration and type maps, whose values come from malloc; the range cache stores plain
// numbers as pointers and must not be passed here.
void free_values(ihash_table *map) {
  ihash_iter iter;
  if (!ihash_first(map, &iter)) return;
  int32_t key;
  void *value;
  int more;
  do {
    // The call hands out an entry and tells whether another follows, so the last value is still
    // freed before the loop ends.
    more = ihash_next(&iter, &key, &value);
    free(value);
  } while (more);
}

}  // namespace

int dbgread_decl_map_new(ihash_table **map) {
  *map = ihash_new(DeclBuckets);
  return *map ? 0 : ErrMess_OutOfStore;
}

int dbgread_type_map_new(ihash_table **map) {
  *map = ihash_new(TypeBuckets);
  return *map ? 0 : ErrMess_OutOfStore;
}

int dbgread_decl_map_lookup(ihash_table *map, uint32_t offset, void **item, uint32_t *word1, uint32_t *word2) {
  const DeclRecord *record = static_cast<const DeclRecord *>(ihash_lookup(map, key_of(offset)));
  if (!record) return ErrMess_NotFound;
  // Callers pass null for the parts they do not want. After a miss no output is written.
  if (item) *item = record->item;
  if (word1) *word1 = record->word1;
  if (word2) *word2 = record->word2;
  return 0;
}

int dbgread_decl_map_add(ihash_table **map, uint32_t offset, void *item, uint32_t word1, uint32_t word2) {
  if (!*map && dbgread_decl_map_new(map) != 0) return ErrMess_OutOfStore;
  const DeclRecord *present = static_cast<const DeclRecord *>(ihash_lookup(*map, key_of(offset)));
  // Adding the same offset again succeeds when the item and both words match. A differing record
  // is a format error, and the first one stays.
  if (present) {
    bool same = present->item == item && present->word1 == word1 && present->word2 == word2;
    return same ? 0 : ErrMess_DbgTableFormat;
  }
  DeclRecord *record = static_cast<DeclRecord *>(malloc(sizeof(DeclRecord)));
  if (!record) return ErrMess_OutOfStore;
  *record = DeclRecord{item, word1, word2};
  if (!ihash_insert(*map, key_of(offset), record)) {
    free(record);
    return ErrMess_OutOfStore;
  }
  return 0;
}

int dbgread_type_map_add(ihash_table *map, uint32_t offset, const Dbg_TypeSpec *type) {
  if (!map || !type) return ErrMess_OutOfStore;
  // A second type for an offset is refused even when it equals the first, unlike in the
  // declaration map.
  if (ihash_find(map, key_of(offset))) return ErrMess_DbgTableFormat;
  Dbg_TypeSpec *copy = static_cast<Dbg_TypeSpec *>(malloc(sizeof(Dbg_TypeSpec)));
  if (!copy) return ErrMess_OutOfStore;
  *copy = *type;
  if (!ihash_insert(map, key_of(offset), copy)) {
    free(copy);
    return ErrMess_OutOfStore;
  }
  return 0;
}

// The result points at the map's own copy and is valid until dbgread_type_map_free.
const Dbg_TypeSpec *dbgread_type_map_lookup(ihash_table *map, uint32_t offset) {
  return static_cast<const Dbg_TypeSpec *>(ihash_lookup(map, key_of(offset)));
}

void dbgread_decl_map_free(ihash_table *map) {
  if (!map) return;
  free_values(map);
  ihash_free(map);
}

void dbgread_type_map_free(ihash_table *map) {
  if (!map) return;
  free_values(map);
  ihash_free(map);
}

// Returns 0 when a and b are already stored under the two addresses, and 1 when they are new or
// the cache cannot be allocated.
int dbgread_range_seen(ihash_table **map, uint32_t a, uint32_t b, const uint32_t addresses[2]) {
  if (!*map) {
    *map = ihash_new(RangeBuckets);
    if (!*map) return 1;
  }
  // The nodes are fetched because a stored 0 is a null pointer, which a plain value lookup could
  // not tell from a missing key.
  ihash_node *first = ihash_find(*map, key_of(addresses[0]));
  ihash_node *second = ihash_find(*map, key_of(addresses[1]));
  if (first && second && first->value == value_of(a) && second->value == value_of(b)) return 0;
  ihash_insert(*map, key_of(addresses[0]), value_of(a));
  ihash_insert(*map, key_of(addresses[1]), value_of(b));
  return 1;
}
