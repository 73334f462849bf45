// Host and target byte order: conversions and following a target that
// reports a change of its byte order during an access.
#ifndef TOLVA_BYTE_ORDER_H
#define TOLVA_BYTE_ORDER_H

#include <stdint.h>

#include "target_records.h"

// The host's byte order: 0 little-endian, 1 big-endian.
int dbg_host_byte_order();

uint32_t dbg_swap_word(uint32_t word);
uint16_t dbg_swap_half(uint16_t half);

// The same under the image byte-order flag (the image file against the host).
uint32_t dbg_image_word(DbgProcessorState *state, uint32_t word);
uint32_t dbg_image_half(DbgProcessorState *state, uint32_t half);

// Sets the target byte order and the byte-order-differs flag from it.
void dbg_set_target_byte_order(DbgController *controller, int order);

// For an access that answered 240 (little-endian) or 241 (big-endian):
// confirms the order with the target and, when it agrees, follows it and
// tells the client.  True when the access should be made once more.
bool dbg_byte_order_changed(DbgProcessorState *state, int result);

#endif
