// The template program of the test kit: its source texts, its assembly
// (compiled by hand from the sources as a standard compiler does at -O0, the
// symbols with the standard C++ mangled names) and its debug data and image
// as a standard compiler and linker write them.
#include "template_program.h"

#include "assembly_image.h"
#include "dwarf_producer.h"
#include "program_parts.h"

namespace testkit::sample {
namespace {

using namespace testkit::image;

// The file numbers of both units' line programs: the unit's own file first
// (the first rows of each unit are its own code), then the header.
constexpr std::uint32_t kUnitFile = 1;
constexpr std::uint32_t kHeader = 2;

// Compiled by hand from kTemplateProgramSources (the .line marks give their
// lines and columns).  r0-r3 arguments and result ('this' first), r4 kept by
// the callee, r13 sp (full descending), r14 lr.  Laid out as the linker lays
// out what it is given as ".text" first and ".text.*" after it: the code of
// main.cpp, then of stats.cpp, then the instances each unit's compiler put in
// a section of its own, main.cpp's before stats.cpp's.  The globals r (a
// Ring<int, 8>, items and next) and s (a Ring<short, 4>) lie in .data.
const char *const kAssembly = R"(
; int main(), main.cpp's own code: m in r4.
        .global main
        .type   main, function
main:
        .line   main.cpp, 6, 5
        STMDB   sp!, {r4, lr}
main_body:
        .line   main.cpp, 8, 11
        MOV     r0, #0xA000         ; &r
        MOV     r1, #3
        BL      _ZN4RingIiLi8EE4pushEi
        .line   main.cpp, 9, 20
        MOV     r0, #0xA000
        LDR     r0, [r0]            ; r.items[0]
        MOV     r1, #4
        BL      _Z7largestIiET_S0_S0_
        MOV     r4, r0
        .line   main.cpp, 10, 21
        BL      _Z5statsv
        ADD     r0, r4, r0
        .line   main.cpp, 11, 1
        LDMIA   sp!, {r4, pc}
main_end:
        .size   main, main_end - main

; int stats(), stats.cpp's own code.
        .global _Z5statsv
        .type   _Z5statsv, function
_Z5statsv:
        .line   stats.cpp, 5, 5
        STMDB   sp!, {r4, lr}
stats_body:
        .line   stats.cpp, 7, 11
        MOV     r0, #0xA000
        ADD     r0, r0, #0x24       ; &s
        MOV     r1, #5
        BL      _ZN4RingIsLi4EE4pushEs
        .line   stats.cpp, 8, 26
        MOV     r0, #0xA000
        ADD     r0, r0, #0x24
        LDRSH   r0, [r0]            ; s.items[0]
        MOV     r1, #2
        BL      _Z7largestIsET_S0_S0_
        .line   stats.cpp, 9, 1
        LDMIA   sp!, {r4, pc}
stats_end:
        .size   _Z5statsv, stats_end - _Z5statsv

; void Ring<int, 8>::push(int v), main.cpp's instance: this in r0, v in r1,
; next in r4.
        .global _ZN4RingIiLi8EE4pushEi
        .type   _ZN4RingIiLi8EE4pushEi, function
_ZN4RingIiLi8EE4pushEi:
        .line   ring.h, 5, 10
        STMDB   sp!, {r4, lr}
push_int_body:
        .line   ring.h, 7, 21
        LDR     r4, [r0, #32]
        STR     r1, [r0, r4, LSL #2]
        .line   ring.h, 8, 14
        ADD     r4, r4, #1
        AND     r4, r4, #7
        STR     r4, [r0, #32]
        .line   ring.h, 9, 5
        LDMIA   sp!, {r4, pc}
push_int_end:
        .size   _ZN4RingIiLi8EE4pushEi, push_int_end - _ZN4RingIiLi8EE4pushEi

; int largest<int>(int a, int b), main.cpp's instance: a in r0, b in r1.
        .global _Z7largestIiET_S0_S0_
        .type   _Z7largestIiET_S0_S0_, function
_Z7largestIiET_S0_S0_:
        .line   ring.h, 15, 20
        CMP     r0, r1
        MOVLT   r0, r1
        .line   ring.h, 16, 1
        MOV     pc, lr
largest_int_end:
        .size   _Z7largestIiET_S0_S0_, largest_int_end - _Z7largestIiET_S0_S0_

; void Ring<short, 4>::push(short v), stats.cpp's instance: this in r0, v
; in r1, next in r4.
        .global _ZN4RingIsLi4EE4pushEs
        .type   _ZN4RingIsLi4EE4pushEs, function
_ZN4RingIsLi4EE4pushEs:
        .line   ring.h, 5, 10
        STMDB   sp!, {r4, lr}
push_short_body:
        .line   ring.h, 7, 21
        LDR     r4, [r0, #8]
        MOV     r2, r4, LSL #1
        STRH    r1, [r0, r2]
        .line   ring.h, 8, 14
        ADD     r4, r4, #1
        AND     r4, r4, #3
        STR     r4, [r0, #8]
        .line   ring.h, 9, 5
        LDMIA   sp!, {r4, pc}
push_short_end:
        .size   _ZN4RingIsLi4EE4pushEs, push_short_end - _ZN4RingIsLi4EE4pushEs

; short largest<short>(short a, short b), stats.cpp's instance: a in r0, b in r1.
        .global _Z7largestIsET_S0_S0_
        .type   _Z7largestIsET_S0_S0_, function
_Z7largestIsET_S0_S0_:
        .line   ring.h, 15, 20
        CMP     r0, r1
        MOVLT   r0, r1
        .line   ring.h, 16, 1
        MOV     pc, lr
largest_short_end:
        .size   _Z7largestIsET_S0_S0_, largest_short_end - _Z7largestIsET_S0_S0_

        .section .data, 0xA000, w
        .global r
        .type   r, object
r:
        .word   0, 0, 0, 0, 0, 0, 0, 0, 0
        .size   r, 36
        .global s
        .type   s, object
s:
        .word   0, 0, 0
        .size   s, 12
)";

Variable in_register(const std::string &name, TypeId type, unsigned reg, std::uint32_t line) {
  Variable v;
  v.name = name;
  v.type = type;
  v.location = Location::at(Expr().reg(reg));
  v.decl_file = kHeader;
  v.decl_line = line;
  return v;
}

// What each unit makes of ring.h for its type: Ring<T, N> with the
// declaration of push, the definition of its push instance, and its
// instance of largest.
struct Instances {
  const char *type_name;  // as the compiler names the type
  std::uint32_t type_size;
  std::uint32_t ring_size;  // N
  const char *push;         // the instances' symbols
  const char *push_body;
  const char *push_end;
  const char *largest;
  const char *largest_end;
};

// Adds the instances to the unit: its Ring<T, N> type (answered) with the
// type T given, and the two procedures.
TypeId add_instances(CompileUnit &unit, Labels &at, const Instances &instances, TypeId t_value, TypeId t_int) {
  const std::string value = instances.type_name;
  const TypeId t_ring =
      add_ring_class(unit, value, instances.type_size, instances.ring_size, t_value, t_int, kHeader, 5);
  const TypeId t_ring_pointer = t_ring + 1;

  Subprogram push_definition;
  push_definition.specification = ClassMember{t_ring, 0};
  push_definition.low_pc = at(instances.push);
  push_definition.high_pc = at(instances.push_end);
  push_definition.frame_base = pushing_frame_base(push_definition.low_pc, at(instances.push_body),
                                                  push_definition.high_pc);
  Variable push_this = in_register("this", t_ring_pointer, 0, 0);
  push_this.decl_file = 0;
  push_this.artificial = true;
  push_definition.parameters = {push_this, in_register("v", t_value, 1, 5)};

  Subprogram largest;
  largest.name = "largest<" + value + ">";
  largest.result = t_value;
  largest.low_pc = at(instances.largest);
  largest.high_pc = at(instances.largest_end);
  largest.decl_file = kHeader;
  largest.decl_line = 13;
  largest.frame_base = Location::at(Expr().breg(kStackPointer, 0));
  largest.parameters = {in_register("a", t_value, 0, 13), in_register("b", t_value, 1, 13)};
  unit.subprograms.push_back(push_definition);
  unit.subprograms.push_back(largest);
  return t_ring;
}

Variable global(const std::string &name, TypeId type, std::uint32_t address, std::uint32_t line) {
  Variable v;
  v.name = name;
  v.type = type;
  v.location = Location::at(Expr().addr(address));
  v.external = true;
  v.decl_file = kUnitFile;
  v.decl_line = line;
  return v;
}

// A unit's procedure of its own code, pushing two registers.
Subprogram own_procedure(const std::string &name, TypeId result, Labels &at, const char *start, const char *body,
                         const char *end, std::uint32_t line) {
  Subprogram s;
  s.name = name;
  s.result = result;
  s.low_pc = at(start);
  s.high_pc = at(end);
  s.decl_file = kUnitFile;
  s.decl_line = line;
  s.frame_base = pushing_frame_base(s.low_pc, at(body), s.high_pc);
  return s;
}

// A unit as a standard compiler writes it in strict DWARF 2: its address
// range is its own code only (DWARF 2 has no list of ranges); its line
// program, a sequence for that code and one for each instance's section,
// comes when the image is laid out.
CompileUnit unit_of(const std::string &name, std::uint32_t low, std::uint32_t high) {
  CompileUnit unit;
  unit.name = name;
  unit.producer = other_producer();
  unit.language = dw::LANG_C_plus_plus;
  unit.low_pc = low;
  unit.high_pc = high;
  return unit;
}

CompileUnit main_unit(Labels &at) {
  CompileUnit unit = unit_of("main.cpp", at("main"), at("main_end"));
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  TypeId t_ring = add_instances(unit, at,
                                {"int", 4, 8, "_ZN4RingIiLi8EE4pushEi", "push_int_body", "push_int_end",
                                 "_Z7largestIiET_S0_S0_", "largest_int_end"},
                                t_int, t_int);
  unit.globals = {global("r", t_ring, at("r"), 4)};
  unit.subprograms.insert(unit.subprograms.begin(),
                          own_procedure("main", t_int, at, "main", "main_body", "main_end", 6));
  return unit;
}

CompileUnit stats_unit(Labels &at) {
  CompileUnit unit = unit_of("stats.cpp", at("_Z5statsv"), at("stats_end"));
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  TypeId t_short = unit.add_type(base_type("short int", dw::ATE_signed, 2));
  TypeId t_ring = add_instances(unit, at,
                                {"short int", 2, 4, "_ZN4RingIsLi4EE4pushEs", "push_short_body", "push_short_end",
                                 "_Z7largestIsET_S0_S0_", "largest_short_end"},
                                t_short, t_int);
  unit.globals = {global("s", t_ring, at("s"), 3)};
  unit.subprograms.insert(unit.subprograms.begin(),
                          own_procedure("stats", t_int, at, "_Z5statsv", "stats_body", "stats_end", 5));
  return unit;
}

// Call frames: the CFA is sp on entry; a push of r4 and lr moves it by 8.
FrameInfo frames(Labels &at) {
  FrameInfo frames;
  frames.convention = CfaConvention::standard;
  Cie cie;
  cie.code_alignment = 4;
  cie.data_alignment = -4;
  cie.return_register = kLinkRegister;
  cie.initial.def_cfa(kStackPointer, 0);
  frames.cies = {cie};
  auto leaf = [&](const char *start, const char *end) {
    Fde fde;
    fde.start = at(start);
    fde.length = at(end) - at(start);
    return fde;
  };
  auto pushing = [&](const char *start, const char *body, const char *end) {
    Fde fde = leaf(start, end);
    fde.instructions.advance(at(body) - at(start)).def_cfa_offset(8).offset(kLinkRegister, -4).offset(4, -8);
    return fde;
  };
  frames.fdes = {pushing("main", "main_body", "main_end"),
                 pushing("_Z5statsv", "stats_body", "stats_end"),
                 pushing("_ZN4RingIiLi8EE4pushEi", "push_int_body", "push_int_end"),
                 leaf("_Z7largestIiET_S0_S0_", "largest_int_end"),
                 pushing("_ZN4RingIsLi4EE4pushEs", "push_short_body", "push_short_end"),
                 leaf("_Z7largestIsET_S0_S0_", "largest_short_end")};
  return frames;
}

}  // namespace

const TemplateSource kTemplateProgramSources[3] = {
    {"ring.h",
     "// The last N values pushed, and the larger of two values.\n"
     "template <typename T, int N> struct Ring {\n"
     "    T items[N];\n"
     "    int next;\n"
     "    void push(T v)\n"
     "    {\n"
     "        items[next] = v;\n"
     "        next = (next + 1) % N;\n"
     "    }\n"
     "};\n"
     "\n"
     "template <typename T>\n"
     "T largest(T a, T b)\n"
     "{\n"
     "    return a > b ? a : b;\n"
     "}\n"},
    {"main.cpp",
     "#include \"ring.h\"\n"
     "\n"
     "int stats();\n"
     "Ring<int, 8> r;\n"
     "\n"
     "int main()\n"
     "{\n"
     "    r.push(3);\n"
     "    int m = largest(r.items[0], 4);\n"
     "    return m + stats();\n"
     "}\n"},
    {"stats.cpp",
     "#include \"ring.h\"\n"
     "\n"
     "Ring<short, 4> s;\n"
     "\n"
     "int stats()\n"
     "{\n"
     "    s.push(5);\n"
     "    return largest<short>(s.items[0], 2);\n"
     "}\n"},
};

TemplateProgram build_template_program() {
  TemplateProgram out;
  asm_::Result assembled = asm_::assemble(std::string(kStartupAssembly) + kAssembly, asm_::Options{});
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
  debug.units = {main_unit(at), stats_unit(at)};
  debug.frames = frames(at);
  // Each unit's line program: its input sections in the order its compiler
  // wrote them, its own code, then its instances.
  const std::vector<InputSection> unit_sections[] = {
      {{at("main"), at("main_end")},
       {at("_ZN4RingIiLi8EE4pushEi"), at("push_int_end")},
       {at("_Z7largestIiET_S0_S0_"), at("largest_int_end")}},
      {{at("_Z5statsv"), at("stats_end")},
       {at("_ZN4RingIsLi4EE4pushEs"), at("push_short_end")},
       {at("_Z7largestIsET_S0_S0_"), at("largest_short_end")}},
  };
  for (std::size_t i = 0; i < debug.units.size() && at.missing.empty(); ++i) {
    debug.units[i].lines = unit_line_program(converted.lines, unit_sections[i], out.error);
    if (!out.ok()) return out;
  }
  ElfOptions elf_options;
  elf_options.flags = kStandardElfFlags;
  out.error = finish_program(out.image, debug, at, ByteOrder::little, elf_options, out.elf, out.labels);
  return out;
}

}  // namespace testkit::sample
