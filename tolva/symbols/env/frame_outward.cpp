// Walking the stack outward: one step from a frame to its caller through the
// call-frame rules, selecting the frame the saved-register record describes,
// and where a frame saved a register.
#include "dbg_errors.h"
#include "dwarf2_frame.h"
#include "dwarf2_frame_state.h"
#include "env_internal.h"
#include "frame_registers.h"
#include "memory_access.h"

namespace {

bool is_register(int32_t number) { return number >= 0 && number < DbgFrame_Registers; }

// The caller's pc: the word where the return register was saved, or the
// return register itself while the registers are the processor's own.
int caller_pc(DbgProcessorState *state, const Dbg_FrameRegs *regs, int32_t return_register, uint32_t *pc) {
  uint32_t saved = regs->saved[return_register];
  if (saved != 0) return dbg_read_word(state, pc, saved) == 0 ? 0 : ErrMess_BadStack;
  if (!regs->live || !state->ops.read_core_register) return ErrMess_BadStack;
  return state->ops.read_core_register(state, pc, return_register) == 0 ? 0 : ErrMess_BadStack;
}

// Where a frame's call-frame rules and frame base are looked up: the current
// frame's at its pc; a caller's where its procedure and position are, inside
// its call (a call that ends its procedure returns to the next procedure's
// first address, whose rules are not the caller's).
uint32_t rules_address(DbgProcessorState *state, const Dbg_FrameRegs *regs, const Dbg_Environment *env) {
  return regs->depth == 0 ? env->address : env_caller_lookup_address(state, env->address);
}

// Whether a caller's frame may follow the frame it was reached from (frame
// address inner).  A caller's frame address lies above its callee's or
// equals it (a caller that keeps nothing on the stack); one below it, or a
// frame of the same frame address and pc as one already met, comes from a
// corrupt stack and would walk for ever.  A caller without a frame address
// (its code has no frame description) is the last frame.  Keeps the pcs of
// the frames that share the caller's frame address.
bool caller_follows(Dbg_FrameRegs *regs, uint32_t inner, const Dbg_Environment *caller) {
  if (caller->frame_address == 0) return true;
  if (caller->frame_address < inner) return false;
  if (caller->frame_address > inner) regs->same_address_frames = 0;
  for (int32_t i = 0; i < regs->same_address_frames; ++i)
    if (regs->same_address_pcs[i] == caller->address) return false;
  if (regs->same_address_frames < int32_t(DbgFrame_MaxDepth + 1))
    regs->same_address_pcs[regs->same_address_frames++] = caller->address;
  return true;
}

// One step outward from env, the frame the saved-register record describes.
int step_outward(DbgProcessorState *state, Dbg_FrameRegs *regs, Dbg_Environment *env) {
  // The walk starts at the frame it steps from.
  if (regs->same_address_frames == 0) {
    regs->same_address_pcs[0] = env->address;
    regs->same_address_frames = 1;
  }
  const Dbg_CfaRules *rules = nullptr;
  int result = dwarf2_find_frame(state, rules_address(state, regs, env), &rules);
  if (result != 0) return result;
  int32_t return_register = rules->return_register;
  if (!is_register(return_register)) return ErrMess_DbgTableFormat;

  regs->return_register = return_register;
  int sp = state->ops.sp_register_number ? state->ops.sp_register_number(state) : -1;
  if (is_register(sp)) regs->saved[sp] = 0;
  regs->saved[return_register] = 0;
  for (int reg = 0; reg < DbgFrame_Registers; ++reg)
    if (rules->rules[reg] >= 0) regs->saved[reg] = env->frame_address - uint32_t(rules->rules[reg]);

  uint32_t pc = 0;
  const uint32_t inner = env->frame_address;
  const int32_t depth = regs->depth;
  result = caller_pc(state, regs, return_register, &pc);
  if (result != 0) return result;
  regs->depth = depth + 1;
  result = dbg_frame_setup(state, env, pc, env_caller_lookup_address(state, pc));
  regs->live = 0;
  if (result != 0) return result;
  return caller_follows(regs, inner, env) ? 0 : ErrMess_BadStack;
}

}  // namespace

int outerstack(DbgProcessorState *state, Dbg_Environment *env) {
  if (env->frame_address == 0) return ErrMess_AtStackBase;
  Dbg_FrameRegs *regs = dbg_frame_regs(state);
  if (!regs) return ErrMess_OutOfStore;
  int result = 0;
  if (regs->depth >= DbgFrame_MaxDepth) {
    // Every walk outward ends at a fixed depth.  When a caller lies beyond
    // it, the answer says that the stack goes on; the record and env stay
    // at the last frame walked.
    const Dbg_FrameRegs last = *regs;
    Dbg_Environment beyond = *env;
    result = step_outward(state, regs, &beyond);
    *regs = last;
    if (result == 0) return ErrMess_NotAvailable;
  } else {
    result = step_outward(state, regs, env);
  }
  // After a failed step the record describes no frame.
  if (result != 0) dbg_frame_regs_reset(state, 0);
  return result;
}

int env_start_walk(DbgProcessorState *state, Dbg_Environment *walker) {
  Dbg_Environment *current = dbg_env_current(state);
  if (!current) return ErrMess_OutOfStore;
  *walker = *current;
  dbg_frame_regs_reset(state, current->frame_address);
  Dbg_FrameRegs *regs = dbg_frame_regs(state);
  if (!regs) return ErrMess_OutOfStore;
  regs->frame_base = current->frame_base;
  regs->frame_base_known = 1;
  return 0;
}

int dbg_frame_select(DbgProcessorState *state, uint32_t frame_address) {
  Dbg_FrameRegs *regs = dbg_frame_regs(state);
  if (!regs) return ErrMess_OutOfStore;
  if (regs->frame_address == frame_address) return 0;
  Dbg_Environment walker;
  int result = env_start_walk(state, &walker);
  while (result == 0 && walker.frame_address != frame_address) result = outerstack(state, &walker);
  return result;
}

uint32_t dbg_frame_saved_reg_address(DbgProcessorState *state, int reg, uint32_t frame_address) {
  const Dbg_Environment *current = dbg_env_current(state);
  if (frame_address == 0 || !current || frame_address == current->frame_address) return 0;
  if (dbg_frame_select(state, frame_address) != 0) return 0;
  if (state->ops.fp_map_number) reg = state->ops.fp_map_number(state, reg);
  const Dbg_FrameRegs *regs = dbg_frame_regs(state);
  return regs && is_register(reg) ? regs->saved[reg] : 0;
}

int dbg_env_select_frame(DbgProcessorState *state, Dbg_Environment *env) {
  Dbg_FrameRegs *regs = dbg_frame_regs(state);
  if (!regs || !env) return ErrMess_Internal;
  int result = env->frame_known ? 0 : dbg_env_locate_frame(state, env);
  if (result == 0) result = dbg_frame_select(state, env->frame_address);
  if (result != 0) {
    // No frame is described: a frame-base operation fails instead of using
    // another frame's base.
    dbg_frame_regs_reset(state, 0);
    regs->frame_base = 0;
    regs->frame_base_known = 0;
    return result;
  }
  regs->frame_base = env->frame_base;
  regs->frame_base_known = 1;
  return 0;
}
