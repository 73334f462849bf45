// Images for tests that hand the toolbox a file: the bytes written into a file
// beside the test program and removed again when the test is done, and the
// address of a symbol of an image description.
#pragma once

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "image_description.h"

namespace testkit {

class ImageFile {
 public:
  ImageFile(const std::string &path, const std::vector<uint8_t> &bytes) : path_(path) {
    FILE *file = fopen(path_.c_str(), "wb");
    if (!file) {
      ADD_FAILURE() << "cannot write " << path_;
      return;
    }
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
  }
  ~ImageFile() { remove(path_.c_str()); }
  ImageFile(const ImageFile &) = delete;
  ImageFile &operator=(const ImageFile &) = delete;
  const char *path() const { return path_.c_str(); }

 private:
  std::string path_;
};

// The value of the image's symbol of that name; a failure of the test when
// the image has none.
inline uint32_t symbol_address(const image::ImageSpec &image, const std::string &name) {
  for (const auto &symbol : image.symbols)
    if (symbol.name == name) return symbol.value;
  ADD_FAILURE() << "no symbol " << name;
  return 0;
}

}  // namespace testkit
