// A fourth program, two C++ units that include one header of templates, as
// a standard compiler and linker write them (strict DWARF 2): main.cpp and
// stats.cpp each instantiate the class template Ring<T, N> and the function
// template largest<T> of ring.h for a type of their own.  Each instance lies
// in a section of its own, described by a line sequence of its own in its
// unit's line program; a unit's address range covers its own code only, and
// the linker placed every instance after the code of both units.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "image_description.h"

namespace testkit::sample {

struct TemplateProgram {
  image::ImageSpec image;
  std::vector<std::uint8_t> elf;
  std::map<std::string, std::uint32_t> labels;  // the assembly's labels by name
  std::string error;
  bool ok() const { return error.empty(); }
};

TemplateProgram build_template_program();

// The source texts the line programs and declared positions point into.
struct TemplateSource {
  const char *name;
  const char *text;
};
extern const TemplateSource kTemplateProgramSources[3];  // ring.h, main.cpp, stats.cpp

}  // namespace testkit::sample
