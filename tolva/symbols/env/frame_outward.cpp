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

}  // namespace

int outerstack(DbgProcessorState *state, Dbg_Environment *env) {
  if (env->frame_address == 0) return ErrMess_AtStackBase;
  Dbg_FrameRegs *regs = dbg_frame_regs(state);
  if (!regs) return ErrMess_OutOfStore;
  // Every walk outward ends at a fixed depth, as at the stack base.
  const int32_t depth = regs->depth;
  if (depth >= DbgFrame_MaxDepth) return ErrMess_AtStackBase;
  const Dbg_CfaRules *rules = nullptr;
  int result = dwarf2_find_frame(state, env->address, &rules);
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
  uint32_t inner = env->frame_address;
  result = caller_pc(state, regs, return_register, &pc);
  if (result == 0) {
    result = dbg_frame_setup(state, env, pc);
    regs->live = 0;
    regs->depth = depth + 1;
  }
  // A caller's frame lies above its callee's: a frame address that does not
  // move outward comes from a corrupt stack and would walk for ever.
  if (result == 0 && env->frame_address != 0 && env->frame_address <= inner) result = ErrMess_BadStack;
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
