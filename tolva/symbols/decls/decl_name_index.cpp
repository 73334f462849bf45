// The name index of a symbol table: its two hash arrays of item lists, the
// $root item made with it, and freeing every item with the index.
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "decl_items.h"
#include "symtab.h"
#include "type_records.h"

// A type-name record handed out before it is made an item.
struct DbgHeldRecord {
  DbgHeldRecord *next;
  Dbg_DeclItem *record;
};

namespace {

void free_bucket_array(DbgNameNode **buckets) {
  for (int i = 0; i < DbgNames_Buckets; ++i) {
    DbgNameNode *node = buckets[i];
    while (node) {
      DbgNameNode *next_node = node->next;
      Dbg_DeclItem *item = node->newest;
      while (item) {
        Dbg_DeclItem *older = item->same_name;
        free(item);
        item = older;
      }
      free(node);
      node = next_node;
    }
    buckets[i] = nullptr;
  }
}

}  // namespace

int dbg_hl_new_name_index(Dbg_SymTable *table) {
  if (!table) return ErrMess_OutOfStore;
  Dbg_NameIndex *index = static_cast<Dbg_NameIndex *>(calloc(1, sizeof(Dbg_NameIndex)));
  if (!index) return ErrMess_OutOfStore;
  table->name_index = index;
  DbgProcItem *root = dbg_hl_new_proc(table, "$root", nullptr, -1, dbg_primitive_type(DbgPrim_Void));
  if (!root) {
    dbg_hl_free_name_index(table);
    return ErrMess_OutOfStore;
  }
  root->entry = 0xFFFFFFFFu;
  index->root = root;
  return 0;
}

void dbg_hl_free_name_index(Dbg_SymTable *table) {
  if (!table || !table->name_index) return;
  Dbg_NameIndex *index = table->name_index;
  // Records made items are freed with the items; the others here.
  while (index->held) {
    DbgHeldRecord *held = index->held;
    index->held = held->next;
    if (held->record->kind == DbgDecl_Hidden) free(held->record);
    free(held);
  }
  free_bucket_array(index->scopes);
  free_bucket_array(index->declarations);
  for (DbgNameSized &sized : index->sized) free(sized.slots);
  free(index);
  table->name_index = nullptr;
}

DbgProcItem *dbg_hl_root(const Dbg_SymTable *table) {
  return table && table->name_index ? table->name_index->root : nullptr;
}

Dbg_DeclItem *dbg_hl_new_typename_record(Dbg_SymTable *table) {
  if (!table || !table->name_index) return nullptr;
  DbgHeldRecord *held = static_cast<DbgHeldRecord *>(calloc(1, sizeof(DbgHeldRecord)));
  Dbg_DeclItem *record = static_cast<Dbg_DeclItem *>(calloc(1, sizeof(Dbg_DeclItem)));
  if (!held || !record) {
    free(held);
    free(record);
    return nullptr;
  }
  held->record = record;
  held->next = table->name_index->held;
  table->name_index->held = held;
  return record;
}
