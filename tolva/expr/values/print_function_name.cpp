// The name printed for a code address: the qualified name of the procedure
// holding it, else the nearest low-level symbol at or below it.
#include "llsym.h"
#include "print_function_name.h"
#include "scope_text.h"

namespace {

// Each enclosing scope of the procedure from the outermost (introduced by
// '#') inwards, followed by ':', then the procedure's own name.  The table's
// root scope is what '#' stands for and is not named.
int print_qualified(Dbg_Buf *buffer, const Dbg_DeclItem *procedure) {
  enum { DeepestScope = 64 };
  const Dbg_DeclItem *scopes[DeepestScope];
  int depth = 0;
  for (const Dbg_DeclItem *owner = dbg_hl_owner(procedure); owner && !dbg_hl_is_root(owner) && depth < DeepestScope;
       owner = dbg_hl_owner(owner))
    scopes[depth++] = owner;
  int result = 0;
  for (int k = depth - 1; result == 0 && k >= 0; --k) {
    if (k == depth - 1) result = Dbg_CharToBuf(buffer, '#');
    if (result == 0) result = Dbg_StringToBuf(buffer, scopes[k]->name ? scopes[k]->name : "");
    if (result == 0) result = Dbg_CharToBuf(buffer, ':');
  }
  return result == 0 ? Dbg_StringToBuf(buffer, procedure->name ? procedure->name : "") : result;
}

}  // namespace

int dbg_print_code_address(DbgProcessorState *state, Dbg_Buf *buffer, uint32_t address) {
  Dbg_DeclItem *procedure = nullptr;
  if (dbg_dec_proc_of(state, address, &procedure) == 0 && procedure) return print_qualified(buffer, procedure);
  int result = Dbg_CharToBuf(buffer, '@');
  if (result != 0) return result;
  uint32_t symbol_address = 0;
  const char *name = llsym_nearest_named(state, address, &symbol_address, nullptr);
  if (!name) return Dbg_BufPrintf(buffer, "%#lx", static_cast<unsigned long>(address));
  result = Dbg_StringToBuf(buffer, name);
  if (result == 0 && address != symbol_address)
    result = Dbg_BufPrintf(buffer, "+%#lx", static_cast<unsigned long>(address - symbol_address));
  return result;
}
