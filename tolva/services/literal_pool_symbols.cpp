// What the symbol tables answer the setting of a breakpoint: whether its
// address is data of a table (a literal pool, as the table's low-level
// symbols mark it) that the client has not yet accepted a breakpoint in, and
// the table's set of accepted addresses (emptied when the image is reloaded).
#include "containers.h"
#include "dbg_errors.h"
#include "scope_text.h"
#include "service_parts.h"
#include "symtab.h"
#include "tolva/symbols.h"

namespace {

// The table holding the address, when the address is data there.
Dbg_SymTable *data_table(DbgProcessorState *state, uint32_t address) {
  Dbg_SymTable *table = dbg_dec_symtab_of(state, address);
  if (!table) return nullptr;
  const Dbg_LLSymKind *kind = Dbg_AsmSym(table, address);
  return kind && kind->data ? table : nullptr;
}

bool unaccepted_data_address(DbgProcessorState *state, uint32_t address) {
  Dbg_SymTable *table = data_table(state, address);
  if (!table) return false;
  return !table->data_breaks || !ihash_find(table->data_breaks, int32_t(address));
}

int accept_data_address(DbgProcessorState *state, uint32_t address) {
  Dbg_SymTable *table = data_table(state, address);
  if (!table || !table->data_breaks || ihash_find(table->data_breaks, int32_t(address))) return 0;
  return ihash_insert(table->data_breaks, int32_t(address), table) ? 0 : ErrMess_OutOfStore;
}

}  // namespace

void dbg_add_literal_pool_services(DbgLiteralPoolServices *services) {
  services->unaccepted_data_address = unaccepted_data_address;
  services->accept_data_address = accept_data_address;
}
