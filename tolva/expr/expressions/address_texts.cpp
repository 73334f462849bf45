// Addresses written as expressions in environment and breakpoint texts: the
// text is parsed, evaluated and read in a copy of its own.
#include "address_texts.h"

#include <string>

#include "dbg_errors.h"
#include "dbg_expr.h"
#include "value_ops.h"

namespace {

bool done(int result) { return result == 0 || dbg_error_is_warning(result); }

int read_first_word(DbgProcessorState *state, const Dbg_Value *value, uint32_t *address) {
  Dbg_ImmediateValue immediate = {};
  int result = Dbg_DereferenceValue(state, value, &immediate);
  if (!done(result)) return result;
  *address = immediate.contents[0];
  return 0;
}

}  // namespace

int dbg_dec_expression_address(DbgProcessorState *state, const char *text, const Dbg_Environment *scope,
                               uint32_t *address) {
  std::string copy(text);
  Dbg_Environment env = *scope;
  Dbg_Expr *tree = nullptr;
  // Heap nodes: this parse may run inside another one, whose nodes it must
  // leave alone.
  int result = Dbg_ParseExprCheckEnd(state, &env, &copy[0], &tree, DbgParse_HeapNodes);
  if (!done(result)) {
    Dbg_FreeExpr(tree);
    return result;
  }
  Dbg_Value value = {};
  result = Dbg_ParsedExprToValue(state, &env, tree, &value);
  Dbg_FreeExpr(tree);
  if (!done(result)) return result;
  return read_first_word(state, &value, address);
}

int dbg_dec_low_level_address(DbgProcessorState *state, const char *text, const Dbg_Environment *scope,
                              uint32_t *address) {
  std::string copy(text);
  Dbg_Environment env = *scope;
  Dbg_Value value = {};
  int result = Dbg_EvalExpr(state, &env, &copy[0], DbgParse_LowLevelOnly, &value);
  if (!done(result)) return result;
  return read_first_word(state, &value, address);
}
