// A program that never ends, looping.c: main calls spin, whose loop adds one
// to a global for ever.  The programs that stop a running target run it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "image_description.h"

namespace testkit::sample {

struct LoopingProgram {
  image::ImageSpec image;
  std::vector<std::uint8_t> elf;
  std::map<std::string, std::uint32_t> labels;  // the assembly's labels by name
  std::string error;
  bool ok() const { return error.empty(); }
};

LoopingProgram build_looping_program();

// The source text the line table and declared positions point into, and
// the name the debug data gives it.
extern const char *const kLoopingProgramSource;
extern const char *const kLoopingProgramFile;

// Writes the image and its source text into a folder (which must exist):
// <folder>/looping.elf and <folder>/looping.c; the error text, empty when
// both were written.
std::string write_looping_program(const std::string &folder);

}  // namespace testkit::sample
