// The generated image of the DWARF 2 benchmarks: 2,000 compile units of 12
// procedures each, with types, globals, parameters, locals, blocks, frame
// bases and line programs, written as an ELF image with its debug sections.
#ifndef BENCH_DWARF_BENCH_IMAGE_H
#define BENCH_DWARF_BENCH_IMAGE_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dwarf_emitter.h"
#include "dwarf_producer.h"
#include "elf_writer.h"

namespace dwarf_bench_image {

using namespace testkit::image;

inline constexpr uint32_t kUnits = 2000;
inline constexpr uint32_t kProcedures = 12;
inline constexpr uint32_t kRows = 16;
// One line row for each 4-byte instruction: 16 rows make 64 bytes a procedure, and 12 procedures
// make 768 bytes a unit.
inline constexpr uint32_t kProcedureBytes = kRows * 4;
inline constexpr uint32_t kUnitBytes = kProcedures * kProcedureBytes;
inline constexpr uint32_t kBase = 0x100000;
// Well above the code, which takes 2000 * 768 = 0x177000 bytes and so ends at 0x277000.
inline constexpr uint32_t kDataBase = 0x4000000;

// Unit 1, procedure 2 lies at 0x100000 + 768 + 128 = 0x100380. Passing kProcedures gives the end
// of the unit, which is also the start of the next.
inline uint32_t procedure_base(uint32_t unit, uint32_t procedure) {
  return kBase + unit * kUnitBytes + procedure * kProcedureBytes;
}

// The DWARF benchmark parses the number back out with "unit%u.c" to index its files, so the two
// patterns must stay alike.
inline std::string unit_name(uint32_t unit) { return "unit" + std::to_string(unit) + ".c"; }

// Serves globals and parameters as well as locals; all share one declaration line in file 1, the
// unit's only source file.
inline Variable local(const std::string &name, TypeId type, Location location) {
  Variable v;
  v.name = name;
  v.type = type;
  v.location = std::move(location);
  v.decl_file = 1;
  v.decl_line = 3;
  return v;
}

inline CompileUnit make_unit(uint32_t u) {
  CompileUnit unit;
  unit.name = unit_name(u);
  unit.producer = maker_producer(700);
  unit.language = dw::LANG_C;
  unit.low_pc = procedure_base(u, 0);
  unit.high_pc = procedure_base(u, kProcedures);
  // Each type is added before the ones that refer to it, because add_type returns the id they
  // need.
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  TypeId t_char = unit.add_type(base_type("char", dw::ATE_unsigned_char, 1));
  TypeId t_record =
      unit.add_type(struct_type("record" + std::to_string(u), 16,
                                {{"id", t_int, 0}, {"tag", t_char, 4}, {"next", t_int, 8}, {"size", t_int, 12}}));
  TypeId t_pointer = unit.add_type(pointer_to(t_record));
  TypeId t_buffer = unit.add_type(array_of(t_char, {{0, 63}}));
  unit.add_type(typedef_of("handle" + std::to_string(u), t_pointer));

  // Four slots of 64 bytes fill the 256 bytes of a unit, so no two globals overlap: global 2 of
  // unit 1 is at 0x4000180. The last of the four is not external.
  for (uint32_t g = 0; g < 4; ++g) {
    Variable global = local("global" + std::to_string(u) + "_" + std::to_string(g), g % 2 ? t_buffer : t_int,
                            Location::at(Expr().addr(kDataBase + u * 256 + g * 64)));
    global.external = g != 3;
    unit.globals.push_back(global);
  }

  LineProgram lines;
  lines.files = {LineFile{unit.name, 0, 0, 0}};
  for (uint32_t p = 0; p < kProcedures; ++p) {
    uint32_t low = procedure_base(u, p);
    Subprogram s;
    s.name = "procedure" + std::to_string(u) + "_" + std::to_string(p);
    s.result = t_int;
    s.low_pc = low;
    s.high_pc = low + kProcedureBytes;
    s.decl_file = 1;
    s.decl_line = 10 + p * 20;
    // Alternating the two forms makes the reader handle both a single expression and a location
    // list whose offset changes after the first instruction.
    if (p % 2)
      s.frame_base = Location::at(Expr().reg(11));
    else
      s.frame_base =
          Location::list({{low, low + 4, Expr().breg(13, 0)}, {low + 4, low + kProcedureBytes, Expr().breg(13, 8)}});
    s.parameters = {local("count", t_int, Location::at(Expr().reg(0))),
                    local("item", t_pointer, Location::at(Expr().reg(1)))};
    // Below the frame base, the 64-byte `name` spans -72 to -9 and `total` starts at -4. `cursor`
    // has no location in the first 8 bytes of the procedure.
    s.locals = {local("total", t_int, Location::at(Expr().fbreg(-4))),
                local("name", t_buffer, Location::at(Expr().fbreg(-72))),
                local("cursor", t_pointer, Location::list({{low + 8, low + kProcedureBytes, Expr().reg(4)}}))};
    LexicalBlock block;
    block.low_pc = low + 16;
    block.high_pc = low + 32;
    block.variables = {local("step", t_int, Location::at(Expr().reg(5)))};
    s.blocks = {block};
    // Stores a copy, so `s` can still supply its declaration line to the rows below.
    unit.subprograms.push_back(s);

    LineSequence sequence;
    for (uint32_t r = 0; r < kRows; ++r)
      sequence.rows.push_back(LineRow{low + r * 4, 1, s.decl_line + 1 + r, 0, true});
    sequence.end_address = low + kProcedureBytes;
    lines.sequences.push_back(sequence);
  }
  unit.lines = lines;
  return unit;
}

// Writes the image to the path; the number of bytes of debug sections, or 0
// (with a message printed) when it cannot be made.
inline size_t write_image(const char *path) {
  DebugInfo info;
  for (uint32_t u = 0; u < kUnits; ++u) info.units.push_back(make_unit(u));
  DwarfResult dwarf = emit_dwarf(info, ByteOrder::little);
  if (!dwarf.ok()) {
    std::printf("debug data: %s\n", dwarf.error.c_str());
    return 0;
  }
  ImageSpec image;
  image.entry = kBase;
  // The code is all zero bytes, since only the debug data describes the procedures.
  image.sections.push_back(Section{".text", kBase, std::vector<uint8_t>(kUnits * kUnitBytes, 0), true, false, 0});
  image.debug_sections = dwarf.sections;
  size_t dwarf_bytes = 0;
  // Counts the debug sections alone, not the whole ELF file, so that rates per megabyte refer to
  // DWARF.
  for (const DebugSection &section : dwarf.sections) dwarf_bytes += section.bytes.size();
  WriteResult elf = write_elf(image);
  if (!elf.ok()) {
    std::printf("image: %s\n", elf.error.c_str());
    return 0;
  }
  FILE *file = std::fopen(path, "wb");
  if (!file) return 0;
  bool written = std::fwrite(elf.bytes.data(), 1, elf.bytes.size(), file) == elf.bytes.size();
  if (std::fclose(file) != 0 || !written) return 0;
  return dwarf_bytes;
}

}  // namespace dwarf_bench_image

#endif
