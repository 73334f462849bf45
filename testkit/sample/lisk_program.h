// A fourth program, ring.c, a C program whose procedures a compiler wrote as
// Lisk code at -O2 (main, in Qor code, calls them through BLX), as a standard
// compiler and linker write it or as the maker's do: calls whose return
// address belongs to another statement.  A loop written over two lines calls
// push in its body and returns to the loop's increment, on the `for` line;
// count is called as the last code of its line and returns to the code of
// twice inlined after it.  A return into Lisk code carries the
// instruction-set bit.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "image_description.h"
#include "producer_program.h"

namespace testkit::sample {

struct LiskProgram {
  image::ImageSpec image;
  std::vector<std::uint8_t> elf;
  std::map<std::string, std::uint32_t> labels;  // the assembly's labels by name (Lisk code at even addresses)
  std::string error;
  bool ok() const { return error.empty(); }
};

LiskProgram build_lisk_program(Producer producer = Producer::standard);

// The source text the line table and declared positions point into.
extern const char *const kLiskProgramSource;

}  // namespace testkit::sample
