// What the debugger variables answer target control: a word stored into a
// variable by name as an assignment stores it (for the Info set requests
// made through a variable), and the target-described variables freed.
#include <string.h>

#include <vector>

#include "dbg_errors.h"
#include "debugger_variables.h"
#include "decl_api.h"
#include "dbg_environment.h"
#include "llsym.h"
#include "tolva/declarations.h"
#include "scope_text.h"
#include "symtab.h"
#include "tolva/symbols.h"
#include "target_variables.h"
#include "value_ops.h"

// The name is looked up in the processor's current environment and its
// value made as the evaluator makes a variable's, without the evaluator's
// bookkeeping of the stack pointer (nothing runs on the target here).  The
// "$" table is made on the first request for one of its variables; a name
// that is not a variable served by an accessor is left to the caller.
bool dbgvar_store_word(DbgProcessorState *state, const char *name, uint32_t word, int *result) {
  if (!state || !state->task || !state->controller || !name || !result) return false;
  if (!Dbg_NewSymTable(state, "$")) return false;
  Dbg_Environment scope;
  if (Dbg_CurrentEnvironment(state, &scope) != 0) return false;
  std::vector<char> text(name, name + strlen(name) + 1);
  char *name_end = nullptr;
  Dbg_DeclItem *item = nullptr;
  Dbg_Environment env;
  int found = dbg_dec_find_declaration(state, text.data(), &scope, &name_end, &item, &env, nullptr, nullptr);
  if ((found != 0 && !dbg_error_is_warning(found)) || !item || item->kind != DbgDecl_Variable || *name_end != '\0')
    return false;
  Dbg_Value destination = {};
  if (dbg_var_to_value(state, &env, item, &destination) != 0 || destination.kind != DbgValue_Accessor) return false;
  Dbg_Value source = {};
  source.type = dbg_primitive_type(DbgPrim_Int);
  source.kind = DbgValue_Immediate;
  source.location[0] = word;
  *result = Dbg_Assign(state, &destination, &source);
  return true;
}
