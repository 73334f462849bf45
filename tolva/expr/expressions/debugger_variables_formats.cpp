// The eight format variables: each reads and sets the controller's format
// text of one class of value, its format code being its accessor argument.
#include "dbg_errors.h"
#include "debugger_variables_internal.h"
#include "print_ops.h"

namespace {

struct FormatVariable {
  const char *name;
  uint32_t code;
};

const FormatVariable kFormatVariables[] = {
    {"int_format", DbgPrim_Int},
    {"uint_format", DbgPrim_UnsignedInt},
    {"float_format", DbgPrim_Float},
    {"sbyte_format", DbgPrim_SignedChar},
    {"ubyte_format", DbgPrim_Char},
    {"string_format", DbgPrim_String},
    {"complex_format", DbgPrim_ComplexFloat},
    {"pointer_format", DbgFormatCode_Pointer},
};

// A read gives the current text; a write checks the new text and keeps a
// copy of it (an empty or refused text leaves the old one).
int format_access(DbgProcessorState *state, int direction, void *location, void *immediate) {
  uint32_t code = uint32_t(dbgvar_argument(location));
  if (direction == DbgAccess_Read) {
    const char *text = dbg_format_text(state, dbg_format_class_of_setting(code));
    dbgvar_give_text(location, text);
    return 0;
  }
  const char *text = dbgvar_written_text(immediate);
  if (!text || text[0] == '\0') return ErrMess_BadFormatString;
  int result = dbg_check_format(text);
  if (result != 0) return result;
  return dbg_set_format(state, code, text);
}

}  // namespace

int dbgvar_add_formats(DbgProcessorState *state, Dbg_SymTable *table) {
  for (const FormatVariable &variable : kFormatVariables) {
    const char *default_text = dbg_default_format_text(dbg_format_class_of_setting(variable.code));
    int result = dbg_set_format(state, variable.code, default_text);
    if (result != 0) return result;
  }
  for (const FormatVariable &variable : kFormatVariables) {
    int result =
        dbgvar_enter(table, state, variable.name, dbg_primitive_type(DbgPrim_String), format_access, variable.code);
    if (result != 0) return result;
  }
  return 0;
}
