// Builds the sample program's image: assembles sample.s, describes it in DWARF 2
// and writes the ELF executable (sample.elf).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image_description.h"

namespace testkit::sample {

struct SampleImage {
  image::ImageSpec image;  // sections, symbols and the DWARF sections
  std::vector<std::uint8_t> elf;
  std::string error;
  bool ok() const { return error.empty(); }
};

SampleImage build_sample(image::ByteOrder order = image::ByteOrder::little);

}  // namespace testkit::sample
