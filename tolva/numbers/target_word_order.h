// The order in which a double occupies two target words, and the target's
// single form: conversions between a double (a word pair, low word first)
// and the words a target register or target memory holds (host byte order).
#ifndef TOLVA_TARGET_WORD_ORDER_H
#define TOLVA_TARGET_WORD_ORDER_H

#include <stdint.h>

#include "dbg_int64.h"
#include "target_records.h"

// On a little-endian target without mixed-endian doubles the first word is
// the low word; in every other case it is the high word.
void dbg_double_from_target(const DbgProcessorState *state, const uint32_t *words, Dbg_Int64 *value);
void dbg_double_to_target(const DbgProcessorState *state, const Dbg_Int64 *value, uint32_t *words);
// A single widened to a double and a double narrowed to a single, NaN
// payloads kept.
void dbg_single_from_target(const DbgProcessorState *state, uint32_t word, Dbg_Int64 *value);
uint32_t dbg_single_to_target(const DbgProcessorState *state, const Dbg_Int64 *value);

#endif
