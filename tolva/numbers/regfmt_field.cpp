// Fields of register words as format items describe them, with bit numbers
// from outside kept inside the 32-bit word.
#include "regfmt_internal.h"

namespace {

constexpr size_t kLargestNameTable = size_t(1) << 16;

uint32_t rotate_left(uint32_t value, int count) {
  // The mask also turns negative counts into left rotations, -4 into 28. A count of 0 is handled
  // apart because shifting by 32 is undefined.
  count &= 31;
  return count == 0 ? value : (value << count) | (value >> (32 - count));
}

// Mask of bits `low` to `high`, both clamped to the word.
uint32_t bit_range(int low, int high) {
  if (low < 0) low = 0;
  if (high > 31) high = 31;
  if (low > high) return 0;
  // Bit 31 is a separate case for the same reason. Bits 4 to 7 give 0xFF here, and clearing the
  // bits below 4 leaves 0xF0.
  uint32_t upto_high = high == 31 ? 0xFFFFFFFFu : (uint32_t(1) << (high + 1)) - 1;
  return upto_high & ~((uint32_t(1) << low) - 1);
}

}  // namespace

uint32_t regfmt_field_value(uint32_t word, const Dbg_RegFormatItem *item) {
  int high = item->high_bit;
  int low = item->low_bit;
  // With high bit 7 and low bit 4, 0x1AB is cut to 0xAB and then shifted to 0xA. A high bit of 31
  // or more keeps the whole word.
  if (high <= 30) word &= high < 0 ? 0 : (uint32_t(1) << (high + 1)) - 1;
  if (low >= 32)
    word = 0;
  else if (low > 0)
    word >>= low;
  return item->rotate != 0 ? rotate_left(word, item->rotate) : word;
}

uint32_t regfmt_set_field(uint32_t word, const Dbg_RegFormatItem *item, uint32_t value) {
  int low = item->low_bit;
  uint32_t mask = bit_range(low, item->high_bit);
  uint32_t placed = (low > 0 && low < 32) ? value << low : (low >= 32 ? 0 : value);
  if (item->rotate != 0) placed = rotate_left(placed, 32 - (item->rotate & 31));
  // Value bits that land outside the field are dropped, so a value too large for it cannot disturb
  // its neighbours.
  return (word & ~mask) | (placed & mask);
}

int regfmt_letter_bit(const Dbg_RegFormatItem *item, size_t index) {
  long bit =
      item->kind == RegFmt_LettersHighFirst ? long(item->high_bit) - long(index) : long(item->low_bit) + long(index);
  return (bit >= 0 && bit <= 31) ? int(bit) : -1;
}

size_t regfmt_name_count(const Dbg_RegFormatItem *item) {
  int low = item->low_bit < 0 ? 0 : item->low_bit;
  int high = item->high_bit > 31 ? 31 : item->high_bit;
  int width = high - low + 1;
  // An empty field reads as 0 in regfmt_field_value, so a single name covers it.
  if (width <= 0) return 1;
  if (width > 16) return 0;
  size_t count = size_t(1) << width;
  return count <= kLargestNameTable ? count : 0;
}

bool regfmt_words_present(const Dbg_RegFormatItem *item, size_t count, size_t word_count) {
  // The sign is tested first, since a negative word index would become a huge size_t in the sum.
  return item->word >= 0 && size_t(item->word) + count <= word_count;
}
