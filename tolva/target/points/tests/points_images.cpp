// Builds the tests' program images with the test kit's assembler, DWARF
// emitter and ELF writer, and reads them into a session's symbols.
#include "points_images.h"

#include <gtest/gtest.h>

#include <stdio.h>

#include "assembler.h"
#include "assembly_image.h"
#include "dwarf_constants.h"
#include "dwarf_emitter.h"
#include "elf_writer.h"
#include "llsym.h"
#include "symtab.h"
#include "tolva/symbols.h"

namespace {

namespace image = testkit::image;

// The first symbol of that name wins. A missing label is reported by ADD_FAILURE, which does not
// end the test, so the caller carries on with the 0 returned here.
uint32_t symbol_value(const testkit::asm_::Result &assembled, const std::string &name) {
  for (const testkit::asm_::Symbol &symbol : assembled.symbols)
    if (symbol.name == name) return symbol.value;
  ADD_FAILURE() << "no label " << name;
  return 0;
}

}  // namespace

// Each stage feeds the next: assembly, converted image, debug sections, ELF bytes. The file is
// opened only after all of them succeed, so a failed stage writes nothing.
bool write_program(const std::string &file_name, const ProgramImage &program) {
  testkit::asm_::Result assembled = testkit::asm_::assemble(program.source, testkit::asm_::Options());
  if (!assembled.ok()) {
    ADD_FAILURE() << "assembly: " << assembled.errors.front().message;
    return false;
  }
  // The first section is taken as the code, so a source has to open with .text and put .data after
  // it.
  const testkit::asm_::Section &text = assembled.sections.front();
  image::AssembledImage converted = image::convert_assembly(assembled, image::ByteOrder::little, text.address);
  if (!converted.ok()) {
    ADD_FAILURE() << converted.error;
    return false;
  }
  // One past the last byte: four words of code from 0x8000 give 0x8010.
  uint32_t text_end = text.address + uint32_t(text.bytes.size());
  image::DebugInfo debug;
  image::CompileUnit unit;
  unit.name = "p.c";
  unit.producer = "points test";
  unit.low_pc = text.address;
  unit.high_pc = text_end;
  unit.lines = converted.lines;
  // The type is added before the procedure and the global because both refer to it by this id.
  image::TypeId int_type = unit.add_type(image::base_type("int", image::dw::ATE_signed, 4));
  if (!program.procedure.empty()) {
    image::Subprogram procedure;
    procedure.name = program.procedure;
    procedure.result = int_type;
    procedure.low_pc = symbol_value(assembled, program.procedure);
    procedure.high_pc = text_end;
    unit.subprograms.push_back(procedure);
  }
  if (!program.global.empty()) {
    image::Variable global;
    global.name = program.global;
    global.type = int_type;
    global.external = true;
    // The address comes from the caller and is not checked against the assembled labels, so it
    // must agree with the source, as 0x9000 does for counter.
    global.location = image::Location::at(image::Expr().addr(program.global_address));
    unit.globals.push_back(global);
  }
  debug.units.push_back(unit);
  image::DwarfResult dwarf = image::emit_dwarf(debug, image::ByteOrder::little);
  if (!dwarf.ok()) {
    ADD_FAILURE() << dwarf.error;
    return false;
  }
  converted.image.debug_sections = dwarf.sections;
  image::WriteResult elf = image::write_elf(converted.image);
  if (!elf.ok()) {
    ADD_FAILURE() << elf.error;
    return false;
  }
  // Binary mode keeps Windows from altering newline bytes. An existing file is replaced, which
  // lets a test write a changed program under the same name.
  FILE *file = fopen(file_name.c_str(), "wb");
  if (!file) {
    ADD_FAILURE() << "cannot write " << file_name;
    return false;
  }
  fwrite(elf.bytes.data(), 1, elf.bytes.size(), file);
  fclose(file);
  return true;
}

Dbg_SymTable *read_program(DbgProcessorState *state, const std::string &file_name, const ProgramImage &program) {
  if (!write_program(file_name, program)) return nullptr;
  Dbg_SymTable *table = nullptr;
  int result = Dbg_ReadSymbols(state, file_name.c_str(), &table);
  // Removed before the result is looked at, so a failed read leaves no file behind either.
  remove(file_name.c_str());
  EXPECT_EQ(0, result) << file_name;
  return result == 0 ? table : nullptr;
}
