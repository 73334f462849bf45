// The life of a symbol table: making it (and the one "$" table of a
// controller), its pools, the use count, emptying and deleting it, and the
// record of which tables exist.
#include <stdlib.h>
#include <string.h>

#include <new>
#include <unordered_set>

#include "controller_internal.h"
#include "dbg_errors.h"
#include "llsym.h"
#include "tolva/symbols.h"
#include "symtab.h"
#include "symtab_services.h"
#include "symtab_tasks.h"
#include "target_records.h"

namespace {

// Builds a symbol table, counts its users and takes it apart again. Dbg_NewSymTable enters the
// record in a process-wide set, makes its pools and indexes, and links it into the task's list
// with one use; further tasks add uses through symtab_retain. Dbg_DeleteSymbols unlinks it from
// one task and calls symtab_release, which empties the table once the last use is gone, after
// which symtab_free_record drops the record. Pieces given out by the allocation calls live in the
// table's pools, so they end with the table and are not freed singly.
enum {
  SmallPiece = 16,
  MiddlePiece = 256,
  SmallBlock = 4096,
  MiddleBlock = 32768,
  LargeBlock = 256,
  UnitFileChunk = 64,
  DataBreakBuckets = 17
};

// Every table made and not yet freed.  Exported calls check a client's table
// pointer here, so a table that was deleted is refused instead of read.
std::unordered_set<const Dbg_SymTable *> &live_tables() {
  // Built on first use, so a table can be made during static initialisation without the set being
  // unready.
  static std::unordered_set<const Dbg_SymTable *> tables;
  return tables;
}

// Frees whatever parts of a table were made, and the record.
void discard(Dbg_SymTable *table) {
  // Dbg_NewSymTable comes here with some parts still null, so these frees must accept a part that
  // was not made. The zeroed record is what makes that test possible.
  llsym_free_index(table);
  free(table->llsyms);
  dynarr_free(table->unit_files);
  mempool_free(table->small_pool);
  mempool_free(table->middle_pool);
  mempool_free(table->large_pool);
  ihash_free(table->data_breaks);
  symtab_free_record(table);
}

// At finalisation every task's tables go (its last image first), then the
// image-load procedures.
void symtab_finalise(void *arg) {
  // The argument is the controller given at registration. A task without a processor state is
  // passed over, since Dbg_DeleteSymbols needs a state to find the list.
  DbgController *controller = static_cast<DbgController *>(arg);
  for (DbgTask *task = controller->first_task; task; task = task->next) {
    DbgProcessorState *state = task->first_state;
    if (!state) continue;
    Dbg_SymTable *last = symtab_last_image(state);
    if (last) Dbg_DeleteSymbols(state, &last);
    while (task->symbols.images) {
      // A local copy is needed: Dbg_DeleteSymbols frees the node and then writes null through the
      // handle, which must not point into that node. Each successful delete unlinks the head, and
      // that ends the loop.
      Dbg_SymTable *table = task->symbols.images->table;
      Dbg_DeleteSymbols(state, &table);
    }
  }
  dbg_callback_clear(&controller->on_image_load);
}

}  // namespace

void symtab_free_record(Dbg_SymTable *table) {
  // The entry goes before the memory does; a stale one would let symtab_is_live accept a freed
  // address.
  live_tables().erase(table);
  free(table);
}

// Looks up the pointer value without reading through it, so a dangling pointer can be asked about.
// If a newer table was given the same address, the answer is true.
bool symtab_is_live(const Dbg_SymTable *table) { return table && live_tables().count(table) != 0; }

namespace {

// The pool of the table that pieces of the size come from.
mempool **symtab_pool(Dbg_SymTable *table, uint32_t size) {
  // Bounds are inclusive: 16 bytes come from the small pool, 17 and 256 from the middle one, 257
  // from the large one. The address of the pool pointer is returned because the allocators take it
  // in that form.
  return size <= SmallPiece ? &table->small_pool : size <= MiddlePiece ? &table->middle_pool : &table->large_pool;
}

}  // namespace

void *symtab_alloc(Dbg_SymTable *table, uint32_t size) {
  return table ? mempool_alloc(symtab_pool(table, size), size) : nullptr;
}

void *symtab_alloc_uncleared(Dbg_SymTable *table, uint32_t size) {
  return table ? mempool_alloc_uncleared(symtab_pool(table, size), size) : nullptr;
}

void symtab_retain(Dbg_SymTable *table) {
  if (table) ++table->reference_count;
}

// Returns the table only when this was the last use, and null for a null table or one still
// shared: a count of 2 drops to 1 and nothing is touched. The record itself stays allocated, so
// the caller who gets it back must free it.
Dbg_SymTable *symtab_release(Dbg_SymTable *table) {
  if (!table) return nullptr;
  if (--table->reference_count > 0) return nullptr;

  llsym_free_index(table);
  free(table->llsyms);
  table->llsyms = nullptr;
  if (const auto name_index_free = dbg_symtab_services()->name_index_free) name_index_free(table);
  table->frame_bases = nullptr;
  free(table->areas.areas);
  table->areas.areas = nullptr;
  table->areas.area_count = 0;
  free(table->load_regions);
  table->load_regions = nullptr;
  table->load_region_count = 0;
  free(table->section_ranges);
  table->section_ranges = nullptr;
  table->section_range_count = 0;
  // The hook receives the head of the source file list, so it has to run before the loop below
  // frees that list.
  if (table->release_hook) table->release_hook(table->source_files);
  while (table->source_files) {
    Dbg_SourceFile *next = table->source_files->next;
    free(table->source_files);
    table->source_files = next;
  }
  free(table->source_names.slots);
  table->source_names = DbgSourceNames{};
  table->unit_files = dynarr_free(table->unit_files);
  // The ranges were allocated from the pools freed just below, so the pointer is dropped rather
  // than freed; the same holds for info.
  table->unit_ranges = nullptr;
  table->small_pool = mempool_free(table->small_pool);
  table->middle_pool = mempool_free(table->middle_pool);
  table->large_pool = mempool_free(table->large_pool);
  table->info = nullptr;
  ihash_free(table->data_breaks);
  table->data_breaks = nullptr;
  if (const auto line_ranges_forget = dbg_symtab_services()->line_ranges_forget) line_ranges_forget(table);
  // The emptied record again counts one use, as a new one does.
  table->reference_count = 1;
  return table;
}

// Puts the range at the head, so the list runs from newest to oldest. A null table or a failed
// allocation gives the out-of-store error and changes no list.
int symtab_add_unit_range(Dbg_SymTable *table, uint32_t start, uint32_t end, bool maker) {
  DbgUnitRange *range = static_cast<DbgUnitRange *>(symtab_alloc(table, sizeof(DbgUnitRange)));
  if (!range) return ErrMess_OutOfStore;
  *range = DbgUnitRange{table->unit_ranges, start, end, maker ? 1 : 0};
  table->unit_ranges = range;
  return 0;
}

void symtab_register_finalise(DbgProcessorState *state) {
  if (state && state->controller) dbg_on_finalise(state, symtab_finalise, state->controller);
}

Dbg_SymTable *symtab_hash_table(DbgProcessorState *state) {
  if (!state) return nullptr;
  // The list is searched by address, so an own_table that has left the task is replaced without
  // being read. If making the new one fails, null is stored and the next call tries again.
  if (!state->symbols.own_table || !symtab_task_holds(state, state->symbols.own_table))
    state->symbols.own_table = Dbg_NewSymTable(state, "#");
  return state->symbols.own_table;
}

extern "C" {

Dbg_SymTable *Dbg_NewSymTable(DbgProcessorState *state, const char *name) {
  if (!state || !state->task || !state->controller || !name) return nullptr;
  DbgController *controller = state->controller;
  bool variables = strcmp(name, "$") == 0;
  // The existing "$" table is handed back as it is: no use is added and no node is linked into
  // this task's list.
  if (variables && symtab_is_live(controller->symbols.base_image)) return controller->symbols.base_image;
  symtab_register_finalise(state);

  size_t length = strlen(name);
  // The name is stored at the end of the record, hence the extra length. Zeroed memory gives the
  // null pointers that the failure paths rely on.
  Dbg_SymTable *table = static_cast<Dbg_SymTable *>(calloc(1, sizeof(Dbg_SymTable) + length));
  if (!table) return nullptr;
  try {
    // The insertion may throw, and this function reports failure to its callers by null.
    live_tables().insert(table);
  } catch (const std::bad_alloc &) {
    free(table);
    return nullptr;
  }
  DbgImageNode *node = static_cast<DbgImageNode *>(calloc(1, sizeof(DbgImageNode)));
  table->unit_files = dynarr_new(UnitFileChunk, sizeof(DbgUnitFile));
  table->small_pool = mempool_new(SmallBlock);
  table->middle_pool = mempool_new(MiddleBlock);
  table->large_pool = mempool_new(LargeBlock);
  table->data_breaks = ihash_new(DataBreakBuckets);
  // llsym_new_index is tried last, once the other parts are known to exist.
  if (!node || !table->unit_files || !table->small_pool || !table->middle_pool || !table->large_pool ||
      !table->data_breaks || llsym_new_index(table) != 0) {
    free(node);
    discard(table);
    return nullptr;
  }
  table->info = static_cast<Dbg_ImageInfo *>(symtab_alloc(table, sizeof(Dbg_ImageInfo)));
  const auto name_index_new = dbg_symtab_services()->name_index_new;
  if (!table->info || (name_index_new && name_index_new(table) != 0)) {
    free(node);
    discard(table);
    return nullptr;
  }

  memcpy(table->name_text, name, length + 1);
  table->name = table->name_text;
  table->name_length = uint8_t(length);
  // The tail points at the empty list's own head link. Like name, it points into the record, so a
  // table must not be moved or copied bytewise.
  table->search_tail = &table->search_paths;
  table->image_time = -1;
  table->reference_count = 1;
  // Linking waits until the steps that can fail are over, so a failed call leaves the task's list
  // as it was. The one use counted above belongs to this node.
  node->table = table;
  node->next = state->task->symbols.images;
  state->task->symbols.images = node;
  symtab_install_cache_map(state->task);

  if (variables) {
    // Set before the service runs, so a request for "$" made from inside it finds this table.
    controller->symbols.base_image = table;
    if (const auto add_internal_variables = dbg_symtab_services()->add_internal_variables)
      add_internal_variables(state, table);
  }
  return table;
}

int Dbg_DeleteSymbols(DbgProcessorState *state, Dbg_SymTable **handle) {
  if (!state || !state->task || !handle) return ErrMess_NoSuchSymTable;
  Dbg_SymTable *table = *handle;
  DbgImageNode **link = &state->task->symbols.images;
  while (*link && (*link)->table != table) link = &(*link)->next;
  // The null test matters because a null handle would match a node that has no table.
  if (!*link || !table) return ErrMess_NoSuchSymTable;

  DbgImageNode *node = *link;
  *link = node->next;
  DbgTask *task = state->task;
  // The task's own pointers to the table are cleared even if other tasks still share it, since
  // this task no longer holds a use.
  if (task->symbols.last_image == table) task->symbols.last_image = nullptr;
  for (DbgProcessorState *other = task->first_state; other; other = other->next)
    if (other->symbols.own_table == table) other->symbols.own_table = nullptr;
  if (const auto leaves_table = dbg_symtab_services()->environment_leaves_table) leaves_table(state, table);
  // Another task may still share the table: only the last user empties it.
  if (symtab_release(table)) {
    // Search paths are not part of what symtab_release empties, so they go here, while the record
    // still exists.
    if (const auto search_paths_free = dbg_symtab_services()->search_paths_free) search_paths_free(table);
    if (state->controller && state->controller->symbols.base_image == table)
      state->controller->symbols.base_image = nullptr;
    symtab_free_record(table);
  }
  free(node);
  *handle = nullptr;
  return 0;
}

int Dbg_RelocateSymbols(DbgProcessorState *, ...) { return ErrMess_NotImplemented; }

// The result points into the record and is valid only until the table is deleted.
Dbg_ImageAreaInfo *Dbg_ImageAreas(Dbg_SymTable *table) { return symtab_is_live(table) ? &table->areas : nullptr; }

Dbg_SymTable *Dbg_LastImage(DbgProcessorState *state) { return symtab_last_image(state); }

}  // extern "C"
