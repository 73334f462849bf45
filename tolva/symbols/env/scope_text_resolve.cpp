// Scope texts: ':'-separated names of procedures, procedure-like items and
// class scopes, with the file scope '#', the debugger scope '$' and an
// activation after '\', resolved to the item they name.
#include <string.h>

#include <string>

#include "dbg_errors.h"
#include "invariant.h"
#include "scope_text.h"
#include "scope_text_scan.h"
#include "symtab_tasks.h"

namespace {

// An ambiguous name is retried with the next item of the name; no name has
// more items than this.
const int kMostItemsOfAName = 100000;

bool resolve_is_digit(char c) { return c >= '0' && c <= '9'; }

Dbg_DeclItem *root_of(Dbg_SymTable *table) { return dbg_hl_root(table); }

// The controller's "$" table's $root item (null while there is none).
Dbg_DeclItem *debugger_root(const DbgProcessorState *state) {
  Dbg_SymTable *variables = state && state->controller ? state->controller->symbols.base_image : nullptr;
  return symtab_is_live(variables) ? root_of(variables) : nullptr;
}

// An activation: '\' followed by a positive decimal number, or by '-' and one.
int parse_activation(const std::string &text, int32_t *activation) {
  size_t at = 1;
  bool negative = at < text.size() && text[at] == '-';
  if (negative) ++at;
  if (at >= text.size()) return ErrMess_Syntax;
  int32_t value = 0;
  for (; at < text.size(); ++at) {
    if (!resolve_is_digit(text[at]) || value > (INT32_MAX - 9) / 10) return ErrMess_Syntax;
    value = value * 10 + (text[at] - '0');
  }
  if (value == 0) return ErrMess_Syntax;
  *activation = negative ? -value : value;
  return 0;
}

struct ScopeResolution {
  DbgProcessorState *state;
  const std::string *text;
  int32_t *activation;
  Dbg_SymTable *table;
  Dbg_DeclItem *scope_procedure;
};

// One name from the current scope, else from no scope in each table of the
// task (the table that answers becomes the table).
int find_component(const ScopeResolution &scope, Dbg_SymTable **table, const std::string &name,
                   Dbg_DeclItem *current, Dbg_DeclItem **item, int n) {
  int result =
      *table ? dbg_dec_find_scoped(*table, name.c_str(), current, item, scope.scope_procedure, n) : ErrMess_NotFound;
  if (result != ErrMess_NotFound) return result;
  for (DbgImageNode *node = symtab_task_tables(scope.state); node; node = node->next) {
    result = dbg_dec_find_scoped(node->table, name.c_str(), nullptr, item, scope.scope_procedure, n);
    if (result != ErrMess_NotFound) {
      *table = node->table;
      return result;
    }
  }
  return ErrMess_NotFound;
}

int resolve_once(const ScopeResolution &scope, int n, Dbg_DeclItem **procedure) {
  const std::string &text = *scope.text;
  Dbg_SymTable *table = scope.table;
  Dbg_DeclItem *current = nullptr;
  Dbg_DeclItem *found = nullptr;
  size_t at = 0;
  if (!text.empty() && (text[0] == '#' || text[0] == '$')) {
    if (text[0] == '#') {
      if (!table) table = symtab_hash_table(scope.state);
      current = root_of(table);
    } else {
      current = debugger_root(scope.state);
      n = 0;
    }
    found = current;
    at = 1;
    if (at < text.size() && text[at] == ':' && !(at + 1 < text.size() && text[at + 1] == ':')) ++at;
  }
  for (int index = 0; at < text.size(); ++index) {
    size_t end = dbg_scope_separator(text.c_str(), at);
    std::string component = text.substr(at, end - at);
    bool last = end >= text.size();
    size_t backslash = component.find('\\');
    if (backslash != std::string::npos && (!last || (backslash == 0 && index != 0))) return ErrMess_Syntax;
    if (backslash == 0) current = scope.scope_procedure;
    std::string name = component.substr(0, backslash);
    if (!name.empty()) {
      Dbg_DeclItem *item = nullptr;
      int result = find_component(scope, &table, name, current, &item, n);
      if (result != 0) return result;
      current = found = item;
      n = 0;  // the item number chooses among the first name only
    }
    if (backslash != std::string::npos) {
      if (!scope.activation) return ErrMess_NotForContext;
      int result = parse_activation(component.substr(backslash), scope.activation);
      if (result != 0) return result;
    }
    at = end + 1;
  }
  *procedure = found ? found : scope.scope_procedure;
  return 0;
}

}  // namespace

int dbg_dec_find_scoped(Dbg_SymTable *table, const char *name, Dbg_DeclItem *scope, Dbg_DeclItem **item,
                        Dbg_DeclItem *scope_procedure, int n) {
  if (!table || !table->name_index || !name) return ErrMess_NotFound;
  DbgNameNode *const *buckets = table->name_index->scopes;
  int result = dbg_hl_find_item(name, scope, item, buckets, n);
  if (scope || result != ErrMess_Ambiguous) return result;

  // Ambiguous without a scope: the scope procedure and its enclosing scopes
  // decide first, then the compile units.
  Dbg_DeclItem *root = root_of(table);
  for (Dbg_DeclItem *owner = scope_procedure; owner; owner = dbg_hl_owner(owner)) {
    result = dbg_hl_find_item(name, owner, item, buckets, n);
    if (result != ErrMess_NotFound) return result;
    if (owner == root) break;
  }
  int answering = 0;
  Dbg_DeclItem *hit = nullptr;
  for (Dbg_DeclItem *unit = root ? static_cast<DbgProcItem *>(root)->block.procedures : nullptr; unit;
       unit = unit->scope_link) {
    Dbg_DeclItem *candidate = nullptr;
    result = dbg_hl_find_item(name, unit, &candidate, buckets, n);
    if (result == ErrMess_NotFound) continue;
    if (result != 0) return result;
    if (++answering == 2) return dbg_error_at("dbg_dec", 818, ErrMess_Ambiguous);
    hit = candidate;
  }
  if (answering == 1) {
    *item = hit;
    return 0;
  }
  return dbg_error_at("dbg_dec", 827, ErrMess_Ambiguous);
}

int dbg_dec_resolve_scope_text(DbgProcessorState *state, const char *text, const char *end, int32_t *activation,
                               Dbg_DeclItem **procedure, Dbg_SymTable *table, Dbg_DeclItem *scope_procedure, int n) {
  if (!text || !end || end < text || !procedure) return ErrMess_Syntax;
  // The text is scanned in a copy of its own: the caller's text is never written.
  const std::string copy(text, size_t(end - text));
  ScopeResolution scope = {state, &copy, activation, table, scope_procedure};
  int result = resolve_once(scope, n, procedure);
  while (result == ErrMess_Ambiguous && n < kMostItemsOfAName) result = resolve_once(scope, ++n, procedure);
  return result;
}

int dbg_dec_resolve_scope(DbgProcessorState *state, char *text, char *end, Dbg_Environment *env, int position_mode,
                          Dbg_SymTable *table, Dbg_DeclItem *scope_procedure, int n) {
  if (!QOR_INVARIANT(env)) return ErrMess_Internal;
  Dbg_DeclItem *procedure = nullptr;
  int result = dbg_dec_resolve_scope_text(state, text, end, position_mode ? &env->activation : nullptr, &procedure,
                                          table, scope_procedure, n);
  if (result != 0) return result;
  env->procedure = procedure;
  env->block = procedure ? dbg_hl_block_of(procedure) : nullptr;
  env->table = procedure ? procedure->table : symtab_hash_table(state);
  env->position.statement_entry = nullptr;
  return 0;
}

int dbg_dec_procdesc_to_item(DbgProcessorState *state, const Dbg_ProcPos *position, Dbg_DeclItem **item) {
  if (!position || !position->table || !position->procedure_name) return ErrMess_NotFound;
  const char *name = position->procedure_name;
  return dbg_dec_resolve_scope_text(state, name, name + strlen(name), nullptr, item, position->table,
                                    root_of(position->table), 0);
}
