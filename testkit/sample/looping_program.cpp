// The looping program of the test kit: its source text, its assembly
// (compiled by hand from the source) and its debug data and image as the
// maker's compiler and linker write them.
#include "looping_program.h"

#include <cstdio>

#include "assembly_image.h"
#include "dwarf_producer.h"
#include "program_parts.h"

namespace testkit::sample {
namespace {

using namespace testkit::image;

constexpr std::uint32_t kSourceFile = 1;  // looping.c, the line program's only file

// Compiled by hand from kLoopingProgramSource (the .line marks give its
// lines and columns).  spin is a leaf that never returns: the loop's body
// (line 7) and its branch back (line 6) are all its code.
const char *const kAssembly = R"(
; void spin(void)
        .global spin
        .type   spin, function
spin:
        .line   looping.c, 7, 9
        LDR     r0, ticks_address
        LDR     r1, [r0, #0]
        ADD     r1, r1, #1
        STR     r1, [r0, #0]        ; ticks = ticks + 1
        .line   looping.c, 6, 5
        B       spin                ; for (;;)
spin_end:
ticks_address:
        .word   ticks
        .size   spin, spin_end - spin

; int main(void)
        .global main
        .type   main, function
main:
        .line   looping.c, 12, 1
        STMDB   sp!, {r4, lr}
main_body:
        .line   looping.c, 13, 5
        BL      spin
        .line   looping.c, 14, 5
        MOV     r0, #0
        .line   looping.c, 15, 1
        LDMIA   sp!, {r4, pc}
main_end:
        .size   main, main_end - main

        .section .data, 0xA000, w
        .global ticks
        .type   ticks, object
ticks:
        .word   0
        .size   ticks, 4
)";

CompileUnit program_unit(Labels &at, const LineProgram &lines) {
  CompileUnit unit;
  unit.name = kLoopingProgramFile;
  unit.producer = maker_producer(700);
  unit.language = dw::LANG_C;
  unit.low_pc = at("spin");
  unit.high_pc = at("main_end");
  unit.lines = lines;
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  Variable ticks;
  ticks.name = "ticks";
  ticks.type = t_int;
  ticks.location = Location::at(Expr().addr(at("ticks")));
  ticks.decl_file = kSourceFile;
  ticks.decl_line = 2;
  ticks.external = true;
  unit.globals = {ticks};

  // spin never moves sp; main pushes r4 and lr in its first instruction.
  Subprogram spin = unit_procedure("spin", kVoid, at("spin"), at("spin_end"), 4);
  Subprogram main = unit_procedure("main", t_int, at("main"), at("main_end"), 11);
  main.frame_base = pushing_frame_base(at("main"), at("main_body"), at("main_end"));
  unit.subprograms = {spin, main};
  return unit;
}

bool write_file(const std::string &path, const void *bytes, std::size_t size) {
  std::FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool written = std::fwrite(bytes, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace

const char *const kLoopingProgramFile = "looping.c";

const char *const kLoopingProgramSource =
    "/* A program that never ends: main calls spin, which counts for ever. */\n"
    "int ticks;\n"
    "\n"
    "void spin(void)\n"
    "{\n"
    "    for (;;) {\n"
    "        ticks = ticks + 1;\n"
    "    }\n"
    "}\n"
    "\n"
    "int main(void)\n"
    "{\n"
    "    spin();\n"
    "    return 0;\n"
    "}\n";

LoopingProgram build_looping_program() {
  LoopingProgram out;
  build_leaf_and_main_program(kAssembly, "spin", program_unit, out);
  return out;
}

std::string write_looping_program(const std::string &folder) {
  LoopingProgram program = build_looping_program();
  if (!program.ok()) return program.error;
  const std::string image = folder + "/looping.elf", source = folder + "/" + kLoopingProgramFile;
  if (!write_file(image, program.elf.data(), program.elf.size())) return "cannot write " + image;
  const std::string text = kLoopingProgramSource;
  if (!write_file(source, text.data(), text.size())) return "cannot write " + source;
  return std::string();
}

}  // namespace testkit::sample
