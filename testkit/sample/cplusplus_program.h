// A C++ program, shapes.cpp, as a standard C++ compiler and linker for Qor
// write it (strict DWARF 2): a member function defined outside its class, a
// reference parameter, a static data member, a class with a base and a
// virtual base, a scoped enumeration, an overloaded function, and an
// instance of a class template with a static constant member that is never
// defined.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "image_description.h"

namespace testkit::sample {

struct CplusplusProgram {
  image::ImageSpec image;
  std::vector<std::uint8_t> elf;
  std::map<std::string, std::uint32_t> labels;  // the assembly's labels by name
  std::string error;
  bool ok() const { return error.empty(); }
};

CplusplusProgram build_cplusplus_program();

// The source text the program's line table and declared positions point into.
extern const char *const kCplusplusProgramSource;

}  // namespace testkit::sample
