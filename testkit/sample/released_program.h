// A program whose call returns only when it is released, released.c: main
// calls hold and stores what it returns, and hold's loop adds one to a
// global until another global is set (by the debugger, as the program
// runs).  The programs that step over a
// call, or out of one, that goes on until the debugger lets it end run it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "image_description.h"

namespace testkit::sample {

struct ReleasedProgram {
  image::ImageSpec image;
  std::vector<std::uint8_t> elf;
  std::map<std::string, std::uint32_t> labels;  // the assembly's labels by name
  std::string error;
  bool ok() const { return error.empty(); }
};

ReleasedProgram build_released_program();

// The source text the line table and declared positions point into, and
// the name the debug data gives it.
extern const char *const kReleasedProgramSource;
extern const char *const kReleasedProgramFile;

}  // namespace testkit::sample
