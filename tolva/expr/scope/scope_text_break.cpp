// Breakpoint texts: an address after '@', a procedure exit "name:$EXIT", a
// procedure end "name:$END", a line "L[.S][(file)]", or a procedure name
// optionally followed by ":L[.S]", made into a breakpoint position.
#include <ctype.h>
#include <string.h>

#include <string>

#include "dbg_errors.h"
#include "dbg_environment.h"
#include "decl_api.h"
#include "llsym.h"
#include "tolva/declarations.h"
#include "scope_services.h"
#include "scope_text.h"
#include "scope_text_scan.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "tolva/records.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

static_assert(sizeof(Dbg_ProcPos) <= sizeof(DbgBreakPosition::words), "a procedure position fits a break position");

void set_procedure_position(DbgBreakPosition *out, int32_t kind, const Dbg_ProcPos &position) {
  memset(out, 0, sizeof *out);
  out->kind = kind;
  memcpy(out->words, &position, sizeof position);
}

void set_address(DbgBreakPosition *out, uint32_t address) {
  memset(out, 0, sizeof *out);
  out->kind = DbgBreak_Address;
  out->words[0] = address;
}

// Digits only, as many as there are: false for none or a value beyond 31 bits.
bool all_digits(const char *text, size_t length, int32_t *value) {
  if (length == 0) return false;
  int32_t number = 0;
  for (size_t i = 0; i < length; ++i) {
    if (!is_digit(text[i]) || number > (INT32_MAX - 9) / 10) return false;
    number = number * 10 + (text[i] - '0');
  }
  *value = number;
  return true;
}

// A line "L[.S][(file)]" in buffer (written over: the file name is ended in place).
int line_position(DbgProcessorState *state, const Dbg_Environment *scope, char *buffer, size_t length,
                  DbgBreakPosition *out) {
  char *open = static_cast<char *>(memchr(buffer, '(', length));
  char *close = static_cast<char *>(memchr(buffer, ')', length));
  if (close && (!open || close < open)) return ErrMess_ContextSyntax;
  const char *file_name = nullptr;
  size_t number_length = length;
  if (open) {
    if (!close) return ErrMess_ContextSyntax;
    *close = '\0';
    file_name = open + 1;
    number_length = size_t(open - buffer);
    if (size_t(close - buffer) + 1 != length) return ErrMess_ContextSyntax;
  }
  int32_t line = 0;
  int32_t statement = 1;
  const char *dot = static_cast<const char *>(memchr(buffer, '.', number_length));
  size_t line_length = dot ? size_t(dot - buffer) : number_length;
  if (!all_digits(buffer, line_length, &line)) return ErrMess_ContextSyntax;
  if (dot && !all_digits(dot + 1, number_length - line_length - 1, &statement)) return ErrMess_ContextSyntax;

  Dbg_SymTable *table = nullptr;
  if (file_name) {
    table = Dbg_LastImage(state);
    if (!table) return ErrMess_NoImage;
  } else {
    Dbg_Pos here;
    if (!scope || Dbg_EnvironmentToPos(state, scope, &here) != 0 || here.kind != DbgPos_Source ||
        !here.u.source.file_name)
      return ErrMess_IncompletePos;
    table = here.u.source.table;
    file_name = here.u.source.file_name;
  }
  // The text names a line and a statement, not a column: column 0 lets the
  // line information choose by the statement number (a column of 1 would
  // match no statement of a line whose first statement starts further right).
  Dbg_FilePos at_line = {table, file_name, line, uint16_t(statement), 0};
  const char *procedure = nullptr;
  int result = Dbg_FilePosToProc(state, &at_line, &procedure);
  if (result != 0) return result;
  set_procedure_position(out, DbgBreak_ProcPos,
                         Dbg_ProcPos{table, file_name, procedure, line, uint16_t(statement), 0});
  return 0;
}

// A procedure name, optionally followed by ":L" and ".S".
int procedure_position(DbgProcessorState *state, const Dbg_Environment *scope, char *buffer, size_t length,
                       DbgBreakPosition *out) {
  int32_t statement = 0;
  int32_t line = 0;
  size_t at = 0;
  bool has_statement = dbg_number_suffix(buffer, length, '.', &statement, &at);
  if (has_statement) length = at;
  bool has_line = dbg_number_suffix(buffer, length, ':', &line, &at);
  if (has_line) length = at;
  if (has_statement && !has_line) return ErrMess_ContextNoLine;
  if (dbg_ends_in_number(buffer, length)) return ErrMess_ContextTwoLines;
  buffer[length] = '\0';

  Dbg_ProcPos position;
  if (length == 0) {
    Dbg_Pos here;
    if (!scope || Dbg_EnvironmentToPos(state, scope, &here) != 0 || here.kind != DbgPos_Source)
      return ErrMess_IncompletePos;
    position = here.u.source;
  } else {
    position = Dbg_ProcPos{Dbg_LastImage(state), nullptr, buffer, 0, 0, 0};
  }
  Dbg_LinePos entry = {0, 0, 0};
  int result = Dbg_ProcDescToLine(state, &position, &entry);
  if (result != 0) return result;
  if (has_line) {
    position.line = line;
    position.statement = uint16_t(has_statement ? statement : 1);
    position.column = 0;
  } else {
    position.line = entry.line;
    position.statement = entry.statement;
    position.column = entry.column;
  }
  set_procedure_position(out, DbgBreak_ProcPos, position);
  return 0;
}

}  // namespace

extern "C" int Dbg_StringToBreakPos(DbgProcessorState *state, const Dbg_Environment *scope, const char *text,
                                    int length, DbgBreakPosition *position, char *buffer) {
  if (!state || !text || !position || !buffer || length < 0) return ErrMess_Internal;
  size_t skipped = 0;
  while (skipped < size_t(length) && text[skipped] && isspace(static_cast<unsigned char>(text[skipped]))) ++skipped;
  // The names of the position point into the caller's buffer, which holds a
  // copy of the text: the text itself is never written.
  size_t size = 0;
  while (skipped + size < size_t(length) && text[skipped + size]) ++size;
  memcpy(buffer, text + skipped, size);
  buffer[size] = '\0';

  if (buffer[0] == '@') {
    if (!scope) return ErrMess_IncompletePos;
    const auto low_level_address = dbg_scope_services()->low_level_address;
    if (!low_level_address) return ErrMess_NotAvailable;
    uint32_t address = 0;
    int result = low_level_address(state, buffer + 1, scope, &address);
    if (result != 0) return result;
    set_address(position, address);
    return 0;
  }
  if (size >= 7 && dbg_ends_with_nocase(buffer, size, ":$EXIT")) {
    size_t name_length = size - 6;
    if (dbg_ends_in_number(buffer, name_length)) return ErrMess_ContextTwoLines;
    buffer[name_length] = '\0';
    set_procedure_position(position, DbgBreak_ProcExit, Dbg_ProcPos{Dbg_LastImage(state), nullptr, buffer, 0, 0, 0});
    return 0;
  }
  if (size >= 6 && dbg_ends_with_nocase(buffer, size, ":$END")) {
    size_t name_length = size - 5;
    if (dbg_ends_in_number(buffer, name_length)) return ErrMess_ContextTwoLines;
    buffer[name_length] = '\0';
    Dbg_ProcPos named = {Dbg_LastImage(state), nullptr, buffer, 0, 0, 0};
    Dbg_DeclItem *procedure = nullptr;
    int result = dbg_dec_procdesc_to_item(state, &named, &procedure);
    if (result != 0) return result;
    Dbg_Block *block = dbg_hl_block_of(procedure);
    if (!block) return ErrMess_NotProc;
    set_address(position, block->end);
    return 0;
  }
  if (is_digit(buffer[0])) return line_position(state, scope, buffer, size, position);
  return procedure_position(state, scope, buffer, size, position);
}
