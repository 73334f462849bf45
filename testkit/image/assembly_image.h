// Converts the assembler's result into an image description and the line-number
// program of its line marks, ready for the image writers and the DWARF emitter.
#pragma once

#include <string>

#include "assembler.h"
#include "dwarf_line.h"
#include "image_description.h"

namespace testkit::image {

struct AssembledImage {
  ImageSpec image;
  LineProgram lines;  // one sequence per section that has line marks
  std::string error;
  bool ok() const { return error.empty(); }
};

// Sections keep their order and contents.  Symbols keep their names, values,
// sizes, binding and sections (a symbol outside every section becomes absolute);
// a function symbol in Lisk code (its nearest mapping symbol at or below it is
// "$t" or "$b") gets the Lisk code type.  Mapping symbols become local symbols
// whose types let a symbol reader enter them: "$a" a function, "$t" and "$b" Lisk
// code, "$d" and any other an object.  Line marks become rows in address order
// per section, files numbered in order of first use; each sequence ends at the
// end of its section.
AssembledImage convert_assembly(const asm_::Result &assembled, ByteOrder order, std::uint32_t entry);

}  // namespace testkit::image
