// What the low-level symbols and the image tables answer the processor module
// kinds, the instruction listing and the start-up: the code or data kind at an
// address, the name of an address, whether code is Lisk code, an image's
// entry, and the base type names.
#include "dbg_errors.h"
#include "decl_api.h"
#include "invariant.h"
#include "kind_services.h"
#include "llsym.h"
#include "service_parts.h"
#include "tolva/symbols.h"
#include "symtab.h"

namespace {

int code_kind_at(Dbg_SymTable *table, uint32_t address, DbgCodeKind *out) {
  if (!symtab_is_live(table) || !out) return ErrMess_NoSuchSymTable;
  const Dbg_LLSymKind *kind = Dbg_AsmSym(table, address);
  out->width = kind->width;
  out->data = kind->data;
  return 0;
}

int kind_address_name(DbgProcessorState *state, uint32_t address, DbgAddressName *out) {
  if (!QOR_INVARIANT(out)) return ErrMess_Internal;
  Dbg_LLPos position;
  int result = Dbg_AddressToLLPos(state, address, &position);
  if (result != 0) return result;
  out->name = position.name;
  out->offset = position.offset;
  return 0;
}

int kind_lisk_code_at(DbgProcessorState *state, uint32_t address, int *lisk) {
  return llsym_code_state_at(state, address, lisk) ? 0 : ErrMess_NotFound;
}

int image_entry(Dbg_SymTable *table, DbgImageEntry *out) {
  if (!symtab_is_live(table) || !table->info || !out) return ErrMess_NoSuchSymTable;
  out->has_entry = table->info->has_entry;
  out->entry = table->info->entry;
  out->address_width = table->info->address_width;
  return 0;
}

}  // namespace

void dbg_add_symbol_kind_services(DbgKindServices *services) {
  services->code_kind_at = code_kind_at;
  services->address_name = kind_address_name;
  services->lisk_code_at = kind_lisk_code_at;
  services->image_entry = image_entry;
  services->enter_base_types = dbg_hl_enter_base_types;
}
