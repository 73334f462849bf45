// Environments and positions: the position an environment stands for, the
// environment of the enclosing scope, the environment's procedure, and the
// environment of a procedure position.
#include <string.h>

#include "dbg_errors.h"
#include "dbg_environment.h"
#include "decl_api.h"
#include "llsym.h"
#include "tolva/declarations.h"
#include "scope_text.h"

namespace {

// Converts between environments and positions, and moves an environment to its enclosing scope. An
// environment in a real procedure becomes a source position; one in no procedure or in a $root
// becomes a symbol with an offset, or else a bare address. The way back resolves a procedure name
// and leaves the frame unlocated, to be found later from the activation number.
constexpr uint32_t kInstructionSetBit = 1;

}  // namespace

extern "C" {

int Dbg_EnvironmentToPos(DbgProcessorState *state, const Dbg_Environment *env, Dbg_Pos *position) {
  if (!env || !position) return ErrMess_Internal;
  // Clears the whole union too, so fields the chosen kind does not set read as zero.
  memset(position, 0, sizeof *position);
  // A caller in Lisk code stands at its return address, which carries the
  // instruction-set bit; no instruction starts at an odd address, so the
  // position is the code address without it.
  const uint32_t address = env->address & ~kInstructionSetBit;
  position->address = address;
  const Dbg_DeclItem *procedure = env->procedure;
  if (procedure && !dbg_hl_is_root(procedure)) {
    position->kind = DbgPos_Source;
    const Dbg_SourceFile *file = env->position.file;
    position->u.source = Dbg_ProcPos{env->table,         file ? file->name : nullptr, procedure->name,
                                     env->position.line, env->position.statement,     env->position.column};
    return 0;
  }
  uint32_t symbol_address = 0;
  Dbg_SymTable *table = nullptr;
  const char *name = llsym_nearest_named(state, address, &symbol_address, &table);
  // A symbol at address 0 counts as none. With a symbol at 0x8000, a return address of 0x8013 is
  // masked to 0x8012 and gives offset 0x12.
  if (name && symbol_address != 0) {
    position->kind = DbgPos_LowLevel;
    position->u.low_level = Dbg_LLPos{table, name, int32_t(address - symbol_address)};
    return 0;
  }
  position->kind = DbgPos_Address;
  position->u.address = address;
  return 0;
}

int Dbg_ContainingEnvironment(DbgProcessorState *, const Dbg_Environment *in, Dbg_Environment *out) {
  if (!in || !out) return ErrMess_Internal;
  // Built in a local copy, so in and out may be the same environment.
  Dbg_Environment containing = *in;
  Dbg_DeclItem *owner = dbg_hl_owner(in->procedure);
  containing.procedure = owner;
  // A procedure without an owner still succeeds, with a null procedure and block in the result.
  containing.block = owner ? dbg_hl_block_of(owner) : nullptr;
  containing.address = 0;
  containing.position.line = 0;
  containing.position.statement = 0;
  containing.position.column = 0;
  // The copied frame fields belong to the inner procedure; clearing this makes
  // dbg_env_locate_frame search the stack for the owner's own frame.
  containing.frame_known = 0;
  *out = containing;
  return 0;
}

int Dbg_EnvToProcItem(DbgProcessorState *, const Dbg_Environment *env, Dbg_DeclItem **item) {
  if (!env || !item) return ErrMess_Internal;
  // On this return the caller's item is left untouched.
  if (!env->procedure || dbg_hl_is_root(env->procedure)) return ErrMess_LLPos;
  *item = env->procedure;
  return 0;
}

int Dbg_ProcPosToEnvironment(DbgProcessorState *state, const Dbg_ProcPos *position, int activation,
                             const Dbg_Environment *scope, Dbg_Environment *env) {
  if (!position || !env || !position->procedure_name) return ErrMess_Internal;
  // dbg_env_locate_frame reads 0 as the innermost activation, negative numbers as further out, and
  // positive ones as counted from the outermost. With 3 activations on the stack, 1 gives index 3
  // - 1 = 2, the outermost, and -1 gives index 1.
  env->activation = activation;
  env->frame_known = 0;
  const char *name = position->procedure_name;
  Dbg_DeclItem *procedure = nullptr;
  int result = dbg_dec_resolve_scope_text(state, name, name + strlen(name), nullptr, &procedure, position->table,
                                          scope ? scope->procedure : nullptr, 0);
  if (result != 0 || !procedure) return result;
  env->procedure = procedure;
  env->block = dbg_hl_block_of(procedure);
  // The table is the one the procedure was found in, which replaces whatever env held before.
  env->table = procedure->table;
  env->position.statement_entry = nullptr;
  Dbg_SourcePos line = {nullptr, position->line, position->statement, position->column, 0, nullptr};
  result = dbg_dec_complete_env(state, env, &line, 1);
  if (result != 0) return result;
  dbg_dec_find_statement(env->procedure, &env->position);
  // The block is searched by env's address, so this follows the completion of the environment and
  // refines the procedure's own block set above.
  dbg_env_find_block(env);
  return 0;
}

}  // extern "C"
