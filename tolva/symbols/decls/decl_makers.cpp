// The makers of declaration items: each item is taken from the name index's
// pool, put at the head of its name's list in the name index and appended to the
// list of the block that declares it.
#include <stdlib.h>
#include <string.h>

#include "dbg_value.h"
#include "decl_items.h"
#include "llsym.h"
#include "symtab.h"

namespace {

// Which list of a block and which hash array an item of a kind goes to.
struct KindPlacement {
  int32_t kind;
  bool procedure_list;
  bool scope_array;
};

const KindPlacement kPlacements[] = {
    {DbgDecl_TypeName, false, false},   {DbgDecl_Variable, false, false},    {DbgDecl_Procedure, true, true},
    {DbgDecl_Enumerator, false, false}, {DbgDecl_ProcedureLike, true, true}, {DbgDecl_OpenProcedure, true, true},
    {DbgDecl_ClassScope, false, true},
};

const KindPlacement &placement_of(int32_t kind) {
  for (const KindPlacement &placement : kPlacements)
    if (placement.kind == kind) return placement;
  return kPlacements[0];
}

void init_block(Dbg_Block *block, Dbg_DeclItem *owner) {
  memset(block, 0, sizeof *block);
  block->owner = owner;
  block->procedure_tail = &block->procedures;
  block->declaration_tail = &block->declarations;
}

// Makes the sized table of a bucket array with that many slots from its
// chains; on failure drops it for good.
void build_sized(DbgNameSized &sized, DbgNameNode *const *buckets, uint32_t slot_count) {
  DbgNameNode **slots = static_cast<DbgNameNode **>(calloc(slot_count, sizeof *slots));
  free(sized.slots);
  sized.slots = slots;
  sized.slot_count = slot_count;
  if (!slots) {
    sized.failed = 1;
    return;
  }
  for (int b = 0; b < DbgNames_Buckets; ++b) {
    for (DbgNameNode *node = buckets[b]; node; node = node->next) {
      DbgNameNode *&slot = slots[node->hash & (slot_count - 1)];
      node->sized_next = slot;
      slot = node;
    }
  }
}

// The node of a name in a bucket array, or null.
DbgNameNode *find_node(const DbgNameSized &sized, DbgNameNode *const *bucket, const char *name, uint32_t hash) {
  DbgNameNode *node = sized.slots ? sized.slots[hash & (sized.slot_count - 1)] : *bucket;
  if (sized.slots) {
    while (node && (node->hash != hash || strcmp(node->name, name) != 0)) node = node->sized_next;
  } else {
    while (node && (node->hash != hash || strcmp(node->name, name) != 0)) node = node->next;
  }
  return node;
}

// The node of the name in one of the index's arrays, made when there is
// none; null when memory runs out.
DbgNameNode *node_of(Dbg_NameIndex *index, bool scope_array, const char *name) {
  DbgNameNode **buckets = scope_array ? index->scopes : index->declarations;
  DbgNameSized &sized = index->sized[scope_array ? 0 : 1];
  uint32_t hash = llsym_hash(name);
  DbgNameNode **bucket = &buckets[hash % DbgNames_Buckets];
  DbgNameNode *node = find_node(sized, bucket, name, hash);
  if (!node) {
    node = static_cast<DbgNameNode *>(mempool_alloc(&index->pieces, sizeof(DbgNameNode)));
    if (!node) return nullptr;
    node->name = name;
    node->hash = hash;
    node->next = *bucket;
    *bucket = node;
    ++sized.count;
    if (!sized.failed) {
      // About one node per slot: the table doubles when they outnumber it.
      if (sized.count > sized.slot_count) {
        build_sized(sized, buckets, sized.slot_count ? sized.slot_count * 2 : 1024);
      } else {
        DbgNameNode *&slot = sized.slots[hash & (sized.slot_count - 1)];
        node->sized_next = slot;
        slot = node;
      }
    }
  }
  return node;
}

// Sets the common fields, enters the item in the name index and appends it
// to the block; false when the name node cannot be had.
bool enter_item(Dbg_SymTable *table, Dbg_DeclItem *item, int32_t kind, const char *name, Dbg_Block *block,
                Dbg_TypeSpec type) {
  if (!name) name = "";
  item->kind = kind;
  item->name = name;
  item->table = table;
  item->scope = block;
  item->type = type;
  item->scope_link = nullptr;

  const KindPlacement &placement = placement_of(kind);
  DbgNameNode *node = node_of(table->name_index, placement.scope_array, name);
  if (!node) return false;
  item->same_name = node->newest;
  node->newest = item;

  if (block) {
    Dbg_DeclItem **&tail = placement.procedure_list ? block->procedure_tail : block->declaration_tail;
    *tail = item;
    tail = &item->scope_link;
  }
  return true;
}

// A zero-filled item from the index's pool.  An item whose making fails
// further on stays in the pool (unreachable) until the index goes.
template <typename Item>
Item *new_item(Dbg_SymTable *table, size_t size) {
  if (!table || !table->name_index) return nullptr;
  return static_cast<Item *>(mempool_alloc(&table->name_index->pieces, uint32_t(size)));
}

}  // namespace

Dbg_Block *dbg_hl_block_of(Dbg_DeclItem *item) {
  if (!item) return nullptr;
  switch (item->kind) {
    case DbgDecl_Procedure:
    case DbgDecl_ProcedureLike:
    case DbgDecl_OpenProcedure: return &static_cast<DbgProcItem *>(item)->block;
    case DbgDecl_ClassScope: return &static_cast<DbgClassItem *>(item)->block;
    default: return nullptr;
  }
}

DbgProcItem *dbg_hl_new_proc(Dbg_SymTable *table, const char *name, Dbg_Block *block, int32_t return_count,
                             Dbg_TypeSpec type) {
  size_t returns = return_count > 1 ? size_t(return_count) - 1 : 0;
  DbgProcItem *item = new_item<DbgProcItem>(table, sizeof(DbgProcItem) + returns * sizeof(uint32_t));
  if (!item) return nullptr;
  init_block(&item->block, item);
  item->return_count = return_count < 0 ? -1 : return_count;
  if (!enter_item(table, item, DbgDecl_Procedure, name, block, type)) return nullptr;
  return item;
}

DbgVarItem *dbg_hl_new_var(Dbg_SymTable *table, const char *name, Dbg_Block *block, const Dbg_Value *descriptor,
                           uint32_t storage) {
  // Only an item with a print procedure has room for it.
  bool printed = descriptor && descriptor->print_proc;
  DbgVarItem *item = printed ? new_item<DbgVarPrintItem>(table, sizeof(DbgVarPrintItem))
                             : new_item<DbgVarItem>(table, sizeof(DbgVarItem));
  if (!item) return nullptr;
  Dbg_TypeSpec type = {};
  if (descriptor) type = descriptor->type;
  if (printed) {
    DbgVarPrintItem *print_item = static_cast<DbgVarPrintItem *>(item);
    print_item->tail = DbgVarTail_Print;
    print_item->print_proc = descriptor->print_proc;
    print_item->print_arg = descriptor->print_arg;
  }
  item->storage = storage;
  if (!enter_item(table, item, DbgDecl_Variable, name, block, type)) return nullptr;
  return item;
}

DbgClassItem *dbg_hl_new_class(Dbg_SymTable *table, const char *name, Dbg_Block *block, Dbg_TypeSpec type) {
  DbgClassItem *item = new_item<DbgClassItem>(table, sizeof(DbgClassItem));
  if (!item) return nullptr;
  init_block(&item->block, item);
  if (!enter_item(table, item, DbgDecl_ClassScope, name, block, type)) return nullptr;
  return item;
}

Dbg_DeclItem *dbg_hl_new_typename(Dbg_SymTable *table, const char *name, Dbg_Block *block, Dbg_TypeSpec type,
                                  Dbg_DeclItem *record) {
  if (record && record->kind != DbgDecl_Hidden) return record;  // already made an item
  Dbg_DeclItem *item = record ? record : new_item<Dbg_DeclItem>(table, sizeof(Dbg_DeclItem));
  if (!item || !table || !table->name_index) return nullptr;
  memset(item, 0, sizeof *item);
  if (!enter_item(table, item, DbgDecl_TypeName, name, block, type)) {
    // The record, the caller's or a new one, stays in the pool unentered.
    item->kind = DbgDecl_Hidden;
    return nullptr;
  }
  return item;
}

DbgEnumeratorItem *dbg_hl_new_enumerator(Dbg_SymTable *table, const char *name, Dbg_Block *block, Dbg_TypeSpec type,
                                         int32_t value) {
  DbgEnumeratorItem *item = new_item<DbgEnumeratorItem>(table, sizeof(DbgEnumeratorItem));
  if (!item) return nullptr;
  item->value = value;
  if (!enter_item(table, item, DbgDecl_Enumerator, name, block, type)) return nullptr;
  return item;
}

bool dbg_hl_rename_function(Dbg_SymTable *table, DbgProcItem *origin, const char *name) {
  if (!table || !table->name_index || !origin || !name || !origin->name) return false;
  Dbg_NameIndex *index = table->name_index;
  // Procedures, hidden ones too, lie in the array of scopes.
  DbgNameNode *old_node = node_of(index, true, origin->name);
  DbgNameNode *new_node = old_node ? node_of(index, true, name) : nullptr;
  if (!new_node) return false;
  if (new_node == old_node) return true;
  // The items move in their order, newest first, to the front of the new
  // name's list.
  Dbg_DeclItem *moved = nullptr;
  Dbg_DeclItem **moved_tail = &moved;
  for (Dbg_DeclItem **link = &old_node->newest; *link;) {
    Dbg_DeclItem *item = *link;
    // Every item of that array but a class scope is a procedure, hidden or not.
    bool of_function =
        item == origin || (item->kind != DbgDecl_ClassScope && static_cast<DbgProcItem *>(item)->origin == origin);
    if (!of_function) {
      link = &item->same_name;
      continue;
    }
    *link = item->same_name;
    item->name = name;
    *moved_tail = item;
    moved_tail = &item->same_name;
  }
  *moved_tail = new_node->newest;
  if (moved) new_node->newest = moved;
  return true;
}

bool dbg_hl_is_other_copy(const Dbg_DeclItem *item) {
  if (!item || item->kind != DbgDecl_Procedure) return false;
  const DbgProcItem *origin = static_cast<const DbgProcItem *>(item)->origin;
  return origin && origin->stand_in && origin->stand_in != item;
}
