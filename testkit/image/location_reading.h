// Reading back the DWARF 2 location descriptions of a debug-data
// description, for the writers that turn them into older forms (DWARF 1 and
// the older tables): signed LEB128 operands and the register and offset a
// frame base names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "byte_order.h"
#include "dwarf_description.h"

namespace testkit::image {

// The signed LEB128 number at `at`, which moves past it; bytes past the end
// read as 0.
std::int32_t read_sleb(const std::vector<std::uint8_t> &bytes, std::size_t &at);

// A register and an offset from it; `known` is false when the expression is
// not one register or one based register.
struct BaseRegister {
  bool known = false;
  std::uint32_t reg = 0;
  std::int32_t offset = 0;
};

// The base register and offset a frame-base location gives (an expression, or
// the last range of a location list).
BaseRegister frame_base_of(const Location &location, ByteOrder order);

}  // namespace testkit::image
