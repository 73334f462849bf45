// The client's view of environments and of the execution context: copying and
// comparing environments, taking them apart, the current statement and frame,
// and moving the context to a new stack pointer and pc through the register
// expressions, so that everything watching the registers sees the change.
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "dbg_environment.h"
#include "dbg_errors.h"
#include "decl_items.h"
#include "target_records.h"
#include "tolva/declarations.h"
#include "tolva/values.h"

namespace {

// Evaluates the register expression and assigns the value to it.  A core
// declares the upper-case forms of the pc and status registers only, so the
// stack pointer is found under its lower-case name when "SP" is none.
int assign_register(DbgProcessorState *state, Dbg_Environment *env, const char *name, uint32_t value) {
  char register_text[8];
  snprintf(register_text, sizeof register_text, "%s", name);
  Dbg_Value destination = {};
  int result = Dbg_EvalExpr(state, env, register_text, DbgParse_HeapNodes, &destination);
  if (result == ErrMess_ExprNotFound || result == ErrMess_NotFound) {
    for (char *c = register_text; *c; ++c) *c = char(tolower(static_cast<unsigned char>(*c)));
    destination = Dbg_Value{};
    result = Dbg_EvalExpr(state, env, register_text, DbgParse_HeapNodes, &destination);
  }
  if (result != 0) return result;
  char value_text[16];
  snprintf(value_text, sizeof value_text, "0x%lx", (unsigned long)value);
  Dbg_Value source = {};
  result = Dbg_EvalExpr(state, env, value_text, DbgParse_HeapNodes, &source);
  if (result != 0) return result;
  return Dbg_Assign(state, &destination, &source);
}

// A table's $root item stands for no procedure.
bool names_procedure(const Dbg_Environment *env) { return env->procedure && env->procedure->scope; }

}  // namespace

extern "C" {

Dbg_Environment *Dbgcpp_CopyEnvironment(DbgProcessorState *, Dbg_Environment *destination,
                                        const Dbg_Environment *source) {
  dbg_env_copy(destination, source);
  return destination;
}

uint32_t Dbgcpp_CurrentStatement(DbgProcessorState *state, uint32_t *start, uint32_t *end, int *frame) {
  const Dbg_AddressRange *range = dbg_env_statement_range(state);
  const Dbg_Environment *env = dbg_env_current(state);
  if (start) *start = range ? range->start : 0;
  if (end) *end = range ? range->end : 0;
  if (frame) *frame = env ? int(env->frame_address) : 0;
  return Dbg_CurrentPC(state);
}

uint32_t Dbgcpp_CurrentFP(DbgProcessorState *state) {
  const Dbg_Environment *env = dbg_env_current(state);
  return env ? env->frame_address : 0;
}

Dbg_Environment *Dbgcpp_RootEnvironment(DbgProcessorState *state) { return dbg_env_current(state); }

int Dbgcpp_AddrOfEnvironment(const Dbg_Environment *env, int *out) {
  *out = int(env->frame_address);
  return 0;
}

int Dbgcpp_SymTableOfEnvironment(const Dbg_Environment *env, Dbg_SymTable **out) {
  *out = env->table;
  return 0;
}

int Dbgcpp_DeclSpecOfEnvironment(const Dbg_Environment *env, Dbg_DeclSpec *out) {
  if (!env || !names_procedure(env)) return ErrMess_NotFound;
  *out = Dbg_DeclSpec{};
  out->item = env->procedure;
  return 0;
}

int Dbgcpp_SameEnvironment(DbgProcessorState *, const Dbg_Environment *a, const Dbg_Environment *b) {
  if (!a || !b) return 0;
  return a->table == b->table && a->procedure == b->procedure && a->block == b->block &&
                 a->frame_address == b->frame_address
             ? 1
             : 0;
}

int Dbgcpp_GetStackFrameID(DbgProcessorState *state, const Dbg_Environment *env, int *id) {
  if (!state || !env) return ErrMess_NotFound;
  *id = int(env->frame_address);
  return 0;
}

int Dbgcpp_SetCurrentContext(DbgProcessorState *state, int set_sp, uint32_t *sp, int set_pc, uint32_t pc) {
  Dbg_Environment *current = dbg_env_current(state);
  if (!current) return ErrMess_OutOfStore;
  Dbg_Environment env = *current;
  int result = 0;
  if (set_sp && sp && (result = assign_register(state, &env, "SP", *sp)) != 0) return result;
  if (set_pc && (result = assign_register(state, &env, "PC", pc)) != 0) return result;
  result = dbg_env_set_current(state, set_pc ? pc : Dbg_CurrentPC(state));
  return result == ErrMess_Lost ? 0 : result;
}

}  // extern "C"
