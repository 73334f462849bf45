// A third program, largest.cpp, as a standard C++ compiler writes it at -O2:
// a template function instantiated for two types (each instance in a
// section, and so a line sequence, of its own), a line of several rows whose
// smallest column is not its first address, a call that is the last code of
// its line, and a procedure inlined into main with no copy of its own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "image_description.h"

namespace testkit::sample {

struct OptimisedProgram {
  image::ImageSpec image;
  std::vector<std::uint8_t> elf;
  std::map<std::string, std::uint32_t> labels;  // the assembly's labels by name
  std::string error;
  bool ok() const { return error.empty(); }
};

OptimisedProgram build_optimised_program();

// The source text the line table and declared positions point into.
extern const char *const kOptimisedProgramSource;

}  // namespace testkit::sample
