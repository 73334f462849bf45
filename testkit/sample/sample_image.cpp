// Assembles the sample, adds its DWARF 2 (or DWARF 1) sections and writes the
// ELF file.
#include "sample_image.h"

#include "assembly_image.h"
#include "dwarf1_writer.h"
#include "dwarf_emitter.h"
#include "elf_writer.h"
#include "oldsym_emitter.h"
#include "sample_debug.h"
#include "sample_texts.h"

namespace testkit::sample {
namespace {

constexpr std::uint32_t kTextAddress = 0x8000;

// The symbols a linker gives a program that a call-graph load looks for: the
// end of the read-write data ("Image$$RW$$Limit", absolute), and the marks
// of the words that hold procedure pointers ("$f" at each).
void add_call_graph_symbols(image::ImageSpec &program) {
  std::uint32_t rw_limit = 0;
  for (const image::Section &section : program.sections)
    if (section.writable) {
      std::uint32_t end = section.address + std::uint32_t(section.bytes.size()) + section.zero_size;
      if (end > rw_limit) rw_limit = end;
    }
  std::vector<image::Symbol> marks;
  for (const image::Symbol &symbol : program.symbols)
    if (symbol.name == "main_pointer") {
      image::Symbol mark = symbol;
      mark.name = "$f";
      mark.size = 0;
      mark.global = false;
      marks.push_back(mark);
    }
  program.symbols.insert(program.symbols.end(), marks.begin(), marks.end());
  if (rw_limit != 0) {
    image::Symbol limit;
    limit.name = "Image$$RW$$Limit";
    limit.value = rw_limit;
    limit.global = true;
    program.symbols.push_back(limit);
  }
}

}  // namespace

SampleImage build_sample(image::ByteOrder order, DebugFormat format) {
  return build_sample_from(sample_assembly(), order, format);
}

SampleImage build_sample_from(const std::string &assembly, image::ByteOrder order, DebugFormat format) {
  SampleImage out;
  asm_::Options options;
  options.big_endian = order == image::ByteOrder::big;
  options.origin = kTextAddress;  // the implicit .text, should the assembler make it, is the sample's .text
  asm_::Result assembled = asm_::assemble(assembly, options);

  std::uint32_t entry = 0;
  for (const asm_::Symbol &s : assembled.symbols)
    if (s.name == "_start") entry = s.value;
  image::AssembledImage converted = image::convert_assembly(assembled, order, entry);
  if (!converted.ok()) {
    out.error = converted.error;
    return out;
  }
  out.image = converted.image;
  add_call_graph_symbols(out.image);

  image::DebugInfo debug;
  if (!describe_sample(assembled, converted.lines, debug, out.error)) return out;
  image::DwarfResult dwarf = format == DebugFormat::dwarf1  ? image::emit_dwarf1(debug, order)
                             : format == DebugFormat::older ? image::emit_older(debug, order)
                                                            : image::emit_dwarf(debug, order);
  if (!dwarf.ok()) {
    out.error = dwarf.error;
    return out;
  }
  out.image.debug_sections = dwarf.sections;

  image::WriteResult elf = image::write_elf(out.image);
  if (!elf.ok()) {
    out.error = elf.error;
    return out;
  }
  out.elf = std::move(elf.bytes);
  return out;
}

}  // namespace testkit::sample
