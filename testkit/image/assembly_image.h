// Converts the assembler's result into an image description and the line-number
// program of its line marks, ready for the image writers and the DWARF emitter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// How the symbols of Lisk code and the mapping symbols are written.
enum class SymbolStyle {
  // The maker's linker: mapping symbols typed so that a symbol reader enters
  // them ("$a" a function, "$t" and "$b" Lisk code, "$d" and any other an
  // object), Lisk functions of the Lisk code type at their own address.
  maker,
  // Standard linkers: mapping symbols untyped, a name met again numbered with
  // a "." suffix ("$d", "$d.1", "$d.2"); Lisk functions as function symbols
  // with bit 0 of the address set.
  standard,
};

// Sections keep their order and contents.  Symbols keep their names, values,
// sizes, binding and sections (a symbol outside every section becomes absolute);
// a function symbol in Lisk code (its nearest mapping symbol at or below it is
// "$t" or "$b") is marked as Lisk code as the style says, and mapping symbols
// become local symbols of the style.  Line marks become rows in address order
// per section, files numbered in order of first use; each sequence ends at the
// end of its section.
AssembledImage convert_assembly(const asm_::Result &assembled, ByteOrder order, std::uint32_t entry,
                                SymbolStyle style = SymbolStyle::maker);

// The part [start, end) of a linked section that one object file gave it (an
// input section: a unit's own code, or a template instance a compiler put in
// a section of its own).
struct InputSection {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
};

// The line program of one compile unit of a linked image, cut from the
// converted program of the whole image as a linker leaves it: a sequence for
// each of the unit's input sections, in the order given (the order the
// unit's compiler wrote them), holding the rows that lie in it and ending at
// its end; the files of those rows numbered again in order of first use.
// Empty with a message in `error` when an input section holds no row.
LineProgram unit_line_program(const LineProgram &linked, const std::vector<InputSection> &sections,
                              std::string &error);

}  // namespace testkit::image
