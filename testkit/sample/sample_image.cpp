// Assembles the sample, adds its DWARF 2 (or DWARF 1) sections and writes the
// ELF file.
#include "sample_image.h"

#include "assembly_image.h"
#include "dwarf1_writer.h"
#include "dwarf_emitter.h"
#include "elf_writer.h"
#include "sample_debug.h"
#include "sample_texts.h"

namespace testkit::sample {
namespace {

constexpr std::uint32_t kTextAddress = 0x8000;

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

  image::DebugInfo debug;
  if (!describe_sample(assembled, converted.lines, debug, out.error)) return out;
  image::DwarfResult dwarf =
      format == DebugFormat::dwarf1 ? image::emit_dwarf1(debug, order) : image::emit_dwarf(debug, order);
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
