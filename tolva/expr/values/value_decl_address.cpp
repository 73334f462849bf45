// The address of a declaration, for the client's declaration questions and
// the extent of a declaration.
#include "dbg_environment.h"
#include "dbg_errors.h"
#include "decl_items.h"
#include "value_ops.h"

// Procedure kinds are answered from the declaration alone, so their callers may pass a null state
// and environment, while a variable needs both because its location is evaluated in that
// environment. The address is written only on success.
int dbg_addr_of_decl_spec(const Dbg_DeclSpec *decl, uint32_t *address, DbgProcessorState *state,
                          Dbg_Environment *env) {
  if (!decl || !decl->item || !address) return ErrMess_NotAvailable;
  const Dbg_DeclItem *item = decl->item;
  switch (item->kind) {
    case DbgDecl_Procedure:
    case DbgDecl_ProcedureLike:
    case DbgDecl_OpenProcedure: *address = dbg_env_procedure_code(item); return 0;
    case DbgDecl_Variable: {
      if (!state || !env) return ErrMess_NotAvailable;
      Dbg_Value value = {};
      // A variable in a register or held as a constant has no target address, so it fails just as
      // a failed evaluation does.
      if (Dbg_ValueOfVar(state, env, decl, &value) != 0 || value.kind != DbgValue_TargetMemory)
        return ErrMess_NotAvailable;
      *address = uint32_t(value.location[0]);
      return 0;
    }
    default: return ErrMess_NotAvailable;
  }
}
