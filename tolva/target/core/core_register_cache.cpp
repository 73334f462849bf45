// The core register cache of the Qor kind: reading r0-r14 and CPSR into it,
// writing back what was changed in it, and following a change of mode.
#include <string.h>

#include "core_kind.h"
#include "core_modes.h"
#include "rdi_layer.h"

namespace {

// Values of a register request are packed in mask order: r0-r14 (bits 0-14),
// then the pc (bit 16), then CPSR (bit 17).
uint32_t *cache_slot(QorRegisterCache *cache, int bit) {
  if (bit < 15) return &cache->r[bit];
  if (bit == 16) return &cache->pc;
  if (bit == 17) return &cache->cpsr;
  return nullptr;
}

// Takes the values of a successful read into the cache, except the
// registers changed in the cache and not yet written back.
void take_values(QorRegisterCache *cache, uint32_t mask, const uint32_t *values) {
  for (int bit = 0; bit < 18; ++bit) {
    uint32_t *slot = cache_slot(cache, bit);
    if (!slot || !(mask & (1u << bit))) continue;
    uint32_t value = *values++;
    if (!(cache->core_changed & (1u << bit))) *slot = value;
  }
}

int pack_values(QorRegisterCache *cache, uint32_t mask, uint32_t *values) {
  int count = 0;
  for (int bit = 0; bit < 18; ++bit) {
    uint32_t *slot = cache_slot(cache, bit);
    if (slot && (mask & (1u << bit))) values[count++] = *slot;
  }
  return count;
}

// Reads the parts of r0-r14 and CPSR in the mask; both parts asked for are
// valid afterwards when the read succeeded and not valid when it failed.
int read_parts(DbgProcessorState *state, uint32_t mask) {
  QorRegisterCache *cache = qor_cache(state);
  uint32_t values[16];
  int result = dbg_rdi_cpu_read(state, QorMode_Current, mask, values);
  bool done = result == 0;
  if (done) take_values(cache, mask, values);
  if (mask & QorMask_General) cache->general_valid = done;
  if (mask & QorMask_CPSR) cache->cpsr_valid = done;
  return result;
}

}  // namespace

QorRegisterCache *qor_cache(DbgProcessorState *state) { return static_cast<QorRegisterCache *>(state->kind_data); }

int qor_refresh_registers(DbgProcessorState *state, int force) {
  QorRegisterCache *cache = qor_cache(state);
  uint32_t mask = 0;
  if (force || !cache->general_valid) mask |= QorMask_General;
  if (force || !cache->cpsr_valid) mask |= QorMask_CPSR;
  return mask ? read_parts(state, mask) : 0;
}

int qor_refresh_cpsr(DbgProcessorState *state) {
  return qor_cache(state)->cpsr_valid ? 0 : read_parts(state, QorMask_CPSR);
}

int qor_flush_registers(DbgProcessorState *state) {
  QorRegisterCache *cache = qor_cache(state);
  uint32_t mask = cache->core_changed & (QorMask_General | QorMask_PC | QorMask_CPSR);
  if (!mask) return 0;
  uint32_t values[17];
  pack_values(cache, mask, values);
  int result = qor_write_target(state, mask, values);
  if (result == 0) cache->core_changed &= ~mask;
  return result;
}

void qor_invalidate_registers(DbgProcessorState *state) {
  QorRegisterCache *cache = qor_cache(state);
  cache->general_valid = 0;
  cache->cpsr_valid = 0;
}

void qor_switch_bank(DbgProcessorState *state, int old_mode, int new_mode) {
  QorRegisterCache *cache = qor_cache(state);
  if (!cache->general_valid) return;
  uint32_t mask = qor_mode_is_fiq(old_mode) || qor_mode_is_fiq(new_mode) ? QorMask_BankedFIQ : QorMask_BankedOther;
  uint32_t values[7];
  if (dbg_rdi_cpu_read(state, unsigned(new_mode), mask, values) != 0) {
    cache->general_valid = 0;
    return;
  }
  const uint32_t *value = values;
  for (int reg = 8; reg < 15; ++reg)
    if (mask & (1u << reg)) cache->r[reg] = *value++;
  cache->core_changed &= ~mask;
}

int qor_write_target(DbgProcessorState *state, uint32_t mask, const uint32_t *values) {
  return dbg_rdi_cpu_write(state, QorMode_Current, mask, values);
}
