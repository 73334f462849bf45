// The Lisk program of the test kit: its source text, its assembly (compiled
// by hand from the source, as a compiler writes it at -O2 for Lisk code) and
// its debug data and image as either producer writes them.
#include "lisk_program.h"

#include "assembly_image.h"
#include "dwarf_producer.h"
#include "program_parts.h"

namespace testkit::sample {
namespace {

using namespace testkit::image;

// Compiled by hand from kLiskProgramSource (the .line marks give its lines
// and columns).  r0-r3 arguments and result, r4-r7 kept by the callee, r13
// sp (full descending), r14 lr.  Every Lisk instruction is a halfword but
// BL, two; a Lisk BL leaves the return address with bit 0 set in lr.
const char *const kAssembly = R"(
; void push(struct ring *r, int x)
        .lisk
        .global push
        .type   push, function
push:
        .line   ring.c, 8, 1
        .line   ring.c, 9, 5
        LDR     r3, [r0]
        MOV     r2, #3
        AND     r2, r3
        LSL     r2, r2, #2
        ADD     r2, r0, r2
        STR     r1, [r2, #4]
        .line   ring.c, 10, 5
        ADD     r3, #1
        STR     r3, [r0]
        .line   ring.c, 11, 1
        BX      lr
push_end:
        .size   push, push_end - push

; int count(const struct ring *r)
        .global count
        .type   count, function
count:
        .line   ring.c, 15, 5
        LDR     r0, [r0]
        .line   ring.c, 16, 1
        BX      lr
count_end:
        .size   count, count_end - count

; int fill(struct ring *r, const int *x, int n): r, x, n and i kept in r5,
; r6, r7 and r4.  The loop's body (line 27) lies between its start (line
; 26, column 12) and its increment and test (line 26, columns 24 and 19):
; push returns to the increment.  count is called as the last code of line
; 28 and returns to twice(), inlined from line 20.
        .global fill
        .type   fill, function
fill:
        .line   ring.c, 24, 1
        PUSH    {r4, r5, r6, r7, lr}
fill_body:
        .line   ring.c, 26, 12
        MOV     r5, r0
        MOV     r6, r1
        MOV     r7, r2
        MOV     r4, #0
fill_i:
        B       fill_test
fill_loop:
        .line   ring.c, 27, 9
        LSL     r3, r4, #2
        LDR     r1, [r6, r3]
        MOV     r0, r5
        BL      push
fill_next:
        .line   ring.c, 26, 24
        ADD     r4, #1
fill_test:
        .line   ring.c, 26, 19
        CMP     r4, r7
        BLT     fill_loop
fill_count:
        .line   ring.c, 28, 12
        MOV     r0, r5
        BL      count
fill_twice:
        .line   ring.c, 20, 14
        ADD     r0, r0, r0
fill_twice_end:
        .line   ring.c, 29, 1
        POP     {r4, r5, r6, r7, pc}
fill_end:
        .size   fill, fill_end - fill

; int main(void), in Qor code
        .qor
        .global main
        .type   main, function
main:
        .line   ring.c, 35, 1
        STMDB   sp!, {r4, lr}
main_body:
        .line   ring.c, 36, 12
        LDR     r0, main_ring
        LDR     r1, main_values
        MOV     r2, #3
        BLX     fill
main_back:
        .line   ring.c, 37, 1
        LDMIA   sp!, {r4, pc}
main_ring:
        .word   ring
main_values:
        .word   values
main_end:
        .size   main, main_end - main

        .section .data, 0xA000, w
        .global ring
        .type   ring, object
ring:
        .word   0, 0, 0, 0, 0
        .size   ring, 20
        .type   values, object
values:
        .word   1, 2, 3
        .size   values, 12
)";

// A parameter that arrives in one register and is kept in another from kept on.
Variable moved_parameter(const std::string &name, TypeId type, unsigned arrives, unsigned kept_in, Labels &at,
                         const char *start, const char *kept, const char *end, std::uint32_t line) {
  // Ranges in a location list are half-open, so at(kept) ends the first and starts the second with
  // neither gap nor overlap, and from at(end) on the parameter has no listed place. In fill, r is
  // thus listed in r0 up to fill_body and in r5 from there.
  return source_variable(
      name, type,
      Location::list({{at(start), at(kept), Expr().reg(arrives)}, {at(kept), at(end), Expr().reg(kept_in)}}),
      line);
}

CompileUnit program_unit(Producer producer, Labels &at, const LineProgram &lines) {
  CompileUnit unit;
  unit.name = "ring.c";
  unit.producer = producer == Producer::maker ? maker_producer(700) : other_producer();
  unit.low_pc = at("push");
  unit.high_pc = at("main_end");
  unit.lines = lines;
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  // Array bounds are inclusive: {0, 3} gives v four ints, 16 bytes, which after the 4 of n make
  // the 20 bytes the assembly states as the size of ring. A type has to be added before another
  // one can name its id.
  TypeId t_values = unit.add_type(array_of(t_int, {{0, 3}}));
  TypeId t_ring = unit.add_type(struct_type("ring", 20, {{"n", t_int, 0}, {"v", t_values, 4}}));
  TypeId t_ring_pointer = unit.add_type(pointer_to(t_ring));
  TypeId t_const_ring_pointer = unit.add_type(pointer_to(unit.add_type(const_of(t_ring))));
  TypeId t_const_int_pointer = unit.add_type(pointer_to(unit.add_type(const_of(t_int))));
  TypeId t_three = unit.add_type(array_of(unit.add_type(const_of(t_int)), {{0, 2}}));

  Variable ring = source_variable("ring", t_ring, Location::at(Expr().addr(at("ring"))), 31);
  ring.external = true;
  // values is not marked external as ring is, because the source declares it static and the
  // assembly gives it no .global.
  unit.globals = {ring, source_variable("values", t_three, Location::at(Expr().addr(at("values"))), 32)};

  Subprogram push = unit_procedure("push", kVoid, at("push"), at("push_end"), 7);
  // push computes in r2 and r3 alone, so r and x stay in their argument registers right up to
  // push_end.
  push.parameters = {register_variable("r", t_ring_pointer, 0, at("push"), at("push_end"), 7),
                     register_variable("x", t_int, 1, at("push"), at("push_end"), 7)};

  Subprogram count = unit_procedure("count", t_int, at("count"), at("count_end"), 13);
  // The first instruction of count, a single halfword, loads the result over r0, so r is gone two
  // bytes into the procedure.
  count.parameters = {register_variable("r", t_const_ring_pointer, 0, at("count"), at("count") + 2, 13)};

  // twice: the abstract instance only; its one use is inlined into fill.
  Subprogram twice;
  twice.name = "twice";
  twice.result = t_int;
  twice.external = false;
  twice.decl_file = 1;  // ring.c, the line program's only file
  twice.decl_line = 18;
  twice.inline_value = dw::INL_declared_inlined;
  // v has an empty location here because no code belongs to this entry; the inlined call in fill
  // gives v its register.
  twice.parameters = {source_variable("v", t_int, Location(), 18)};

  Subprogram fill = unit_procedure("fill", t_int, at("fill"), at("fill_end"), 23);
  // Both ranges name the same address, sp on entry: the PUSH lowers sp by 5 * 4 = 20 bytes, and
  // from fill_body on the 20 is added back. The POP that undoes it is the last instruction of
  // fill, so no third range is needed.
  fill.frame_base = Location::list({{at("fill"), at("fill_body"), Expr().breg(kStackPointer, 0)},
                                    {at("fill_body"), at("fill_end"), Expr().breg(kStackPointer, 20)}});
  // r stays listed up to fill_end because the code at fill_count still reads r5 to call count; x
  // and n are last used by the loop and end where it ends.
  fill.parameters = {
      moved_parameter("r", t_ring_pointer, 0, 5, at, "fill", "fill_body", "fill_end", 23),
      moved_parameter("x", t_const_int_pointer, 1, 6, at, "fill", "fill_body", "fill_count", 23),
      moved_parameter("n", t_int, 2, 7, at, "fill", "fill_body", "fill_count", 23)};
  // i starts just after the MOV that sets r4 to 0; before that instruction r4 still holds the
  // caller's value.
  fill.locals = {register_variable("i", t_int, 4, at("fill_i"), at("fill_count"), 25)};
  InlinedCall call;
  // An index into unit.subprograms, counted from 0: push is 0, count 1 and twice 2. Reordering
  // that list means changing this number too.
  call.origin = 2;  // twice
  // The range is the single ADD at fill_twice, which is also the address the BL to count returns
  // to. count leaves its result in r0, and that is the v of this copy.
  call.low_pc = at("fill_twice");
  call.high_pc = at("fill_twice_end");
  call.parameters = {register_variable("v", t_int, 0, at("fill_twice"), at("fill_twice_end"), 18)};
  fill.inlined_calls = {call};

  Subprogram main = unit_procedure("main", t_int, at("main"), at("main_end"), 34);
  main.frame_base = pushing_frame_base(at("main"), at("main_body"), at("main_end"));

  unit.subprograms = {push, count, twice, fill, main};
  return unit;
}

// Call frames: the CFA is sp on entry; fill's push of five registers moves
// it by 20, main's of two by 8.
FrameInfo frames(Producer producer, Labels &at) {
  FrameInfo frames = entry_frames(producer == Producer::maker ? CfaConvention::maker : CfaConvention::standard);
  Fde fill = code_frame(at, "fill", "fill_end");
  // PUSH stores the lowest-numbered register at the lowest address, so going down from the CFA
  // come lr, r7, r6, r5 and r4, at -4 to -20. The advance is 2 bytes, since PUSH is one halfword.
  fill.instructions.advance(at("fill_body") - at("fill"))
      .def_cfa_offset(20)
      .offset(kLinkRegister, -4)
      .offset(7, -8)
      .offset(6, -12)
      .offset(5, -16)
      .offset(4, -20);
  Fde main = code_frame(at, "main", "main_end");
  main.instructions.advance(at("main_body") - at("main")).def_cfa_offset(8).offset(kLinkRegister, -4).offset(4, -8);
  // push and count change neither sp nor lr, so their frames add nothing to the rules that hold on
  // entry. twice gets no frame, as its only code lies inside fill.
  frames.fdes = {code_frame(at, "push", "push_end"), code_frame(at, "count", "count_end"), fill, main};
  return frames;
}

}  // namespace

// The .line marks and the declared line numbers count these lines from 1, so inserting a line
// shifts those after it and both must follow. As a check on the whole program, main returns 6:
// three pushes bring n to 3, and twice doubles it.
const char *const kLiskProgramSource =
    "/* A ring filled through calls, compiled to Lisk code. */\n"
    "struct ring {\n"
    "    int n;\n"
    "    int v[4];\n"
    "};\n"
    "\n"
    "void push(struct ring *r, int x)\n"
    "{\n"
    "    r->v[r->n & 3] = x;\n"
    "    r->n = r->n + 1;\n"
    "}\n"
    "\n"
    "int count(const struct ring *r)\n"
    "{\n"
    "    return r->n;\n"
    "}\n"
    "\n"
    "static inline int twice(int v)\n"
    "{\n"
    "    return v + v;\n"
    "}\n"
    "\n"
    "int fill(struct ring *r, const int *x, int n)\n"
    "{\n"
    "    int i;\n"
    "    for (i = 0; i < n; i++)\n"
    "        push(r, x[i]);\n"
    "    return twice(count(r));\n"
    "}\n"
    "\n"
    "struct ring ring;\n"
    "static const int values[3] = {1, 2, 3};\n"
    "\n"
    "int main(void)\n"
    "{\n"
    "    return fill(&ring, values, 3);\n"
    "}\n";

LiskProgram build_lisk_program(Producer producer) {
  LiskProgram out;
  const bool standard = producer == Producer::standard;
  asm_::Result assembled = asm_::assemble(std::string(kStartupAssembly) + kAssembly, asm_::Options());
  Labels at(assembled);
  AssembledImage converted = convert_assembly(assembled, ByteOrder::little, at("_start"),
                                              standard ? SymbolStyle::standard : SymbolStyle::maker);
  // On failure the caller gets the error text alone; image, elf and labels stay empty.
  if (!converted.ok()) {
    out.error = converted.error;
    return out;
  }
  out.image = converted.image;
  // The version has to be set before program_unit runs, because that copies the line program into
  // the unit. For the maker's program the version stays as convert_assembly left it.
  if (standard) converted.lines.version = 3;

  DebugInfo debug;
  debug.names_in_string_section = standard;
  debug.units = {program_unit(producer, at, converted.lines)};
  debug.frames = frames(producer, at);
  ElfOptions elf_options;
  if (standard) elf_options.flags = kStandardElfFlags;
  // The returned text becomes out.error, so ok() answers for this last step as well as for the
  // conversion; an empty text means that elf and labels were filled.
  out.error = finish_program(out.image, debug, at, ByteOrder::little, elf_options, out.elf, out.labels);
  return out;
}

}  // namespace testkit::sample
