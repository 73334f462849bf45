// The condition field of a Qor instruction (and of a Lisk conditional
// branch) against the N, Z, C and V flags of CPSR.
#include "step_vector.h"

#include "isa/conditions.h"
#include "isa/qor_fields.h"

bool dbg_condition_holds(unsigned condition, uint32_t cpsr) {
  return isa::condition_passes(condition, isa::nzcv_of_status(cpsr));
}

int dbg_condition_passes(DbgProcessorState *state, uint32_t word) {
  dbg_refresh_cpsr(state);
  return dbg_condition_holds(isa::qor::condition(word), qor_cache(state)->cpsr) ? 1 : 0;
}
