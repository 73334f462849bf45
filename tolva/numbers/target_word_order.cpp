// Word order of target doubles and the target's single form.
#include "target_word_order.h"

#include "softfp.h"

namespace {

// A null state or a state without a controller counts as high word first, the same as a big-endian
// target or one with mixed doubles.
bool low_word_first(const DbgProcessorState *state) {
  const DbgController *controller = state ? state->controller : nullptr;
  return controller && controller->byte_order == DbgOrder_Little && !controller->mixed_doubles;
}

}  // namespace

// For 1.0 the target words are {0, 0x3FF00000} with the low word first and {0x3FF00000, 0}
// otherwise. The words must not overlap value, because lo is stored before the second word is
// read.
void dbg_double_from_target(const DbgProcessorState *state, const uint32_t *words, Dbg_Int64 *value) {
  bool low_first = low_word_first(state);
  value->lo = low_first ? words[0] : words[1];
  value->hi = int32_t(low_first ? words[1] : words[0]);
}

void dbg_double_to_target(const DbgProcessorState *state, const Dbg_Int64 *value, uint32_t *words) {
  bool low_first = low_word_first(state);
  words[0] = low_first ? value->lo : uint32_t(value->hi);
  words[1] = low_first ? uint32_t(value->hi) : value->lo;
}

void dbg_single_from_target(const DbgProcessorState *, uint32_t word, Dbg_Int64 *value) {
  softfp_single_to_double_raw(&word, value);
}

uint32_t dbg_single_to_target(const DbgProcessorState *, const Dbg_Int64 *value) {
  uint32_t word = 0;
  softfp_double_to_single_raw(value, &word);
  return word;
}
