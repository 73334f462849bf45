// Deflate of the fixed codes with matches at three distances, and its reader.
#include "deflate.h"

namespace testkit {

namespace {

// Writes and reads raw deflate data, without the zlib header and checksum that may surround it.
// deflate_fixed walks the input once, takes the longest match among its candidate distances and
// sends literals and matches through put_symbol and put_match into a BitWriter. inflate_simple
// goes the other way with a BitReader and read_symbol, copying matches out of the output it has
// already built. Both directions share the four tables here, in which a code's base plus the value
// of its extra bits gives the length or distance.
const uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                    33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
const size_t kMaxDistance = 32768, kMaxLength = 258, kMinLength = 3;

// Bits go into the bytes from the lowest bit up; codes go most significant
// bit first.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t> &out) : out_(out) {}
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; i++) Bit((value >> i) & 1);
  }
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; i--) Bit((code >> i) & 1);
  }
  // Pads an unfinished byte with zero bits and does nothing on a byte boundary. The stream's last
  // bits stay in byte_ until this runs, so the writer must call it at the end.
  void Flush() {
    if (used_) out_.push_back(byte_);
    used_ = 0;
    byte_ = 0;
  }

 private:
  void Bit(uint32_t bit) {
    byte_ = uint8_t(byte_ | (bit << used_));
    if (++used_ == 8) Flush();
  }
  std::vector<uint8_t> &out_;
  uint8_t byte_ = 0;
  int used_ = 0;
};

// The four ranges of the fixed code: literal 65 becomes 0x71 in 8 bits, literal 200 becomes 0x1C8
// in 9 bits, and 256 becomes seven zero bits.
void put_symbol(BitWriter &bits, unsigned symbol) {
  if (symbol < 144)
    bits.Code(0x30 + symbol, 8);
  else if (symbol < 256)
    bits.Code(0x190 + symbol - 144, 9);
  else if (symbol < 280)
    bits.Code(symbol - 256, 7);
  else
    bits.Code(0xC0 + symbol - 280, 8);
}

// Needs a length from 3 to 258 and a distance from 1 to 32768, or the searches would run below
// index 0. Length 20 finds base 19 at code 12: symbol 269, then 1 in two extra bits. Distance 10
// finds base 9 at code 6, then 1 in two extra bits.
void put_match(BitWriter &bits, size_t length, size_t distance) {
  unsigned code = 28;
  while (kLengthBase[code] > length) code--;
  put_symbol(bits, 257 + code);
  bits.Bits(uint32_t(length - kLengthBase[code]), kLengthExtra[code]);
  unsigned dcode = 29;
  while (kDistanceBase[dcode] > distance) dcode--;
  bits.Code(dcode, 5);
  bits.Bits(uint32_t(distance - kDistanceBase[dcode]), kDistanceExtra[dcode]);
}

class BitReader {
 public:
  BitReader(const std::vector<uint8_t> &in, size_t pos) : in_(in), pos_(pos) {}
  // False past the end.
  bool Bits(int count, uint32_t &value) {
    value = 0;
    for (int i = 0; i < count; i++) {
      uint32_t bit;
      if (!Bit(bit)) return false;
      value |= bit << i;
    }
    return true;
  }
  bool Bit(uint32_t &bit) {
    if (pos_ >= in_.size()) return false;
    bit = (in_[pos_] >> used_) & 1;
    if (++used_ == 8) used_ = 0, pos_++;
    return true;
  }
  void Align() {
    if (used_) used_ = 0, pos_++;
  }
  size_t Position() const { return pos_; }
  // Call it only after Align: the bit offset is kept, and the caller checks that the bytes exist.
  void Skip(size_t bytes) { pos_ += bytes; }

 private:
  const std::vector<uint8_t> &in_;
  size_t pos_;
  int used_ = 0;
};

// A symbol of the fixed literal and length codes; false for none.
bool read_symbol(BitReader &bits, unsigned &symbol) {
  uint32_t code = 0, bit;
  for (int length = 1; length <= 9; length++) {
    if (!bits.Bit(bit)) return false;
    // No code is the start of a longer one, so the first range that fits decides. The bits of 0x71
    // are 0x38 after seven, above 0x17, so one more is read and 0x71 - 0x30 gives 65.
    code = (code << 1) | bit;
    if (length == 7 && code <= 0x17) return symbol = 256 + code, true;
    if (length == 8 && code >= 0x30 && code <= 0xBF) return symbol = code - 0x30, true;
    if (length == 8 && code >= 0xC0 && code <= 0xC7) return symbol = 280 + code - 0xC0, true;
    if (length == 9 && code >= 0x190) return symbol = 144 + code - 0x190, true;
  }
  return false;
}

}  // namespace

std::vector<uint8_t> deflate_fixed(const std::vector<uint8_t> &data, size_t pixel, size_t row) {
  std::vector<uint8_t> out;
  BitWriter bits(out);
  bits.Bits(1, 1);  // the final block
  bits.Bits(1, 2);  // of the fixed codes
  // The order matters on ties: only a strictly longer match replaces an earlier one.
  const size_t candidates[] = {row, pixel, 1};
  for (size_t i = 0; i < data.size();) {
    size_t best = 0, best_distance = 0;
    for (size_t distance : candidates) {
      if (distance == 0 || distance > i || distance > kMaxDistance) continue;
      size_t length = 0;
      // A match may run into the bytes it produces itself: 100 equal bytes become one literal and
      // a match of length 99 at distance 1.
      while (length < kMaxLength && i + length < data.size() && data[i + length] == data[i + length - distance])
        length++;
      if (length > best) best = length, best_distance = distance;
    }
    if (best >= kMinLength) {
      put_match(bits, best, best_distance);
      i += best;
    } else {
      put_symbol(bits, data[i]);
      i++;
    }
  }
  put_symbol(bits, 256);  // the block's end
  bits.Flush();
  return out;
}

// The limit counts what `out` held before the call too, and after a failure `out` can keep the
// part decoded so far.
bool inflate_simple(const std::vector<uint8_t> &stream, size_t pos, std::vector<uint8_t> &out, size_t limit) {
  BitReader bits(stream, pos);
  for (uint32_t last = 0; !last;) {
    uint32_t type;
    if (!bits.Bits(1, last) || !bits.Bits(2, type)) return false;
    if (type == 0) {
      bits.Align();
      size_t at = bits.Position();
      if (at + 4 > stream.size()) return false;
      size_t n = size_t(stream[at]) | size_t(stream[at + 1]) << 8;
      size_t check = size_t(stream[at + 2]) | size_t(stream[at + 3]) << 8;
      // The second number must be the complement of the first: a length of 5 comes with 0xFFFA.
      if ((n ^ 0xFFFF) != check || at + 4 + n > stream.size() || out.size() + n > limit) return false;
      out.insert(out.end(), stream.begin() + long(at + 4), stream.begin() + long(at + 4 + n));
      bits.Skip(4 + n);
      continue;
    }
    if (type != 1) return false;  // dynamic codes: not for this reader
    for (;;) {
      unsigned symbol;
      if (!read_symbol(bits, symbol)) return false;
      if (symbol < 256) {
        if (out.size() >= limit) return false;
        out.push_back(uint8_t(symbol));
        continue;
      }
      if (symbol == 256) break;
      unsigned code = symbol - 257;
      uint32_t extra, dcode, dextra;
      // Symbols 286 and 287 have a bit pattern but no length, so they are refused before the
      // tables are indexed.
      if (code >= 29 || !bits.Bits(kLengthExtra[code], extra)) return false;
      size_t length = kLengthBase[code] + extra;
      uint32_t reversed = 0, bit;
      // The distance code comes most significant bit first, so Bits, which reads the lowest first,
      // cannot read it.
      for (int i = 0; i < 5; i++) {
        if (!bits.Bit(bit)) return false;
        reversed = (reversed << 1) | bit;
      }
      dcode = reversed;
      if (dcode >= 30 || !bits.Bits(kDistanceExtra[dcode], dextra)) return false;
      size_t distance = kDistanceBase[dcode] + dextra;
      if (distance > out.size() || out.size() + length > limit) return false;
      // Byte by byte, because source and copy may overlap: distance 1 and length 5 repeat the last
      // byte five times. The index moves on because the size grows with each push.
      for (size_t k = 0; k < length; k++) out.push_back(out[out.size() - distance]);
    }
  }
  return true;
}

}  // namespace testkit
