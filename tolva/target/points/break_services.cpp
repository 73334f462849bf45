// The one record of procedures through which breakpoints and watchpoints
// reach the symbol tables, environments, expressions and values, with the
// stand-ins that answer for an area that installed nothing.
#include "break_services.h"

#include "dbg_errors.h"

namespace {

int no_address(DbgProcessorState *, const Dbg_ProcPos *, uint32_t *) { return ErrMess_Internal; }
int no_returns(DbgProcessorState *, const Dbg_ProcPos *, int32_t *, const uint32_t **) { return ErrMess_Internal; }
// Every table counts as gone, so a re-resolved procedure position moves to the task's last image.
int no_table(DbgProcessorState *, Dbg_SymTable *) { return 0; }
int no_parse(DbgProcessorState *, const DbgBreakPosition *, char *, Dbg_Expr **) { return ErrMess_Internal; }
// Releases nothing, which suits no_parse since that makes no tree; an installed parser needs its
// own free_expr beside it.
void no_free(Dbg_Expr *) {}
int no_eval_parsed(DbgProcessorState *, Dbg_Expr *, Dbg_Value *) { return ErrMess_Internal; }
int no_eval_text(DbgProcessorState *, Dbg_Environment *, char *, int, Dbg_Value *) { return ErrMess_Internal; }
int no_dereference(DbgProcessorState *, const Dbg_Value *, Dbg_ImmediateValue *) { return ErrMess_Internal; }
int no_assign(DbgProcessorState *, Dbg_Value *, const Dbg_Value *) { return ErrMess_Internal; }
int no_type_size(DbgProcessorState *, const Dbg_TypeSpec *, uint32_t *) { return ErrMess_Internal; }
int no_resolve(DbgProcessorState *, Dbg_Value *, Dbg_Value *) { return ErrMess_Internal; }
int no_environment(DbgProcessorState *, uint32_t) { return ErrMess_Internal; }
uint32_t no_frame(DbgProcessorState *) { return 0; }
int no_lisk_code(DbgProcessorState *, uint32_t, int *) { return ErrMess_Internal; }

// The entries follow the field order of DbgPointServices. A field added there without an entry
// here would be null, and take would have nothing to fall back on.
constexpr DbgPointServices kStandIns = {
    no_address,     no_returns, no_table,     no_parse,   no_free,        no_eval_parsed, no_eval_text,
    no_dereference, no_assign,  no_type_size, no_resolve, no_environment, no_frame,       no_lisk_code,
};

DbgPointServices installed = kStandIns;

template <typename Proc>
void take(Proc &field, Proc given, Proc stand_in) {
  field = given ? given : stand_in;
}

}  // namespace

void dbg_install_point_services(const DbgPointServices *services) {
  DbgPointServices given = services ? *services : DbgPointServices{};
  take(installed.proc_pos_to_address, given.proc_pos_to_address, kStandIns.proc_pos_to_address);
  take(installed.procedure_returns, given.procedure_returns, kStandIns.procedure_returns);
  take(installed.table_is_loaded, given.table_is_loaded, kStandIns.table_is_loaded);
  take(installed.parse_condition, given.parse_condition, kStandIns.parse_condition);
  take(installed.free_expr, given.free_expr, kStandIns.free_expr);
  take(installed.eval_parsed, given.eval_parsed, kStandIns.eval_parsed);
  take(installed.eval_text, given.eval_text, kStandIns.eval_text);
  take(installed.dereference, given.dereference, kStandIns.dereference);
  take(installed.assign, given.assign, kStandIns.assign);
  take(installed.type_size, given.type_size, kStandIns.type_size);
  take(installed.resolve_moving, given.resolve_moving, kStandIns.resolve_moving);
  take(installed.remake_environment, given.remake_environment, kStandIns.remake_environment);
  take(installed.current_frame_address, given.current_frame_address, kStandIns.current_frame_address);
  take(installed.lisk_code_at, given.lisk_code_at, kStandIns.lisk_code_at);
}

// Points at the live record, so a pointer kept by a caller stays valid and sees later
// installations.
const DbgPointServices *dbg_point_services() { return &installed; }
