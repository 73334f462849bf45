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
// negative.  0 with the frame, 0x1004 when the stack base comes first.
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
    if (result == 0) result = env_describe_address(state, &walker);
  }
  if (count) *count = matches;
  return result == ErrMess_AtStackBase ? ErrMess_ActivationNotPresent : result;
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
  if (result == 0) result = env_describe_address(state, env);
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
  return env_describe_address(state, env);
}

}  // extern "C"
