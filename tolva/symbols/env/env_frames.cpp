// Moving an environment along the call stack: one frame outward or inward,
// and finding the frame of an activation of a procedure.
#include "dbg_errors.h"
#include "dbg_environment.h"
#include "decl_api.h"
#include "llsym.h"
#include "tolva/declarations.h"
#include "env_internal.h"

namespace {

// Walks outward from the current frame to the frame of the index-th
// activation of procedure (0 the innermost), counting them all when index is
// negative.  0 with the frame, 0x1004 when the stack base comes first, 0x1020
// when the walk's fixed depth comes first (the activation may lie beyond).
int walk_activations(DbgProcessorState *state, const Dbg_DeclItem *procedure, int32_t index, Dbg_Environment *frame,
                     int32_t *count) {
  Dbg_Environment walker;
  int result = env_start_walk(state, &walker);
  int32_t matches = 0;
  while (result == 0) {
    if (walker.procedure == procedure) {
      if (matches == index) {
        *frame = walker;
        return 0;
      }
      ++matches;
    }
    result = outerstack(state, &walker);
    if (result == 0) result = env_describe_caller(state, &walker);
  }
  if (count) *count = matches;
  return result == ErrMess_AtStackBase ? ErrMess_ActivationNotPresent : result;
}

// The procedure, block and position of env's frame looked up again: the
// innermost procedure at its address (one byte back in a caller's frame).
int describe_frame(DbgProcessorState *state, Dbg_Environment *env, bool innermost) {
  return innermost ? env_describe_address(state, env) : env_describe_caller(state, env);
}

// The innermost block of env's procedure where its frame is looked up
// (inside the call in a caller's frame, as env_describe_caller finds its
// procedure).
void find_frame_block(DbgProcessorState *state, Dbg_Environment *env) {
  const uint32_t address = env->address;
  env->address = dbg_env_lookup_address(state, env);
  dbg_env_find_block(env);
  env->address = address;
}

// A procedure of another compiler inlined into its caller is a frame of its
// own, and the procedure it was inlined into the next frame out, at the same
// address and stack frame.  DWARF 2 does not tell where the inlined call
// stands, so that frame has no source position.
bool step_out_of_inlined(DbgProcessorState *state, Dbg_Environment *env) {
  // The holder is a procedure: not a class, and not a compile unit (whose
  // owner is the table's $root).
  Dbg_DeclItem *holder = dbg_hl_owner(env->procedure);
  if (!holder || dbg_hl_is_root(holder) || dbg_hl_is_root(dbg_hl_owner(holder)) || !dbg_hl_block_of(holder) ||
      holder->kind == DbgDecl_ClassScope)
    return false;
  env->procedure = holder;
  find_frame_block(state, env);
  env->position = Dbg_SourcePos{nullptr, -1, 0, 0, 0, nullptr};
  return true;
}

// One frame inward within the procedures inlined at env's address: env's
// procedure holds the innermost procedure there, directly or through other
// inlined ones; env becomes the one it holds directly.  False when env's
// procedure is the innermost.
bool step_into_inlined(DbgProcessorState *state, Dbg_Environment *env, bool innermost) {
  if (!env->procedure || !env_read_as_published(env->procedure)) return false;
  Dbg_Environment inner = *env;
  if (describe_frame(state, &inner, innermost) != 0 || inner.procedure == env->procedure) return false;
  Dbg_DeclItem *held = inner.procedure;
  while (held && (held->flags & DbgDeclFlag_Inlined) && dbg_hl_owner(held) != env->procedure)
    held = dbg_hl_owner(held);
  if (!held || !(held->flags & DbgDeclFlag_Inlined)) return false;
  if (held == inner.procedure) {
    *env = inner;
    return true;
  }
  env->procedure = held;
  find_frame_block(state, env);
  return true;
}

}  // namespace

int dbg_env_locate_frame(DbgProcessorState *state, Dbg_Environment *env) {
  env->frame_address = 0;
  if (!env->procedure || dbg_hl_is_root(env->procedure)) return ErrMess_ActivationNotPresent;
  int32_t index = -env->activation;
  if (env->activation > 0) {
    int32_t count = 0;
    Dbg_Environment none;
    int result = walk_activations(state, env->procedure, -1, &none, &count);
    if (result != ErrMess_ActivationNotPresent) return result;
    if (count < env->activation) return ErrMess_ActivationNotPresent;
    index = count - env->activation;
  }
  Dbg_Environment frame;
  int result = walk_activations(state, env->procedure, index, &frame, nullptr);
  if (result != 0) return result;
  env->address = frame.address;
  env->frame_address = frame.frame_address;
  env->frame_base = frame.frame_base;
  env->frame_known = 1;
  return 0;
}

extern "C" {

int Dbg_PrevFrame(DbgProcessorState *state, Dbg_Environment *env) {
  if (!state || !env) return ErrMess_Internal;
  if (!env->frame_known) {
    int result = dbg_env_locate_frame(state, env);
    if (result != 0) return result;
  }
  if (env->procedure && (env->procedure->flags & DbgDeclFlag_Inlined) && env_read_as_published(env->procedure) &&
      step_out_of_inlined(state, env))
    return 0;
  // A procedure inlined into its caller has no frame of its own: its caller
  // is shown as the placeholder "..." in the same frame.
  if (env->procedure && (env->procedure->flags & DbgDeclFlag_Inlined)) {
    Dbg_DeclItem *placeholder = dbg_env_placeholder(state);
    if (!placeholder) return ErrMess_OutOfStore;
    env->procedure = placeholder;
    env->block = dbg_hl_block_of(placeholder);
    return 0;
  }
  int result = dbg_frame_select(state, env->frame_address);
  if (result == 0) result = outerstack(state, env);
  if (result == 0) result = env_describe_caller(state, env);
  return result;
}

int Dbg_NextFrame(DbgProcessorState *state, Dbg_Environment *env) {
  if (!state || !env) return ErrMess_Internal;
  if (!env->frame_known) {
    int result = dbg_env_locate_frame(state, env);
    if (result != 0) return result;
  }
  const Dbg_Environment *current = dbg_env_current(state);
  if (!current) return ErrMess_OutOfStore;
  if (step_into_inlined(state, env, env->frame_address == current->frame_address)) return 0;
  if (env->frame_address == current->frame_address) return ErrMess_AtStackTop;
  Dbg_Environment walker;
  int result = env_start_walk(state, &walker);
  Dbg_Environment inner = walker;
  while (result == 0 && walker.frame_address != env->frame_address) {
    inner = walker;
    result = outerstack(state, &walker);
  }
  if (result != 0) return result;
  env->address = inner.address;
  env->frame_address = inner.frame_address;
  env->frame_base = inner.frame_base;
  env->frame_known = 1;
  return describe_frame(state, env, inner.frame_address == current->frame_address);
}

}  // extern "C"
