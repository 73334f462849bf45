// Field, LEB128 and string encoding for ByteWriter.
#include "byte_writer.h"

namespace testkit::image {

// Appends numbers and strings to a growing byte vector and overwrites fixed-size fields in place.
// The 16-bit and 32-bit appends first make room and then call the patch functions, so byte order
// is decided only there. Patching does not grow the buffer: the field must already have been
// written.
void ByteWriter::u8(std::uint32_t value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }

void ByteWriter::u16(std::uint32_t value) {
  bytes_.resize(bytes_.size() + 2);
  patch_u16(bytes_.size() - 2, value);
}

void ByteWriter::u32(std::uint32_t value) {
  bytes_.resize(bytes_.size() + 4);
  patch_u32(bytes_.size() - 4, value);
}

// Seven bits a byte, lowest first, with the high bit set on all but the last: 300 becomes AC 02.
// Zero still takes one byte.
void ByteWriter::uleb(std::uint32_t value) {
  do {
    std::uint8_t byte = value & 0x7F;
    value >>= 7;
    if (value != 0) byte |= 0x80;
    bytes_.push_back(byte);
  } while (value != 0);
}

void ByteWriter::sleb(std::int32_t value) {
  for (;;) {
    std::uint8_t byte = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;  // arithmetic shift keeps the sign
    // Stops only when bit 6 of this byte already shows the sign. 64 leaves 0 but has bit 6 set, so
    // it needs a second byte: C0 00.
    bool done = (value == 0 && (byte & 0x40) == 0) || (value == -1 && (byte & 0x40) != 0);
    if (!done) byte |= 0x80;
    bytes_.push_back(byte);
    if (done) break;
  }
}

void ByteWriter::cstring(const std::string &text) {
  bytes_.insert(bytes_.end(), text.begin(), text.end());
  bytes_.push_back(0);
}

void ByteWriter::append(const std::vector<std::uint8_t> &data) {
  bytes_.insert(bytes_.end(), data.begin(), data.end());
}

void ByteWriter::zeros(std::size_t count) { bytes_.resize(bytes_.size() + count, 0); }

// The alignment must not be zero.
void ByteWriter::align(std::size_t alignment, std::uint8_t fill) {
  while (bytes_.size() % alignment != 0) bytes_.push_back(fill);
}

void ByteWriter::patch_u16(std::size_t offset, std::uint32_t value) {
  std::uint8_t lo = static_cast<std::uint8_t>(value), hi = static_cast<std::uint8_t>(value >> 8);
  bytes_[offset] = order_ == ByteOrder::little ? lo : hi;
  bytes_[offset + 1] = order_ == ByteOrder::little ? hi : lo;
}

void ByteWriter::patch_u32(std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    int shift = order_ == ByteOrder::little ? 8 * i : 8 * (3 - i);
    bytes_[offset + i] = static_cast<std::uint8_t>(value >> shift);
  }
}

std::size_t uleb_size(std::uint32_t value) {
  std::size_t n = 1;
  while (value >= 0x80) {
    value >>= 7;
    ++n;
  }
  return n;
}

// Encodes into a scratch buffer, so the size cannot drift from what sleb writes.
std::size_t sleb_size(std::int32_t value) {
  ByteWriter w(ByteOrder::little);
  w.sleb(value);
  return w.size();
}

}  // namespace testkit::image
