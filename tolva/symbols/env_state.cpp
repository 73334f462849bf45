// What each processor state keeps of environments: its current environment,
// the address range of the current statement and the placeholder procedure
// "...", made on first use over the processor's "#" table.
#include <new>
#include <unordered_map>

#include "controller_internal.h"
#include "dbg_environment.h"
#include "decl_items.h"
#include "env_internal.h"
#include "symtab.h"

namespace {

// Flags of the placeholder procedure.
const uint32_t kPlaceholderFlags = 0x80000000u;

// The record is made over the processor's "#" table and belongs to it: a
// record whose table is gone (the state was freed and another made at its
// address, or the table was deleted) is made anew.
struct EnvState {
  Dbg_SymTable *hash_table;
  Dbg_Environment current;
  Dbg_AddressRange statement_range;
  Dbg_ProcItem *placeholder;      // in the "#" table's pools
};

std::unordered_map<const DbgProcessorState *, EnvState> &records() {
  static std::unordered_map<const DbgProcessorState *, EnvState> map;
  return map;
}

// A procedure named "..." in the root block of the "#" table that belongs to
// no list and no name index.
Dbg_ProcItem *new_placeholder(Dbg_SymTable *table) {
  Dbg_ProcItem *root = dbg_hl_root(table);
  if (!root) return nullptr;
  Dbg_ProcItem *item = static_cast<Dbg_ProcItem *>(symtab_alloc(table, sizeof(Dbg_ProcItem)));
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

bool still_valid(const DbgProcessorState *state, const EnvState &record) {
  return record.hash_table == state->symbols && symtab_is_live(record.hash_table);
}

// At finalisation every processor state of the controller loses its record.
void forget_controller(void *arg) {
  DbgController *controller = static_cast<DbgController *>(arg);
  for (DbgTask *task = controller->first_task; task; task = task->next)
    for (DbgProcessorState *state = task->first_state; state; state = state->next) dbg_env_forget_state(state);
}

EnvState *env_state(DbgProcessorState *state) {
  if (!state) return nullptr;
  auto &map = records();
  auto found = map.find(state);
  if (found != map.end() && still_valid(state, found->second)) return &found->second;
  if (found != map.end()) map.erase(found);
  Dbg_SymTable *hash_table = symtab_hash_table(state);
  if (!hash_table) return nullptr;
  EnvState record = {};
  record.hash_table = hash_table;
  record.placeholder = new_placeholder(hash_table);
  if (!record.placeholder) return nullptr;
  dbg_env_set_file_scope(&record.current, hash_table);
  record.current.frame_known = 1;
  record.current.position.line = -1;
  try {
    EnvState *made = &map.emplace(state, record).first->second;
    if (state->controller) dbg_on_finalise(state, forget_controller, state->controller);
    return made;
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

}  // namespace

Dbg_Environment *dbg_env_current(DbgProcessorState *state) {
  EnvState *record = env_state(state);
  return record ? &record->current : nullptr;
}

Dbg_Environment *env_current_existing(const DbgProcessorState *state) {
  auto found = records().find(state);
  return found != records().end() && still_valid(state, found->second) ? &found->second.current : nullptr;
}

Dbg_AddressRange *dbg_env_statement_range(DbgProcessorState *state) {
  EnvState *record = env_state(state);
  return record ? &record->statement_range : nullptr;
}

Dbg_DeclItem *dbg_env_placeholder(DbgProcessorState *state) {
  EnvState *record = env_state(state);
  return record ? record->placeholder : nullptr;
}

void dbg_env_forget_state(DbgProcessorState *state) { records().erase(state); }
