// A small PNG writer and reader for window tests: 8-bit RGB pictures,
// compressed with deflate's fixed codes (deflate.h).  The reader reads what
// the writer writes (and any PNG of that kind: 8-bit RGB or RGBA, no
// interlace, filter-free rows in stored or fixed-code blocks).
#ifndef TESTKIT_PNG_IMAGE_H
#define TESTKIT_PNG_IMAGE_H

#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
  bool operator!=(const Rgb &o) const { return !(*this == o); }
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // rows top to bottom
  const Rgb &at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  Rgb &at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

std::vector<uint8_t> encode_png(const Picture &picture);
// False when the bytes are no PNG the reader understands.
bool decode_png(const std::vector<uint8_t> &bytes, Picture &picture);

bool write_png_file(const std::string &path, const Picture &picture);
bool read_png_file(const std::string &path, Picture &picture);

}  // namespace testkit

#endif
