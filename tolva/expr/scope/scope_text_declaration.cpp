// The lookup of a possibly scope-qualified name in an expression: the scope
// text is made an environment and the name looked up there, then in the
// enclosing scopes, the members of the class of the scope's procedure, the
// compile units of the table and the processor's "#" table.
#include <string.h>

#include <string>

#include "dbg_errors.h"
#include "scope_text.h"
#include "scope_text_scan.h"
#include "type_records.h"
#include "value_ops.h"

namespace {

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// The end of the name at text[at]: name characters and "::" pairs.
size_t name_end(const std::string &text, size_t at) {
  while (at < text.size()) {
    if (is_name_char(text[at])) {
      ++at;
    } else if (text[at] == ':' && at + 1 < text.size() && text[at + 1] == ':') {
      at += 2;
    } else {
      break;
    }
  }
  return at;
}

// Where the scope part of the text ends: the last single ':', or 1 for a
// text that starts with '#' or '$' and has none; 0 when there is no scope.
size_t scope_length(const std::string &text, size_t *name_start) {
  size_t qualifier = dbg_image_qualifier_end(text.c_str());
  long separator = dbg_scope_last_separator(text.c_str() + qualifier, text.size() - qualifier);
  if (separator >= 0) {
    *name_start = qualifier + size_t(separator) + 1;
    return qualifier + size_t(separator);
  }
  if (!text.empty() && (text[0] == '#' || text[0] == '$')) {
    *name_start = qualifier ? qualifier : 1;
    return *name_start;
  }
  *name_start = 0;
  return 0;
}

bool is_procedure_kind(const Dbg_DeclItem *item) {
  return item && (item->kind == DbgDecl_Procedure || item->kind == DbgDecl_ProcedureLike ||
                  item->kind == DbgDecl_OpenProcedure);
}

// The class scope a procedure was read in (a member function), or null.
Dbg_DeclItem *class_scope_of(const Dbg_DeclItem *procedure) {
  if (!is_procedure_kind(procedure)) return nullptr;
  Dbg_DeclItem *scope = static_cast<const DbgProcItem *>(procedure)->class_scope;
  return scope && scope->kind == DbgDecl_ClassScope ? scope : nullptr;
}

// A member of the class named exactly like name, or of one of its bases,
// as C++ finds it, written into buffer as a variable item; false when the
// class has none.
bool find_member(Dbg_DeclItem *class_scope, const char *name, DbgVarItem *buffer) {
  const DbgMemberRecord *member = nullptr;
  uint32_t part = 0;
  if (strcmp(name, "__VPTR") == 0 ||
      dbg_find_member(nullptr, &class_scope->type, name, nullptr, &member, &part) != 0)
    return false;
  memset(buffer, 0, sizeof *buffer);
  buffer->scope = dbg_hl_block_of(class_scope);
  buffer->table = class_scope->table;
  buffer->kind = DbgDecl_Variable;
  buffer->name = member->name;
  buffer->type = member->type;
  buffer->position = member->position;
  buffer->flags = member->flags;
  buffer->location[0] = uintptr_t(member->byte_offset);
  return true;
}

struct Lookup {
  DbgProcessorState *state;
  const Dbg_Environment *scope;
  const char *name;
  Dbg_DeclItem **item;
  Dbg_Environment *env;
};

// The name in each compile unit of the scope's table: the best of the like
// declarations found.
int find_in_units(const Lookup &lookup) {
  DbgProcItem *root = dbg_hl_root(lookup.scope->table);
  Dbg_DeclItem *best = nullptr;
  Dbg_Environment best_env = {};
  for (Dbg_DeclItem *unit = root ? root->block.procedures : nullptr; unit; unit = unit->scope_link) {
    Dbg_Environment env = *lookup.scope;
    env.procedure = unit;
    env.block = dbg_hl_block_of(unit);
    env.address = 0;
    env.frame_address = 0;
    env.frame_known = 0;
    Dbg_DeclItem *hit = nullptr;
    int result = dbg_hl_find_in_env(lookup.name, &env, &hit);
    if (result == ErrMess_NotFound) continue;
    if (result != 0) return result;
    if (!best) {
      best = hit;
      best_env = env;
      continue;
    }
    int best_incomplete = 0;
    int hit_incomplete = 0;
    if (!dbg_dec_like_decls(best, hit, &best_incomplete, &hit_incomplete))
      return dbg_error_at("dbg_dec", 1508, ErrMess_Ambiguous);
    if (dbg_dec_better_decl(lookup.state, best, hit)) {
      best = hit;
      best_env = env;
    }
  }
  if (!best) return ErrMess_NotFound;
  *lookup.item = best;
  *lookup.env = best_env;
  return 0;
}

}  // namespace

int dbg_dec_find_declaration(DbgProcessorState *state, char *text, const Dbg_Environment *scope, char **name_end_out,
                             Dbg_DeclItem **item, Dbg_Environment *env, int *member_found, void *member_buffer) {
  if (!state || !text || !scope || !item || !env) return ErrMess_Internal;
  if (member_found) *member_found = 0;
  // The text is scanned in a copy of its own: the caller's text is never written.
  const std::string copy(text);
  size_t name_start = 0;
  size_t scope_end = scope_length(copy, &name_start);
  size_t end = name_end(copy, name_start);
  if (name_end_out) *name_end_out = text + end;
  const std::string name = copy.substr(name_start, end - name_start);
  bool has_scope = scope_end > 0;

  int result = ErrMess_NotFound;
  bool file_scope = !has_scope;
  if (!has_scope) *env = *scope;
  const Dbg_DeclItem *previous = nullptr;
  for (int n = 1; has_scope; ++n) {
    std::string scope_text = copy.substr(0, scope_end);
    result = Dbg_StringToEnvEx(state, &scope_text[0], env, 1, scope, n);
    if (result != 0 && result != ErrMess_LineNotFound && result != ErrMess_NotProc) return result;
    // A scope text without a name gives the same scope whatever the item number.
    if (n > 1 && env->procedure == previous) return ErrMess_NotFound;
    previous = env->procedure;
    if (dbg_hl_is_root(env->procedure)) {
      file_scope = true;
      env->address = 0;
    }
    result = dbg_hl_find_in_env(name.c_str(), env, item);
    if (result != ErrMess_NotFound) return result;
    if (file_scope) break;
  }
  if (!has_scope) {
    result = dbg_hl_find_in_env(name.c_str(), env, item);
    if (result != ErrMess_NotFound) return result;
  }

  // The enclosing scopes of the environment's procedure.
  if (file_scope && env->procedure) {
    Dbg_Environment outer = *env;
    for (Dbg_DeclItem *owner = dbg_hl_owner(env->procedure); owner; owner = dbg_hl_owner(owner)) {
      outer.procedure = owner;
      outer.block = dbg_hl_block_of(owner);
      result = dbg_hl_find_in_env(name.c_str(), &outer, item);
      if (result == ErrMess_NotFound) continue;
      if (result == 0) *env = outer;
      return result;
    }
  }

  // A member of the class of the scope's procedure.
  *env = *scope;
  if (Dbg_DeclItem *class_scope = class_scope_of(scope->procedure)) {
    if (member_buffer && find_member(class_scope, name.c_str(), static_cast<DbgVarItem *>(member_buffer))) {
      *item = static_cast<DbgVarItem *>(member_buffer);
      if (member_found) *member_found = 1;
      return 0;
    }
  }

  // The compile units of the scope's table.
  Lookup lookup = {state, scope, name.c_str(), item, env};
  result = find_in_units(lookup);
  if (result != ErrMess_NotFound) return result;

  // The processor's "#" table.
  Dbg_SymTable *hash_table = symtab_hash_table(state);
  *env = *scope;
  dbg_env_set_file_scope(env, hash_table);
  env->address = 0;
  env->frame_address = 0;
  env->frame_known = 0;
  return dbg_hl_find_in_env(name.c_str(), env, item);
}
