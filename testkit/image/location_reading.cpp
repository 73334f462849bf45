// Reading back DWARF 2 location descriptions (see location_reading.h).
#include "location_reading.h"

namespace testkit::image {

// Finds the register and offset a frame base names by encoding its expression and decoding the
// first operation, with a signed LEB128 reader for the offset.
std::int32_t read_sleb(const std::vector<std::uint8_t> &bytes, std::size_t &at) {
  std::int32_t value = 0;
  int shift = 0;
  std::uint8_t byte = 0;
  do {
    byte = at < bytes.size() ? bytes[at] : 0;
    ++at;
    if (shift < 32) value |= std::int32_t(std::uint32_t(byte & 0x7F) << shift);
    shift += 7;
  } while (byte & 0x80);
  // Bit 6 of the last byte is the sign. The single byte 0x7C gives 124, and setting the bits from
  // 7 up makes it -4.
  if (shift < 32 && (byte & 0x40)) value |= -(std::int32_t(1) << shift);
  return value;
}

BaseRegister frame_base_of(const Location &location, ByteOrder order) {
  const Expr *expr = nullptr;
  if (location.kind == Location::Kind::expression) expr = &location.expr;
  // A list is represented by its last range; an empty one leaves the base unknown.
  if (location.kind == Location::Kind::list && !location.ranges.empty()) expr = &location.ranges.back().expr;
  BaseRegister base;
  if (!expr) return base;
  std::vector<std::uint8_t> bytes = expr->encode(order);
  if (bytes.empty()) return base;
  std::uint8_t op = bytes[0];
  std::size_t at = 1;
  if (op >= 0x50 && op <= 0x6F) base = {true, std::uint32_t(op - 0x50), 0};                     // DW_OP_reg0..31
  if (op >= 0x70 && op <= 0x8F) base = {true, std::uint32_t(op - 0x70), read_sleb(bytes, at)};  // DW_OP_breg0..31
  return base;
}

}  // namespace testkit::image
