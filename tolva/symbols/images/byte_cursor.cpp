// Raw field reads of the bounded byte cursor.
#include "byte_cursor.h"

#include <string.h>

uint32_t dbg_raw_word(const uint8_t *bytes) {
  uint32_t word;
  memcpy(&word, bytes, sizeof word);
  return word;
}

uint16_t dbg_raw_half(const uint8_t *bytes) {
  uint16_t half;
  memcpy(&half, bytes, sizeof half);
  return half;
}
