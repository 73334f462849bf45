// A second program, prog.c, written as the maker's compiler and linker write
// it or as a standard C compiler and linker for Qor do: a five-deep recursion,
// an inlined procedure with its out-of-line copy, a Lisk routine with its
// literal pool, a union and a matrix.  What tells the two apart is what a
// debugger reads differently by producer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "image_description.h"

namespace testkit::sample {

enum class Producer {
  // The maker's compiler ("Quintarc C ... [Build 700]"): frame data with
  // factored CFA offsets, typed mapping symbols and Lisk functions, names in
  // the entries, the matrix as an array of arrays, a version 2 line table,
  // the has-entry bit in the ELF flags.
  maker,
  // A standard compiler: frame data in bytes, untyped mapping symbols ("$d.1")
  // and Lisk functions at odd addresses, names in .debug_str, the matrix as
  // one array with a subrange per dimension, a version 3 line table, an ABI
  // version in the top byte of the ELF flags, and a library routine whose
  // compile unit is of DWARF version 3.
  standard,
};

struct ProducerProgram {
  image::ImageSpec image;  // sections, symbols and debug sections
  std::vector<std::uint8_t> elf;
  std::uint32_t elf_flags = 0;  // the ELF header's flags word the image carries
  std::map<std::string, std::uint32_t> labels;  // the assembly's labels by name
  std::string error;
  bool ok() const { return error.empty(); }
};

ProducerProgram build_producer_program(Producer producer, image::ByteOrder order = image::ByteOrder::little);

// The source text the program's line table and declared positions point into.
extern const char *const kProducerProgramSource;

}  // namespace testkit::sample
