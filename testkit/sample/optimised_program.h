// A third program, largest.cpp and fib.c, as a standard C and C++ compiler
// writes them at -O2 (strict DWARF 2): a template function instantiated for
// two types (each instance in a section, and so a line sequence, of its
// own), a line of several rows whose smallest column is not its first
// address, a call that is the last code of its line, and a procedure
// inlined into main with no copy of its own; procedures of a namespace,
// which only their symbols name (a member function of a class of the
// namespace defined outside it, and a function inlined at the first
// instruction of two others, with an out-of-line copy read after them); and
// in the C unit a recursive function inlined into itself.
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

// The source texts the line table and declared positions point into:
// largest.cpp and fib.c.
extern const char *const kOptimisedProgramSource;
extern const char *const kOptimisedFibSource;

}  // namespace testkit::sample
