// The client's questions about declarations: a declaration's address, its
// type spelled around its name, its class and enclosing scopes, whether it is
// a definition, its attribute bits and extent, the members of a class, and
// the length of an array value.
#include <string.h>

#include "dbg_environment.h"
#include "dbg_errors.h"
#include "decl_api.h"
#include "decl_items.h"
#include "print_ops.h"
#include "scope_text.h"
#include "target_records.h"
#include "tolva/declarations.h"
#include "tolva/values.h"
#include "type_records.h"
#include "value_ops.h"

namespace {

bool is_procedure(const Dbg_DeclItem *item) {
  return item->kind == DbgDecl_Procedure || item->kind == DbgDecl_ProcedureLike;
}

Dbg_DeclSpec decl_spec_of(Dbg_DeclItem *item) {
  Dbg_DeclSpec decl_spec = {};
  decl_spec.item = item;
  return decl_spec;
}

}  // namespace

extern "C" {

int Dbgcpp_AddrOfDeclSpec(const Dbg_DeclSpec *decl, uint32_t *address, DbgProcessorState *state,
                          Dbg_Environment *env) {
  return dbg_addr_of_decl_spec(decl, address, state, env);
}

int Dbgcpp_TypeToChars(const Dbg_DeclSpec *decl, const char *name, Dbg_Buf *buffer) {
  if (!decl || !decl->item || !buffer) return ErrMess_Internal;
  const Dbg_DeclItem *item = decl->item;
  if (is_procedure(item) && (item->flags & DbgDeclFlag_Inlined)) {
    int result = Dbg_StringToBuf(buffer, "inline ");
    if (result != 0) return result;
  }
  return dbgcpp_type_to_text(&item->type, name, buffer, nullptr, item);
}

int Dbgcpp_ClassScopeOfDeclSpec(const Dbg_DeclSpec *decl, Dbg_DeclSpec *class_out) {
  if (!decl || !decl->item || !is_procedure(decl->item)) return ErrMess_NotFound;
  Dbg_DeclItem *class_scope = static_cast<const DbgProcItem *>(decl->item)->class_scope;
  if (!class_scope) return ErrMess_NotFound;
  *class_out = decl_spec_of(class_scope);
  return 0;
}

int Dbgcpp_ClassScopeToEnvironment(DbgProcessorState *, const Dbg_DeclSpec *decl, Dbg_Environment *env) {
  if (!decl || !decl->item) return ErrMess_NotFound;
  Dbg_DeclItem *class_scope = nullptr;
  if (is_procedure(decl->item))
    class_scope = static_cast<const DbgProcItem *>(decl->item)->class_scope;
  else if (decl->item->kind == DbgDecl_ClassScope)
    class_scope = decl->item;
  if (!class_scope) return ErrMess_NotFound;
  memset(env, 0, sizeof *env);
  env->table = class_scope->table;
  env->procedure = class_scope;
  env->block = dbg_hl_block_of(class_scope);
  env->position.line = -1;
  return 0;
}

int Dbgcpp_ScopeOfDeclSpec(const Dbg_DeclSpec *decl, Dbg_DeclSpec *scope) {
  if (!decl || !decl->item) return ErrMess_NotFound;
  Dbg_DeclItem *owner = dbg_hl_owner(decl->item);
  // A scope that is the table's own, outside every procedure, is none.
  if (!owner || dbg_hl_is_root(owner)) return ErrMess_NotFound;
  *scope = decl_spec_of(owner);
  return 0;
}

int Dbgcpp_FileScopeOfEnvironment(const Dbg_Environment *env, Dbg_DeclSpec *scope) {
  if (!env || !env->procedure) return ErrMess_NotFound;
  Dbg_DeclItem *item = env->procedure;
  for (int steps = 0; steps < 4096; ++steps) {
    Dbg_DeclItem *owner = dbg_hl_owner(item);
    if (!owner || dbg_hl_is_root(owner)) {
      *scope = decl_spec_of(item);
      return 0;
    }
    item = owner;
  }
  return ErrMess_NotFound;
}

int Dbgcpp_DeclSpecIsDefinition(const Dbg_DeclSpec *decl) {
  if (!decl || !decl->item) return 0;
  Dbg_DeclItem *item = decl->item;
  if (is_procedure(item)) {
    uint32_t entry = static_cast<const DbgProcItem *>(item)->entry;
    return entry != 0 && entry != 0xFFFFFFFFu ? 1 : 0;
  }
  if (item->kind == DbgDecl_ClassScope) {
    const Dbg_Block *block = dbg_hl_block_of(item);
    return block && (block->declarations || block->procedures) ? 1 : 0;
  }
  return 0;
}

int Dbgcpp_AttrOfDeclSpec(const Dbg_DeclSpec *decl, int mask) {
  return decl && decl->item ? int(decl->item->flags & uint32_t(mask)) : 0;
}

int Dbgcpp_ExtentOfDeclSpec(DbgProcessorState *state, Dbg_Environment *env, const Dbg_DeclSpec *decl,
                            uint32_t *start, int32_t *size) {
  return dbg_hl_extent_of_decl(state, env, decl, start, size);
}

int Dbgcpp_EnumerateMembers(DbgProcessorState *state, const Dbg_DeclSpec *decl, Dbgcpp_MemberProc *proc, void *arg) {
  if (!decl || !decl->item || decl->item->kind != DbgDecl_ClassScope) return ErrMess_NotFound;
  Dbg_TypeSpec type;
  Dbg_PruneType(&type, &decl->item->type);
  if (type.pointer_depth != 0 || type.sort < DbgSort_Structure || type.sort > DbgSort_Union) return ErrMess_NotFound;
  const DbgAggregateRecord *aggregate = static_cast<const DbgAggregateRecord *>(dbg_type_record(type));
  for (int32_t i = 0; aggregate && i < aggregate->member_count; ++i) {
    const DbgMemberRecord *member = aggregate->members[i];
    if (!member || (member->name && strcmp(member->name, "__VPTR") == 0)) continue;
    Dbgcpp_MemberDescription description = {member->name, member->byte_offset, member->type, decl->item->table,
                                            decl->item};
    int answer = proc(state, nullptr, &description, DbgDecl_Variable, 0, arg);
    if (answer != 0) return answer;
  }
  return 0;
}

int Dbgcpp_VarInScope(void *, const Dbg_DeclSpec *decl, const Dbg_Environment *env) {
  if (!decl || !decl->item || !env) return 0;
  const Dbg_DeclItem *item = decl->item;
  if (item->table != env->table) return 0;
  const Dbg_Block *scope = item->scope;
  // A declaration of the table's own scope is seen everywhere in the table.
  if (!scope || dbg_hl_is_root(scope->owner)) return 1;
  for (const Dbg_Block *block = env->block; block; block = block->enclosing) {
    if (block != scope) continue;
    // A variable comes into scope at its offset into the block.
    if (item->kind == DbgDecl_Variable) {
      uint32_t from = scope->start + static_cast<const DbgVarItem *>(item)->scope_start;
      if (env->address < from) return 0;
    }
    return 1;
  }
  return 0;
}

int Dbgcpp_BetterDeclaration(DbgProcessorState *state, Dbg_DeclItem *best, Dbg_DeclItem *candidate) {
  if (!best || !candidate) return 0;
  return dbg_dec_better_decl(state, best, candidate);
}

// None of the toolbox's readers keeps browse information, so there is no
// reader to pass a request to.
int Dbgcpp_GetBrowseInfo(void *, const Dbg_DeclSpec *, void *, void *) { return 0; }

int Dbgcpp_GetArrayLength(DbgProcessorState *state, const Dbg_Value *value, int *length) {
  Dbg_TypeSpec type;
  Dbg_PruneType(&type, &value->type);
  const DbgArrayRecord *array = type.sort == DbgSort_Array && type.pointer_depth == 0
                                    ? static_cast<const DbgArrayRecord *>(dbg_type_record(type))
                                    : nullptr;
  if (!array) {
    *length = -1;
    return 0;
  }
  int32_t lower = 0;
  int32_t upper = 0;
  if (dbg_array_lower_bound(state, array, &lower) != 0) lower = 0;
  if (dbg_array_upper_bound(state, array, value->count, &upper) != 0) {
    *length = 1;
    return 0;
  }
  *length = int(upper - lower + 1);
  return 0;
}

}  // extern "C"
