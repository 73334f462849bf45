// The order in which a 64-bit integer occupies two target words.
#include "value_ops.h"

namespace {

// The high word goes first only on a big-endian controller without mixed_long_long; a null state
// or controller means low word first. For 0x0000000100000002 that gives {1, 2} or {2, 1}.
bool high_word_first(const DbgProcessorState *state) {
  const DbgController *controller = state ? state->controller : nullptr;
  return controller && controller->byte_order == DbgOrder_Big && !controller->mixed_long_long;
}

}  // namespace

void dbg_int64_from_target(const DbgProcessorState *state, const uint32_t *words, Dbg_Int64 *value) {
  bool high_first = high_word_first(state);
  value->lo = high_first ? words[1] : words[0];
  value->hi = int32_t(high_first ? words[0] : words[1]);
}

// Shares its order test with dbg_int64_from_target, so a round trip restores the value.
void dbg_int64_to_target(const DbgProcessorState *state, const Dbg_Int64 *value, uint32_t *words) {
  bool high_first = high_word_first(state);
  words[0] = high_first ? uint32_t(value->hi) : value->lo;
  words[1] = high_first ? value->lo : uint32_t(value->hi);
}
