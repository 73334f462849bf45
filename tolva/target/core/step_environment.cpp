// The current environment made anew at the pc, through the environments'
// own entry point, after every stop and every completed target call.
#include "kind_services.h"
#include "step_vector.h"

void dbg_make_current_environment(DbgProcessorState *state, uint32_t pc) {
  const DbgKindServices *services = dbg_kind_services();
  if (services->set_current_environment) services->set_current_environment(state, pc);
}
