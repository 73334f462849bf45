// What the register-format interpreter asks of a processor state: the
// target's byte order and the processor's floating-point register converters.
#include "regfmt_internal.h"

#include <string.h>

#include "target_records.h"

bool regfmt_target_big_endian(const DbgProcessorState *state) {
  return state != nullptr && state->controller != nullptr && state->controller->byte_order == DbgOrder_Big;
}

bool regfmt_image_to_double(DbgProcessorState *state, const uint32_t *image, Dbg_Int64 *value, int *answer) {
  if (state == nullptr || state->ops.fp_to_double == nullptr) return false;
  // The converter's double is copied as bits; no arithmetic touches it here.
  double converted = 0;
  *answer = state->ops.fp_to_double(state, &converted, image);
  static_assert(sizeof(converted) == sizeof(*value), "a double is a word pair");
  memcpy(value, &converted, sizeof(converted));
  return true;
}

bool regfmt_double_to_image(DbgProcessorState *state, const Dbg_Int64 *value, uint32_t *image, int *answer) {
  if (state == nullptr || state->ops.double_to_fp == nullptr) return false;
  double converted;
  memcpy(&converted, value, sizeof(converted));
  *answer = state->ops.double_to_fp(state, image, converted);
  return true;
}
