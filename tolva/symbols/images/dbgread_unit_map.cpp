// The compile-unit map: which compile unit holds a position in the debug
// information, answered by a balanced search tree over the unit start offsets.
#include <string.h>

#include "dbg_errors.h"
#include "dbgread.h"

namespace {

enum { Chunk = 100 };

// Splits a node over its run: the first half to the first child, the rest
// to the second, the split key being the key of the last of the first half.
int split_node(DbgreadUnitMap *map, DbgreadUnitNode *node) {
  if (node->count < 2) {
    node->split_key = 0;
    return 0;
  }
  uint16_t half = uint16_t(node->count / 2);
  DbgreadUnitPair *last_of_first = node->run;
  for (uint16_t i = 1; i < half; ++i) last_of_first = last_of_first->next;

  // Nodes and map->root hold pointers to these entries, so growing the array must leave earlier
  // entries where they are.
  DbgreadUnitNode *first = static_cast<DbgreadUnitNode *>(dynarr_add(&map->tree_nodes));
  DbgreadUnitNode *second = static_cast<DbgreadUnitNode *>(dynarr_add(&map->tree_nodes));
  if (!first || !second) return ErrMess_OutOfStore;
  memset(first, 0, sizeof *first);
  memset(second, 0, sizeof *second);
  first->run = node->run;
  first->count = half;
  second->run = last_of_first->next;
  second->count = uint16_t(node->count - half);
  node->first = first;
  node->second = second;
  // A split key of 0 would read as a leaf. With falling keys, 0 can only be the last key of the
  // list and so never ends a first half.
  node->split_key = last_of_first->key;
  int result = split_node(map, first);
  return result != 0 ? result : split_node(map, second);
}

}  // namespace

int dbgread_unit_map_init(DbgreadUnitMap *map) {
  memset(map, 0, sizeof *map);
  map->list_nodes = dynarr_new(Chunk, sizeof(DbgreadUnitPair));
  return map->list_nodes ? 0 : ErrMess_OutOfStore;
}

// The keys are not checked for order here. Once a tree exists, a new pair is not found through it
// until dbgread_unit_map_build runs again.
int dbgread_unit_add(dbgread_context *context, uint32_t key, void *value) {
  DbgreadUnitMap *map = &context->unit_map;
  // The root's count is 16 bits wide, and one more than 65535 would wrap it to 0.
  if (map->root.count >= DbgRead_MaxUnits) return ErrMess_DbgTableFormat;
  DbgreadUnitPair *pair = static_cast<DbgreadUnitPair *>(dynarr_add(&map->list_nodes));
  if (!pair) return ErrMess_OutOfStore;
  pair->key = key;
  pair->value = value;
  pair->next = map->list;
  map->list = pair;
  ++map->root.count;
  map->root.run = map->list;
  map->last_leaf = nullptr;
  return 0;
}

int dbgread_unit_map_build(dbgread_context *context) {
  DbgreadUnitMap *map = &context->unit_map;
  map->tree_nodes = dynarr_free(map->tree_nodes);
  map->last_leaf = nullptr;
  uint32_t count = 0;
  for (DbgreadUnitPair *pair = map->list; pair; pair = pair->next) ++count;
  map->root.first = map->root.second = nullptr;
  map->root.split_key = 0;
  map->root.count = uint16_t(count);
  map->root.run = map->list;
  if (count < 2) return 0;
  map->tree_nodes = dynarr_new(Chunk, sizeof(DbgreadUnitNode));
  int result = map->tree_nodes ? split_node(map, &map->root) : ErrMess_OutOfStore;
  // The root becomes a leaf again, so that no search follows links into the freed nodes.
  if (result != 0) {
    map->tree_nodes = dynarr_free(map->tree_nodes);
    map->root.first = map->root.second = nullptr;
    map->root.split_key = 0;
  }
  return result;
}

// The position must lie in the context's buffer. An offset below the lowest unit still gets that
// unit, and one past the last unit's data gets the last unit; null comes back only for an empty
// map.
DbgreadUnitPair *dbgread_unit_find(dbgread_context *context, const uint8_t *position) {
  DbgreadUnitMap *map = &context->unit_map;
  if (!map->list) return nullptr;
  uint32_t offset = uint32_t(position - context->buffer);
  if (map->last_leaf && offset >= map->last_low && offset < map->last_high) return map->last_leaf->run;
  const DbgreadUnitNode *node = &map->root;
  uint32_t low = 0;
  // The bound is 64 bits wide so that it can lie above the highest 32-bit offset.
  uint64_t high = uint64_t(1) << 32;
  while (node->split_key != 0 && node->first && node->second) {
    // With units at 0, 100 and 250, offset 120 goes to the second child (high 250), then to the
    // first (low 100). Offset 180 is then answered from the remembered range [100, 250) without a
    // descent.
    if (offset < node->split_key) {
      high = node->split_key;
      node = node->second;
    } else {
      low = node->split_key;
      node = node->first;
    }
  }
  map->last_leaf = node;
  map->last_low = low;
  map->last_high = high;
  return node->run;
}

uint32_t dbgread_unit_base(dbgread_context *context, const uint8_t *position) {
  DbgreadUnitPair *pair = dbgread_unit_find(context, position);
  // With no units the base is 0, so unit-relative references count from the start of the buffer.
  return pair ? pair->key : 0;
}

// The values stored with the pairs are not freed; they stay with whoever added them.
void dbgread_unit_map_free(dbgread_context *context) {
  DbgreadUnitMap *map = &context->unit_map;
  map->list_nodes = dynarr_free(map->list_nodes);
  map->tree_nodes = dynarr_free(map->tree_nodes);
  map->list = nullptr;
  memset(&map->root, 0, sizeof map->root);
  map->last_leaf = nullptr;
}
