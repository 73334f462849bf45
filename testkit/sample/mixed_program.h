// A fourth program, cipher.c, crc.c and vector.cpp, as a standard C and C++
// compiler writes them (strict DWARF 2): cipher.c at -O0 with byte data
// (a cipher's state, a round counter, separators as characters) and a
// global declared extern in its header and defined in the .c file (the
// definition's DW_AT_specification refers back to the declaration); crc.c
// at -O2, a C unit whose crcu16 is inlined at the entries of crc16 and
// crcu32 with crcu8 inlined at the entry of each copy of it; vector.cpp at
// -O2, a function of a namespace inlined twice into another, the first time
// at its entry; and a static next_round in each C unit, crc.c's the tail
// call of crc16.  Each function inlined is read before its abstract instance,
// which the unit writes after the procedures it was first inlined into.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "image_description.h"

namespace testkit::sample {

struct MixedProgram {
  image::ImageSpec image;
  std::vector<std::uint8_t> elf;
  std::map<std::string, std::uint32_t> labels;  // the assembly's labels by name
  std::string error;
  bool ok() const { return error.empty(); }
};

// The program with its units' headers of a DWARF version: 2, or 5 for what
// a compiler writes by default (the same entries behind version 5 headers).
MixedProgram build_mixed_program(std::uint16_t debug_version = 2);

// The source texts the line table and declared positions point into.
extern const char *const kMixedCipherSource;
extern const char *const kMixedCipherHeader;
extern const char *const kMixedCrcSource;
extern const char *const kMixedVectorSource;

}  // namespace testkit::sample
