// What each processor state keeps of environments: its current environment,
// the address range of the current statement and the placeholder procedure
// "...", made on first use over the processor's "#" table.
#include <new>

#include "dbg_environment.h"
#include "decl_items.h"
#include "env_internal.h"
#include "symtab.h"

// The record lives in the pools of the processor's "#" table and goes with it.
struct DbgEnvRecord {
  Dbg_Environment current;
  Dbg_AddressRange statement_range;
  DbgProcItem *placeholder;
};

namespace {

// Flags of the placeholder procedure.
const uint32_t kPlaceholderFlags = 0x80000000u;

// A procedure named "..." in the root block of the "#" table that belongs to
// no list and no name index.
DbgProcItem *new_placeholder(Dbg_SymTable *table) {
  DbgProcItem *root = dbg_hl_root(table);
  if (!root) return nullptr;
  DbgProcItem *item = static_cast<DbgProcItem *>(symtab_alloc(table, sizeof(DbgProcItem)));
  if (!item) return nullptr;
  item->scope = &root->block;
  item->table = table;
  item->kind = DbgDecl_Procedure;
  item->name = "...";
  item->flags = kPlaceholderFlags;
  item->block.owner = item;
  item->return_count = -1;
  item->argument_count = -1;
  return item;
}

// A record whose table is gone, or is not the state's "#" table any more,
// is stale and made anew.
DbgEnvRecord *live_record(const DbgProcessorState *state) {
  if (!state || !state->env.record) return nullptr;
  if (state->env.record_table != state->symbols.own_table || !symtab_is_live(state->env.record_table))
    return nullptr;
  return state->env.record;
}

DbgEnvRecord *env_state(DbgProcessorState *state) {
  if (!state) return nullptr;
  if (DbgEnvRecord *record = live_record(state)) return record;
  dbg_env_forget_state(state);
  Dbg_SymTable *hash_table = symtab_hash_table(state);
  if (!hash_table) return nullptr;
  DbgProcItem *placeholder = new_placeholder(hash_table);
  void *room = placeholder ? symtab_alloc(hash_table, sizeof(DbgEnvRecord)) : nullptr;
  if (!room) return nullptr;
  DbgEnvRecord *record = new (room) DbgEnvRecord{};
  record->placeholder = placeholder;
  dbg_env_set_file_scope(&record->current, hash_table);
  record->current.frame_known = 1;
  record->current.position.line = -1;
  state->env.record = record;
  state->env.record_table = hash_table;
  return record;
}

}  // namespace

Dbg_Environment *dbg_env_current(DbgProcessorState *state) {
  DbgEnvRecord *record = env_state(state);
  return record ? &record->current : nullptr;
}

Dbg_Environment *env_current_existing(const DbgProcessorState *state) {
  DbgEnvRecord *record = live_record(state);
  return record ? &record->current : nullptr;
}

Dbg_AddressRange *dbg_env_statement_range(DbgProcessorState *state) {
  DbgEnvRecord *record = env_state(state);
  return record ? &record->statement_range : nullptr;
}

Dbg_DeclItem *dbg_env_placeholder(DbgProcessorState *state) {
  DbgEnvRecord *record = env_state(state);
  return record ? record->placeholder : nullptr;
}

void dbg_env_forget_state(DbgProcessorState *state) {
  if (!state) return;
  state->env.record = nullptr;
  state->env.record_table = nullptr;
}
