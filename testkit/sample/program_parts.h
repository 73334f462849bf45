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

// What every program's description writes alike, declared in its source file
// (the first file of its line program): a procedure whose frame base is the
// stack pointer, a variable at a location, and a variable held in one
// register over [begin, end).
image::Subprogram source_procedure(const std::string &name, image::TypeId result, std::uint32_t low,
                                   std::uint32_t high, std::uint32_t line);
image::Variable source_variable(const std::string &name, image::TypeId type, image::Location location,
                                std::uint32_t line);
image::Variable register_variable(const std::string &name, image::TypeId type, unsigned reg, std::uint32_t begin,
                                  std::uint32_t end, std::uint32_t line);

// Call frames as the programs describe them: one CIE whose CFA is the stack
// pointer on entry (code alignment 2, by which Lisk and Qor code both
// advance; data alignment -4; the return address in lr), in the convention
// of the producer; and the FDE of the code over [start, end), without
// instructions.
image::FrameInfo entry_frames(image::CfaConvention convention);
image::Fde code_frame(Labels &at, const std::string &start, const std::string &end);

// Emits the debug data into the image's debug sections and writes the image
// as an ELF file; answers the error text, empty when both succeeded.
std::string write_program_elf(image::ImageSpec &image, const image::DebugInfo &debug, image::ByteOrder order,
                              const image::ElfOptions &elf_options, std::vector<std::uint8_t> &elf);

}  // namespace testkit::sample
