// What the test kit's hand-compiled programs share (see program_parts.h).
#include "program_parts.h"

#include "dwarf_emitter.h"

namespace testkit::sample {

// Supplies the common pieces from which a sample program's assembly, debug description and ELF
// bytes are put together. The start-up text goes in front of a program's own assembly, and it ends
// inside .text so that the program's code carries on there. A Labels object made from the
// assembled result then turns names into addresses for the helpers that build procedures,
// variables, types, line rows and call frames. Failed lookups gather in that one object, so the
// same instance has to reach finish_program, which checks it before anything is emitted.
const char *const kStartupAssembly = R"(
        .section .vectors, 0x0, x
vectors:
        B       _start              ; reset
        B       vectors + 4
        B       vectors + 8         ; software interrupt: the exit call parks here
        B       vectors + 12
        B       vectors + 16
        B       vectors + 20
        B       vectors + 24
        B       vectors + 28

        .section .text, 0x8000, x
        .global _start
        .type   _start, function
_start:
        MOV     sp, #0x80000
        BL      main
        MOV     r1, #0x20000        ; reason 0x20026: the application exited
        ADD     r1, r1, #0x26
        MOV     r0, #0x18
        SWI     0x123456
halt:
        B       halt
_start_end:
        .size   _start, _start_end - _start
)";

// If two symbols share a name, the later one's value replaces the earlier one's.
Labels::Labels(const asm_::Result &assembled) {
  for (const asm_::Symbol &s : assembled.symbols) values[s.name] = s.value;
}

// An answer of 0 does not by itself mean failure, since a label such as vectors really lies at 0;
// only missing tells the two apart. Later failed names are dropped, so the error names the first
// one.
std::uint32_t Labels::operator()(const std::string &name) {
  auto found = values.find(name);
  if (found != values.end()) return found->second;
  if (missing.empty()) missing = name;
  return 0;
}

namespace program_parts {
// The program's source file: the first file of its line program.
constexpr std::uint32_t kSourceFile = 1;
}  // namespace program_parts

image::Subprogram unit_procedure(const std::string &name, image::TypeId result, std::uint32_t low,
                                 std::uint32_t high, std::uint32_t line) {
  image::Subprogram s;
  s.name = name;
  s.result = result;
  s.low_pc = low;
  s.high_pc = high;
  s.decl_file = program_parts::kSourceFile;
  s.decl_line = line;
  s.frame_base = image::Location::at(image::Expr().breg(kStackPointer, 0));
  return s;
}

// Both entries give the same address, so offsets from the frame base hold across the push. With sp
// at 0x80000 on entry, the push leaves 0x7FFF8, and adding 8 gives 0x80000 again.
image::Location pushing_frame_base(std::uint32_t start, std::uint32_t body, std::uint32_t end) {
  return image::Location::list({{start, body, image::Expr().breg(kStackPointer, 0)},
                                {body, end, image::Expr().breg(kStackPointer, 8)}});
}

image::Variable source_variable(const std::string &name, image::TypeId type, image::Location location,
                                std::uint32_t line) {
  image::Variable v;
  v.name = name;
  v.type = type;
  v.location = std::move(location);
  v.decl_file = program_parts::kSourceFile;
  v.decl_line = line;
  return v;
}

image::Variable global(const std::string &name, image::TypeId type, std::uint32_t address, std::uint32_t line) {
  image::Variable v = source_variable(name, type, image::Location::at(image::Expr().addr(address)), line);
  v.external = true;
  return v;
}

// The list has a single range, so the variable has no location outside [begin, end).
image::Variable register_variable(const std::string &name, image::TypeId type, unsigned reg, std::uint32_t begin,
                                  std::uint32_t end, std::uint32_t line) {
  return source_variable(name, type, image::Location::list({{begin, end, image::Expr().reg(reg)}}), line);
}

image::Member data_member(const std::string &name, image::TypeId type, std::uint32_t offset) {
  image::Member m;
  m.name = name;
  m.type = type;
  m.offset = offset;
  return m;
}

image::InlinedCall inlined_call(std::size_t origin, std::uint32_t low, std::uint32_t high,
                                std::vector<image::Variable> parameters, std::vector<image::InlinedCall> calls) {
  image::InlinedCall call;
  call.origin = origin;
  call.low_pc = low;
  call.high_pc = high;
  call.parameters = std::move(parameters);
  call.calls = std::move(calls);
  return call;
}

// Starts from a copy so that whatever else the line program holds is kept, then rebuilds its files
// and sequences. If the wanted file is second in the table, sequences that start in file 2 are
// kept, their rows are renumbered to 1, and the headers become files 2, 3 and so on.
image::LineProgram unit_line_rows(const image::LineProgram &all, const std::string &name,
                                  const std::vector<std::string> &headers) {
  image::LineProgram lines = all;
  lines.files.clear();
  lines.sequences.clear();
  std::uint32_t index = 0;
  for (std::size_t i = 0; i < all.files.size(); ++i)
    if (all.files[i].name == name) {
      lines.files = {all.files[i]};
      // Rows number files from 1, so the vector position is shifted by one.
      index = static_cast<std::uint32_t>(i + 1);
    }
  for (const std::string &header : headers) {
    image::LineFile file;
    file.name = header;
    lines.files.push_back(file);
  }
  for (image::LineSequence sequence : all.sequences) {
    // The first row alone decides for the whole sequence; the rows after it are renumbered without
    // a look at their own file.
    if (sequence.rows.empty() || sequence.rows.front().file != index) continue;
    for (image::LineRow &row : sequence.rows) row.file = program_parts::kSourceFile;
    lines.sequences.push_back(sequence);
  }
  return lines;
}

image::TypeId add_ring_class(image::CompileUnit &unit, const std::string &type_name, std::uint32_t type_size,
                             std::uint32_t ring_size, image::TypeId t_value, image::TypeId t_int,
                             std::uint32_t decl_file, std::uint32_t decl_line) {
  const std::uint32_t items_size = type_size * ring_size;
  // The upper bound is inclusive: a ring of 4 gets the range 0 to 3.
  image::TypeId t_items =
      unit.add_type(image::array_of(t_value, {{0, static_cast<std::int32_t>(ring_size) - 1}}));
  // The extra 4 bytes are next, placed right behind the items. Ring<int, 4> has 16 bytes of items,
  // next at offset 16 and a size of 20.
  image::Type ring =
      image::struct_type("Ring<" + type_name + ", " + std::to_string(ring_size) + ">", items_size + 4,
                         {data_member("items", t_items, 0), data_member("next", t_int, items_size)});
  // The class's id is taken before the class is added, because push has to name the pointer type
  // that follows it. No other type may be added to the unit between this line and the two add_type
  // calls below, or both ids would point at the wrong entries.
  const image::TypeId t_ring = static_cast<image::TypeId>(unit.types.size());
  image::Method push;
  push.name = "push";
  push.parameters = {t_ring + 1, t_value};  // the pointer type, written after the class
  push.decl_file = decl_file;
  push.decl_line = decl_line;
  ring.methods = {push};
  unit.add_type(ring);
  unit.add_type(image::pointer_to(t_ring));
  return t_ring;
}

image::Cie entry_cie(std::uint32_t code_alignment) {
  image::Cie cie;
  cie.code_alignment = code_alignment;
  cie.data_alignment = -4;
  cie.return_register = kLinkRegister;
  cie.initial.def_cfa(kStackPointer, 0);
  return cie;
}

image::FrameInfo entry_frames(image::CfaConvention convention) {
  image::FrameInfo frames;
  frames.convention = convention;
  frames.cies = {entry_cie(2)};
  return frames;
}

// A missing label makes the range meaningless, but the lookup is recorded in the Labels object,
// which finish_program checks.
image::Fde code_frame(Labels &at, const std::string &start, const std::string &end) {
  image::Fde fde;
  fde.start = at(start);
  fde.length = at(end) - at(start);
  return fde;
}

image::FrameInfo leaf_and_main_frames(Labels &at, const std::string &leaf) {
  image::FrameInfo frames;
  frames.convention = image::CfaConvention::maker;
  frames.cies = {entry_cie()};
  image::Fde main = code_frame(at, "main", "main_end");
  // The store puts the lower-numbered register at the lower address, so lr lies at CFA - 4 and r4
  // at CFA - 8. With a CFA of 0x80000 these are 0x7FFFC and 0x7FFF8.
  main.instructions.advance(at("main_body") - at("main")).def_cfa_offset(8).offset(kLinkRegister, -4).offset(4, -8);
  frames.fdes = {code_frame(at, leaf, leaf + "_end"), main};
  return frames;
}

std::string write_program_elf(image::ImageSpec &image, const image::DebugInfo &debug, image::ByteOrder order,
                              const image::ElfOptions &elf_options, std::vector<std::uint8_t> &elf) {
  image::DwarfResult dwarf = image::emit_dwarf(debug, order);
  if (!dwarf.ok()) return dwarf.error;
  // The sections must be in the image before write_elf reads it. If that write then fails, the
  // image keeps them while elf stays as it was.
  image.debug_sections = dwarf.sections;
  image::WriteResult written = image::write_elf(image, elf_options);
  if (!written.ok()) return written.error;
  elf = std::move(written.bytes);
  return std::string();
}

std::string finish_program(image::ImageSpec &image, const image::DebugInfo &debug, const Labels &at,
                           image::ByteOrder order, const image::ElfOptions &elf_options,
                           std::vector<std::uint8_t> &elf, std::map<std::string, std::uint32_t> &labels) {
  // Checked first because a missing label has already put address 0 into the description, which
  // could otherwise be written without complaint.
  if (!at.missing.empty()) return "the program has no label '" + at.missing + "'";
  std::string error = write_program_elf(image, debug, order, elf_options, elf);
  if (error.empty()) labels = at.values;
  return error;
}

}  // namespace testkit::sample
