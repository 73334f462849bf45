// Environment texts: an address expression after '@', or a scope text
// optionally followed by a line "L[.S][(file)]", made into an environment.
#include <string.h>

#include <string>

#include "dbg_errors.h"
#include "scope_services.h"
#include "scope_text.h"
#include "scope_text_scan.h"
#include "symtab_tasks.h"

namespace {

// Turns an environment text into a table, procedure, block, address and source position. A text
// starting with '@' is evaluated as an expression and the address found fills the rest. Any other
// text is cut at its last single ':' when a digit follows; the part before it is resolved as a
// scope, the part after it read as a line. An image qualifier first replaces the table and
// procedure the resolution starts from. The position is then completed and, for a procedure
// without a line, taken from its frame or entry, and the block is looked up last because it
// depends on the address.
bool env_is_digit(char c) { return c >= '0' && c <= '9'; }

// A line component: L, optionally '.' and S, optionally a file name in
// parentheses.
struct LineText {
  int32_t line = 0;
  int32_t statement = 1;
  bool has_file = false;
  std::string file;
};

// A positive decimal number at text[*at]; false when there is none.
bool scan_positive(const std::string &text, size_t *at, int32_t *value) {
  // The limit is tested before multiplying, so the number cannot overflow: 214748363 may still
  // take a digit, a larger one is refused. Zero is refused as well, and *at is left after the
  // digits read.
  size_t start = *at;
  int32_t number = 0;
  while (*at < text.size() && env_is_digit(text[*at])) {
    if (number > (INT32_MAX - 9) / 10) return false;
    number = number * 10 + (text[*at] - '0');
    ++*at;
  }
  *value = number;
  return *at > start && number > 0;
}

int parse_line(const std::string &text, LineText *line) {
  size_t at = 0;
  if (!scan_positive(text, &at, &line->line)) return ErrMess_Syntax;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!scan_positive(text, &at, &line->statement)) return ErrMess_Syntax;
  }
  if (at < text.size() && text[at] == '(') {
    size_t close = text.find(')', at);
    if (close == std::string::npos || close + 1 != text.size()) return ErrMess_Syntax;
    line->has_file = true;
    line->file = text.substr(at + 1, close - at - 1);
    at = close + 1;
  }
  return at == text.size() ? 0 : ErrMess_Syntax;
}

// The last single ':' that is not inside a parenthesised file name; -1 when none.
long line_separator(const std::string &text) {
  // In "f:12(a:b.c)" the result is 1, since the second ':' lies at depth 1. Both characters of a
  // "::" are skipped together, so neither counts as a separator.
  long last = -1;
  int depth = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    if (c != ':' || depth > 0) continue;
    if (at + 1 < text.size() && text[at + 1] == ':') {
      ++at;
      continue;
    }
    last = long(at);
  }
  return last;
}

Dbg_SymTable *table_named(DbgProcessorState *state, const std::string &name) {
  for (DbgImageNode *node = symtab_task_tables(state); node; node = node->next)
    if (node->table && strcmp(node->table->name, name.c_str()) == 0) return node->table;
  return nullptr;
}

// The source file holding the line: in the table, else in the task's tables.
int file_of_line(DbgProcessorState *state, Dbg_SymTable *table, const std::string &name, int32_t line,
                 Dbg_SourceFile **file) {
  // The given table goes first; the task's tables are tried only while the answer is that there is
  // no data for the file. Success or another error ends the search.
  void *unit_key = nullptr;
  int result = dbg_dec_find_file_lines(state, table, name.c_str(), line, file, &unit_key);
  for (DbgImageNode *node = symtab_task_tables(state); result == ErrMess_NoFileData && node; node = node->next)
    result = dbg_dec_find_file_lines(state, node->table, name.c_str(), line, file, &unit_key);
  return result;
}

bool env_is_procedure_kind(const Dbg_DeclItem *item) {
  return item && (item->kind == DbgDecl_Procedure || item->kind == DbgDecl_ProcedureLike ||
                  item->kind == DbgDecl_OpenProcedure);
}

// The environment of the address an '@' text gives.
int address_environment(DbgProcessorState *state, const std::string &text, const Dbg_Environment &scope,
                        Dbg_Environment *env) {
  const auto expression_address = dbg_scope_services()->expression_address;
  if (!expression_address) return ErrMess_NotAvailable;
  uint32_t address = 0;
  int result = expression_address(state, text.c_str(), &scope, &address);
  if (result != 0) return result;
  env->address = address;
  Dbg_DeclItem *procedure = nullptr;
  // An address outside the known procedures is still a success: the address is set, and procedure
  // and table keep what env held on entry.
  if (dbg_dec_proc_of(state, address, &procedure) != 0) return 0;
  env->procedure = procedure;
  env->table = procedure->table;
  Dbg_AddressRange range = {0, 0};
  result = dbg_dec_address_to_pos(state, procedure, address, &env->position, &range, 0);
  // A procedure without the debug level for positions still gets its block; other errors end here.
  if (result != 0 && result != ErrMess_DebugLevel) return result;
  dbg_env_find_block(env);
  return 0;
}

}  // namespace

extern "C" {

int Dbg_StringToEnv(DbgProcessorState *state, char *text, Dbg_Environment *env, int position_mode,
                    const Dbg_Environment *scope) {
  return Dbg_StringToEnvEx(state, text, env, position_mode, scope, 0);
}

int Dbg_StringToEnvEx(DbgProcessorState *state, char *text, Dbg_Environment *env, int position_mode,
                      const Dbg_Environment *scope, int n) {
  if (!state || !text || !env) return ErrMess_Internal;
  const Dbg_Environment *current = scope ? scope : dbg_env_current(state);
  if (!current) return ErrMess_OutOfStore;
  // The scope is copied before env is written, so the caller may pass the same object for both.
  const Dbg_Environment scope_env = *current;
  // The text is scanned in a copy of its own: the caller's text is never written.
  std::string copy(text);

  env->activation = 0;
  env->block = nullptr;
  env->frame_known = 0;
  if (position_mode) env->position = Dbg_SourcePos{nullptr, -1, 0, 0, 0, nullptr};
  if (!copy.empty() && copy[0] == '@') return address_environment(state, copy, scope_env, env);

  Dbg_SymTable *scope_table = scope_env.table;
  Dbg_DeclItem *scope_procedure = scope_env.procedure;
  if (size_t qualifier_end = dbg_image_qualifier_end(copy.c_str())) {
    // The name starts at character 2 and ends before the qualifier's last character: with an end
    // of 8 it is characters 2 to 6. The qualifier is then replaced by '#', and the named table's
    // root becomes the starting procedure.
    scope_table = table_named(state, copy.substr(2, qualifier_end - 3));
    if (!scope_table) return ErrMess_NoSuchSymTable;
    scope_procedure = dbg_hl_root(scope_table);
    copy = "#" + copy.substr(qualifier_end);
  }

  long separator = line_separator(copy);
  size_t line_start = separator < 0 ? 0 : size_t(separator) + 1;
  // A component is a line when it starts with a digit: "12" and "f:12" have one, "f" has none.
  bool has_line = line_start < copy.size() && env_is_digit(copy[line_start]);
  if (has_line && separator > 0) {
    // The component before the line must not be a line too: in "f:3:12" the separator before is at
    // 1 and the character at 2 is a digit, so the text is refused.
    long before = dbg_scope_last_separator(copy.c_str(), size_t(separator));
    if (env_is_digit(copy[size_t(before + 1)])) return ErrMess_ContextTwoLines;
  }
  std::string scope_text = has_line ? copy.substr(0, separator < 0 ? 0 : size_t(separator)) : copy;
  // "12" and ":12" name no scope, so the line is taken in the starting table and procedure without
  // resolving anything.
  if (has_line && scope_text.empty()) {
    env->table = scope_table;
    env->procedure = scope_procedure;
    env->block = dbg_hl_block_of(scope_procedure);
  } else {
    int result = dbg_dec_resolve_scope(state, &scope_text[0], &scope_text[0] + scope_text.size(), env, position_mode,
                                       scope_table, scope_procedure, n);
    if (result != 0) return result;
  }

  Dbg_SourcePos position = {nullptr, -1, 0, 0, 0, nullptr};
  if (has_line) {
    LineText line;
    int result = parse_line(copy.substr(line_start), &line);
    if (result != 0) return result;
    position.line = line.line;
    position.statement = uint16_t(line.statement);
    position.column = 0;
    // At file scope a bare line number does not tell which source file is meant, so a file name is
    // required there.
    if (!line.has_file && (!env->procedure || dbg_hl_is_root(env->procedure)))
      return dbg_error_at("dbg_dec", 610, ErrMess_Ambiguous);
    if (line.has_file) {
      result = file_of_line(state, env->table, line.file, line.line, &position.file);
      if (result != 0) return result;
    }
  }
  // With neither line nor procedure there is nothing to complete, and env is returned as the scope
  // resolution left it.
  if (!has_line && !env->procedure) return 0;

  int result = dbg_dec_complete_env(state, env, &position, position_mode ? 0 : 1);
  if (result != 0) return result;
  // A frame of the procedure found on the stack stands where it is looked
  // up: a caller's inside its call.
  uint32_t lookup = env->address;
  if (!has_line && position_mode && env_is_procedure_kind(env->procedure)) {
    if (dbg_env_locate_frame(state, env) == 0) {
      lookup = dbg_env_lookup_address(state, env);
      Dbg_AddressRange range = {0, 0};
      result = dbg_dec_address_to_pos(state, env->procedure, lookup, &env->position, &range, 0);
      if (result != 0 && result != ErrMess_DebugLevel) return result;
    } else {
      // Without a frame on the stack the procedure's entry serves as both its address and its
      // lookup address.
      env->address = static_cast<DbgProcItem *>(env->procedure)->entry;
      lookup = env->address;
    }
  }
  dbg_dec_find_statement(env->procedure, &env->position);
  // dbg_env_find_block takes its address from env, so the lookup address is put there for the call
  // and the real one restored afterwards.
  const uint32_t address = env->address;
  env->address = lookup;
  dbg_env_find_block(env);
  env->address = address;
  return 0;
}

}  // extern "C"
