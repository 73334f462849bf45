// Byte-order conversions between host and target, and the protocol that
// follows a target whose byte order changed.
#include "byte_order.h"

#include "rdi_info.h"
#include "rdi_layer.h"
#include "tolva/target.h"

namespace {

// Holds the bytes 00 00 00 01 in a little-endian host's memory: its first
// byte is the host's order code.
const uint32_t kHostOrderProbe = 0x01000000u;

}  // namespace

// Reading one byte of the probe gives 0 when its low byte is stored first and 1 when its high byte
// is.
int dbg_host_byte_order() { return *reinterpret_cast<const uint8_t *>(&kHostOrderProbe); }

uint32_t dbg_swap_word(uint32_t word) {
  // The outer bytes need no mask, as the shifts push out everything else; the inner two do.
  // 0x11223344 becomes 0x44332211.
  return (word >> 24) | ((word >> 8) & 0xFF00u) | ((word << 8) & 0xFF0000u) | (word << 24);
}

uint16_t dbg_swap_half(uint16_t half) { return uint16_t((half >> 8) | (half << 8)); }

extern "C" uint32_t Dbg_HostWord(DbgProcessorState *state, uint32_t word) {
  // Without a state or a controller the orders count as equal and the word passes through.
  return state && state->controller && state->controller->byte_order_differs ? dbg_swap_word(word) : word;
}

extern "C" uint32_t Dbg_HostHalf(DbgProcessorState *state, uint32_t half) {
  // A swap keeps only the low 16 bits; without one the value is returned whole.
  return state && state->controller && state->controller->byte_order_differs ? dbg_swap_half(uint16_t(half)) : half;
}

extern "C" void Dbg_HostWords(DbgProcessorState *state, uint32_t *words, int count) {
  if (!words || !state || !state->controller || !state->controller->byte_order_differs) return;
  for (int i = 0; i < count; ++i) words[i] = dbg_swap_word(words[i]);
}

uint32_t dbg_image_word(DbgProcessorState *state, uint32_t word) {
  // Unlike Dbg_HostWord, this needs a state with a controller.
  return state->controller->image_byte_order_differs ? dbg_swap_word(word) : word;
}

uint32_t dbg_image_half(DbgProcessorState *state, uint32_t half) {
  return state->controller->image_byte_order_differs ? dbg_swap_half(uint16_t(half)) : half;
}

void dbg_set_target_byte_order(DbgController *controller, int order) {
  controller->byte_order = order;
  // An unknown order counts as equal to the host's, so nothing is swapped until the target's order
  // is known.
  controller->byte_order_differs = order != DbgOrder_Unknown && order != dbg_host_byte_order();
}

bool dbg_byte_order_changed(DbgProcessorState *state, int result) {
  if (result != RDIError_LittleEndian && result != RDIError_BigEndian) return false;
  uint32_t order = result == RDIError_BigEndian ? DbgOrder_Big : DbgOrder_Little;
  // The order goes by address, and what it holds after the call is adopted. A refusal leaves the
  // controller unchanged.
  if (dbg_rdi_info(state, RDIInfo_ConfirmByteOrder, &order, nullptr) != 0) return false;
  DbgController *controller = state->controller;
  dbg_set_target_byte_order(controller, int(order));
  // Called after the flag is set, so accesses made from the callback already convert correctly.
  if (controller->byte_order_proc) controller->byte_order_proc(int(order), controller->byte_order_arg);
  return true;
}
