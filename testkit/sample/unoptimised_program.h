// A fourth program, sums.c, as a compiler writes it without optimisation
// (-O0, strict DWARF 2): every procedure first sets up a frame pointer and
// stores its parameters into its frame (their locations relative to the
// frame base, a location list over the prologue), with a line-table row of
// its opening line at its low pc and its first statement's row behind the
// prologue; lines of several rows (a for loop's start, condition and step; a
// while loop's jump to its condition and the condition; a call and then the
// rest of its expression).  Built as a standard compiler writes it, or with
// the maker's compiler's producer text and call frames.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "image_description.h"
#include "producer_program.h"

namespace testkit::sample {

struct UnoptimisedProgram {
  image::ImageSpec image;
  std::vector<std::uint8_t> elf;
  std::map<std::string, std::uint32_t> labels;  // the assembly's labels by name
  std::string error;
  bool ok() const { return error.empty(); }
};

UnoptimisedProgram build_unoptimised_program(Producer producer = Producer::standard);

// The source text the line table and declared positions point into, and
// the name the debug data gives it.
extern const char *const kUnoptimisedProgramSource;
extern const char *const kUnoptimisedProgramFile;

}  // namespace testkit::sample
