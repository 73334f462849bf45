// The registers the stepping code reads and writes: CPSR and the current
// mode's SPSR, whether r14 marks a call, and the registers an instruction
// carried out by the toolbox leaves behind.
#include "core_modes.h"
#include "exec_control.h"
#include "rdi_layer.h"
#include "step_vector.h"

namespace {

enum : uint32_t { ReturnOffset = 4 };

}  // namespace

void dbg_refresh_cpsr(DbgProcessorState *state) {
  QorRegisterCache *cache = qor_cache(state);
  if (cache->cpsr_valid) return;
  // Marked valid whatever the read answers, so that a target that cannot
  // tell is not asked again for every instruction.
  uint32_t cpsr = 0;
  if (dbg_rdi_cpu_read(state, QorMode_Current, QorMask_CPSR, &cpsr) == 0 && !(cache->core_changed & QorMask_CPSR))
    cache->cpsr = cpsr;
  cache->cpsr_valid = 1;
}

int dbg_spsr_lisk_bit(DbgProcessorState *state) {
  uint32_t spsr = 0;
  if (dbg_rdi_cpu_read(state, QorMode_Current, QorMask_SPSR, &spsr) != 0) return 0;
  return (spsr & QorCpsr_Lisk) ? 1 : 0;
}

int dbg_lr_marks_call(DbgProcessorState *state, uint32_t pc) {
  state->ops.refresh_registers(state, 0);
  return qor_cache(state)->r[QorReg_LR] == pc + ReturnOffset ? 1 : 0;
}

int dbg_write_emulated_registers(DbgProcessorState *state, uint32_t mask) {
  QorRegisterCache *cache = qor_cache(state);
  uint32_t values[15];
  int count = 0;
  for (int reg = 0; reg < 15; ++reg)
    if (mask & (1u << reg)) values[count++] = cache->r[reg];
  // The instruction is carried out only when its registers reached the
  // target; after a failed write the cache is read again.
  int result = dbg_rdi_cpu_write(state, QorMode_Current, mask & QorMask_General, values);
  if (result == 0) return DbgStep_Emulated;
  state->ops.invalidate_registers(state);
  return result;
}
