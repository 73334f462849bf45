// What the environments and stack frames answer the processor module kinds:
// remaking the current environment, the stack base of the current frame, the
// frame an environment describes, saved registers and the step-out break.
#include "dbg_errors.h"
#include "dbg_environment.h"
#include "invariant.h"
#include "kind_services.h"
#include "service_parts.h"

namespace {

void set_current_environment(DbgProcessorState *state, uint32_t pc) { dbg_env_set_current(state, pc); }

int current_stack_base(DbgProcessorState *state, uint32_t *base) {
  const Dbg_Environment *current = dbg_env_current(state);
  if (!current || !base) return ErrMess_OutOfStore;
  *base = current->frame_address;
  return 0;
}

int environment_frame(const Dbg_Environment *environment, DbgEnvironmentFrame *out) {
  if (!QOR_INVARIANT(environment && out)) return ErrMess_Internal;
  out->address = environment->address;
  out->frame_address = environment->frame_address;
  return 0;
}

uint32_t saved_register_address(DbgProcessorState *state, int register_number, uint32_t frame_address) {
  return dbg_frame_saved_reg_address(state, register_number, frame_address);
}

}  // namespace

void dbg_add_environment_kind_services(DbgKindServices *services) {
  services->set_current_environment = set_current_environment;
  services->current_stack_base = current_stack_base;
  services->environment_frame = environment_frame;
  services->saved_register_address = saved_register_address;
  services->set_temp_break = dbg_env_set_temp_break;
}
