// Reading the registers of any mode and writing one register of the Qor core,
// with the cache kept for the current mode's registers and every write
// announced to the object-write procedures.
#include <string.h>

#include "core_kind.h"
#include "core_modes.h"
#include "dbg_errors.h"
#include "kind_services.h"
#include "rdi_layer.h"
#include "target_records.h"
#include "tolva/target.h"
#include "tolva/records.h"

namespace {

enum : uint32_t { PcMask26 = 0x03FFFFFCu };

int resolve_mode(DbgProcessorState *state, int mode, int *resolved) {
  if (mode != QorMode_Current) {
    *resolved = mode;
    return 0;
  }
  int result = qor_refresh_cpsr(state);
  if (result == 0) *resolved = int(qor_cache(state)->cpsr & QorMode_Field);
  return result;
}

// The block of the current mode: r0-r14, the pc, CPSR and, for a mode other
// than User and System, SPSR read from the target.
int read_current_mode(DbgProcessorState *state, uint32_t *block, int mode) {
  QorRegisterCache *cache = qor_cache(state);
  memcpy(block, cache->r, sizeof cache->r);
  block[15] = cache->pc;
  block[16] = cache->cpsr;
  if (qor_mode_is_user_or_system(mode)) return 0;
  return dbg_rdi_cpu_read(state, QorMode_Current, QorMask_SPSR, &block[17]);
}

// The block of another mode: its banked registers from the target, the rest
// from the cache.  r8-r12 are banked too when either mode is FIQ.
int read_other_mode(DbgProcessorState *state, uint32_t *block, int mode, int current) {
  QorRegisterCache *cache = qor_cache(state);
  memcpy(block, cache->r, sizeof cache->r);
  block[15] = cache->pc;
  block[16] = cache->cpsr;
  uint32_t mask = qor_mode_is_fiq(mode) || qor_mode_is_fiq(current) ? QorMask_BankedFIQ : QorMask_BankedOther;
  if (!qor_mode_is_user_or_system(mode)) mask |= QorMask_SPSR;
  uint32_t values[8];
  int result = dbg_rdi_cpu_read(state, unsigned(mode), mask, values);
  if (result != 0) return result;
  const uint32_t *value = values;
  for (int reg = 8; reg < 15; ++reg)
    if (mask & (1u << reg)) block[reg] = *value++;
  if (mask & QorMask_SPSR) block[17] = *value;
  return 0;
}

int announce_register_write(DbgProcessorState *state, int number, int mode) {
  Dbg_WrittenObject object = {{DbgWritten_Register, 0, uint32_t(mode) & ~uint32_t(QorMode_32Bit), uint32_t(number)}};
  return Dbg_ObjectWritten(state, &object);
}

// A general register shared with the current mode goes to the cache and the
// target; a banked one of another mode only to the target.
int write_general(DbgProcessorState *state, int number, uint32_t value, int mode, int current) {
  QorRegisterCache *cache = qor_cache(state);
  uint32_t mask = 1u << number;
  if (!qor_mode_shares_register(mode, current, number))
    return dbg_rdi_cpu_write(state, unsigned(mode), mask, &value);
  int result = qor_write_target(state, mask, &value);
  if (result == 0) {
    cache->r[number] = value;
    cache->core_changed &= ~mask;
  }
  return result;
}

int write_pc(DbgProcessorState *state, uint32_t value, int mode) {
  QorRegisterCache *cache = qor_cache(state);
  if (!(mode & QorMode_32Bit)) value &= PcMask26;
  int result = qor_write_target(state, QorMask_PC, &value);
  if (result != 0) return result;
  cache->pc = value;
  cache->core_changed &= ~QorMask_PC;
  if (const auto set_current = dbg_kind_services()->set_current_environment) set_current(state, value);
  if (state->program_state != DbgState_Loaded) state->program_state = DbgState_Interrupted;
  return 0;
}

// CPSR; a change of mode switches the banked registers of the cache, after
// any register still to be written back has gone to the old mode.
int write_cpsr(DbgProcessorState *state, uint32_t value) {
  QorRegisterCache *cache = qor_cache(state);
  int result = qor_flush_registers(state);
  if (result != 0) return result;
  int old_mode = int(cache->cpsr & QorMode_Field);
  result = qor_write_target(state, QorMask_CPSR, &value);
  if (result != 0) return result;
  cache->cpsr = value;
  cache->cpsr_valid = 1;
  int new_mode = int(value & QorMode_Field);
  if (new_mode != old_mode) qor_switch_bank(state, old_mode, new_mode);
  return 0;
}

int write_spsr(DbgProcessorState *state, uint32_t value, int mode) {
  if (qor_mode_is_user_or_system(mode)) return ErrMess_BadReg;
  return dbg_rdi_cpu_write(state, unsigned(mode), QorMask_SPSR, &value);
}

}  // namespace

int qor_write_register(DbgProcessorState *state, int number, const void *value_pointer, int mode) {
  if (number < 0 || number >= QorReg_Count || !value_pointer) return ErrMess_BadReg;
  int result = resolve_mode(state, mode, &mode);
  if (result != 0) return result;
  if (!qor_mode_valid(mode) && number != QorReg_CPSR) return ErrMess_BadMode;
  uint32_t value;
  memcpy(&value, value_pointer, sizeof value);
  if (number < QorReg_PC) {
    if ((result = qor_refresh_cpsr(state)) != 0) return result;
    result = write_general(state, number, value, mode, int(qor_cache(state)->cpsr & QorMode_Field));
  } else if (number == QorReg_PC) {
    result = write_pc(state, value, mode);
  } else if (number == QorReg_CPSR) {
    if ((result = qor_refresh_cpsr(state)) != 0) return result;
    result = write_cpsr(state, value);
  } else {
    result = write_spsr(state, value, mode);
  }
  if (result != 0) return result;
  return announce_register_write(state, number, mode);
}

int qor_read_registers(DbgProcessorState *state, uint32_t *block, int mode, int block_mode) {
  if (!block) return ErrMess_Internal;
  int result = qor_refresh_registers(state, 0);
  if (result != 0) return result;
  int current = int(qor_cache(state)->cpsr & QorMode_Field);
  if (block_mode == QorMode_Current) block_mode = current;
  if (mode == QorMode_Current) mode = block_mode;
  if (qor_same_mode(mode, block_mode)) return read_current_mode(state, block, mode);
  return read_other_mode(state, block, mode, current);
}

int qor_current_mode(DbgProcessorState *state) {
  if (qor_refresh_cpsr(state) != 0) return -1;
  return int(qor_cache(state)->cpsr & QorMode_Field);
}

int qor_write_current_register(DbgProcessorState *state, int number, const void *value) {
  return qor_write_register(state, number, value, QorMode_Current);
}
