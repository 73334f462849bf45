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

// Builds a two-unit test image whose machine code, line rows and debug entries are written by hand
// to agree with one another. build_optimised_program assembles the text, converts it to an image,
// has program_unit and fib_unit describe the code and frames describe the stack, then hands
// everything to finish_program. The label table is the shared state: the debug data takes its
// addresses from label names, so the assembly and the descriptions have to change together.
// Subprograms refer to each other by position in their unit's list, which makes the order of those
// lists part of the data.
constexpr std::uint32_t kSourceFile = 1;  // each unit's line program has its own file alone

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
        .line   largest.cpp, 21, 23
        MOV     r4, r0
        BL      _Z4morev
main_more_back:
        ADD     r0, r4, r0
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

; namespace geom: dot out of line, inlined into Vec::operator* and twice
; into longer, each of which begins with dot's code (line 33 its only row
; there).  a and b (references) are addresses in r0 and r1.
        .section .text.geom, 0x8300, x
; int geom::dot(const Vec &a, const Vec &b)
        .global _ZN4geom3dotERKNS_3VecES2_
        .type   _ZN4geom3dotERKNS_3VecES2_, function
_ZN4geom3dotERKNS_3VecES2_:
        .line   largest.cpp, 33, 12
        LDR     r2, [r0]
        LDR     r3, [r1]
        MUL     r12, r2, r3
        LDR     r2, [r0, #4]
        LDR     r3, [r1, #4]
        MUL     r0, r2, r3
dot_sum:
        ADD     r0, r0, r12
        .line   largest.cpp, 34, 1
        MOV     pc, lr
dot_end:
        .size   _ZN4geom3dotERKNS_3VecES2_, dot_end - _ZN4geom3dotERKNS_3VecES2_

; int geom::Vec::operator*(const Vec &o) const: this in r0, o in r1.
        .global _ZNK4geom3VecmlERKS0_
        .type   _ZNK4geom3VecmlERKS0_, function
_ZNK4geom3VecmlERKS0_:
        .line   largest.cpp, 33, 12
        LDR     r2, [r0]
        LDR     r3, [r1]
        MUL     r12, r2, r3
        LDR     r2, [r0, #4]
        LDR     r3, [r1, #4]
        MUL     r0, r2, r3
times_sum:
        ADD     r0, r0, r12
times_dot_end:
        .line   largest.cpp, 39, 1
        MOV     pc, lr
times_end:
        .size   _ZNK4geom3VecmlERKS0_, times_end - _ZNK4geom3VecmlERKS0_

; bool geom::longer(const Vec &a, const Vec &b): dot(a, a) in r12, then
; dot(b, b) in r0.
        .global _ZN4geom6longerERKNS_3VecES2_
        .type   _ZN4geom6longerERKNS_3VecES2_, function
_ZN4geom6longerERKNS_3VecES2_:
        .line   largest.cpp, 33, 12
        LDR     r2, [r0]
        MUL     r12, r2, r2
        LDR     r2, [r0, #4]
        MUL     r3, r2, r2
        ADD     r12, r12, r3
longer_second:
        .line   largest.cpp, 33, 12
        LDR     r2, [r1]
        MUL     r0, r2, r2
        LDR     r2, [r1, #4]
        MUL     r3, r2, r2
        ADD     r0, r0, r3
longer_compare:
        .line   largest.cpp, 43, 22
        CMP     r12, r0
        MOVGT   r0, #1
        MOVLE   r0, #0
        .line   largest.cpp, 44, 1
        MOV     pc, lr
longer_end:
        .size   _ZN4geom6longerERKNS_3VecES2_, longer_end - _ZN4geom6longerERKNS_3VecES2_

; int more(): &p in r4, &q in r5, the sum in r6.
        .global _Z4morev
        .type   _Z4morev, function
_Z4morev:
        .line   largest.cpp, 52, 1
        STMDB   sp!, {r4, r5, r6, lr}
more_body:
        .line   largest.cpp, 53, 12
        MOV     r4, #0xA000
        ADD     r5, r4, #8
        MOV     r0, r4
        MOV     r1, r5
        BL      _ZN4geom3dotERKNS_3VecES2_
        MOV     r6, r0
        .line   largest.cpp, 53, 33
        MOV     r0, r4
        MOV     r1, r5
        BL      _ZNK4geom3VecmlERKS0_
        ADD     r6, r6, r0
        .line   largest.cpp, 53, 40
        MOV     r0, r4
        MOV     r1, r5
        BL      _ZN4geom6longerERKNS_3VecES2_
more_longer_back:
        ADD     r6, r6, r0
        .line   largest.cpp, 53, 61
        MOV     r0, #3
        BL      fib
more_fib_back:
        ADD     r0, r6, r0
        .line   largest.cpp, 54, 1
        LDMIA   sp!, {r4, r5, r6, pc}
more_end:
        .size   _Z4morev, more_end - _Z4morev

; fib.c, a C unit: int fib(int n), its two recursive calls inlined into it.
; n in r0, then r4; each inlined call's n in r5.
        .section .text.fib, 0x8400, x
        .global fib
        .type   fib, function
fib:
        .line   fib.c, 4, 9
        CMP     r0, #2
        .line   fib.c, 5, 16
        MOVLT   pc, lr
        .line   fib.c, 3, 1
        STMDB   sp!, {r4, r5, r6, lr}
fib_body:
        .line   fib.c, 6, 12
        MOV     r4, r0
fib_first:
        .line   fib.c, 4, 9
        SUB     r5, r4, #1
fib_first_n:
        CMP     r5, #2
        .line   fib.c, 5, 16
        MOVLT   r6, r5
        BLT     fib_first_end
        .line   fib.c, 6, 12
        SUB     r0, r5, #1
        BL      fib
fib_first_back:
        MOV     r6, r0
        .line   fib.c, 6, 25
        SUB     r0, r5, #2
        BL      fib
        ADD     r6, r6, r0
fib_first_end:
fib_second:
        .line   fib.c, 4, 9
        SUB     r5, r4, #2
fib_second_n:
        CMP     r5, #2
        .line   fib.c, 5, 16
        MOVLT   r0, r5
        BLT     fib_second_end
        .line   fib.c, 6, 12
        SUB     r0, r5, #1
        BL      fib
        MOV     r4, r0
        .line   fib.c, 6, 25
        SUB     r0, r5, #2
        BL      fib
        ADD     r0, r4, r0
fib_second_end:
        .line   fib.c, 6, 23
        ADD     r0, r6, r0
        .line   fib.c, 7, 1
        LDMIA   sp!, {r4, r5, r6, pc}
fib_end:
        .size   fib, fib_end - fib

        .section .data, 0xA000, w
        .global p
        .type   p, object
p:
        .word   3, 4
        .size   p, 8
        .global q
        .type   q, object
q:
        .word   1, 2
        .size   q, 8
)";

// Places a variable in one register for the addresses from begin up to, but not including, end. A
// list is used even when the register holds the value throughout, so outside the range the
// variable has no location; that is how a value lost to an overwritten register is expressed. The
// line is counted in the unit's own source text.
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

// A copy of dot: a in r0 up to the multiply that overwrites it (before
// a_end), b in r1 throughout.
std::vector<Variable> dot_parameters(TypeId vec_reference, std::uint32_t start, std::uint32_t a_end,
                                     std::uint32_t end) {
  // For the out-of-line copy at 0x8300, six instructions come before dot_sum, so a covers 0x8300
  // to 0x8318 and b runs on to 0x8320. The inlined copy in operator* has the same instructions and
  // so uses this too; longer squares one vector at a time in other registers and writes its own
  // lists.
  return {in_register("a", vec_reference, 0, start, a_end, 31), in_register("b", vec_reference, 1, start, end, 31)};
}

// Describes largest.cpp in two rounds: first the plain procedures and the template instances, then
// the class and the procedures of geom, which are appended to the same list. The unit's single
// address range runs from sum to the end of more and so also spans the gaps between the sections
// at 0x8100, 0x8200 and 0x8300. fib, at 0x8400, lies beyond it and belongs to the other unit.
CompileUnit program_unit(Labels &at, const LineProgram &lines) {
  CompileUnit unit;
  unit.name = "largest.cpp";
  unit.producer = other_producer();
  unit.language = dw::LANG_C_plus_plus;
  unit.low_pc = at("_Z3sumii");
  unit.high_pc = at("more_end");
  unit.lines = lines;
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  TypeId t_short = unit.add_type(base_type("short int", dw::ATE_signed, 2));

  // twice: the abstract instance only; its one use is inlined into main.
  Subprogram twice;
  // An abstract instance carries the name, type and declaration but no addresses, and v below
  // likewise gets no location. Code addresses and registers belong to the inlined call in main,
  // which points back here.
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
  main.frame_base = pushing_frame_base(at("main"), at("main_body"), at("main_end"));
  InlinedCall call;
  call.origin = 0;  // twice
  call.low_pc = at("main_twice");
  call.high_pc = at("main_twice_end");
  call.parameters = {in_register("v", t_int, 0, at("main_twice"), at("main_twice_end"), 8)};
  main.inlined_calls = {call};

  // twice has to stay first, because the call in main names it by index 0. The five entries here
  // take indices 0 to 4, so the next one appended gets 5.
  unit.subprograms = {twice, sum, main,
                      largest_instance("largest<int>", t_int, at("_Z7largestIiET_S0_S0_"), at("largest_int_end")),
                      largest_instance("largest<short int>", t_short, at("_Z7largestIsET_S0_S0_"),
                                       at("largest_short_end"))};

  // namespace geom, which strict DWARF 2 does not write: its class and
  // procedures are named at the unit's level, and only their symbols say
  // geom.  Vec (x, y) with its member operator*; const Vec, const Vec *
  // ('this') and const Vec & (the parameters).
  Type vec = struct_type("Vec", 8, {data_member("x", t_int, 0), data_member("y", t_int, 4)});
  // Vec and its method refer to each other in a circle: the method's parameters are a pointer and
  // a reference to const Vec, which in turn need Vec's id. The ids are therefore worked out before
  // the types exist. With int and short already in the table, Vec is 2, const Vec 3, the pointer 4
  // and the reference 5.
  const TypeId t_vec = static_cast<TypeId>(unit.types.size());
  TypeId t_const_vec = t_vec + 1;
  TypeId t_this = t_vec + 2;
  TypeId t_vec_reference = t_vec + 3;
  Method times;
  times.name = "operator*";
  times.result = t_int;
  // The implicit object pointer is listed first, as a parameter like the others, so the method has
  // two parameter types although the source shows one.
  times.parameters = {t_this, t_vec_reference};
  times.decl_file = kSourceFile;
  times.decl_line = 28;
  vec.methods = {times};
  // These four calls must keep this order and stay together, as their positions have to match the
  // ids computed above. A type added between them would make the method and the parameters point
  // at the wrong entries; bool is added after them for that reason.
  unit.add_type(vec);
  unit.add_type(const_of(t_vec));
  unit.add_type(pointer_to(t_const_vec));
  unit.add_type(reference_to(t_const_vec));
  TypeId t_bool = unit.add_type(base_type("bool", dw::ATE_boolean, 1));

  // dot: its abstract instance (not declared inline, inlined), an
  // out-of-line copy (read after the procedures it is inlined into), and
  // three inlined copies, each at the first instruction of its holder.
  const std::size_t dot = unit.subprograms.size();
  // The declaration data shared by the out-of-line copy and the three inlined ones is kept here
  // once. It has no addresses and its parameters no locations, as those differ from copy to copy.
  Subprogram dot_abstract;
  dot_abstract.name = "dot";
  dot_abstract.result = t_int;
  dot_abstract.decl_file = kSourceFile;
  dot_abstract.decl_line = 31;
  dot_abstract.inline_value = dw::INL_inlined;
  Variable a;
  a.name = "a";
  a.type = t_vec_reference;
  a.decl_file = kSourceFile;
  a.decl_line = 31;
  // Copying a takes over its type, file and line, which are the same for both parameters; only the
  // name then differs.
  Variable b = a;
  b.name = "b";
  dot_abstract.parameters = {a, b};

  Subprogram times_definition;
  // The 0 is the position of operator* in Vec's method list. The definition sets no name, result
  // type or declaration line of its own and relies on the member declaration for them.
  times_definition.specification = ClassMember{t_vec, 0};
  times_definition.low_pc = at("_ZNK4geom3VecmlERKS0_");
  times_definition.high_pc = at("times_end");
  // Nothing is pushed here, so sp stays put and one expression serves the whole body, where main
  // and more need a base that changes after their push.
  times_definition.frame_base = Location::at(Expr().breg(kStackPointer, 0));
  // this ends at times_sum because the second MUL just before it writes r0. It is marked
  // artificial, since the source does not spell it out, while o stays in r1 to the end.
  Variable self = in_register("this", t_this, 0, times_definition.low_pc, at("times_sum"), 36);
  self.artificial = true;
  times_definition.parameters = {self, in_register("o", t_vec_reference, 1, times_definition.low_pc,
                                                   times_definition.high_pc, 36)};
  // The inlined range starts at the procedure's own first address and stops before the return, so
  // the entry address belongs both to operator* and to the dot inlined in it. Here a of dot is the
  // same r0 as this, and b the same r1 as o.
  times_definition.inlined_calls = {
      inlined_call(dot, times_definition.low_pc, at("times_dot_end"),
              dot_parameters(t_vec_reference, times_definition.low_pc, at("times_sum"), at("times_dot_end")))};

  // a is given up at longer_second: its last load is done by then, and the second copy's first MUL
  // puts the new sum into r0. b is read only in the second half but sits in r1 from entry, so its
  // range is the whole procedure.
  Subprogram longer = unit_procedure("longer", t_bool, at("_ZN4geom6longerERKNS_3VecES2_"), at("longer_end"), 41);
  longer.parameters = {in_register("a", t_vec_reference, 0, longer.low_pc, at("longer_second"), 41),
                       in_register("b", t_vec_reference, 1, longer.low_pc, longer.high_pc, 41)};
  // dot(a, a) with both in r0; dot(b, b) with both in r1.
  longer.inlined_calls = {
      inlined_call(dot, longer.low_pc, at("longer_second"),
              {in_register("a", t_vec_reference, 0, longer.low_pc, at("longer_second"), 31),
               in_register("b", t_vec_reference, 0, longer.low_pc, at("longer_second"), 31)}),
      inlined_call(dot, at("longer_second"), at("longer_compare"),
              {in_register("a", t_vec_reference, 1, at("longer_second"), at("longer_compare"), 31),
               in_register("b", t_vec_reference, 1, at("longer_second"), at("longer_compare"), 31)})};

  // The out-of-line copy takes its name and type from the abstract instance through
  // abstract_origin, so only addresses, frame base and parameter locations are set. Its a ends at
  // dot_sum, after the MUL that reuses r0.
  Subprogram dot_copy;
  dot_copy.abstract_origin = dot;
  dot_copy.low_pc = at("_ZN4geom3dotERKNS_3VecES2_");
  dot_copy.high_pc = at("dot_end");
  dot_copy.frame_base = Location::at(Expr().breg(kStackPointer, 0));
  dot_copy.parameters = dot_parameters(t_vec_reference, dot_copy.low_pc, at("dot_sum"), dot_copy.high_pc);

  Subprogram more = unit_procedure("more", t_int, at("_Z4morev"), at("more_end"), 51);
  // The push of four registers lowers sp by 16, so the base is sp until more_body and sp + 16 from
  // there on. Both entries thus give the same address, the value sp had on entry.
  more.frame_base = Location::list({{at("_Z4morev"), at("more_body"), Expr().breg(kStackPointer, 0)},
                                    {at("more_body"), at("more_end"), Expr().breg(kStackPointer, 16)}});

  // dot_abstract must be the first of these, because the index in dot was taken from the list's
  // size before the insertion. The result is dot at 5, operator* at 6, longer at 7, the copy of
  // dot at 8 and more at 9.
  unit.subprograms.insert(unit.subprograms.end(), {dot_abstract, times_definition, longer, dot_copy, more});
  // p is at 0xA000 and q, after two words, at 0xA008. The debug data follows the labels, but the
  // code of more builds both addresses from constants, so moving or resizing the data means
  // changing those instructions as well.
  unit.globals = {global("p", t_vec, at("p"), 47), global("q", t_vec, at("q"), 48)};
  return unit;
}

// fib.c, a C unit: fib's abstract instance (inlined, not declared inline)
// and its out-of-line copy, into which its two recursive calls are inlined.
CompileUnit fib_unit(Labels &at, const LineProgram &lines) {
  // Has a type table and subprogram list of its own: int is added again, and the indices below
  // count from 0 within this unit. The range covers the one section at 0x8400.
  CompileUnit unit;
  unit.name = "fib.c";
  unit.producer = other_producer();
  unit.language = dw::LANG_C;
  unit.low_pc = at("fib");
  unit.high_pc = at("fib_end");
  unit.lines = lines;
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));

  // This entry must stay at index 0, since the out-of-line copy and both inlined calls name it by
  // that number.
  Subprogram abstract;
  abstract.name = "fib";
  abstract.result = t_int;
  abstract.decl_file = kSourceFile;
  abstract.decl_line = 2;
  abstract.inline_value = dw::INL_inlined;
  Variable n;
  n.name = "n";
  n.type = t_int;
  n.decl_file = kSourceFile;
  n.decl_line = 2;
  abstract.parameters = {n};

  // n in r0 up to the push, then in r4 (which the second call's result
  // takes over).
  Subprogram copy;
  copy.abstract_origin = 0;
  copy.low_pc = at("fib");
  copy.high_pc = at("fib_end");
  // fib tests n before it pushes, so fib_body is the fourth instruction, at 0x840C, and the base
  // stays plain sp through the early return. After the push of 16 bytes it is sp + 16.
  copy.frame_base = Location::list({{at("fib"), at("fib_body"), Expr().breg(kStackPointer, 0)},
                                    {at("fib_body"), at("fib_end"), Expr().breg(kStackPointer, 16)}});
  // The location is set only now, after n was put into the abstract instance, so that the abstract
  // parameter stays without one while the copy's has it. The two ranges meet at fib_first: r0 for
  // 0x8400 to 0x8410, then r4 for 0x8410 to 0x8460.
  n.location = Location::list(
      {{at("fib"), at("fib_first"), Expr().reg(0)}, {at("fib_first"), at("fib_second_end"), Expr().reg(4)}});
  copy.parameters = {n};
  // Each inlined call's n in r5, once it is computed.
  copy.inlined_calls = {
      inlined_call(0, at("fib_first"), at("fib_first_end"),
              {in_register("n", t_int, 5, at("fib_first_n"), at("fib_first_end"), 2)}),
      inlined_call(0, at("fib_second"), at("fib_second_end"),
              {in_register("n", t_int, 5, at("fib_second_n"), at("fib_second_end"), 2)})};
  unit.subprograms = {abstract, copy};
  return unit;
}

// Call frames: the CFA is sp on entry; main's push of r4 and lr moves it by 8.
FrameInfo frames(Labels &at) {
  // Describes the stack for both units together, one entry for each procedure that has code. twice
  // has none, as it exists only inside main.
  FrameInfo frames;
  frames.convention = CfaConvention::standard;
  frames.cies = {entry_cie()};
  // An entry without instructions of its own: the rules of the shared CIE hold from start to end,
  // which suits procedures that leave sp alone. The length is the distance between the two labels.
  auto leaf = [&](const char *start, const char *end) {
    Fde fde;
    fde.start = at(start);
    fde.length = at(end) - at(start);
    return fde;
  };
  // After the 4-byte push the CFA is sp + 8, with lr at CFA - 4 and r4 at CFA - 8, as the store
  // puts the lower register at the lower address. Nothing undoes this at the end, because the
  // final LDMIA pops and returns in one instruction.
  Fde main = leaf("main", "main_end");
  main.instructions.advance(at("main_body") - at("main")).def_cfa_offset(8).offset(kLinkRegister, -4).offset(4, -8);
  // more and fib push r4, r5, r6 and lr.
  auto pushing_four = [&](const char *start, const char *body, const char *end) {
    // The rules change only once the push has run, 4 bytes into more but 12 into fib. If sp is
    // 0x1000 on entry it becomes 0xFF0, with r4 at 0xFF0, r5 at 0xFF4, r6 at 0xFF8 and lr at
    // 0xFFC, which are the offsets -16, -12, -8 and -4.
    Fde fde = leaf(start, end);
    fde.instructions.advance(at(body) - at(start))
        .def_cfa_offset(16)
        .offset(kLinkRegister, -4)
        .offset(4, -16)
        .offset(5, -12)
        .offset(6, -8);
    return fde;
  };
  // Listed in the order in which the assembly lays out the code. A new procedure needs its entry
  // here as well as in its unit.
  frames.fdes = {leaf("_Z3sumii", "sum_end"),
                 main,
                 leaf("_Z7largestIiET_S0_S0_", "largest_int_end"),
                 leaf("_Z7largestIsET_S0_S0_", "largest_short_end"),
                 leaf("_ZN4geom3dotERKNS_3VecES2_", "dot_end"),
                 leaf("_ZNK4geom3VecmlERKS0_", "times_end"),
                 leaf("_ZN4geom6longerERKNS_3VecES2_", "longer_end"),
                 pushing_four("_Z4morev", "more_body", "more_end"),
                 pushing_four("fib", "fib_body", "fib_end")};
  return frames;
}

}  // namespace

// The .line marks and declaration lines count lines in this text, the first being 1, so inserting
// or removing a line shifts them all. Run through, main gives largest 4 and 5, sum 9 and twice 18;
// more adds 11 for dot(p, q), 11 for p * q, 1 because 25 > 5, and 2 for fib(3), which makes 25,
// and main returns 43.
const char *const kOptimisedProgramSource =
    "// Templates, inlined procedures and calls, optimised.\n"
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
    "int more();\n"
    "int main()\n"
    "{\n"
    "    int t = sum(largest(3, 4), largest<short>(5, 2));\n"
    "    return twice(t) + more();\n"
    "}\n"
    "\n"
    "namespace geom {\n"
    "struct Vec {\n"
    "    int x;\n"
    "    int y;\n"
    "    int operator*(const Vec &o) const;\n"
    "};\n"
    "\n"
    "int dot(const Vec &a, const Vec &b)\n"
    "{\n"
    "    return a.x * b.x + a.y * b.y;\n"
    "}\n"
    "\n"
    "int Vec::operator*(const Vec &o) const\n"
    "{\n"
    "    return dot(*this, o);\n"
    "}\n"
    "\n"
    "bool longer(const Vec &a, const Vec &b)\n"
    "{\n"
    "    return dot(a, a) > dot(b, b);\n"
    "}\n"
    "}\n"
    "\n"
    "geom::Vec p = {3, 4};\n"
    "geom::Vec q = {1, 2};\n"
    "extern \"C\" int fib(int n);\n"
    "\n"
    "int more()\n"
    "{\n"
    "    return geom::dot(p, q) + (p * q) + geom::longer(p, q) + fib(3);\n"
    "}\n";

// Lines are counted afresh from 1 here, for the fib.c marks. fib(3) takes the first inlined call
// with n = 2, which calls fib(1) and fib(0), and the second with n = 1, which returns at once: 1 +
// 0 + 1 = 2.
const char *const kOptimisedFibSource =
    "/* Fibonacci numbers: both recursive calls inlined. */\n"
    "int fib(int n)\n"
    "{\n"
    "    if (n < 2)\n"
    "        return n;\n"
    "    return fib(n - 1) + fib(n - 2);\n"
    "}\n";

// Failure is reported through error alone, where an empty text means success. If the conversion
// fails, the image, the ELF bytes and the labels are returned still empty.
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
  // Set before unit_line_rows reads the line program below, so that the rows of both units are
  // drawn from the changed one.
  converted.lines.version = 3;

  DebugInfo debug;
  debug.names_in_string_section = true;
  // The assembly marks lines of two source files, so the rows are divided by file name and each
  // unit gets its own. The names must match those in the .line marks.
  debug.units = {program_unit(at, unit_line_rows(converted.lines, "largest.cpp")),
                 fib_unit(at, unit_line_rows(converted.lines, "fib.c"))};
  debug.frames = frames(at);
  ElfOptions elf_options;
  elf_options.flags = kStandardElfFlags;
  // Takes the finished descriptions, fills the ELF bytes and the label map, and its message
  // becomes the final error. The byte order must be the one given to convert_assembly above.
  out.error = finish_program(out.image, debug, at, ByteOrder::little, elf_options, out.elf, out.labels);
  return out;
}

}  // namespace testkit::sample
