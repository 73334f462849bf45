// Writes an ImageSpec as a 32-bit ELF executable in the description's byte order.
#pragma once

#include <cstdint>
#include <optional>

#include "image_description.h"

namespace testkit::image {

struct ElfOptions {
  // false leaves out every section header (and with them the symbols and debug
  // sections): the file then holds only the ELF header, program headers and data.
  bool section_headers = true;
  // false leaves out .symtab and .strtab (a stripped image): the section
  // headers and debug sections stay.
  bool symbols = true;
  // The header's flags word as given, in place of the has-entry bit (value 2)
  // that the description's has_entry sets; other producers write their ABI
  // version in the top byte and leave bit 1 clear.
  std::optional<std::uint32_t> flags;
};

// File layout: ELF header, one loadable program header per non-empty section in
// address order, the section contents in address order (4-byte aligned), the
// debug sections, .symtab, .strtab, .shstrtab, then the section header table.
// Section headers follow the same order: the null header, the loadable sections,
// the debug sections, .symtab, .strtab, .shstrtab.  Local symbols precede global ones.
WriteResult write_elf(const ImageSpec &described, const ElfOptions &options = {});

}  // namespace testkit::image
