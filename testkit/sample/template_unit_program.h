// A fifth program, one C++ unit (templates.cpp) that defines the class
// template Ring<T, N> and the function template largest<T> and instantiates
// each for two types, as a standard compiler writes it at -O0 (strict
// DWARF 2): one line sequence holds every function of the unit, the
// instances among them, each row at an address of its own; every function
// keeps a frame pointer and its parameters in its frame (frame-base-relative
// locations), and a line may have several rows.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "image_description.h"

namespace testkit::sample {

struct TemplateUnitProgram {
  image::ImageSpec image;
  std::vector<std::uint8_t> elf;
  std::map<std::string, std::uint32_t> labels;  // the assembly's labels by name
  std::string error;
  bool ok() const { return error.empty(); }
};

TemplateUnitProgram build_template_unit_program();

// The source text the line program and declared positions point into.
extern const char *const kTemplateUnitSource;  // templates.cpp

}  // namespace testkit::sample
