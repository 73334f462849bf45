// A cursor over written bytes for the tests: fixed-size fields in a byte order,
// LEB128 numbers and strings, each read independently of the writer's code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "byte_order.h"

namespace testkit::image::test {

// Walks through a byte vector from a starting offset, each read moving the cursor behind what it
// took. The larger reads are built on the smaller ones and lead to need, which throws
// std::out_of_range before a byte past the end is read. Running out of bytes therefore fails a
// test instead of giving a wrong value.
class ByteReader {
 public:
  ByteReader(const std::vector<std::uint8_t> &bytes, ByteOrder order, std::size_t at = 0)
      : bytes_(bytes), order_(order), at_(at) {}

  std::size_t at() const { return at_; }
  void seek(std::size_t at) { at_ = at; }
  bool done() const { return at_ >= bytes_.size(); }

  std::uint32_t u8() {
    need(1);
    return bytes_[at_++];
  }
  std::uint32_t u16() {
    need(2);
    std::uint32_t a = bytes_[at_], b = bytes_[at_ + 1];
    at_ += 2;
    return order_ == ByteOrder::little ? (a | b << 8) : (a << 8 | b);
  }
  std::uint32_t u32() {
    // The halves are read in the order written, first the one at the lower address.
    std::uint32_t first = u16(), second = u16();
    return order_ == ByteOrder::little ? (first | second << 16) : (first << 16 | second);
  }
  std::uint32_t uleb() {
    std::uint32_t value = 0;
    for (unsigned shift = 0;; shift += 7) {
      std::uint32_t byte = u8();
      // Bits beyond 32 are dropped, but their bytes are still consumed.
      if (shift < 32) value |= (byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return value;
    }
  }
  std::int32_t sleb() {
    std::uint32_t value = 0;
    unsigned shift = 0;
    std::uint32_t byte;
    do {
      byte = u8();
      if (shift < 32) value |= (byte & 0x7F) << shift;
      shift += 7;
    } while (byte & 0x80);
    // Bit 6 of the last byte is the sign: 0x7E alone gets ones from bit 7 up and becomes -2.
    if ((byte & 0x40) && shift < 32) value |= ~0u << shift;
    return static_cast<std::int32_t>(value);
  }
  std::string cstring() {
    std::string text;
    for (std::uint32_t c = u8(); c != 0; c = u8()) text.push_back(static_cast<char>(c));
    return text;
  }
  std::vector<std::uint8_t> take(std::size_t count) {
    need(count);
    std::vector<std::uint8_t> out(bytes_.begin() + at_, bytes_.begin() + at_ + count);
    at_ += count;
    return out;
  }

 private:
  void need(std::size_t count) const {
    if (at_ + count > bytes_.size()) throw std::out_of_range("read past the end of the bytes");
  }

  // Held by reference, so the vector must outlive the reader.
  const std::vector<std::uint8_t> &bytes_;
  ByteOrder order_;
  std::size_t at_;
};

}  // namespace testkit::image::test
