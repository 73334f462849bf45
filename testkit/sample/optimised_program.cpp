// The optimised C++ program of the test kit: its source text, its assembly
// (compiled by hand from the source, as a standard compiler does at -O2) and
// its debug data and image as a standard compiler and linker write them.
#include "optimised_program.h"

#include "assembly_image.h"
#include "dwarf_producer.h"
#include "program_parts.h"

namespace testkit::sample {
namespace {

using namespace testkit::image;

constexpr std::uint32_t kSourceFile = 1;  // largest.cpp, the line program's only file

// Compiled by hand from kOptimisedProgramSource (the .line marks give its
// lines and columns).  r0-r3 arguments and result, r4 kept by the callee,
// r13 sp (full descending), r14 lr.  Each instance of largest lies in a
// section of its own, as a compiler puts template instances.
const char *const kAssembly = R"(
; int sum(int a, int b)
        .global _Z3sumii
        .type   _Z3sumii, function
_Z3sumii:
        .line   largest.cpp, 15, 14
        ADD     r0, r0, r1
        .line   largest.cpp, 16, 1
        MOV     pc, lr
sum_end:
        .size   _Z3sumii, sum_end - _Z3sumii

; int main(): line 20 in three rows (largest<int>, largest<short>, then the
; call of sum, the smallest column, after both calls); twice(t) inlined, its
; code all that line 21 has (two rows at one address).
        .global main
        .type   main, function
main:
        .line   largest.cpp, 19, 1
        STMDB   sp!, {r4, lr}
main_body:
        .line   largest.cpp, 20, 17
        MOV     r0, #3
        MOV     r1, #4
        BL      _Z7largestIiET_S0_S0_
        MOV     r4, r0
main_second:
        .line   largest.cpp, 20, 32
        MOV     r0, #5
        MOV     r1, #2
        BL      _Z7largestIsET_S0_S0_
        MOV     r1, r0
main_sum:
        .line   largest.cpp, 20, 13
        MOV     r0, r4
        BL      _Z3sumii
main_twice:
        .line   largest.cpp, 21, 12
        .line   largest.cpp, 10, 14
        ADD     r0, r0, r0
main_twice_end:
        .line   largest.cpp, 22, 1
        LDMIA   sp!, {r4, pc}
main_end:
        .size   main, main_end - main

; int largest<int>(int a, int b)
        .section .text._Z7largestIiET_S0_S0_, 0x8100, x
        .global _Z7largestIiET_S0_S0_
        .type   _Z7largestIiET_S0_S0_, function
_Z7largestIiET_S0_S0_:
        .line   largest.cpp, 5, 12
        CMP     r0, r1
        .line   largest.cpp, 5, 5
        MOVLT   r0, r1
        .line   largest.cpp, 6, 1
        MOV     pc, lr
largest_int_end:
        .size   _Z7largestIiET_S0_S0_, largest_int_end - _Z7largestIiET_S0_S0_

; short largest<short>(short a, short b)
        .section .text._Z7largestIsET_S0_S0_, 0x8200, x
        .global _Z7largestIsET_S0_S0_
        .type   _Z7largestIsET_S0_S0_, function
_Z7largestIsET_S0_S0_:
        .line   largest.cpp, 5, 12
        CMP     r0, r1
        .line   largest.cpp, 5, 5
        MOVLT   r0, r1
        .line   largest.cpp, 6, 1
        MOV     pc, lr
largest_short_end:
        .size   _Z7largestIsET_S0_S0_, largest_short_end - _Z7largestIsET_S0_S0_
)";

Variable in_register(const std::string &name, TypeId type, unsigned reg, std::uint32_t begin, std::uint32_t end,
                     std::uint32_t line) {
  Variable v;
  v.name = name;
  v.type = type;
  v.location = Location::list({{begin, end, Expr().reg(reg)}});
  v.decl_file = kSourceFile;
  v.decl_line = line;
  return v;
}

// An instance of largest: a and b in r0 and r1 up to the MOVLT, which
// overwrites a.
Subprogram largest_instance(const std::string &name, TypeId type, std::uint32_t start, std::uint32_t end) {
  Subprogram s = unit_procedure(name, type, start, end, 3);
  s.parameters = {in_register("a", type, 0, start, start + 4, 3), in_register("b", type, 1, start, end, 3)};
  return s;
}

CompileUnit program_unit(Labels &at, const LineProgram &lines) {
  CompileUnit unit;
  unit.name = "largest.cpp";
  unit.producer = other_producer();
  unit.language = dw::LANG_C_plus_plus;
  unit.low_pc = at("_Z3sumii");
  unit.high_pc = at("largest_short_end");
  unit.lines = lines;
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  TypeId t_short = unit.add_type(base_type("short int", dw::ATE_signed, 2));

  // twice: the abstract instance only; its one use is inlined into main.
  Subprogram twice;
  twice.name = "twice";
  twice.result = t_int;
  twice.external = false;
  twice.decl_file = kSourceFile;
  twice.decl_line = 8;
  twice.inline_value = dw::INL_declared_inlined;
  Variable v;
  v.name = "v";
  v.type = t_int;
  v.decl_file = kSourceFile;
  v.decl_line = 8;
  twice.parameters = {v};

  Subprogram sum = unit_procedure("sum", t_int, at("_Z3sumii"), at("sum_end"), 13);
  sum.parameters = {in_register("a", t_int, 0, at("_Z3sumii"), at("sum_end"), 13),
                    in_register("b", t_int, 1, at("_Z3sumii"), at("sum_end"), 13)};

  Subprogram main = unit_procedure("main", t_int, at("main"), at("main_end"), 18);
  main.frame_base = Location::list({{at("main"), at("main_body"), Expr().breg(kStackPointer, 0)},
                                    {at("main_body"), at("main_end"), Expr().breg(kStackPointer, 8)}});
  InlinedCall call;
  call.origin = 0;  // twice
  call.low_pc = at("main_twice");
  call.high_pc = at("main_twice_end");
  call.parameters = {in_register("v", t_int, 0, at("main_twice"), at("main_twice_end"), 8)};
  main.inlined_calls = {call};

  unit.subprograms = {twice, sum, main,
                      largest_instance("largest<int>", t_int, at("_Z7largestIiET_S0_S0_"), at("largest_int_end")),
                      largest_instance("largest<short int>", t_short, at("_Z7largestIsET_S0_S0_"),
                                       at("largest_short_end"))};
  return unit;
}

// Call frames: the CFA is sp on entry; main's push of r4 and lr moves it by 8.
FrameInfo frames(Labels &at) {
  FrameInfo frames;
  frames.convention = CfaConvention::standard;
  frames.cies = {entry_cie()};
  auto leaf = [&](const char *start, const char *end) {
    Fde fde;
    fde.start = at(start);
    fde.length = at(end) - at(start);
    return fde;
  };
  Fde main = leaf("main", "main_end");
  main.instructions.advance(at("main_body") - at("main")).def_cfa_offset(8).offset(kLinkRegister, -4).offset(4, -8);
  frames.fdes = {leaf("_Z3sumii", "sum_end"), main, leaf("_Z7largestIiET_S0_S0_", "largest_int_end"),
                 leaf("_Z7largestIsET_S0_S0_", "largest_short_end")};
  return frames;
}

}  // namespace

const char *const kOptimisedProgramSource =
    "// A template, an inlined procedure and a call, optimised.\n"
    "template <typename T>\n"
    "T largest(T a, T b)\n"
    "{\n"
    "    return a > b ? a : b;\n"
    "}\n"
    "\n"
    "static inline int twice(int v)\n"
    "{\n"
    "    return v + v;\n"
    "}\n"
    "\n"
    "int sum(int a, int b)\n"
    "{\n"
    "    return a + b;\n"
    "}\n"
    "\n"
    "int main()\n"
    "{\n"
    "    int t = sum(largest(3, 4), largest<short>(5, 2));\n"
    "    return twice(t);\n"
    "}\n";

OptimisedProgram build_optimised_program() {
  OptimisedProgram out;
  asm_::Result assembled = asm_::assemble(std::string(kStartupAssembly) + kAssembly, asm_::Options());
  Labels at(assembled);
  AssembledImage converted = convert_assembly(assembled, ByteOrder::little, at("_start"), SymbolStyle::standard);
  if (!converted.ok()) {
    out.error = converted.error;
    return out;
  }
  out.image = converted.image;
  converted.lines.version = 3;

  DebugInfo debug;
  debug.names_in_string_section = true;
  debug.units = {program_unit(at, converted.lines)};
  debug.frames = frames(at);
  ElfOptions elf_options;
  elf_options.flags = kStandardElfFlags;
  out.error = finish_program(out.image, debug, at, ByteOrder::little, elf_options, out.elf, out.labels);
  return out;
}

}  // namespace testkit::sample
