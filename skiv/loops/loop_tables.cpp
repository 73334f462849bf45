// The decode tables of the execute loops, computed when the simulator is built.
#include "loop_tables.h"

namespace {

// Whether condition c holds for the flags (condition 15 never does: it
// selects the unconditional space instead).
constexpr bool holds(unsigned c, bool n, bool z, bool carry, bool v) {
  switch (c) {
  case 0: return z;
  case 1: return !z;
  case 2: return carry;
  case 3: return !carry;
  case 4: return n;
  case 5: return !n;
  case 6: return v;
  case 7: return !v;
  case 8: return carry && !z;
  case 9: return !carry || z;
  case 10: return n == v;
  case 11: return n != v;
  case 12: return !z && n == v;
  case 13: return z || n != v;
  case 14: return true;
  default: return false;
  }
}

constexpr std::array<uint16_t, 16> condition_table() {
  std::array<uint16_t, 16> table{};
  for (unsigned flags = 0; flags < 16; ++flags) {
    uint16_t entry = 0;
    for (unsigned c = 0; c < 16; ++c)
      if (holds(c, flags & 8, flags & 4, flags & 2, flags & 1)) entry = uint16_t(entry | 1u << c);
    table[flags] = entry;
  }
  return table;
}

constexpr std::array<uint32_t, 4096> rotated_immediates() {
  std::array<uint32_t, 4096> table{};
  for (uint32_t i = 0; i < 4096; ++i) {
    const uint32_t value = i & 0xFFu, rotate = 2 * ((i >> 8) & 0xFu);
    table[i] = rotate ? (value >> rotate) | (value << (32 - rotate)) : value;
  }
  return table;
}

constexpr std::array<uint8_t, 256> list_bytes() {
  std::array<uint8_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned bits = 0;
    for (unsigned b = i; b; b &= b - 1) ++bits;
    table[i] = uint8_t(4 * bits);
  }
  return table;
}

} // namespace

const std::array<uint16_t, 16> Skiv_ConditionTable = condition_table();
const std::array<uint32_t, 4096> Skiv_RotatedImmediates = rotated_immediates();
const std::array<uint8_t, 256> Skiv_ListBytes = list_bytes();
