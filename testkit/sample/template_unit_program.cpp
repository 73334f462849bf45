// The one-unit template program of the test kit: its source text, its
// assembly (compiled by hand from the source as a standard compiler does at
// -O0, the symbols with the standard C++ mangled names) and its debug data
// and image as that compiler and a standard linker write them.
#include "template_unit_program.h"

#include "assembly_image.h"
#include "dwarf_producer.h"
#include "program_parts.h"

namespace testkit::sample {
namespace {

using namespace testkit::image;

constexpr std::uint32_t kSourceFile = 1;  // templates.cpp
constexpr unsigned kFramePointer = 11;

// Compiled by hand from kTemplateUnitSource (the .line marks give its lines
// and columns).  r0-r3 arguments and result ('this' first), r11 the frame
// pointer, r13 sp (full descending), r14 lr.  At -O0 every function keeps a
// frame pointer (the address below its saved r11), stores its parameters in
// its frame and reads them from there; main saves r11 and lr, the others
// (calling nothing) r11 alone.  The first row of a function, at its low pc,
// is its opening line; its body's first row follows the stores of its
// parameters.  The compiler wrote main, then the instances it made, all in
// one section: one line sequence.  The globals r (a Ring<int, 8>: items and
// next) and s (a Ring<short, 4>) lie in .data.
const char *const kAssembly = R"(
; int main(): m in the frame at r11 - 8.
        .global main
        .type   main, function
main:
        .line   templates.cpp, 54, 1
        STMDB   sp!, {r11, lr}
main_pushed:
        ADD     r11, sp, #4
main_framed:
        SUB     sp, sp, #8
main_body:
        .line   templates.cpp, 55, 11
        MOV     r1, #3
        MOV     r0, #0xA000         ; &r
        BL      _ZN4RingIiLi8EE4pushEi
        .line   templates.cpp, 56, 11
        MOV     r1, #5
        MOV     r0, #0xA000
        ADD     r0, r0, #0x24       ; &s
        BL      _ZN4RingIsLi4EE4pushEs
        .line   templates.cpp, 57, 20
        MOV     r3, #0xA000
        LDR     r3, [r3]            ; r.items[0]
        MOV     r1, #4
        MOV     r0, r3
        BL      _Z7largestIiET_S0_S0_
        STR     r0, [r11, #-8]      ; m
        .line   templates.cpp, 58, 30
        MOV     r3, #0xA000
        ADD     r3, r3, #0x24
        LDRSH   r3, [r3]            ; s.items[0]
        MOV     r1, #2
        MOV     r0, r3
        BL      _Z7largestIsET_S0_S0_
        MOV     r2, r0
        .line   templates.cpp, 58, 14
        LDR     r3, [r11, #-8]
        ADD     r3, r3, r2
        .line   templates.cpp, 59, 1
        MOV     r0, r3
        SUB     sp, r11, #4
        LDMIA   sp!, {r11, pc}
main_end:
        .size   main, main_end - main

; void Ring<int, 8>::push(int v): this at r11 - 8, v at r11 - 12.
        .global _ZN4RingIiLi8EE4pushEi
        .type   _ZN4RingIiLi8EE4pushEi, function
_ZN4RingIiLi8EE4pushEi:
        .line   templates.cpp, 21, 1
        STR     r11, [sp, #-4]!
push_int_pushed:
        ADD     r11, sp, #0
push_int_framed:
        SUB     sp, sp, #12
        STR     r0, [r11, #-8]
        STR     r1, [r11, #-12]
push_int_body:
        .line   templates.cpp, 22, 17
        LDR     r3, [r11, #-8]
        LDR     r2, [r3, #32]       ; next
        .line   templates.cpp, 22, 11
        LDR     r3, [r11, #-8]
        LDR     r1, [r11, #-12]
        STR     r1, [r3, r2, LSL #2]
        .line   templates.cpp, 23, 23
        LDR     r3, [r11, #-8]
        LDR     r3, [r3, #32]
        ADD     r2, r3, #1
        RSBS    r3, r2, #0
        AND     r2, r2, #7
        AND     r3, r3, #7
        RSBPL   r2, r3, #0
        .line   templates.cpp, 23, 10
        LDR     r3, [r11, #-8]
        STR     r2, [r3, #32]
        .line   templates.cpp, 24, 1
        ADD     sp, r11, #0
        LDR     r11, [sp], #4
push_int_popped:
        MOV     pc, lr
push_int_end:
        .size   _ZN4RingIiLi8EE4pushEi, push_int_end - _ZN4RingIiLi8EE4pushEi

; void Ring<short, 4>::push(short v): this at r11 - 8, v at r11 - 10.
        .global _ZN4RingIsLi4EE4pushEs
        .type   _ZN4RingIsLi4EE4pushEs, function
_ZN4RingIsLi4EE4pushEs:
        .line   templates.cpp, 21, 1
        STR     r11, [sp, #-4]!
push_short_pushed:
        ADD     r11, sp, #0
push_short_framed:
        SUB     sp, sp, #12
        STR     r0, [r11, #-8]
        MOV     r3, r1
        STRH    r3, [r11, #-10]
push_short_body:
        .line   templates.cpp, 22, 17
        LDR     r3, [r11, #-8]
        LDR     r2, [r3, #8]        ; next
        .line   templates.cpp, 22, 11
        LDR     r3, [r11, #-8]
        LDRH    r1, [r11, #-10]
        MOV     r2, r2, LSL #1
        STRH    r1, [r3, r2]
        .line   templates.cpp, 23, 23
        LDR     r3, [r11, #-8]
        LDR     r3, [r3, #8]
        ADD     r2, r3, #1
        RSBS    r3, r2, #0
        AND     r2, r2, #3
        AND     r3, r3, #3
        RSBPL   r2, r3, #0
        .line   templates.cpp, 23, 10
        LDR     r3, [r11, #-8]
        STR     r2, [r3, #8]
        .line   templates.cpp, 24, 1
        ADD     sp, r11, #0
        LDR     r11, [sp], #4
push_short_popped:
        MOV     pc, lr
push_short_end:
        .size   _ZN4RingIsLi4EE4pushEs, push_short_end - _ZN4RingIsLi4EE4pushEs

; int largest<int>(int a, int b): a at r11 - 8, b at r11 - 12.
        .global _Z7largestIiET_S0_S0_
        .type   _Z7largestIiET_S0_S0_, function
_Z7largestIiET_S0_S0_:
        .line   templates.cpp, 49, 1
        STR     r11, [sp, #-4]!
largest_int_pushed:
        ADD     r11, sp, #0
largest_int_framed:
        SUB     sp, sp, #12
        STR     r0, [r11, #-8]
        STR     r1, [r11, #-12]
largest_int_body:
        .line   templates.cpp, 50, 16
        LDR     r2, [r11, #-8]
        LDR     r3, [r11, #-12]
        CMP     r2, r3
        MOVGT   r3, r2
        .line   templates.cpp, 50, 5
        MOV     r0, r3
        .line   templates.cpp, 51, 1
        ADD     sp, r11, #0
        LDR     r11, [sp], #4
largest_int_popped:
        MOV     pc, lr
largest_int_end:
        .size   _Z7largestIiET_S0_S0_, largest_int_end - _Z7largestIiET_S0_S0_

; short largest<short>(short a, short b): a at r11 - 6, b at r11 - 8.
        .global _Z7largestIsET_S0_S0_
        .type   _Z7largestIsET_S0_S0_, function
_Z7largestIsET_S0_S0_:
        .line   templates.cpp, 49, 1
        STR     r11, [sp, #-4]!
largest_short_pushed:
        ADD     r11, sp, #0
largest_short_framed:
        SUB     sp, sp, #12
        MOV     r3, r0
        STRH    r3, [r11, #-6]
        MOV     r3, r1
        STRH    r3, [r11, #-8]
largest_short_body:
        .line   templates.cpp, 50, 16
        LDRSH   r2, [r11, #-6]
        LDRSH   r3, [r11, #-8]
        CMP     r2, r3
        MOVGT   r3, r2
        .line   templates.cpp, 50, 5
        MOV     r0, r3
        .line   templates.cpp, 51, 1
        ADD     sp, r11, #0
        LDR     r11, [sp], #4
largest_short_popped:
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

// The frame base the compiler gives every function: the address above its
// saved registers (sp on entry), found through sp while the frame is made
// and through the frame pointer (r11 + 4) once it is set; the last
// instruction of a function that calls nothing runs with r11 restored.
Location frame_base(Labels &at, const std::string &symbol, const std::string &name, std::uint32_t saved,
                    bool restores_before_return) {
  const std::uint32_t start = at(symbol);
  const std::uint32_t pushed = at(name + "_pushed");
  const std::uint32_t framed = at(name + "_framed");
  const std::uint32_t end = at(name + "_end");
  std::vector<LocationRange> ranges = {{start, pushed, Expr().breg(kStackPointer, 0)},
                                       {pushed, framed, Expr().breg(kStackPointer, static_cast<std::int32_t>(saved))}};
  if (restores_before_return) {
    const std::uint32_t popped = at(name + "_popped");
    ranges.push_back({framed, popped, Expr().breg(kFramePointer, 4)});
    ranges.push_back({popped, end, Expr().breg(kStackPointer, 0)});
  } else {
    ranges.push_back({framed, end, Expr().breg(kFramePointer, 4)});
  }
  return Location::list(std::move(ranges));
}

Variable in_frame(const std::string &name, TypeId type, std::int32_t offset, std::uint32_t line) {
  Variable v;
  v.name = name;
  v.type = type;
  v.location = Location::at(Expr().fbreg(offset));
  v.decl_file = kSourceFile;
  v.decl_line = line;
  return v;
}

// An instance of Ring<T, N> for a type: the class with the declaration of
// push, and the definition of its push over the code at the label `push`
// (the assembly's other labels of it begin with `labels`).
struct RingInstance {
  const char *type_name;  // as the compiler names the type
  std::uint32_t type_size;
  std::uint32_t ring_size;  // N
  const char *push;         // the instance's symbol
  const char *labels;
  std::int32_t v_offset;  // v's place from the frame base
};

void add_ring(CompileUnit &unit, Labels &at, const RingInstance &instance, TypeId t_value, TypeId t_int) {
  const TypeId t_ring = add_ring_class(unit, instance.type_name, instance.type_size, instance.ring_size, t_value, t_int,
                                       kSourceFile, 7);
  const TypeId t_ring_pointer = t_ring + 1;

  Subprogram definition;
  definition.specification = ClassMember{t_ring, 0};
  definition.low_pc = at(instance.push);
  definition.high_pc = at(std::string(instance.labels) + "_end");
  definition.frame_base = frame_base(at, instance.push, instance.labels, 4, true);
  Variable self = in_frame("this", t_ring_pointer, -12, 0);
  self.decl_file = 0;
  self.artificial = true;
  definition.parameters = {self, in_frame("v", t_value, instance.v_offset, 20)};
  unit.subprograms.push_back(definition);
}

Subprogram largest_instance(Labels &at, const std::string &type_name, const char *symbol, const char *labels,
                            TypeId t_value, std::int32_t a_offset, std::int32_t b_offset) {
  Subprogram s;
  s.name = "largest<" + type_name + ">";
  s.result = t_value;
  s.low_pc = at(symbol);
  s.high_pc = at(std::string(labels) + "_end");
  s.decl_file = kSourceFile;
  s.decl_line = 48;
  s.frame_base = frame_base(at, symbol, labels, 4, true);
  s.parameters = {in_frame("a", t_value, a_offset, 48), in_frame("b", t_value, b_offset, 48)};
  return s;
}

CompileUnit templates_unit(Labels &at) {
  CompileUnit unit;
  unit.name = "templates.cpp";
  unit.producer = other_producer();
  unit.language = dw::LANG_C_plus_plus;
  unit.low_pc = at("main");
  unit.high_pc = at("largest_short_end");
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  TypeId t_short = unit.add_type(base_type("short int", dw::ATE_signed, 2));

  Subprogram main_procedure;
  main_procedure.name = "main";
  main_procedure.result = t_int;
  main_procedure.low_pc = at("main");
  main_procedure.high_pc = at("main_end");
  main_procedure.decl_file = kSourceFile;
  main_procedure.decl_line = 53;
  main_procedure.frame_base = frame_base(at, "main", "main", 8, false);
  main_procedure.locals = {in_frame("m", t_int, -12, 57)};
  unit.subprograms.push_back(main_procedure);

  add_ring(unit, at, {"int", 4, 8, "_ZN4RingIiLi8EE4pushEi", "push_int", -16}, t_int, t_int);
  const TypeId t_ring_int = static_cast<TypeId>(unit.types.size() - 2);
  add_ring(unit, at, {"short int", 2, 4, "_ZN4RingIsLi4EE4pushEs", "push_short", -14}, t_short, t_int);
  const TypeId t_ring_short = static_cast<TypeId>(unit.types.size() - 2);
  unit.subprograms.push_back(
      largest_instance(at, "int", "_Z7largestIiET_S0_S0_", "largest_int", t_int, -12, -16));
  unit.subprograms.push_back(
      largest_instance(at, "short int", "_Z7largestIsET_S0_S0_", "largest_short", t_short, -10, -12));
  unit.globals = {global("r", t_ring_int, at("r"), 10), global("s", t_ring_short, at("s"), 11)};
  return unit;
}

// Call frames: the CFA is sp on entry; main's push of r11 and lr moves it
// by 8, a leaf's push of r11 by 4; once the frame pointer is set the CFA is
// r11 + 4.
FrameInfo frames(Labels &at) {
  FrameInfo frames;
  frames.convention = CfaConvention::standard;
  Cie cie;
  cie.code_alignment = 4;
  cie.data_alignment = -4;
  cie.return_register = kLinkRegister;
  cie.initial.def_cfa(kStackPointer, 0);
  frames.cies = {cie};
  auto framed = [&](const std::string &start, const std::string &labels, bool saves_lr) {
    Fde fde;
    fde.start = at(start);
    fde.length = at(labels + "_end") - at(start);
    fde.instructions.advance(at(labels + "_pushed") - at(start)).def_cfa_offset(saves_lr ? 8 : 4);
    if (saves_lr) fde.instructions.offset(kLinkRegister, -4);
    fde.instructions.offset(kFramePointer, saves_lr ? -8 : -4);
    fde.instructions.advance(at(labels + "_framed") - at(labels + "_pushed")).def_cfa(kFramePointer, 4);
    return fde;
  };
  frames.fdes = {framed("main", "main", true), framed("_ZN4RingIiLi8EE4pushEi", "push_int", false),
                 framed("_ZN4RingIsLi4EE4pushEs", "push_short", false),
                 framed("_Z7largestIiET_S0_S0_", "largest_int", false),
                 framed("_Z7largestIsET_S0_S0_", "largest_short", false)};
  return frames;
}

}  // namespace

const char *const kTemplateUnitSource =
    "// The last N values pushed, and the larger of two values: both templates\n"
    "// instantiated for two types in this one unit.\n"
    "template <typename T, int N>\n"
    "struct Ring {\n"
    "    T items[N];\n"
    "    int next;\n"
    "    void push(T v);\n"
    "};\n"
    "\n"
    "Ring<int, 8> r;\n"
    "Ring<short, 4> s;\n"
    "\n"
    "// push keeps the value at the ring's next place and moves that place on,\n"
    "// back to the first after the last: the oldest value goes first, and the\n"
    "// ring never holds more than N values.\n"
    "//\n"
    "// next always lies in [0, N): the remainder of a count that is never\n"
    "// negative.\n"
    "template <typename T, int N>\n"
    "void Ring<T, N>::push(T v)\n"
    "{\n"
    "    items[next] = v;\n"
    "    next = (next + 1) % N;\n"
    "}\n"
    "\n"
    "// largest answers the larger of its two values, the second when they are\n"
    "// equal; T needs only a comparison by >.\n"
    "//\n"
    "// It is a template of its own, not a member of Ring, so that main can ask\n"
    "// for it with any two values of one type:\n"
    "//\n"
    "//     largest(r.items[0], 4)          T deduced as int\n"
    "//     largest<short>(s.items[0], 2)   T given as short\n"
    "//\n"
    "// Both calls below make an instance, each compiled into this unit beside\n"
    "// the instances of Ring<T, N>::push.\n"
    "//\n"
    "//\n"
    "//\n"
    "//\n"
    "//\n"
    "//\n"
    "//\n"
    "//\n"
    "//\n"
    "//\n"
    "template <typename T>\n"
    "T largest(T a, T b)\n"
    "{\n"
    "    return a > b ? a : b;\n"
    "}\n"
    "\n"
    "int main()\n"
    "{\n"
    "    r.push(3);\n"
    "    s.push(5);\n"
    "    int m = largest(r.items[0], 4);\n"
    "    return m + largest<short>(s.items[0], 2);\n"
    "}\n";

TemplateUnitProgram build_template_unit_program() {
  TemplateUnitProgram out;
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
  debug.units = {templates_unit(at)};
  debug.frames = frames(at);
  // The unit's one section holds all its code: one sequence.
  if (at.missing.empty()) {
    debug.units[0].lines = unit_line_program(converted.lines, {{at("main"), at("largest_short_end")}}, out.error);
    if (!out.ok()) return out;
  }
  ElfOptions elf_options;
  elf_options.flags = kStandardElfFlags;
  out.error = finish_program(out.image, debug, at, ByteOrder::little, elf_options, out.elf, out.labels);
  return out;
}

}  // namespace testkit::sample
