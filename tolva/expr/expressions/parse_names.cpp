// Names in operand position: procedures about to be called, variables and
// enumerators of the symbol tables, members of the class of `this`, and
// low-level symbols.
#include <string.h>

#include <string>

#include "dbg_errors.h"
#include "decl_items.h"
#include "eval_target_call.h"
#include "parse_internal.h"
#include "scope_text.h"
#include "target_records.h"
#include "toolconf.h"
#include "type_records.h"

namespace {

// The longest text of a member rewritten as a selection through `this`.
const size_t kMemberRewriteLimit = 2048;

struct Declaration {
  int result;
  Dbg_DeclItem *item;
  Dbg_Environment env;
  int member_found;
  DbgVarItem member;  // receives a member of the class of `this`
};

void find_declaration(ExprParseState *ps, const char *name, Declaration *found) {
  std::vector<char> text(name, name + strlen(name) + 1);
  char *name_end = nullptr;
  found->item = nullptr;
  found->member_found = 0;
  found->env = Dbg_Environment{};
  found->member = DbgVarItem{};
  found->result = dbg_dec_find_declaration(ps->state, text.data(), ps->env, &name_end, &found->item, &found->env,
                                           &found->member_found, &found->member);
  if (dbg_error_is_warning(found->result) && found->item) found->result = 0;
  // A name no table declares fails as one the expression names, so that
  // its text ("Name not found: x") says which.
  if (found->result == ErrMess_NotFound || (found->result == 0 && !found->item))
    found->result = ErrMess_ExprNotFound;
}

bool is_procedure_kind(int32_t kind) {
  return kind == DbgDecl_Procedure || kind == DbgDecl_ProcedureLike || kind == DbgDecl_OpenProcedure;
}

// A name followed by '(' that names a procedure: its procedure node, else null.
Dbg_Expr *procedure_node(ExprParseState *ps, const char *name) {
  std::vector<char> text(name, name + strlen(name) + 1);
  Dbg_Environment scope = {};
  Dbg_SymTable *table = ps->env ? ps->env->table : nullptr;
  Dbg_DeclItem *scope_procedure = ps->env ? ps->env->procedure : nullptr;
  int result = dbg_dec_resolve_scope(ps->state, text.data(), text.data() + text.size() - 1, &scope, 0, table,
                                     scope_procedure, 0);
  Dbg_DeclItem *procedure = scope.procedure;
  if (result != 0 || !procedure || !is_procedure_kind(procedure->kind) || dbg_hl_is_root(procedure)) return nullptr;
  DbgExprProcedure *node = static_cast<DbgExprProcedure *>(expr_alloc(ps, sizeof(DbgExprProcedure)));
  node->kind = DbgExpr_Procedure;
  node->address = dbg_env_procedure_code(procedure);
  Dbg_PruneType(&node->result, &procedure->type);
  node->mode = ps->mode;
  node->return_kind = dbg_return_kind(ps->state, procedure);
  return node;
}

bool low_level_symbols_need_prefix(const ExprParseState *ps) {
  ToolConf *config = ps->state ? ps->state->config : nullptr;
  if (!config && ps->state && ps->state->controller) config = ps->state->controller->config;
  return !config || ToolConf_DLookupBool(config, "LLSYMSNEEDPREFIX", 1) != 0;
}

// A member of the class of `this`: the tree of "this->" and the name.
Dbg_Expr *member_through_this(ExprParseState *ps, const char *name) {
  std::string text = std::string("this->") + name;
  if (text.size() > kMemberRewriteLimit) expr_fail_at_token(ps, ErrMess_Overflow);
  std::vector<char> writable(text.begin(), text.end());
  writable.push_back('\0');
  Dbg_Expr *tree = nullptr;
  int result = expr_parse_nested(ps, writable.data(), &tree);
  if (result != 0) expr_fail(ps, result);
  return tree;
}

Dbg_Expr *variable_node(ExprParseState *ps, const Declaration &found) {
  DbgExprVariable *node = static_cast<DbgExprVariable *>(expr_alloc(ps, sizeof(DbgExprVariable)));
  node->kind = DbgExpr_Variable;
  node->item = found.item;
  node->env = found.env;
  return node;
}

// The tree of a declaration found for the name.
Dbg_Expr *declaration_tree(ExprParseState *ps, const char *name, const Declaration &found) {
  if (found.member_found) return member_through_this(ps, name);
  switch (found.item->kind) {
    case DbgDecl_Variable: return variable_node(ps, found);
    case DbgDecl_Enumerator:
      return expr_new_constant(ps, DbgPrim_UnsignedInt,
                               uint32_t(static_cast<const DbgEnumeratorItem *>(found.item)->value));
    default: expr_fail_at_token(ps, ErrMess_NotVar);
  }
}

}  // namespace

bool expr_lookup_type_name(ExprParseState *ps, const char *name, Dbg_DeclItem **item) {
  Declaration found;
  find_declaration(ps, name, &found);
  if (found.result != 0 || found.member_found || found.item->kind != DbgDecl_TypeName) return false;
  *item = found.item;
  return true;
}

Dbg_Expr *expr_parse_name(ExprParseState *ps) {
  std::vector<char> token = expr_token_copy(ps);
  if (*expr_skip_blanks(ps->pos) == '(') {
    if (Dbg_Expr *node = procedure_node(ps, token.data())) {
      expr_set_height(ps, 1);
      expr_next_token(ps, ExprExpect_Operator);
      return expr_parse_postfix(ps, node);
    }
  }

  const char *name = token.data();
  bool prefixed = false;
  if (name[0] == '^') {
    ++name;
    prefixed = true;
  } else if (name[0] == '#' || name[0] == '$') {
    prefixed = true;
  }

  Declaration found;
  found.result = ErrMess_ExprNotFound;
  found.item = nullptr;
  if (!ps->low_level_only || prefixed) find_declaration(ps, name, &found);

  Dbg_Expr *tree = nullptr;
  if (found.result == 0) {
    expr_set_height(ps, 1);
    tree = declaration_tree(ps, name, found);  // a selection through `this` records its own height
  } else {
    uint32_t address = 0;
    if (prefixed || !(ps->low_level_only || !low_level_symbols_need_prefix(ps)) ||
        !expr_find_symbol(ps, name, &address))
      expr_fail_at_token(ps, found.result);
    tree = expr_new_constant(ps, DbgPrim_UnsignedInt, address);
    expr_set_height(ps, 1);
  }
  expr_next_token(ps, ExprExpect_Operator);
  return expr_parse_postfix(ps, tree);
}
