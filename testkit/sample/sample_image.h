// Builds the sample program's image: assembles sample.s, describes it in DWARF 2
// (or DWARF 1, or the older tables) and writes the ELF executable (sample.elf,
// sample_dwarf1.elf, sample_older.elf).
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

// The debug-data format the sample's description is written in.  Neither
// DWARF 1 nor the older tables have call-frame rules: their samples carry the
// .debug_frame of the DWARF 2 sample, so that the stack can be walked.
enum class DebugFormat { dwarf2, dwarf1, older };

SampleImage build_sample(image::ByteOrder order = image::ByteOrder::little,
                         DebugFormat format = DebugFormat::dwarf2);
// The same from another assembly text of the sample (a variant with a
// different start-up, say), described the same way.
SampleImage build_sample_from(const std::string &assembly, image::ByteOrder order = image::ByteOrder::little,
                              DebugFormat format = DebugFormat::dwarf2);

}  // namespace testkit::sample
