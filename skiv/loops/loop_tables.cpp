// The decode table of the execute loops, computed when the simulator is built.
#include "loop_tables.h"

namespace {

constexpr std::array<uint8_t, 256> list_bytes() {
  std::array<uint8_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned bits = 0;
    for (unsigned b = i; b; b &= b - 1) ++bits;
    table[i] = uint8_t(4 * bits);
  }
  return table;
}

}  // namespace

const std::array<uint8_t, 256> Skiv_ListBytes = list_bytes();
