// What the test kit's hand-compiled programs share: their start-up code, the
// labels of their assembly, and the last steps that put debug data into the
// image and write it as an ELF file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "assembler.h"
#include "byte_order.h"
#include "dwarf_description.h"
#include "elf_writer.h"
#include "image_description.h"

namespace testkit::sample {

constexpr unsigned kStackPointer = 13;
constexpr unsigned kLinkRegister = 14;
// The flags word of a standard linker: its ABI version (5) in the top byte,
// bit 1 (the maker's has-entry bit) clear.
constexpr std::uint32_t kStandardElfFlags = 0x05000000;

// The vectors (reset to _start, every other vector parked on itself) and
// _start, which sets the stack, calls main and makes the exit call (reason
// 0x20026, the application exited); the program's own code follows in .text.
extern const char *const kStartupAssembly;

// The assembly's labels by name; the first name asked for that the assembly
// lacks is kept in missing (and answers 0), so a builder checks once at the end.
class Labels {
 public:
  explicit Labels(const asm_::Result &assembled);
  std::uint32_t operator()(const std::string &name);
  std::map<std::string, std::uint32_t> values;
  std::string missing;
};

// A procedure declared on a line of its unit's first file (the line
// program's file 1), over a code range; its frame base is sp, which a
// procedure that moves sp or keeps a frame pointer replaces.
image::Subprogram unit_procedure(const std::string &name, image::TypeId result, std::uint32_t low,
                                 std::uint32_t high, std::uint32_t line);
// The call frames' common entry of these programs: the CFA is sp on entry
// and lr holds the return address, data offsets factored by -4; code
// advances by `code_alignment` bytes (2 where Lisk code is).
image::Cie entry_cie(std::uint32_t code_alignment = 4);
// A data member of a structure at a byte offset.
image::Member data_member(const std::string &name, image::TypeId type, std::uint32_t offset);
// An external variable at an address, declared at a line of the unit's first
// file.
image::Variable global(const std::string &name, image::TypeId type, std::uint32_t address, std::uint32_t line);

// Emits the debug data into the image's debug sections and writes the image
// as an ELF file; answers the error text, empty when both succeeded.
std::string write_program_elf(image::ImageSpec &image, const image::DebugInfo &debug, image::ByteOrder order,
                              const image::ElfOptions &elf_options, std::vector<std::uint8_t> &elf);

// The last steps of a program's builder: fails naming the first label the
// builder asked for that the assembly lacks; otherwise writes the image as
// write_program_elf does and keeps the assembly's labels.  Answers the error
// text, empty when all went well.
std::string finish_program(image::ImageSpec &image, const image::DebugInfo &debug, const Labels &at,
                           image::ByteOrder order, const image::ElfOptions &elf_options,
                           std::vector<std::uint8_t> &elf, std::map<std::string, std::uint32_t> &labels);

}  // namespace testkit::sample
