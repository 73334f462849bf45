// Field access for the ELF reader: values of a header held in memory, in
// the image's byte order.
#ifndef TOLVA_ELF_FIELDS_H
#define TOLVA_ELF_FIELDS_H

#include <stdint.h>

#include "byte_cursor.h"
#include "byte_order.h"

inline uint32_t elf_word(DbgProcessorState *state, const uint8_t *record, uint32_t offset) {
  return dbg_image_word(state, dbg_raw_word(record + offset));
}

inline uint32_t elf_half(DbgProcessorState *state, const uint8_t *record, uint32_t offset) {
  return dbg_image_half(state, dbg_raw_half(record + offset)) & 0xFFFFu;
}

#endif
