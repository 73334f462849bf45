// The floating-point units of the Qor core in the register cache: their
// coprocessor numbers and register layouts, and the refresh and write-back
// of their registers.
#include "core_fp_unit.h"

#include <string.h>

#include "rdi_layer.h"

namespace {

// The sizes must add up to the cache area: 16 x 2 + 4 = 36 words (QorKynWords), and for Ostra
// below 8 x 4 + 2 = 34 (QorOstraWords).
const uint8_t kKynRegisterWords[] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1};
const uint8_t kOstraRegisterWords[] = {4, 4, 4, 4, 4, 4, 4, 4, 1, 1};

// These accessors let the shared procedures reach either unit's fields in the cache through the
// unit record.
uint32_t *kyn_area(QorRegisterCache *cache) { return cache->kyn; }
QorFpState *kyn_status(QorRegisterCache *cache) { return &cache->kyn_state; }
uint32_t *ostra_area(QorRegisterCache *cache) { return cache->ostra; }
QorFpState *ostra_status(QorRegisterCache *cache) { return &cache->ostra_state; }

// Sums the sizes of the registers before index: Kyn register 17 (fpscr) starts at word 16 x 2 + 1
// = 33. The index is not checked against register_count.
int first_word_of(const QorFpUnit &unit, int index) {
  int word = 0;
  for (int i = 0; i < index; ++i) word += unit.register_words[i];
  return word;
}

}  // namespace

// The mask has one bit for each register counted: 20 bits here, 10 for Ostra.
const QorFpUnit kQorKynUnit = {11, 0xFFFFF, 20, kKynRegisterWords, QorKynWords, kyn_area, kyn_status};
const QorFpUnit kQorOstraUnit = {1, 0x3FF, 10, kOstraRegisterWords, QorOstraWords, ostra_area, ostra_status};

// Gives a pointer into the cache without refreshing it. Whoever writes through it must also call
// qor_fp_mark_changed, or the flush skips the register and the next read overwrites it.
uint32_t *qor_fp_register(DbgProcessorState *state, const QorFpUnit &unit, int index) {
  return unit.area(qor_cache(state)) + first_word_of(unit, index);
}

void qor_fp_mark_changed(DbgProcessorState *state, const QorFpUnit &unit, uint32_t mask) {
  unit.status(qor_cache(state))->changed |= mask & unit.mask;
}

int qor_fp_refresh(DbgProcessorState *state, const QorFpUnit &unit, int force) {
  if (!(state->installed_vectors & DbgVector_FloatingPoint)) return 0;
  QorRegisterCache *cache = qor_cache(state);
  QorFpState *status = unit.status(cache);
  if (status->valid && !force) return 1;
  // A target without the last registers leaves their words 0.
  uint32_t read[QorKynWords] = {};
  // The whole unit is asked for, so the words read lie at the same offsets as in the cache area.
  if (dbg_rdi_cp_read(state, unit.coprocessor, unit.mask, read) != 0) {
    status->valid = 0;
    return 0;
  }
  uint32_t *area = unit.area(cache);
  // The step adds the size of the current register before index moves on, keeping word at the
  // start of register index. With bit 3 changed, Kyn words 6 and 7 are left alone.
  for (int index = 0, word = 0; index < unit.register_count; word += unit.register_words[index++])
    if (!(status->changed & (1u << index)))
      memcpy(area + word, read + word, unit.register_words[index] * sizeof(uint32_t));
  status->valid = 1;
  return 1;
}

int qor_fp_flush(DbgProcessorState *state, const QorFpUnit &unit) {
  QorRegisterCache *cache = qor_cache(state);
  QorFpState *status = unit.status(cache);
  uint32_t mask = status->changed & unit.mask;
  if (!mask) return 0;
  // Sized for Kyn, the larger unit, so either unit fits.
  uint32_t values[QorKynWords];
  int count = 0;
  const uint32_t *area = unit.area(cache);
  // Packs the chosen registers without gaps, lowest first: for d1 and fpsid, area words 2, 3 and
  // 32 become values 0 to 2.
  for (int index = 0, word = 0; index < unit.register_count; word += unit.register_words[index++])
    if (mask & (1u << index))
      for (int k = 0; k < unit.register_words[index]; ++k) values[count++] = area[word + k];
  int result = dbg_rdi_cp_write(state, unit.coprocessor, mask, values);
  if (result == 0) status->changed &= ~mask;
  return result;
}

// The changed mask stays, so values waiting for write-back survive the next refresh.
void qor_fp_invalidate(DbgProcessorState *state, const QorFpUnit &unit) { unit.status(qor_cache(state))->valid = 0; }

int qor_fp_equal(DbgProcessorState *, const void *first, const void *second) {
  const uint32_t *a = static_cast<const uint32_t *>(first);
  const uint32_t *b = static_cast<const uint32_t *>(second);
  static const size_t data_words[] = {1, 2, 3, 3};
  // The limit on the form also keeps the index into data_words in range. The comparison is by
  // bits, so +0 and -0 differ.
  if (a[0] != b[0] || a[0] > FpForm_Packed) return 0;
  return memcmp(a + 1, b + 1, data_words[a[0]] * sizeof(uint32_t)) == 0;
}

void qor_fp_install_vector(DbgProcessorState *state, const QorFpVector &vector) {
  DbgOperationSlots &ops = state->ops;
  ops.fp_refresh = vector.refresh;
  ops.fp_flush = vector.flush;
  ops.fp_invalidate = vector.invalidate;
  ops.fp_read_all = vector.read_all;
  ops.fp_read = vector.read;
  ops.fp_write = vector.write;
  ops.fp_registers = vector.registers;
  ops.fp_result = vector.result;
  ops.fp_zero = vector.zero;
  ops.fp_store = vector.store;
  ops.fp_load = vector.load;
  ops.fp_save_context = vector.save_context;
  ops.fp_restore_context = vector.restore_context;
  ops.fp_default_control = vector.default_control;
  ops.double_to_fp = vector.from_double;
  ops.fp_to_double = vector.to_double;
  ops.fp_equal = vector.equal;
  ops.fp_map_number = vector.map_number;
  ops.fp_number_for_type = vector.number_for_type;
  // Only now does qor_fp_refresh stop answering 0; bits of other installed vectors are kept.
  state->installed_vectors |= DbgVector_FloatingPoint;
}
