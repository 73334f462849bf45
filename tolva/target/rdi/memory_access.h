// Target memory access for the rest of the toolbox: one-item reads and
// writes, direct reads that leave breakpoints alone, and the read that
// follows a change of the target's byte order.
#ifndef TOLVA_MEMORY_ACCESS_H
#define TOLVA_MEMORY_ACCESS_H

#include <stdint.h>

#include "target_records.h"

// The access kind of a multi-word transfer: 3 word-aligned, 1 odd, else 2.
unsigned dbg_access_for(uint32_t address);

// Reads through the cache, once more after a byte-order change.
int dbg_read_memory(DbgProcessorState *state, uint32_t address, void *buffer, uint32_t *count, unsigned access);

int dbg_read_byte(DbgProcessorState *state, uint8_t *value, uint32_t address);
int dbg_write_byte(DbgProcessorState *state, uint32_t address, uint8_t value);
int dbg_read_word(DbgProcessorState *state, uint32_t *value, uint32_t address);
int dbg_write_word(DbgProcessorState *state, uint32_t address, uint32_t value);
// Through the cache without lifting breakpoints; host order.
int dbg_read_word_direct(DbgProcessorState *state, uint32_t *value, uint32_t address);
int dbg_read_half_direct(DbgProcessorState *state, uint16_t *value, uint32_t address);
int dbg_read_halves(DbgProcessorState *state, uint16_t *halves, uint32_t address, uint32_t count);

#endif
