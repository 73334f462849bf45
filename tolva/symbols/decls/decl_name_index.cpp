// The name index of a symbol table: its two hash arrays of item lists, the
// $root item made with it, and freeing every item with the index.
#include <stdlib.h>
#include <string.h>

#include "dbg_errors.h"
#include "decl_items.h"
#include "symtab.h"
#include "type_records.h"

namespace {

// Pool blocks: a block holds a few hundred items.
enum : uint32_t { kPieceBlock = 65536 };

}  // namespace

int dbg_hl_new_name_index(Dbg_SymTable *table) {
  if (!table) return ErrMess_OutOfStore;
  Dbg_NameIndex *index = static_cast<Dbg_NameIndex *>(calloc(1, sizeof(Dbg_NameIndex)));
  if (!index) return ErrMess_OutOfStore;
  index->pieces = mempool_new(kPieceBlock);
  if (!index->pieces) {
    free(index);
    return ErrMess_OutOfStore;
  }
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
  // Items, name nodes and records not made items all lie in the pool.
  index->pieces = mempool_free(index->pieces);
  for (DbgNameSized &sized : index->sized) free(sized.slots);
  free(index);
  table->name_index = nullptr;
}

DbgProcItem *dbg_hl_root(const Dbg_SymTable *table) {
  return table && table->name_index ? table->name_index->root : nullptr;
}

Dbg_DeclItem *dbg_hl_new_typename_record(Dbg_SymTable *table) {
  if (!table || !table->name_index) return nullptr;
  return static_cast<Dbg_DeclItem *>(mempool_alloc(&table->name_index->pieces, sizeof(Dbg_DeclItem)));
}
