// The operations of the text decoder, of values and of the C++ extension
// calls that the declaration exports use, while those areas are not part of
// the toolbox yet: each answers that it is not available (0x103A), so an
// export that needs one returns that code; the area that arrives replaces
// the entry here with its operation.
#include "dbg_errors.h"
#include "decl_neighbours.h"

int dbg_dec_complete_env(DbgProcessorState *, Dbg_Environment *, Dbg_SourcePos *, int) {
  return ErrMess_NotImplemented;
}

void dbg_dec_find_statement(Dbg_DeclItem *, Dbg_SourcePos *position) {
  if (position) position->statement_entry = nullptr;
}

int dbg_dec_proc_of(DbgProcessorState *, uint32_t, Dbg_DeclItem **) { return ErrMess_NotImplemented; }

int dbg_dec_address_to_pos(DbgProcessorState *, Dbg_DeclItem *, uint32_t, Dbg_SourcePos *, Dbg_AddressRange *, int) {
  return ErrMess_NotImplemented;
}

int dbg_dec_procdesc_to_item(DbgProcessorState *, const Dbg_ProcPos *, Dbg_DeclItem **) {
  return ErrMess_NotImplemented;
}

int dbg_dec_pos_to_address(DbgProcessorState *, Dbg_SourcePos *, uint32_t *) { return ErrMess_NotImplemented; }

extern "C" int Dbg_TypeSize(DbgProcessorState *, const Dbg_TypeSpec *, uint32_t *) { return ErrMess_NotImplemented; }

int dbg_addr_of_decl_spec(const Dbg_DeclSpec *, uint32_t *, DbgProcessorState *, Dbg_Environment *) {
  return ErrMess_NotImplemented;
}
