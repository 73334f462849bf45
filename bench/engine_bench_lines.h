// The generated program of the engine benchmark's source-line figures: one
// procedure of a 10,000-line source file, a statement (one instruction) on
// every line from the third to the last but one, written as an ELF image
// with its DWARF 2 description and the source file beside it.
#ifndef BENCH_ENGINE_BENCH_LINES_H
#define BENCH_ENGINE_BENCH_LINES_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "assembler.h"
#include "assembly_image.h"
#include "dwarf_emitter.h"
#include "dwarf_producer.h"
#include "elf_writer.h"

namespace engine_bench_lines {

using namespace testkit::image;

inline constexpr int32_t kLineCount = 10000;
inline constexpr const char *kSourceName = "engine_bench_lines.c";
inline constexpr const char *kImageName = "engine_bench_lines.elf";
// Away from the sample program's addresses, so that both can be loaded.
inline constexpr uint32_t kBase = 0x100000;

inline bool write_text(const char *name, const std::string &text) {
  FILE *file = std::fopen(name, "wb");
  if (!file) return false;
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

// The source: "int sum(int total)", "{", a statement per line, the return
// and "}".  The program: one ADD per statement line, the return on the line
// before the last.
inline bool write_image(std::string &error) {
  std::string source = "int sum(int total)\n{\n";
  std::string assembly = "        .section .text, " + std::to_string(kBase) +
                         ", x\n"
                         "        .global sum\n"
                         "        .type sum, function\n"
                         "sum:\n";
  for (int32_t line = 3; line < kLineCount - 1; ++line) {
    source += "    total = total + 1;\n";
    assembly += "        .line " + std::string(kSourceName) + ", " + std::to_string(line) + ", 5\n";
    assembly += "        ADD r0, r0, #1\n";
  }
  source += "    return total;\n}\n";
  assembly += "        .line " + std::string(kSourceName) + ", " + std::to_string(kLineCount - 1) + ", 5\n";
  assembly += "        MOV pc, lr\nsum_end:\n        .size sum, sum_end - sum\n";

  testkit::asm_::Options options;
  testkit::asm_::Result assembled = testkit::asm_::assemble(assembly, options);
  if (!assembled.ok()) {
    error = "the program does not assemble: " + assembled.errors[0].message;
    return false;
  }
  AssembledImage converted = convert_assembly(assembled, ByteOrder::little, kBase);
  if (!converted.ok()) {
    error = converted.error;
    return false;
  }
  const uint32_t end = kBase + uint32_t(kLineCount - 2) * 4;

  CompileUnit unit;
  unit.name = kSourceName;
  unit.producer = maker_producer(700);
  unit.language = dw::LANG_C;
  unit.low_pc = kBase;
  unit.high_pc = end;
  unit.lines = converted.lines;
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  Subprogram sum;
  sum.name = "sum";
  sum.result = t_int;
  sum.low_pc = kBase;
  sum.high_pc = end;
  sum.frame_base = Location::at(Expr().breg(13, 0));
  sum.decl_file = 1;
  sum.decl_line = 1;
  Variable total;
  total.name = "total";
  total.type = t_int;
  total.location = Location::at(Expr().reg(0));
  total.decl_file = 1;
  total.decl_line = 1;
  sum.parameters = {total};
  unit.subprograms = {sum};
  DebugInfo info;
  info.units = {unit};
  DwarfResult dwarf = emit_dwarf(info, ByteOrder::little);
  if (!dwarf.ok()) {
    error = dwarf.error;
    return false;
  }
  converted.image.debug_sections = dwarf.sections;
  WriteResult elf = write_elf(converted.image);
  if (!elf.ok()) {
    error = elf.error;
    return false;
  }
  if (!write_text(kImageName, std::string(elf.bytes.begin(), elf.bytes.end())) || !write_text(kSourceName, source)) {
    error = "cannot write the image or its source file";
    return false;
  }
  return true;
}

}  // namespace engine_bench_lines

#endif
