// Enumerating the declarations visible from an environment, block by block:
// each block's declarations first, then the procedures declared in it.
#include "dbg_errors.h"
#include "dbg_environment.h"
#include "decl_api.h"
#include "llsym.h"
#include "tolva/declarations.h"

namespace {

// Hands the declarations of an environment's blocks to the caller's procedure, one call per item.
// Both entry points refuse a null environment or procedure, pack their arguments into one
// Enumeration and choose the blocks to walk, along the next links, the enclosing links or both.
// The first nonzero result from the procedure stops the walk and is returned as it is, so 0 means
// the walk reached its end.
struct Enumeration {
  DbgProcessorState *state;
  Dbg_Environment *env;
  Dbg_DeclProc *proc;
  void *arg;
};

// Both conditions must hold: an artificial item with a name is still offered, and so is a nameless
// item without the flag.
bool passed_over(const Dbg_DeclItem *item) {
  return (item->flags & DbgDeclFlag_Artificial) && (!item->name || !item->name[0]);
}

int offer(const Enumeration &walk, Dbg_DeclItem *item) {
  // The spec lives on this stack frame, so the pointer the procedure gets is good only during the
  // call. Both words stay 0 for items other than variables.
  Dbg_DeclSpec decl = {item, {0, 0}};
  if (item->kind == DbgDecl_Variable) {
    const DbgVarItem *variable = static_cast<const DbgVarItem *>(item);
    decl.words[0] = reinterpret_cast<uintptr_t>(dbg_hl_var_print_proc(variable));
    decl.words[1] = dbg_hl_var_print_arg(variable);
  }
  return walk.proc(walk.state, walk.env, &decl, item->kind, 0, walk.arg);
}

int enumerate_block(const Enumeration &walk, const Dbg_Block *block) {
  for (Dbg_DeclItem *item = block->declarations; item; item = item->scope_link) {
    if (passed_over(item)) continue;
    if (int result = offer(walk, item)) return result;
  }
  // Procedures are offered unfiltered: passed_over applies to the first list only.
  for (Dbg_DeclItem *item = block->procedures; item; item = item->scope_link)
    if (int result = offer(walk, item)) return result;
  return 0;
}

// The block and the blocks that enclose it, inner first.
int enumerate_outward(const Enumeration &walk, const Dbg_Block *block) {
  for (; block; block = block->enclosing)
    if (int result = enumerate_block(walk, block)) return result;
  return 0;
}

}  // namespace

extern "C" {

int Dbg_EnumerateDeclarations(DbgProcessorState *state, Dbg_Environment *env, Dbg_DeclProc *proc, void *arg) {
  if (!env || !proc) return ErrMess_Internal;
  Enumeration walk = {state, env, proc, arg};
  for (const Dbg_Block *block = env->block; block; block = block->next)
    if (int result = enumerate_block(walk, block)) return result;
  return 0;
}

int Dbg_EnumerateDeclarationsEx(DbgProcessorState *state, Dbg_Environment *env, int mode, Dbg_DeclProc *proc,
                                void *arg) {
  if (!env || !proc) return ErrMess_Internal;
  Enumeration walk = {state, env, proc, arg};
  if (mode == DbgEnum_InnermostOnly) return env->block ? enumerate_block(walk, env->block) : 0;
  // Any other mode value lands here and ignores the blocks chained by next.
  if (mode != DbgEnum_EnclosingAndChained) return enumerate_outward(walk, env->block);
  for (const Dbg_Block *block = env->block; block; block = block->next)
    if (int result = enumerate_outward(walk, block)) return result;
  return 0;
}

}  // extern "C"
