// PNG writing and reading: deflate of the fixed codes (deflate.h).
#include "png_image.h"

#include "deflate.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

namespace testkit {
namespace {

// Turns a Picture into PNG bytes and back in memory, with file functions around both. encode_png
// builds filter-free rows, compresses them with deflate_fixed, wraps them as a zlib stream and
// writes its parts through chunk, which adds length and CRC. decode_png walks the chunks, checks
// their CRCs, joins the IDAT data and has inflate_simple unpack it before the pixels are copied.
// Both directions use the CRC table, which is filled on the first call.
uint32_t crc32_of(const uint8_t *p, size_t n, uint32_t crc = 0) {
  static uint32_t table[256];
  static bool made = false;
  if (!made) {
    for (uint32_t i = 0; i < 256; i++) {
      uint32_t c = i;
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    made = true;
  }
  // The inversions here and at the return cancel out between calls, so an earlier result passed in
  // as `crc` continues the sum.
  crc = ~crc;
  for (size_t i = 0; i < n; i++) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t adler32_of(const std::vector<uint8_t> &data) {
  uint32_t a = 1, b = 0;
  for (uint8_t byte : data) {
    // Reducing at each byte keeps both sums below 65521, so they fit the two 16-bit halves of the
    // result. The single byte 5 gives a = 6 and b = 6, thus 0x00060006.
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void put32(std::vector<uint8_t> &out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

uint32_t get32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data) {
  put32(out, uint32_t(data.size()));
  // The CRC covers the type and the data but not the length, so its start is taken after the
  // length is written.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, crc32_of(&out[start], out.size() - start));
}

const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

std::vector<uint8_t> encode_png(const Picture &picture) {
  std::vector<uint8_t> out(signature, signature + 8);
  std::vector<uint8_t> ihdr;
  put32(ihdr, uint32_t(picture.width));
  put32(ihdr, uint32_t(picture.height));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  chunk(out, "IHDR", ihdr);
  // Raw rows: filter byte 0, then the pixels.
  std::vector<uint8_t> raw;
  raw.reserve(size_t(picture.height) * (1 + 3 * size_t(picture.width)));
  for (int y = 0; y < picture.height; y++) {
    raw.push_back(0);
    for (int x = 0; x < picture.width; x++) {
      const Rgb &p = picture.at(x, y);
      raw.insert(raw.end(), {p.r, p.g, p.b});
    }
  }
  // zlib stream: one block of the fixed codes, matches at the byte, the
  // pixel and the row before.
  std::vector<uint8_t> z = {0x78, 0x01};
  // A row is its filter byte and three bytes per pixel, so at width 100 the byte above lies 301
  // back. Past deflate's largest distance the row candidate is skipped and the other two remain.
  std::vector<uint8_t> block = deflate_fixed(raw, 3, 1 + 3 * size_t(picture.width));
  z.insert(z.end(), block.begin(), block.end());
  // The checksum is of the uncompressed rows, not of the block.
  put32(z, adler32_of(raw));
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

bool decode_png(const std::vector<uint8_t> &bytes, Picture &picture) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), signature, 8) != 0) return false;
  std::vector<uint8_t> z;
  int width = 0, height = 0, channels = 0;
  // 12 bytes are the smallest chunk: length, type and CRC around no data.
  for (size_t pos = 8; pos + 12 <= bytes.size();) {
    uint32_t len = get32(&bytes[pos]);
    if (pos + 12 + len > bytes.size()) return false;
    const uint8_t *type = &bytes[pos + 4];
    const uint8_t *data = &bytes[pos + 8];
    if (crc32_of(type, len + 4) != get32(data + len)) return false;
    if (std::memcmp(type, "IHDR", 4) == 0 && len >= 13) {
      width = int(get32(data));
      height = int(get32(data + 4));
      // Bit depth, colour type (2 is RGB, 6 is RGBA) and interlace method, in the header's bytes
      // 8, 9 and 12.
      if (data[8] != 8 || (data[9] != 2 && data[9] != 6) || data[12] != 0) return false;
      channels = data[9] == 2 ? 3 : 4;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // Several IDAT chunks are pieces of one zlib stream, cut anywhere, so they are joined before
      // unpacking.
      z.insert(z.end(), data, data + len);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    pos += 12 + len;
  }
  // Also catches a missing IHDR, which leaves the sizes 0. A zlib stream has at least two header
  // bytes and four of checksum.
  if (width <= 0 || height <= 0 || z.size() < 6) return false;
  size_t stride = 1 + size_t(channels) * size_t(width);
  std::vector<uint8_t> raw;
  // Unpacking starts behind the two header bytes. The limit is the exact size of all rows, so
  // surplus data fails here and missing data at the next check.
  if (!inflate_simple(z, 2, raw, stride * size_t(height))) return false;
  if (raw.size() < stride * size_t(height)) return false;
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(size_t(width) * size_t(height), Rgb());
  for (int y = 0; y < height; y++) {
    const uint8_t *row = &raw[size_t(y) * stride];
    // The picture is already resized by now, so a failure here leaves it partly filled.
    if (row[0] != 0) return false;  // only unfiltered rows
    for (int x = 0; x < width; x++) {
      const uint8_t *p = row + 1 + size_t(x) * size_t(channels);
      // The alpha byte of an RGBA pixel is dropped.
      picture.at(x, y) = Rgb{p[0], p[1], p[2]};
    }
  }
  return true;
}

bool write_png_file(const std::string &path, const Picture &picture) {
  std::vector<uint8_t> bytes = encode_png(picture);
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, and a failed close counts as failure because
  // buffered bytes may be written only then.
  return std::fclose(f) == 0 && ok;
}

bool read_png_file(const std::string &path, Picture &picture) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return decode_png(bytes, picture);
}

}  // namespace testkit
