// Writes an ImageSpec as a 32-bit ELF executable in the description's byte order.
#pragma once

#include "image_description.h"

namespace testkit::image {

struct ElfOptions {
  // false leaves out every section header (and with them the symbols and debug
  // sections): the file then holds only the ELF header, program headers and data.
  bool section_headers = true;
};

// File layout: ELF header, one loadable program header per non-empty section in
// address order, the section contents in address order (4-byte aligned), the
// debug sections, .symtab, .strtab, .shstrtab, then the section header table.
// Section headers follow the same order: the null header, the loadable sections,
// the debug sections, .symtab, .strtab, .shstrtab.  Local symbols precede global ones.
WriteResult write_elf(const ImageSpec &described, const ElfOptions &options = {});

}  // namespace testkit::image
