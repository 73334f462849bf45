// What the test kit's hand-compiled programs share: their start-up code, the
// labels of their assembly, and the last steps that put debug data into the
// image and write it as an ELF file.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "assembler.h"
#include "assembly_image.h"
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

// What every program's description writes alike, declared in its unit's
// first file (the line program's file 1).  A procedure over a code range
// whose frame base is sp, which a procedure that moves sp or keeps a frame
// pointer replaces:
image::Subprogram unit_procedure(const std::string &name, image::TypeId result, std::uint32_t low,
                                 std::uint32_t high, std::uint32_t line);
// the frame base of a procedure that pushes two registers (r4 and lr) with
// its first instruction: sp on entry, sp + 8 from `body` on:
image::Location pushing_frame_base(std::uint32_t start, std::uint32_t body, std::uint32_t end);
// a variable at a location, an external variable at an address, and a
// variable held in one register over [begin, end):
image::Variable source_variable(const std::string &name, image::TypeId type, image::Location location,
                                std::uint32_t line);
image::Variable global(const std::string &name, image::TypeId type, std::uint32_t address, std::uint32_t line);
image::Variable register_variable(const std::string &name, image::TypeId type, unsigned reg, std::uint32_t begin,
                                  std::uint32_t end, std::uint32_t line);
// A data member of a structure at a byte offset.
image::Member data_member(const std::string &name, image::TypeId type, std::uint32_t offset);
// A call inlined at [low, high) of the abstract instance at origin (its
// index among the unit's procedures), with its parameters and the calls
// inlined into it.
image::InlinedCall inlined_call(std::size_t origin, std::uint32_t low, std::uint32_t high,
                                std::vector<image::Variable> parameters, std::vector<image::InlinedCall> calls = {});

// The rows of one source file of a program's line table as the line program
// of that file's unit: the file its first, then the headers the unit's
// entries name (and no rows of theirs).
image::LineProgram unit_line_rows(const image::LineProgram &all, const std::string &name,
                                  const std::vector<std::string> &headers = {});

// The template programs' class Ring<T, N> for a type T of `type_size` bytes
// (named as the compiler names it): items (T[N]) and next (int), declaring
// push(T) at a line of the unit's file `decl_file`.  Written into the unit
// with the pointer type to it after it; answers the class's type (the
// pointer's is the next).
image::TypeId add_ring_class(image::CompileUnit &unit, const std::string &type_name, std::uint32_t type_size,
                             std::uint32_t ring_size, image::TypeId t_value, image::TypeId t_int,
                             std::uint32_t decl_file, std::uint32_t decl_line);

// The call frames' common entry of these programs: the CFA is sp on entry
// and lr holds the return address, data offsets factored by -4; code
// advances by `code_alignment` bytes (2 where Lisk code is).
image::Cie entry_cie(std::uint32_t code_alignment = 4);
// Call frames of that one entry, with code alignment 2 (by which Lisk and
// Qor code both advance), in the convention of the producer; and the FDE of
// the code over [start, end), without instructions.
image::FrameInfo entry_frames(image::CfaConvention convention);
image::Fde code_frame(Labels &at, const std::string &start, const std::string &end);
// Call frames, in the maker's convention, of a leaf procedure that never
// moves sp (from the label `leaf` to `leaf`_end) and of main (main to
// main_end), which pushes r4 and lr with its first instruction: the CFA is
// sp on entry, and from main_body on main's push has moved it by 8 and saved
// them below it.
image::FrameInfo leaf_and_main_frames(Labels &at, const std::string &leaf);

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

// Builds a program of one unit after the start-up code, in little-endian
// order with the usual ELF options: the unit made by `make_unit` from the
// labels and the assembly's line program, the frames those of a leaf
// (`leaf`) and main (leaf_and_main_frames).  Fills the program's image, ELF
// bytes and labels, or its error.
template <class Program, class MakeUnit>
void build_leaf_and_main_program(const char *assembly, const std::string &leaf, MakeUnit make_unit, Program &out) {
  asm_::Result assembled = asm_::assemble(std::string(kStartupAssembly) + assembly, asm_::Options());
  Labels at(assembled);
  image::AssembledImage converted = image::convert_assembly(assembled, image::ByteOrder::little, at("_start"));
  if (!converted.ok()) {
    out.error = converted.error;
    return;
  }
  out.image = converted.image;
  image::DebugInfo debug;
  debug.units = {make_unit(at, converted.lines)};
  debug.frames = leaf_and_main_frames(at, leaf);
  out.error =
      finish_program(out.image, debug, at, image::ByteOrder::little, image::ElfOptions(), out.elf, out.labels);
}

}  // namespace testkit::sample
