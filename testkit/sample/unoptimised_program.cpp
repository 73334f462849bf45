// The unoptimised program of the test kit: its source text, its assembly
// (compiled by hand from the source, as a compiler does at -O0) and its debug
// data and image as a standard compiler and linker write them, or under the
// maker's compiler's producer text.
#include "unoptimised_program.h"

#include "assembly_image.h"
#include "dwarf_producer.h"
#include "program_parts.h"

namespace testkit::sample {
namespace {

using namespace testkit::image;

constexpr unsigned kFramePointer = 11;

// Compiled by hand from kUnoptimisedProgramSource (the .line marks give its
// lines and columns).  r0-r3 arguments and result, r11 the frame pointer
// (the caller's r11 saved below the return address), r13 sp (full
// descending), r14 lr.  Every variable lives in the frame: add's a and b at
// r11 - 8 and r11 - 12, sum_to's s, i and n at r11 - 8, r11 - 12 and
// r11 - 16.
const char *const kAssembly = R"(
; int add(int a, int b): a leaf, which saves only r11.
        .global add
        .type   add, function
add:
        .line   sums.c, 5, 1
        STR     r11, [sp, #-4]!
add_saved:
        ADD     r11, sp, #0
add_framed:
        SUB     sp, sp, #12
        STR     r0, [r11, #-8]
        STR     r1, [r11, #-12]
add_body:
        .line   sums.c, 6, 14
        LDR     r2, [r11, #-8]
        LDR     r3, [r11, #-12]
        ADD     r3, r2, r3
        .line   sums.c, 7, 1
        MOV     r0, r3
        ADD     sp, r11, #0
        LDR     r11, [sp], #4
        BX      lr
add_end:
        .size   add, add_end - add

; int sum_to(int n): the for line in three rows (its start, its step, its
; condition), the condition at the loop's foot.
        .global sum_to
        .type   sum_to, function
sum_to:
        .line   sums.c, 10, 1
        STMDB   sp!, {r11, lr}
sum_to_saved:
        ADD     r11, sp, #4
sum_to_framed:
        SUB     sp, sp, #16
        STR     r0, [r11, #-16]
sum_to_body:
        .line   sums.c, 11, 9
        MOV     r3, #0
        STR     r3, [r11, #-8]
sum_to_for:
        .line   sums.c, 12, 14
        MOV     r3, #1
        STR     r3, [r11, #-12]
        B       sum_to_condition
sum_to_loop:
        .line   sums.c, 13, 13
        LDR     r1, [r11, #-12]
        LDR     r0, [r11, #-8]
        BL      add
sum_to_back:
        STR     r0, [r11, #-8]
sum_to_step:
        .line   sums.c, 12, 32
        LDR     r3, [r11, #-12]
        ADD     r3, r3, #1
        STR     r3, [r11, #-12]
sum_to_condition:
        .line   sums.c, 12, 23
        LDR     r2, [r11, #-12]
        LDR     r3, [r11, #-16]
        CMP     r2, r3
        BLE     sum_to_loop
sum_to_after:
        .line   sums.c, 14, 12
        LDR     r3, [r11, #-8]
        .line   sums.c, 15, 1
        MOV     r0, r3
        SUB     sp, r11, #4
        LDMIA   sp!, {r11, pc}
sum_to_end:
        .size   sum_to, sum_to_end - sum_to

; int main(void): line 19 in three rows (the call, the addition after it,
; the store); the while line in two (the jump to the condition, the
; condition at the loop's foot).
        .global main
        .type   main, function
main:
        .line   sums.c, 18, 1
        STMDB   sp!, {r11, lr}
main_saved:
        ADD     r11, sp, #4
main_body:
        .line   sums.c, 19, 13
        MOV     r0, #4
        BL      sum_to
main_back:
        .line   sums.c, 19, 23
        ADD     r3, r0, #1
        .line   sums.c, 19, 11
        LDR     r2, main_total
        STR     r3, [r2]
main_while:
        .line   sums.c, 20, 11
        B       main_condition
main_loop:
        .line   sums.c, 21, 21
        LDR     r3, main_total
        LDR     r3, [r3]
        ADD     r3, r3, #4
        .line   sums.c, 21, 15
        LDR     r2, main_total
        STR     r3, [r2]
main_condition:
        .line   sums.c, 20, 18
        LDR     r3, main_total
        LDR     r3, [r3]
        CMP     r3, #19
        BLE     main_loop
main_after:
        .line   sums.c, 22, 12
        MOV     r3, #0
        .line   sums.c, 23, 1
        MOV     r0, r3
        SUB     sp, r11, #4
        LDMIA   sp!, {r11, pc}
main_total:
        .word   total
main_end:
        .size   main, main_end - main

        .section .data, 0xA000, w
        .global total
        .type   total, object
total:
        .word   0
        .size   total, 4
)";

// The frame base of an -O0 procedure: the stack pointer on entry, read from
// sp until the frame pointer is set (sp moved by `pushed` bytes from
// `saved` on), then from the frame pointer (r11 + `above`).
Location frame_pointer_base(std::uint32_t start, std::uint32_t saved, std::uint32_t framed, std::uint32_t end,
                            std::int32_t pushed, std::int32_t above) {
  return Location::list({{start, saved, Expr().breg(kStackPointer, 0)},
                         {saved, framed, Expr().breg(kStackPointer, pushed)},
                         {framed, end, Expr().breg(kFramePointer, above)}});
}

// A variable in the frame, at an offset from the frame base.
Variable in_frame(const std::string &name, TypeId type, std::int32_t offset, std::uint32_t line) {
  return source_variable(name, type, Location::at(Expr().fbreg(offset)), line);
}

CompileUnit program_unit(Labels &at, const LineProgram &lines, Producer producer) {
  CompileUnit unit;
  unit.name = kUnoptimisedProgramFile;
  unit.producer = producer == Producer::maker ? maker_producer(700) : other_producer();
  unit.language = dw::LANG_C;
  unit.low_pc = at("add");
  unit.high_pc = at("main_end");
  unit.lines = lines;
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  unit.globals = {global("total", t_int, at("total"), 2)};

  // add: sp on entry is r11 + 4 once r11 is set; a at r11 - 8, b at r11 - 12.
  Subprogram add = unit_procedure("add", t_int, at("add"), at("add_end"), 4);
  add.frame_base = frame_pointer_base(add.low_pc, at("add_saved"), at("add_framed"), add.high_pc, 4, 4);
  add.parameters = {in_frame("a", t_int, -12, 4), in_frame("b", t_int, -16, 4)};

  // sum_to and main push r11 and lr: sp on entry is r11 + 4.
  Subprogram sum_to = unit_procedure("sum_to", t_int, at("sum_to"), at("sum_to_end"), 9);
  sum_to.frame_base =
      frame_pointer_base(sum_to.low_pc, at("sum_to_saved"), at("sum_to_framed"), sum_to.high_pc, 8, 4);
  sum_to.parameters = {in_frame("n", t_int, -20, 9)};
  sum_to.locals = {in_frame("s", t_int, -12, 11)};
  LexicalBlock loop;
  loop.low_pc = at("sum_to_for");
  loop.high_pc = at("sum_to_after");
  loop.variables = {in_frame("i", t_int, -16, 12)};
  sum_to.blocks = {loop};

  Subprogram main = unit_procedure("main", t_int, at("main"), at("main_end"), 17);
  main.frame_base = frame_pointer_base(main.low_pc, at("main_saved"), at("main_body"), main.high_pc, 8, 4);
  unit.subprograms = {add, sum_to, main};
  return unit;
}

// Call frames: the CFA is sp on entry; add saves r11 below it, sum_to and
// main save r11 and lr; once r11 is set the CFA is r11 + 4.
FrameInfo frames(Labels &at, Producer producer) {
  FrameInfo frames;
  frames.convention = producer == Producer::maker ? CfaConvention::maker : CfaConvention::standard;
  frames.cies = {entry_cie()};
  Fde add = code_frame(at, "add", "add_end");
  add.instructions.advance(at("add_saved") - at("add"))
      .def_cfa_offset(4)
      .offset(kFramePointer, -4)
      .advance(at("add_framed") - at("add_saved"))
      .def_cfa_register(kFramePointer);
  auto pushing = [&](const char *start, const char *saved, const char *framed, const char *end) {
    Fde fde = code_frame(at, start, end);
    fde.instructions.advance(at(saved) - at(start))
        .def_cfa_offset(8)
        .offset(kLinkRegister, -4)
        .offset(kFramePointer, -8)
        .advance(at(framed) - at(saved))
        .def_cfa(kFramePointer, 4);
    return fde;
  };
  frames.fdes = {add, pushing("sum_to", "sum_to_saved", "sum_to_framed", "sum_to_end"),
                 pushing("main", "main_saved", "main_body", "main_end")};
  return frames;
}

}  // namespace

const char *const kUnoptimisedProgramFile = "sums.c";

const char *const kUnoptimisedProgramSource =
    "/* Sums, compiled without optimisation. */\n"
    "int total;\n"
    "\n"
    "int add(int a, int b)\n"
    "{\n"
    "    return a + b;\n"
    "}\n"
    "\n"
    "int sum_to(int n)\n"
    "{\n"
    "    int s = 0;\n"
    "    for (int i = 1; i <= n; i++)\n"
    "        s = add(s, i);\n"
    "    return s;\n"
    "}\n"
    "\n"
    "int main(void)\n"
    "{\n"
    "    total = sum_to(4) + 1;\n"
    "    while (total < 20)\n"
    "        total = total + 4;\n"
    "    return 0;\n"
    "}\n";

UnoptimisedProgram build_unoptimised_program(Producer producer) {
  UnoptimisedProgram out;
  const bool standard = producer == Producer::standard;
  asm_::Result assembled = asm_::assemble(std::string(kStartupAssembly) + kAssembly, asm_::Options());
  Labels at(assembled);
  AssembledImage converted = convert_assembly(assembled, ByteOrder::little, at("_start"),
                                              standard ? SymbolStyle::standard : SymbolStyle::maker);
  if (!converted.ok()) {
    out.error = converted.error;
    return out;
  }
  out.image = converted.image;

  DebugInfo debug;
  debug.names_in_string_section = standard;
  debug.units = {program_unit(at, converted.lines, producer)};
  debug.frames = frames(at, producer);
  ElfOptions elf_options;
  if (standard) elf_options.flags = kStandardElfFlags;
  out.error = finish_program(out.image, debug, at, ByteOrder::little, elf_options, out.elf, out.labels);
  return out;
}

}  // namespace testkit::sample
