// The environment a declaration stands in (its procedure, or the owner of the
// block that declares it) and the address extent of a declaration.
#include <string.h>

#include "dbg_errors.h"
#include "scope_text.h"
#include "symtab.h"
#include "value_ops.h"

namespace {

// The procedure-like item whose environment a declaration of each kind gives.
Dbg_DeclItem *environment_owner(Dbg_DeclItem *item) {
  // A procedure-like item is its own owner, while a name declared inside a block leads to the item
  // that owns the block. Other kinds give null, which the caller reports as not found.
  switch (item->kind) {
    case DbgDecl_Procedure:
    case DbgDecl_ProcedureLike:
    case DbgDecl_OpenProcedure: return item;
    case DbgDecl_TypeName:
    case DbgDecl_Variable:
    case DbgDecl_Enumerator:
    case DbgDecl_ClassScope: return dbg_hl_owner(item);
    default: return nullptr;
  }
}

// Only the procedure kinds may be cast to DbgProcItem, so the kind is tested first and any other
// owner gets address 0.
uint32_t entry_of(const Dbg_DeclItem *item) {
  bool procedure =
      item->kind == DbgDecl_Procedure || item->kind == DbgDecl_ProcedureLike || item->kind == DbgDecl_OpenProcedure;
  return procedure ? static_cast<const DbgProcItem *>(item)->entry : 0;
}

}  // namespace

// With complete zero, env describes the owner at its entry and no line is looked for. Otherwise
// the position is filled in as well, and a failure there returns with env already partly written.
extern "C" int Dbg_DeclSpecToEnvironment(DbgProcessorState *state, const Dbg_DeclSpec *decl, Dbg_Environment *env,
                                         int complete) {
  if (!decl || !decl->item || !env) return ErrMess_NotFound;
  Dbg_DeclItem *procedure = environment_owner(decl->item);
  if (!procedure) return ErrMess_NotFound;
  memset(env, 0, sizeof *env);
  env->table = procedure->table;
  env->procedure = procedure;
  env->block = dbg_hl_block_of(procedure);
  env->address = entry_of(procedure);
  env->position.line = -1;
  if (!complete) return 0;
  int result = dbg_dec_complete_env(state, env, &env->position, 0);
  if (result != 0) return result;
  dbg_dec_find_statement(env->procedure, &env->position);
  dbg_env_find_block(env);
  return 0;
}

// On every failure *start stays 0 and *size stays -1, because the results are stored only once
// nothing more can fail.
int dbg_hl_extent_of_decl(DbgProcessorState *state, Dbg_Environment *env, const Dbg_DeclSpec *decl, uint32_t *start,
                          int32_t *size) {
  *start = 0;
  *size = -1;
  if (!decl || !decl->item) return ErrMess_NotFound;
  Dbg_Environment temporary;
  // A caller without an environment gets one built from the declaration itself; the uncompleted
  // form is enough, so no line is searched for.
  if (!env) {
    int result = Dbg_DeclSpecToEnvironment(state, decl, &temporary, 0);
    if (result != 0) return result;
    env = &temporary;
  }
  const Dbg_DeclItem *item = decl->item;
  // A procedure yields its code address with a size of 1, not the length of its code.
  if (item->kind == DbgDecl_Procedure || item->kind == DbgDecl_ProcedureLike) {
    *start = dbg_env_procedure_code(item);
    *size = 1;
    return 0;
  }
  if (item->kind != DbgDecl_Variable) return ErrMess_NotFound;

  const DbgVarItem *variable = static_cast<const DbgVarItem *>(item);
  // Drops the other storage bits, such as the scope, so that the cases compare class and kind
  // alone.
  uint32_t storage = variable->storage & (DbgStorage_ClassMask | DbgStorage_KindMask);
  uint32_t address = 0;
  switch (storage) {
    // These locations have to be worked out in the environment, whereas the group below holds its
    // value directly in location[0].
    case DbgStorage_Expression:
    case DbgStorage_List:
    case DbgStorage_FrameOffset:
    case DbgStorage_StackOffset: {
      int result = dbg_addr_of_decl_spec(decl, &address, state, env);
      if (result != 0) return result;
      break;
    }
    case DbgStorage_Register:
    case DbgStorage_Static:
    case DbgStorage_StaticAddress: address = uint32_t(variable->location[0]); break;
    default: return ErrMess_NotFound;
  }
  uint32_t type_size = 0;
  int result = Dbg_TypeSize(state, &item->type, &type_size);
  if (result != 0) return result;
  *start = address;
  *size = int32_t(type_size);
  return 0;
}
