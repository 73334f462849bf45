// Between addresses and source positions through the line information of
// source files, the statement entries of the older tables, and completing an
// environment from a position.
#include "dbg_errors.h"
#include "scope_text.h"

namespace {

// Converts between addresses and source positions through the line information of source files,
// and completes an environment from a position. A position is copied into a DbgLineInfoPos for a
// query and the answer copied back, while the statement entry is looked up separately.
// dbg_dec_complete_env uses both directions: with a line it goes to an address and then to the
// procedure there; without one it starts at the procedure's entry and goes back to a position.
bool is_procedure_kind(const Dbg_DeclItem *item) {
  return item && (item->kind == DbgDecl_Procedure || item->kind == DbgDecl_ProcedureLike ||
                  item->kind == DbgDecl_OpenProcedure);
}

// The cast is valid only for the three procedure kinds; null and class scopes give null, which
// callers test for.
DbgProcItem *as_procedure(Dbg_DeclItem *item) {
  return is_procedure_kind(item) ? static_cast<DbgProcItem *>(item) : nullptr;
}

// An entry of ~0u also counts as a root, so that value is not taken for a code address.
bool is_root(const Dbg_DeclItem *item) {
  return dbg_hl_is_root(item) || (is_procedure_kind(item) && static_cast<const DbgProcItem *>(item)->entry == ~0u);
}

DbgLineInfoPos line_position(const Dbg_SourcePos &position) {
  return DbgLineInfoPos{position.file, position.line, position.statement, position.column, position.end_column};
}

void take_line_position(Dbg_SourcePos *position, const DbgLineInfoPos &line) {
  position->file = line.file;
  position->line = line.line;
  position->statement = line.statement;
  position->column = line.column;
  position->end_column = line.end_column;
}

// A file that cannot answer gives ErrMess_DebugLevel, not ErrMess_Lost, so the caller does not go
// on to search other files.
int ask_address_to_pos(DbgProcessorState *state, Dbg_SourceFile *file, uint32_t address, int mode,
                       DbgLineInfoPos *line, Dbg_AddressRange *range, int flag) {
  if (!file->line_info || !file->line_info->address_to_pos) return ErrMess_DebugLevel;
  return file->line_info->address_to_pos(state, file, address, mode, line, range, flag);
}

bool file_holds(DbgProcessorState *state, Dbg_SourceFile *file, uint32_t address) {
  return file->line_info && file->line_info->holds_address && file->line_info->holds_address(state, file, address);
}

}  // namespace

int dbg_dec_address_to_pos(DbgProcessorState *state, Dbg_DeclItem *procedure, uint32_t address,
                           Dbg_SourcePos *position, Dbg_AddressRange *range, int flag) {
  if (!procedure || is_root(procedure)) return ErrMess_Lost;
  DbgProcItem *item = as_procedure(procedure);
  Dbg_SourceFile *file = item ? item->file : nullptr;
  if (!file) return ErrMess_DebugLevel;
  *range = Dbg_AddressRange{0, 0};
  position->statement_entry = nullptr;
  position->file = file;
  DbgLineInfoPos line = line_position(*position);
  int result = ask_address_to_pos(state, file, address, 0, &line, range, flag);
  if (result == ErrMess_Lost) {
    // Another file of the same compile unit may hold the address.
    Dbg_SourceFile *holder = nullptr;
    for (Dbg_SourceFile *other = procedure->table ? procedure->table->source_files : nullptr; other;
         other = other->next) {
      // Only files with the same unit item qualify, and the first that holds the address is taken.
      if (other == file || other->unit_item != file->unit_item || !file_holds(state, other, address)) continue;
      holder = other;
      break;
    }
    if (holder) {
      line.file = holder;
      ask_address_to_pos(state, holder, address, 0, &line, range, flag);
      // Set again so that the position names the holder, whatever the query left in this field.
      line.file = holder;
    } else {
      // No other file holds the address, so the procedure's own file is asked again in mode 1. A
      // failure here is final, with position->file already set and its statement entry cleared.
      result = ask_address_to_pos(state, file, address, 1, &line, range, flag);
      if (result != 0) return result;
    }
  }
  take_line_position(position, line);
  dbg_dec_find_statement(procedure, position);
  return 0;
}

int dbg_dec_pos_to_address(DbgProcessorState *state, Dbg_SourcePos *position, uint32_t *address) {
  Dbg_SourceFile *file = position->file;
  if (!file || !file->line_info || !file->line_info->pos_to_address) return ErrMess_DebugLevel;
  DbgLineInfoPos line = line_position(*position);
  int result = file->line_info->pos_to_address(state, file, &line, address);
  // Only the columns are taken back; file, line and statement stay as the caller gave them.
  position->column = line.column;
  position->end_column = line.end_column;
  return dbg_error_is_warning(result) ? 0 : result;
}

void dbg_dec_find_statement(Dbg_DeclItem *procedure, Dbg_SourcePos *position) {
  DbgProcItem *item = as_procedure(procedure);
  DbgStatementNode *stop = item ? static_cast<DbgStatementNode *>(item->stop_node) : nullptr;
  DbgStatementNode *node = item ? static_cast<DbgStatementNode *>(item->start_node) : nullptr;
  position->statement_entry = nullptr;
  for (; node; node = node->next) {
    if (node == stop) {
      position->statement_entry = stop;
      return;
    }
    const DbgStatementEntry *entry = node->record;
    if (entry && entry->file == position->file && uint32_t(entry->line) <= uint32_t(position->line)) {
      position->statement_entry = node;
      return;
    }
  }
}

int dbg_dec_complete_env(DbgProcessorState *state, Dbg_Environment *env, Dbg_SourcePos *position, int entry_mode) {
  Dbg_DeclItem *procedure = env->procedure;
  // A $root item or a class scope stands for no code and no position.
  if (procedure && (is_root(procedure) || !is_procedure_kind(procedure))) return 0;
  // The file is filled in on a copy, so a failure before the assignment to env->position leaves
  // both positions unchanged.
  Dbg_SourcePos wanted = *position;
  if (!wanted.file) {
    DbgProcItem *item = as_procedure(procedure);
    if (!item || !item->file) return ErrMess_InternalEarly;
    wanted.file = item->file;
  }
  // An open procedure gives way to its owner, whose entry is used below. This comes after the file
  // was taken from the open procedure itself.
  if (procedure && procedure->kind == DbgDecl_OpenProcedure) {
    procedure = dbg_hl_owner(procedure);
    env->procedure = procedure;
  }
  if (wanted.line > 0) {
    env->position = wanted;
    uint32_t address = 0;
    int result = dbg_dec_pos_to_address(state, &env->position, &address);
    if (result != 0) return result;
    env->address = address;
    Dbg_DeclItem *holder = nullptr;
    // When no procedure holds the address, the one already in env stays and the call still
    // succeeds.
    if (dbg_dec_proc_of(state, address, &holder) == 0) env->procedure = holder;
    return 0;
  }
  if (!procedure) return dbg_error_at("dbg_dec", 469, ErrMess_Ambiguous);
  DbgProcItem *root = dbg_hl_root(procedure->table);
  // A unit is recognised by its scope being the block of the $root item.
  bool unit = root && procedure->scope == &root->block;
  // The root test is repeated because the owner taken above may itself be a root.
  if (entry_mode && (is_root(procedure) || unit)) return ErrMess_NotProc;
  DbgProcItem *item = as_procedure(procedure);
  if (!item) return ErrMess_NotProc;
  env->address = item->entry;
  Dbg_AddressRange range = {0, 0};
  int result = dbg_dec_address_to_pos(state, procedure, env->address, &env->position, &range, 0);
  // Without line information the environment is still usable, since its address was set from the
  // entry.
  return result == ErrMess_DebugLevel ? 0 : result;
}
