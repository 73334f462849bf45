// What the symbol tables, environments, expressions and values answer the
// breakpoints and watchpoints.
#include <string.h>

#include "break_services.h"
#include "dbg_environment.h"
#include "dbg_errors.h"
#include "dbg_expr.h"
#include "decl_api.h"
#include "tolva/declarations.h"
#include "llsym.h"
#include "point_instances.h"
#include "scope_text.h"
#include "service_parts.h"
#include "symtab.h"
#include "symtab_tasks.h"
#include "value_ops.h"

namespace {

// A breakpoint keeps the table of its position while that table may be
// deleted; a table that has gone is never looked into.
bool table_gone(const Dbg_ProcPos &position) { return position.table && !symtab_is_live(position.table); }

int proc_pos_to_address(DbgProcessorState *state, const Dbg_ProcPos *position, uint32_t *address) {
  if (table_gone(*position)) return ErrMess_NoSuchSymTable;
  return Dbg_ProcPosToAddress(state, position, address);
}

int procedure_returns(DbgProcessorState *state, const Dbg_ProcPos *position, int32_t *count,
                      const uint32_t **addresses) {
  if (!position->table) return ErrMess_NotFound;
  if (table_gone(*position)) return ErrMess_NoSuchSymTable;
  Dbg_DeclItem *item = nullptr;
  int result = dbg_dec_procdesc_to_item(state, position, &item);
  if (result != 0) return result;
  if (!item || (item->kind != DbgDecl_Procedure && item->kind != DbgDecl_ProcedureLike &&
                item->kind != DbgDecl_OpenProcedure))
    return ErrMess_NotFound;
  const DbgProcItem *procedure = static_cast<const DbgProcItem *>(item);
  *count = procedure->return_count;
  *addresses = procedure->returns;
  return 0;
}

int table_is_loaded(DbgProcessorState *state, Dbg_SymTable *table) { return symtab_task_holds(state, table); }

// The scope of a condition: the environment of the breakpoint's position
// (for a procedure exit, the procedure's own line; for an address, the
// procedure and line that hold it), else the current one.  A condition is
// met where its breakpoint stands: its names are those in scope there,
// wherever the program happens to stand when the breakpoint is set or its
// image loaded again.
Dbg_Environment *condition_scope(DbgProcessorState *state, const DbgBreakPosition *position,
                                 Dbg_Environment *scope) {
  Dbg_Environment *current = dbg_env_current(state);
  Dbg_ProcPos procedure;
  if (position->kind == DbgBreak_Address) {
    if (Dbg_AddressToProcPos(state, uint32_t(position->words[0]), &procedure) != 0) return current;
  } else if (position->kind == DbgBreak_ProcPos || position->kind == DbgBreak_ProcExit) {
    memcpy(&procedure, position->words, sizeof procedure);
    if (table_gone(procedure)) return current;
  } else {
    return current;
  }
  if (position->kind == DbgBreak_ProcExit) {
    Dbg_ProcPos exit = {procedure.table, procedure.file_name, procedure.procedure_name, 0, 0, 0};
    Dbg_LinePos line = {};
    if (Dbg_ProcDescToLine(state, &exit, &line) != 0) return current;
    exit.line = line.line;
    exit.statement = line.statement;
    exit.column = line.column;
    procedure = exit;
  }
  if (Dbg_ProcPosToEnvironment(state, &procedure, 1, current, scope) != 0) return current;
  return scope;
}

// The whole text is the condition: text after a complete expression ("i ==
// 2 junk") is refused as it is in an expression, never ignored.
int parse_condition(DbgProcessorState *state, const DbgBreakPosition *position, char *text, Dbg_Expr **tree) {
  Dbg_Environment scope = {};
  Dbg_Environment *env = condition_scope(state, position, &scope);
  return Dbg_ParseExprCheckEnd(state, env, text, tree, DbgParse_HeapNodes);
}

void free_expr(Dbg_Expr *tree) { Dbg_FreeExpr(tree); }

int eval_parsed(DbgProcessorState *state, Dbg_Expr *tree, Dbg_Value *value) {
  return Dbg_ParsedExprToValue(state, dbg_env_current(state), tree, value);
}

int eval_text(DbgProcessorState *state, Dbg_Environment *env, char *text, int flags, Dbg_Value *value) {
  return Dbg_EvalExpr(state, env ? env : dbg_env_current(state), text, flags, value);
}

int dereference(DbgProcessorState *state, const Dbg_Value *value, Dbg_ImmediateValue *immediate) {
  return Dbg_DereferenceValue(state, value, immediate);
}

// The copies are the toolbox's own: storing them tells no client of a write.
int assign(DbgProcessorState *state, Dbg_Value *destination, const Dbg_Value *source) {
  return dbg_assign_value(state, destination, source, 0);
}

int type_size(DbgProcessorState *state, const Dbg_TypeSpec *type, uint32_t *size) {
  return Dbg_TypeSize(state, type, size);
}

// Location words of a moving variable: declaration, frame address,
// environment, processor state.
enum { MovingEnvironmentWord = 2 };

int resolve_moving(DbgProcessorState *state, Dbg_Value *moving, Dbg_Value *resolved) {
  Dbg_Environment *current = dbg_env_current(state);
  if (!current) return ErrMess_OutOfStore;
  moving->location[MovingEnvironmentWord] = reinterpret_cast<uintptr_t>(current);
  return dbg_deref_moving(state, moving, resolved);
}

int remake_environment(DbgProcessorState *state, uint32_t pc) { return dbg_env_set_current(state, pc); }

uint32_t current_frame_address(DbgProcessorState *state) {
  const Dbg_Environment *current = dbg_env_current(state);
  return current ? current->frame_address : 0;
}

int lisk_code_at(DbgProcessorState *state, uint32_t address, int *lisk) {
  return llsym_code_state_at(state, address, lisk) ? 0 : ErrMess_NotFound;
}

}  // namespace

void dbg_add_point_services(DbgPointServices *services) {
  services->proc_pos_to_address = proc_pos_to_address;
  services->procedure_returns = procedure_returns;
  services->table_is_loaded = table_is_loaded;
  services->parse_condition = parse_condition;
  services->free_expr = free_expr;
  services->eval_parsed = eval_parsed;
  services->eval_text = eval_text;
  services->dereference = dereference;
  services->assign = assign;
  services->type_size = type_size;
  services->resolve_moving = resolve_moving;
  services->remake_environment = remake_environment;
  services->current_frame_address = current_frame_address;
  services->lisk_code_at = lisk_code_at;
}
