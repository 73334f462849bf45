// A growable byte buffer that appends and patches fixed-size fields in a chosen
// byte order, LEB128 numbers and strings; every image and debug section is built with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "byte_order.h"

namespace testkit::image {

class ByteWriter {
 public:
  explicit ByteWriter(ByteOrder order) : order_(order) {}

  ByteOrder order() const { return order_; }
  std::size_t size() const { return bytes_.size(); }
  const std::vector<std::uint8_t> &bytes() const { return bytes_; }
  std::vector<std::uint8_t> take() { return std::move(bytes_); }

  void u8(std::uint32_t value);
  void u16(std::uint32_t value);
  void u32(std::uint32_t value);
  void uleb(std::uint32_t value);
  void sleb(std::int32_t value);
  // The characters followed by a terminating NUL.
  void cstring(const std::string &text);
  void append(const std::vector<std::uint8_t> &data);
  void zeros(std::size_t count);
  // Pads with `fill` bytes up to the next multiple of `alignment`.
  void align(std::size_t alignment, std::uint8_t fill = 0);

  void patch_u16(std::size_t offset, std::uint32_t value);
  void patch_u32(std::size_t offset, std::uint32_t value);

 private:
  ByteOrder order_;
  std::vector<std::uint8_t> bytes_;
};

// Sizes of the LEB128 encodings, for layouts that must know them in advance.
std::size_t uleb_size(std::uint32_t value);
std::size_t sleb_size(std::int32_t value);

}  // namespace testkit::image
