// The mixed program of the test kit: its source texts, its assembly
// (compiled by hand from them, as a standard compiler does at -O0 for
// cipher.c and at -O2 for crc.c and vector.cpp) and its debug data and
// image as a standard compiler and linker write them.
#include "mixed_program.h"

#include "assembly_image.h"
#include "dwarf_producer.h"
#include "program_parts.h"

namespace testkit::sample {
namespace {

using namespace testkit::image;

constexpr std::uint32_t kSourceFile = 1;  // each unit's own source file, the first of its line program
// This number depends on the call of unit_line_rows for cipher.c, which passes cipher.h as the one
// further file, so the header comes second after the source itself.
constexpr std::uint32_t kCipherHeader = 2;

// Compiled by hand from the sources (the .line marks give their lines and
// columns).  r0-r3 arguments and result, r4 kept by the callee, r13 sp
// (full descending), r14 lr.  Each unit's code lies in a section of its own.
const char *const kAssembly = R"(
; int main(void) (cipher.c, -O0): crc in r4.
        .global main
        .type   main, function
main:
        .line   cipher.c, 11, 1
        STMDB   sp!, {r4, lr}
main_body:
        .line   cipher.c, 12, 26
        LDR     r3, main_state
        LDRB    r0, [r3, #0]
        MOV     r1, #0
        BL      crc16
        MOV     r4, r0
        .line   cipher.c, 13, 11
        MOV     r1, r4
        BL      crcu32
        MOV     r4, r0
        .line   cipher.c, 14, 12
        BL      longer_than_origin
main_longer_back:
        ADD     r4, r0, r4
        BL      cipher_next_round
        ADD     r0, r0, r4
        .line   cipher.c, 15, 1
        LDMIA   sp!, {r4, pc}
main_state:
        .word   state
main_end:
        .size   main, main_end - main

; static unsigned char next_round(void) (cipher.c)
        .type   cipher_next_round, function
cipher_next_round:
        .line   cipher.c, 19, 12
        LDR     r1, next_round_round
        LDRB    r0, [r1, #0]
        ADD     r0, r0, #1
        AND     r0, r0, #0xFF
        STRB    r0, [r1, #0]
        .line   cipher.c, 20, 1
        MOV     pc, lr
next_round_round:
        .word   round
cipher_next_round_end:
        .size   cipher_next_round, cipher_next_round_end - cipher_next_round

; crc.c (-O2): crcu16 inlined at the entries of crc16 and crcu32, crcu8
; inlined twice into each copy of crcu16, the first time at its entry.
; newval in r0, crc in r1, the result in r0.
        .section .text.crc, 0x8200, x
        .global crc16
        .type   crc16, function
crc16:
        .line   crc.c, 8, 12
        AND     r2, r0, #0xFF
        ADD     r2, r2, r1
        EOR     r1, r2, r1, LSR #1
        MOV     r1, r1, LSL #16
        MOV     r1, r1, LSR #16
crc16_second:
        .line   crc.c, 8, 12
        MOV     r2, r0, LSR #8
        ADD     r2, r2, r1
        EOR     r0, r2, r1, LSR #1
        MOV     r0, r0, LSL #16
        MOV     r0, r0, LSR #16
crc16_return:
        .line   crc.c, 26, 12
        B       crc_next_round
crc16_end:
        .size   crc16, crc16_end - crc16

        .global crcu32
        .type   crcu32, function
crcu32:
        .line   crc.c, 8, 12
        AND     r2, r0, #0xFF
        ADD     r2, r2, r1
        EOR     r1, r2, r1, LSR #1
        MOV     r1, r1, LSL #16
        MOV     r1, r1, LSR #16
crcu32_second:
        .line   crc.c, 8, 12
        MOV     r2, r0, LSR #8
        AND     r2, r2, #0xFF
        ADD     r2, r2, r1
        EOR     r0, r2, r1, LSR #1
        MOV     r0, r0, LSL #16
        MOV     r0, r0, LSR #16
crcu32_return:
        .line   crc.c, 22, 1
        MOV     pc, lr
crcu32_end:
        .size   crcu32, crcu32_end - crcu32

        .global crcu16
        .type   crcu16, function
crcu16:
        .line   crc.c, 8, 12
        AND     r2, r0, #0xFF
        ADD     r2, r2, r1
        EOR     r1, r2, r1, LSR #1
        MOV     r1, r1, LSL #16
        MOV     r1, r1, LSR #16
crcu16_second:
        .line   crc.c, 8, 12
        MOV     r2, r0, LSR #8
        AND     r2, r2, #0xFF
        ADD     r2, r2, r1
        EOR     r0, r2, r1, LSR #1
        MOV     r0, r0, LSL #16
        MOV     r0, r0, LSR #16
crcu16_return:
        .line   crc.c, 16, 1
        MOV     pc, lr
crcu16_end:
        .size   crcu16, crcu16_end - crcu16

        .global crcu8
        .type   crcu8, function
crcu8:
        .line   crc.c, 8, 12
        AND     r0, r0, #0xFF
        ADD     r0, r0, r1
        EOR     r0, r0, r1, LSR #1
        MOV     r0, r0, LSL #16
        MOV     r0, r0, LSR #16
        .line   crc.c, 9, 1
        MOV     pc, lr
crcu8_end:
        .size   crcu8, crcu8_end - crcu8

; static ee_u16 next_round(ee_u16 crc) (crc.c), crc16's tail call.
        .type   crc_next_round, function
crc_next_round:
        .line   crc.c, 31, 16
        ADD     r0, r0, #1
        MOV     r0, r0, LSL #16
        MOV     r0, r0, LSR #16
        .line   crc.c, 32, 1
        MOV     pc, lr
crc_next_round_end:
        .size   crc_next_round, crc_next_round_end - crc_next_round

; vector.cpp (-O2): geom::longer inlines dot(a, a) at its entry (in r12)
; and dot(b, b) after it (in r0); a and b (references) are addresses in r0
; and r1.
        .section .text.vector, 0x8300, x
        .global _ZN4geom6longerERNS_3VecES2_
        .type   _ZN4geom6longerERNS_3VecES2_, function
_ZN4geom6longerERNS_3VecES2_:
        .line   vector.cpp, 10, 12
        LDR     r2, [r0]
        MUL     r12, r2, r2
        LDR     r2, [r0, #4]
        MUL     r3, r2, r2
        ADD     r12, r12, r3
longer_second:
        .line   vector.cpp, 10, 12
        LDR     r2, [r1]
        MUL     r0, r2, r2
        LDR     r2, [r1, #4]
        MUL     r3, r2, r2
        ADD     r0, r0, r3
longer_compare:
        .line   vector.cpp, 15, 22
        CMP     r12, r0
        MOVGT   r0, #1
        MOVLE   r0, #0
        .line   vector.cpp, 16, 1
        MOV     pc, lr
longer_end:
        .size   _ZN4geom6longerERNS_3VecES2_, longer_end - _ZN4geom6longerERNS_3VecES2_

; int geom::dot(Vec &a, Vec &b), out of line.
        .global _ZN4geom3dotERNS_3VecES2_
        .type   _ZN4geom3dotERNS_3VecES2_, function
_ZN4geom3dotERNS_3VecES2_:
        .line   vector.cpp, 10, 12
        LDR     r2, [r0]
        LDR     r3, [r1]
        MUL     r12, r2, r3
        LDR     r2, [r0, #4]
        LDR     r3, [r1, #4]
        MUL     r0, r2, r3
        ADD     r0, r0, r12
        .line   vector.cpp, 11, 1
        MOV     pc, lr
dot_end:
        .size   _ZN4geom3dotERNS_3VecES2_, dot_end - _ZN4geom3dotERNS_3VecES2_

; extern "C" int longer_than_origin(void)
        .global longer_than_origin
        .type   longer_than_origin, function
longer_than_origin:
        .line   vector.cpp, 23, 1
        STMDB   sp!, {r4, lr}
lto_body:
        .line   vector.cpp, 24, 12
        LDR     r0, lto_far
        LDR     r1, lto_origin
        BL      _ZN4geom6longerERNS_3VecES2_
lto_back:
        .line   vector.cpp, 25, 1
        LDMIA   sp!, {r4, pc}
lto_far:
        .word   far_away
lto_origin:
        .word   origin
lto_end:
        .size   longer_than_origin, lto_end - longer_than_origin

        .section .data, 0xA000, w
        .global marks
        .type   marks, object
marks:
        .byte   0x2C, 0x20, 0x7D, 0x09
        .size   marks, 4
        .global state
        .type   state, object
state:
        .byte   0x78, 0xB2, 0x54, 0x0A
        .size   state, 4
        .global pair
        .type   pair, object
pair:
        .byte   0x3D, 0x7B
        .size   pair, 2
        .global round
        .type   round, object
round:
        .byte   0
        .size   round, 1
        .align  4
        .global default_num_contexts
        .type   default_num_contexts, object
default_num_contexts:
        .word   1
        .size   default_num_contexts, 4
        .global origin
        .type   origin, object
origin:
        .word   1, 2
        .size   origin, 8
        .global far_away
        .type   far_away, object
far_away:
        .word   3, 4
        .size   far_away, 8
)";

// A parameter of an abstract instance: its name, type and position alone.
Variable declared(const std::string &name, TypeId type, std::uint32_t line) {
  // The location is left unset, so a debugger learns that the parameter exists but not where its
  // value is. The inlined copies of crcu8 use this too, for their data parameter.
  Variable v;
  v.name = name;
  v.type = type;
  v.decl_file = kSourceFile;
  v.decl_line = line;
  return v;
}

// The abstract instance of a function inlined somewhere (not declared
// inline): no pc range.
Subprogram abstract_instance(const std::string &name, TypeId result, std::uint32_t line,
                             std::vector<Variable> parameters) {
  // low_pc and high_pc stay unset on purpose: the addresses belong to the inlined calls and to the
  // out-of-line copy, which refer back to this entry by its index in the unit.
  Subprogram s;
  s.name = name;
  s.result = result;
  s.decl_file = kSourceFile;
  s.decl_line = line;
  // INL_inlined says that the compiler inlined the function although the source does not ask for
  // it, which fits crcu8, crcu16 and dot: none of them is declared inline.
  s.inline_value = dw::INL_inlined;
  s.parameters = std::move(parameters);
  return s;
}

CompileUnit cipher_unit(Labels &at, const LineProgram &lines) {
  CompileUnit unit;
  unit.name = "cipher.c";
  unit.producer = other_producer();
  unit.language = dw::LANG_C;
  // The unit covers main and next_round together with the address words placed after their code,
  // since main_end and cipher_next_round_end come after those words.
  unit.low_pc = at("main");
  unit.high_pc = at("cipher_next_round_end");
  unit.lines = lines;
  TypeId t_uchar = unit.add_type(base_type("unsigned char", dw::ATE_unsigned_char, 1));
  TypeId t_char = unit.add_type(base_type("char", dw::ATE_signed_char, 1));
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  // The bounds are inclusive, so {0, 3} makes four bytes, the size the assembly gives both marks
  // and state.
  TypeId t_four = unit.add_type(array_of(t_uchar, {{0, 3}}));
  TypeId t_pair = unit.add_type(struct_type("pair", 2, {data_member("first", t_char, 0), data_member("second", t_char, 1)}));

  // default_num_contexts: declared extern in cipher.h (met first), defined
  // in cipher.c by an entry that names the declaration.
  Variable declaration;
  // This entry carries the name, the type and the header's position but no location, as an extern
  // declaration reserves no storage.
  declaration.name = "default_num_contexts";
  declaration.type = t_int;
  declaration.external = true;
  declaration.declaration = true;
  declaration.decl_file = kCipherHeader;
  declaration.decl_line = 2;
  Variable definition;
  // 0 is the place of the declaration in unit.globals, so the declaration must stay first in that
  // list. The definition sets no name or type of its own; a reader finds both by following this
  // index.
  definition.completes = 0;
  definition.location = Location::at(Expr().addr(at("default_num_contexts")));
  definition.decl_file = kSourceFile;
  definition.decl_line = 8;
  unit.globals = {declaration,
                  global("marks", t_four, at("marks"), 4),
                  global("state", t_four, at("state"), 5),
                  global("pair", t_pair, at("pair"), 6),
                  global("round", t_uchar, at("round"), 7),
                  definition};

  Subprogram main = unit_procedure("main", t_int, at("main"), at("main_end"), 10);
  // main_body is the address just after the STMDB that pushes r4 and lr, the point where sp drops
  // by 8 and the frame base has to be expressed anew.
  main.frame_base = pushing_frame_base(at("main"), at("main_body"), at("main_end"));
  // The debug name is next_round, as in the source, while the label is cipher_next_round: crc.c
  // has a static next_round too, and one assembly text needs a separate label for each.
  Subprogram next_round =
      unit_procedure("next_round", t_uchar, at("cipher_next_round"), at("cipher_next_round_end"), 17);
  next_round.external = false;
  unit.subprograms = {main, next_round};
  return unit;
}

// crc.c: crc16 and crcu32 first, each with crcu16 inlined at its entry;
// then the abstract instances of crcu16 and crcu8, which those inlined
// copies name; then the out-of-line copies of crcu16 and crcu8.
CompileUnit crc_unit(Labels &at, const LineProgram &lines) {
  CompileUnit unit;
  unit.name = "crc.c";
  unit.producer = other_producer();
  unit.language = dw::LANG_C;
  unit.low_pc = at("crc16");
  unit.high_pc = at("crc_next_round_end");
  unit.lines = lines;
  // Each typedef is added after the base type it names. The procedures below use the typedef ids,
  // so a debugger shows ee_u16, say, where the source does.
  TypeId t_uchar = unit.add_type(base_type("unsigned char", dw::ATE_unsigned_char, 1));
  TypeId t_ushort = unit.add_type(base_type("short unsigned int", dw::ATE_unsigned, 2));
  TypeId t_uint = unit.add_type(base_type("unsigned int", dw::ATE_unsigned, 4));
  TypeId t_u8 = unit.add_type(typedef_of("ee_u8", t_uchar));
  TypeId t_u16 = unit.add_type(typedef_of("ee_u16", t_ushort));
  TypeId t_u32 = unit.add_type(typedef_of("ee_u32", t_uint));

  const std::size_t crcu16 = 2, crcu8 = 3;  // the abstract instances' places among the procedures
  // A copy of crcu16 over [start, end): newval in r0 throughout, crc in r1
  // up to the second crcu8, which overwrites r0; crcu8 inlined at
  // [start, second) and [second, end), its crc in r1.
  auto crcu16_copy = [&](std::uint32_t start, std::uint32_t second, std::uint32_t end) {
    // newval is listed in r0 only as far as second, because the second crcu8 builds its result in
    // r0. crc keeps r1 over the whole copy: the first crcu8 writes the updated crc back to r1, and
    // the second only reads it.
    std::vector<Variable> parameters = {register_variable("newval", t_u16, 0, start, second, 11),
                                        register_variable("crc", t_u16, 1, start, end, 11)};
    // The two calls meet at second and together fill the copy, so each address in it belongs to
    // exactly one crcu8. data gets no location: its masked value stands in r2 for a single
    // instruction before crc is added to it.
    std::vector<InlinedCall> calls = {
        inlined_call(crcu8, start, second, {declared("data", t_u8, 6), register_variable("crc", t_u16, 1, start, second, 6)}),
        inlined_call(crcu8, second, end, {declared("data", t_u8, 6), register_variable("crc", t_u16, 1, second, end, 6)})};
    return std::make_pair(parameters, calls);
  };

  Subprogram crc16 = unit_procedure("crc16", t_u16, at("crc16"), at("crc16_end"), 24);
  // The crc of crc16 itself stops at crc16_second, earlier than that of the inlined crcu16: by
  // then r1 holds the updated crc, which the source assigns inside crcu16 and not to the argument
  // of crc16.
  crc16.parameters = {register_variable("newval", t_u8, 0, at("crc16"), at("crc16_return"), 24),
                      register_variable("crc", t_u16, 1, at("crc16"), at("crc16_second"), 24)};
  // The inlined copy starts at the address of crc16 itself, and its first crcu8 starts there too,
  // so the entry address lies in three nested scopes: crc16, crcu16 and crcu8. A lookup by address
  // has to report them from the innermost outwards.
  auto [crc16_parameters, crc16_calls] = crcu16_copy(at("crc16"), at("crc16_second"), at("crc16_return"));
  crc16.inlined_calls = {inlined_call(crcu16, at("crc16"), at("crc16_return"), crc16_parameters, crc16_calls)};

  Subprogram crcu32 = unit_procedure("crcu32", t_u16, at("crcu32"), at("crcu32_end"), 18);
  crcu32.parameters = {register_variable("newval", t_u32, 0, at("crcu32"), at("crcu32_return"), 18),
                       register_variable("crc", t_u16, 1, at("crcu32"), at("crcu32_second"), 18)};
  // The second block here has one instruction more than in crc16: a 32-bit newval shifted right by
  // 8 must still be cut to a byte, whereas the 8-bit newval of crc16 leaves nothing above it.
  // Taking the bounds from labels lets one helper serve both.
  auto [crcu32_parameters, crcu32_calls] = crcu16_copy(at("crcu32"), at("crcu32_second"), at("crcu32_return"));
  crcu32.inlined_calls = {inlined_call(crcu16, at("crcu32"), at("crcu32_return"), crcu32_parameters, crcu32_calls)};

  // The positions 11 and 6 are the lines of crc.c where crcu16 and crcu8 are defined. The inlined
  // copies repeat the same lines for their parameters, so the two sets must be changed together.
  Subprogram crcu16_abstract =
      abstract_instance("crcu16", t_u16, 11, {declared("newval", t_u16, 11), declared("crc", t_u16, 11)});
  Subprogram crcu8_abstract =
      abstract_instance("crcu8", t_u16, 6, {declared("data", t_u8, 6), declared("crc", t_u16, 6)});

  // The out-of-line copy sets no name, result type or position; these come from the abstract
  // instance through abstract_origin. What it adds is what belongs to this code alone: addresses,
  // frame base and the places of its parameters.
  Subprogram crcu16_out;
  crcu16_out.abstract_origin = crcu16;
  crcu16_out.low_pc = at("crcu16");
  crcu16_out.high_pc = at("crcu16_end");
  // crcu16 pushes nothing, so sp keeps its entry value and one expression serves as frame base for
  // the whole procedure.
  crcu16_out.frame_base = Location::at(Expr().breg(kStackPointer, 0));
  // The instructions are the same as in crcu32, so the same helper describes them. The copies of
  // crcu8 end at crcu16_return, which leaves the return instruction to crcu16 itself.
  auto [crcu16_parameters, crcu16_calls] = crcu16_copy(at("crcu16"), at("crcu16_second"), at("crcu16_return"));
  crcu16_out.parameters = crcu16_parameters;
  crcu16_out.inlined_calls = crcu16_calls;

  Subprogram crcu8_out;
  crcu8_out.abstract_origin = crcu8;
  crcu8_out.low_pc = at("crcu8");
  crcu8_out.high_pc = at("crcu8_end");
  crcu8_out.frame_base = Location::at(Expr().breg(kStackPointer, 0));
  // data is listed for the first instruction only, 4 bytes of code, because r0 is then reused to
  // build the result. crc holds to the end, since crcu8 never writes r1.
  crcu8_out.parameters = {register_variable("data", t_u8, 0, at("crcu8"), at("crcu8") + 4, 6),
                          register_variable("crc", t_u16, 1, at("crcu8"), at("crcu8_end"), 6)};

  // A static function of the same name as one of cipher.c's.
  Subprogram next_round = unit_procedure("next_round", t_u16, at("crc_next_round"), at("crc_next_round_end"), 29);
  // Static, like its namesake in cipher.c, so neither is visible outside its unit. crc16 reaches
  // this one by a plain branch that leaves lr alone, so it returns straight to the caller of
  // crc16, with no crc16 frame in between.
  next_round.external = false;
  next_round.parameters = {register_variable("crc", t_u16, 0, next_round.low_pc, next_round.high_pc, 29)};

  // The constants crcu16 = 2 and crcu8 = 3 count places in this list from 0. Putting a procedure
  // ahead of the abstract instances, or swapping them, would make the inlined calls and the
  // out-of-line copies name the wrong function.
  unit.subprograms = {crc16, crcu32, crcu16_abstract, crcu8_abstract, crcu16_out, crcu8_out, next_round};
  return unit;
}

// vector.cpp: namespace geom, which strict DWARF 2 does not write (only
// the symbols say geom); longer first, with dot inlined twice; then dot's
// abstract instance and its out-of-line copy; then longer_than_origin.
CompileUnit vector_unit(Labels &at, const LineProgram &lines) {
  CompileUnit unit;
  unit.name = "vector.cpp";
  unit.producer = other_producer();
  unit.language = dw::LANG_C_plus_plus;
  // The addresses are looked up by the mangled labels, while the entries below carry the plain
  // names longer and dot.
  unit.low_pc = at("_ZN4geom6longerERNS_3VecES2_");
  unit.high_pc = at("lto_end");
  unit.lines = lines;
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  TypeId t_bool = unit.add_type(base_type("bool", dw::ATE_boolean, 1));
  TypeId t_vec = unit.add_type(struct_type("Vec", 8, {data_member("x", t_int, 0), data_member("y", t_int, 4)}));
  // a and b are references, so their registers hold the address of a Vec. With this type a
  // debugger follows the address and shows the object, x at offset 0 and y at 4.
  TypeId t_vec_reference = unit.add_type(reference_to(t_vec));

  const std::size_t dot = 1;  // dot's abstract instance among the procedures
  Subprogram longer = unit_procedure("longer", t_bool, at("_ZN4geom6longerERNS_3VecES2_"), at("longer_end"), 13);
  // a ends at longer_second because the code there reuses r0 for the second product sum. b lasts
  // to the end of the procedure, as r1 is only read.
  longer.parameters = {register_variable("a", t_vec_reference, 0, longer.low_pc, at("longer_second"), 13),
                       register_variable("b", t_vec_reference, 1, longer.low_pc, longer.high_pc, 13)};
  // dot(a, a) with both in r0; dot(b, b) with both in r1.
  longer.inlined_calls = {
      inlined_call(dot, longer.low_pc, at("longer_second"),
              {register_variable("a", t_vec_reference, 0, longer.low_pc, at("longer_second"), 8),
               register_variable("b", t_vec_reference, 0, longer.low_pc, at("longer_second"), 8)}),
      inlined_call(dot, at("longer_second"), at("longer_compare"),
              {register_variable("a", t_vec_reference, 1, at("longer_second"), at("longer_compare"), 8),
               register_variable("b", t_vec_reference, 1, at("longer_second"), at("longer_compare"), 8)})};

  Subprogram dot_abstract =
      abstract_instance("dot", t_int, 8, {declared("a", t_vec_reference, 8), declared("b", t_vec_reference, 8)});

  // As with crcu16 and crcu8, the name and result type come from the abstract instance. Here a and
  // b are in two different registers, unlike in the inlined copies, where both name one object.
  Subprogram dot_out;
  dot_out.abstract_origin = dot;
  dot_out.low_pc = at("_ZN4geom3dotERNS_3VecES2_");
  dot_out.high_pc = at("dot_end");
  dot_out.frame_base = Location::at(Expr().breg(kStackPointer, 0));
  dot_out.parameters = {register_variable("a", t_vec_reference, 0, dot_out.low_pc, dot_out.high_pc, 8),
                        register_variable("b", t_vec_reference, 1, dot_out.low_pc, dot_out.high_pc, 8)};

  // The function is extern "C", so its label is the plain name and needs no mangled form. It makes
  // a call and therefore saves lr, which is why its frame base changes at lto_body.
  Subprogram outer = unit_procedure("longer_than_origin", t_int, at("longer_than_origin"), at("lto_end"), 22);
  outer.frame_base = pushing_frame_base(at("longer_than_origin"), at("lto_body"), at("lto_end"));

  // The constant dot = 1 relies on the abstract instance standing second here, right after longer.
  unit.subprograms = {longer, dot_abstract, dot_out, outer};
  unit.globals = {global("origin", t_vec, at("origin"), 19), global("far_away", t_vec, at("far_away"), 20)};
  return unit;
}

// Call frames: the CFA is sp on entry; main and longer_than_origin push r4
// and lr with their first instruction.
FrameInfo frames(Labels &at) {
  FrameInfo frames;
  frames.convention = CfaConvention::standard;
  frames.cies = {entry_cie()};
  // A leaf leaves sp and lr as they were on entry, so its frame adds no instructions to the rules
  // of the shared entry_cie().
  auto leaf = [&](const char *start, const char *end) { return code_frame(at, start, end); };
  auto pushing_two = [&](const char *start, const char *body, const char *end) {
    Fde fde = code_frame(at, start, end);
    // The STMDB is one 4-byte instruction, so the advance is 4. After it the CFA is sp + 8, with
    // lr in the upper word at -4 and r4, the lower-numbered register, below it at -8.
    fde.instructions.advance(at(body) - at(start)).def_cfa_offset(8).offset(kLinkRegister, -4).offset(4, -8);
    return fde;
  };
  // One table serves the three units. Inlined functions get no frame of their own at the places
  // they were inlined: those addresses are covered by the frame of the procedure around them.
  frames.fdes = {pushing_two("main", "main_body", "main_end"),
                 leaf("crc16", "crc16_end"),
                 leaf("crcu32", "crcu32_end"),
                 leaf("crcu16", "crcu16_end"),
                 leaf("crcu8", "crcu8_end"),
                 leaf("crc_next_round", "crc_next_round_end"),
                 leaf("cipher_next_round", "cipher_next_round_end"),
                 leaf("_ZN4geom6longerERNS_3VecES2_", "longer_end"),
                 leaf("_ZN4geom3dotERNS_3VecES2_", "dot_end"),
                 pushing_two("longer_than_origin", "lto_body", "lto_end")};
  return frames;
}

}  // namespace

// The .line marks and the declared positions count these lines from 1, so an inserted line shifts
// those after it. Traced by hand, main returns 254: crc is 0x45 after crc16 and 0xFC after crcu32,
// and longer_than_origin and next_round add 1 each.
const char *const kMixedCipherSource =
    "/* A cipher's state and round counter, and separators, as bytes. */\n"
    "#include \"cipher.h\"\n"
    "\n"
    "unsigned char marks[4] = {',', ' ', '}', '\\t'};\n"
    "unsigned char state[4] = {0x78, 0xb2, 0x54, 0x0a};\n"
    "struct pair { char first; char second; } pair = {'=', '{'};\n"
    "unsigned char round = 0;\n"
    "int default_num_contexts = 1;\n"
    "static unsigned char next_round(void);\n"
    "int main(void)\n"
    "{\n"
    "    unsigned short crc = crc16(state[0], 0);\n"
    "    crc = crcu32(crc, crc);\n"
    "    return longer_than_origin() + crc + next_round();\n"
    "}\n"
    "\n"
    "static unsigned char next_round(void)\n"
    "{\n"
    "    return ++round;\n"
    "}\n";

const char *const kMixedCipherHeader =
    "/* What cipher.c shares with the other units. */\n"
    "extern int default_num_contexts;\n"
    "unsigned short crc16(unsigned char newval, unsigned short crc);\n"
    "unsigned short crcu32(unsigned int newval, unsigned short crc);\n"
    "int longer_than_origin(void);\n";

// A worked pass for crc16(0x78, 0): the first crcu8 gives 0 ^ 0x78 = 0x78, the second, with a data
// byte of 0, gives 0x3C ^ 0x78 = 0x44, and next_round adds 1, which makes 0x45.
const char *const kMixedCrcSource =
    "/* CRCs of bytes, half-words and words, as a benchmark computes them. */\n"
    "typedef unsigned char ee_u8;\n"
    "typedef unsigned short ee_u16;\n"
    "typedef unsigned int ee_u32;\n"
    "static ee_u16 next_round(ee_u16 crc);\n"
    "ee_u16 crcu8(ee_u8 data, ee_u16 crc)\n"
    "{\n"
    "    return (ee_u16)((crc >> 1) ^ (data + crc));\n"
    "}\n"
    "\n"
    "ee_u16 crcu16(ee_u16 newval, ee_u16 crc)\n"
    "{\n"
    "    crc = crcu8((ee_u8)newval, crc);\n"
    "    crc = crcu8((ee_u8)(newval >> 8), crc);\n"
    "    return crc;\n"
    "}\n"
    "\n"
    "ee_u16 crcu32(ee_u32 newval, ee_u16 crc)\n"
    "{\n"
    "    crc = crcu16((ee_u16)newval, crc);\n"
    "    return crc;\n"
    "}\n"
    "\n"
    "ee_u16 crc16(ee_u8 newval, ee_u16 crc)\n"
    "{\n"
    "    return next_round(crcu16((ee_u16)newval, crc));\n"
    "}\n"
    "\n"
    "static ee_u16 next_round(ee_u16 crc)\n"
    "{\n"
    "    return crc + 1;\n"
    "}\n";

const char *const kMixedVectorSource =
    "// Vectors of a namespace: dot inlined into longer.\n"
    "namespace geom {\n"
    "struct Vec {\n"
    "    int x;\n"
    "    int y;\n"
    "};\n"
    "\n"
    "int dot(Vec &a, Vec &b)\n"
    "{\n"
    "    return a.x * b.x + a.y * b.y;\n"
    "}\n"
    "\n"
    "bool longer(Vec &a, Vec &b)\n"
    "{\n"
    "    return dot(a, a) > dot(b, b);\n"
    "}\n"
    "}\n"
    "\n"
    "geom::Vec origin = {1, 2};\n"
    "geom::Vec far_away = {3, 4};\n"
    "\n"
    "extern \"C\" int longer_than_origin(void)\n"
    "{\n"
    "    return geom::longer(far_away, origin);\n"
    "}\n";

MixedProgram build_mixed_program(std::uint16_t debug_version) {
  MixedProgram out;
  // The start-up text goes first and supplies the label _start, which kAssembly does not define
  // and which the conversion below takes as the entry point.
  asm_::Result assembled = asm_::assemble(std::string(kStartupAssembly) + kAssembly, asm_::Options());
  Labels at(assembled);
  AssembledImage converted = convert_assembly(assembled, ByteOrder::little, at("_start"), SymbolStyle::standard);
  if (!converted.ok()) {
    out.error = converted.error;
    return out;
  }
  out.image = converted.image;
  // The version must be set before the units are built, because unit_line_rows takes its rows from
  // converted.lines. It stays 3 whatever debug_version is.
  converted.lines.version = 3;

  DebugInfo debug;
  debug.names_in_string_section = true;
  // The assembler yields one line program for all the sources; each unit receives only the rows of
  // its own file. Passing cipher.h as well gives that header its number in the file table of
  // cipher.c.
  debug.units = {cipher_unit(at, unit_line_rows(converted.lines, "cipher.c", {"cipher.h"})),
                 crc_unit(at, unit_line_rows(converted.lines, "crc.c")),
                 vector_unit(at, unit_line_rows(converted.lines, "vector.cpp"))};
  // The loop takes each unit by reference, so the version lands in debug.units itself and not in a
  // copy. debug_version is used as given, without a check of its range.
  for (CompileUnit &unit : debug.units) unit.version = debug_version;
  debug.frames = frames(at);
  ElfOptions elf_options;
  elf_options.flags = kStandardElfFlags;
  // This comes last because it needs the image, the finished debug data and the flags together.
  // Its text goes into out.error, and an empty one makes ok() true.
  out.error = finish_program(out.image, debug, at, ByteOrder::little, elf_options, out.elf, out.labels);
  return out;
}

}  // namespace testkit::sample
