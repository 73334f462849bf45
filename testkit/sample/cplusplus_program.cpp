// The C++ program of the test kit: its source text, its assembly (compiled
// by hand from the source, the symbols with the standard C++ mangled names)
// and its debug data as a standard compiler writes it.
#include "cplusplus_program.h"

#include "assembly_image.h"
#include "dwarf_producer.h"
#include "program_parts.h"

namespace testkit::sample {
namespace {

using namespace testkit::image;

// Number of the source file in the line table, where DWARF 2 counts from 1. It goes with the
// decl_line values below, which are line numbers in kCplusplusProgramSource.
constexpr std::uint32_t kSourceFile = 1;           // shapes.cpp

// Compiled by hand from kCplusplusProgramSource.  Calling convention as the
// sample's: r0-r3 arguments and result ('this' first), r4 kept by the callee,
// r13 sp (full descending), r14 lr.  The object sq: its vtable pointer, its
// Shape part (id), side, and its virtual Core part, whose offset (12) the
// vtable holds 12 bytes before the point the vtable pointer names.  The
// object ring: its items and used; Ring's capacity, a constant the compiler
// folds into room's code, has no storage.
const char *const kAssembly = R"(
; int Square::area() const: 'this' kept on the stack.
        .global _ZNK6Square4areaEv
        .type   _ZNK6Square4areaEv, function
_ZNK6Square4areaEv:
        .line   shapes.cpp, 29, 1
        STMDB   sp!, {r0, lr}
area_body:
        .line   shapes.cpp, 30, 12
        LDR     r0, [sp]
        LDR     r1, [r0, #8]
        MUL     r0, r1, r1
        .line   shapes.cpp, 31, 1
        LDMIA   sp!, {r1, pc}
area_end:
        .size   _ZNK6Square4areaEv, area_end - _ZNK6Square4areaEv

; int sum(Vec &w): w (the address of the object) in r0.
        .global _Z3sumR3Vec
        .type   _Z3sumR3Vec, function
_Z3sumR3Vec:
        .line   shapes.cpp, 35, 12
        LDR     r1, [r0]
        LDR     r2, [r0, #4]
sum_added:
        ADD     r0, r1, r2
        .line   shapes.cpp, 36, 1
        MOV     pc, lr
sum_end:
        .size   _Z3sumR3Vec, sum_end - _Z3sumR3Vec

; int main(): a in r4.
        .global main
        .type   main, function
main:
        .line   shapes.cpp, 49, 1
        STMDB   sp!, {r4, lr}
main_body:
        .line   shapes.cpp, 50, 13
        MOV     r0, #0xA000
        ADD     r0, r0, #0x10       ; &sq
        BL      _ZNK6Square4areaEv
main_area_back:
        MOV     r4, r0
        MOV     r0, #0xA000
        ADD     r0, r0, #0x24       ; &v
        BL      _Z3sumR3Vec
main_sum_back:
        ADD     r4, r4, r0
        .line   shapes.cpp, 51, 16
        MOV     r0, #1
        MOV     r1, #2
        BL      _Z3mixii
main_mix_back:
        ADD     r4, r4, r0
        BL      _Z4roomv
main_room_back:
        ADD     r0, r4, r0
        .line   shapes.cpp, 52, 1
        LDMIA   sp!, {r4, pc}
main_end:
        .size   main, main_end - main

; int mix(int a, int b): a in r0, b in r1.
        .global _Z3mixii
        .type   _Z3mixii, function
_Z3mixii:
        .line   shapes.cpp, 40, 12
        MOV     r2, #10
        MUL     r3, r0, r2
mix_ints_scaled:
        ADD     r0, r3, r1
mix_ints_added:
        .line   shapes.cpp, 41, 1
        MOV     pc, lr
mix_ints_end:
        .size   _Z3mixii, mix_ints_end - _Z3mixii

; int mix(Vec p, Vec q): p in r0 and r1, q in r2 and r3, kept on the stack.
        .global _Z3mix3VecS_
        .type   _Z3mix3VecS_, function
_Z3mix3VecS_:
        .line   shapes.cpp, 44, 1
        STMDB   sp!, {r0, r1, r2, r3}
mix_vecs_body:
        .line   shapes.cpp, 45, 12
        LDR     r0, [sp]
        LDR     r1, [sp, #12]
        MUL     r2, r0, r1
        MOV     r0, r2
        ADD     sp, sp, #16
        .line   shapes.cpp, 46, 1
        MOV     pc, lr
mix_vecs_end:
        .size   _Z3mix3VecS_, mix_vecs_end - _Z3mix3VecS_

; int Ring<int, 8>::size() const: this in r0.
        .global _ZNK4RingIiLi8EE4sizeEv
        .type   _ZNK4RingIiLi8EE4sizeEv, function
_ZNK4RingIiLi8EE4sizeEv:
        .line   shapes.cpp, 57, 31
        LDR     r0, [r0, #32]
        MOV     pc, lr
ring_size_end:
        .size   _ZNK4RingIiLi8EE4sizeEv, ring_size_end - _ZNK4RingIiLi8EE4sizeEv

; int room(): the capacity less ring.size().
        .global _Z4roomv
        .type   _Z4roomv, function
_Z4roomv:
        .line   shapes.cpp, 65, 1
        STMDB   sp!, {r4, lr}
room_body:
        .line   shapes.cpp, 65, 14
        MOV     r0, #0xA000
        ADD     r0, r0, #0x34       ; &ring
        BL      _ZNK4RingIiLi8EE4sizeEv
room_size_back:
        RSB     r0, r0, #8          ; Ring<int, 8>::capacity
        LDMIA   sp!, {r4, pc}
room_end:
        .size   _Z4roomv, room_end - _Z4roomv

        .section .data, 0xA000, w
        .type   _ZTV6Square, object
_ZTV6Square:
        .word   12                  ; the offset of the virtual base Core
        .word   0                   ; offset to the top
        .word   0                   ; no type information
sq_vtable_point:
        .word   0
        .size   _ZTV6Square, 16
        .global sq
        .type   sq, object
sq:
        .word   sq_vtable_point
        .word   7                   ; id
        .word   5                   ; side
        .word   9                   ; Core::c
        .size   sq, 16
        .global _ZN5Shape5countE
        .type   _ZN5Shape5countE, object
_ZN5Shape5countE:
        .word   3
        .size   _ZN5Shape5countE, 4
        .global v
        .type   v, object
v:
        .word   2, 3
        .size   v, 8
        .global paint
        .type   paint, object
paint:
        .word   1
        .size   paint, 4
        .global _ZN4geom4unitE
        .type   _ZN4geom4unitE, object
_ZN4geom4unitE:
        .word   6
        .size   _ZN4geom4unitE, 4
        .global ring
        .type   ring, object
ring:
        .word   1, 2, 3, 0, 0, 0, 0, 0
        .word   3                   ; used
        .size   ring, 36
)";

// Describes the types, variables and functions of shapes.cpp, with addresses taken from the labels
// of the assembled program. A TypeId is the index of the type in unit.types, so the order of the
// add_type calls matters: some ids are worked out before their types are added.
CompileUnit shapes_unit(Labels &at, const LineProgram &lines) {
  CompileUnit unit;
  unit.name = "shapes.cpp";
  unit.producer = other_producer();
  unit.language = dw::LANG_C_plus_plus;
  // The range runs from the first function of kAssembly to the end of the last one. The startup
  // code assembled in front of it lies outside the unit. A function placed after room would need a
  // new upper end here.
  unit.low_pc = at("_ZNK6Square4areaEv");
  unit.high_pc = at("room_end");
  unit.lines = lines;

  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  TypeId t_vec = unit.add_type(struct_type("Vec", 8, {data_member("x", t_int, 0), data_member("y", t_int, 4)}));
  Type colour;
  colour.kind = TypeKind::enumeration;
  colour.name = "Colour";
  colour.byte_size = 4;
  colour.enumerators = {{"Red", 0}, {"Green", 1}, {"Blue", 2}};
  TypeId t_colour = unit.add_type(colour);

  // count has to stay the first member, because its definition below refers to it as member 0 of
  // Shape. As static data it takes no room: id is at 0 and the size is 4.
  Member count = data_member("count", t_int, 0);
  count.kind = Member::Kind::static_data;
  TypeId t_shape = unit.add_type(struct_type("Shape", 4, {count, data_member("id", t_int, 0)}));
  TypeId t_core = unit.add_type(struct_type("Core", 4, {data_member("c", t_int, 0)}));

  // Square: its Shape part at 4, its virtual Core part where the vtable says
  // (the object's address plus the offset 12 bytes before the vtable point).
  Member shape_part = data_member("", t_shape, 4);
  shape_part.kind = Member::Kind::base;
  Member core_part = data_member("", t_core, 0);
  core_part.kind = Member::Kind::base;
  // The location is an expression and not a fixed offset, since the place of a virtual base is
  // known only through the object. The evaluation starts with the object's address on the stack.
  // For sq at 0xA010: dup and deref give the vtable point 0xA00C, less 12 is 0xA000, where the
  // word 12 is read, and plus gives 0xA01C, the word that holds 9.
  core_part.virtual_base = true;
  core_part.location =
      Expr().step(dw::OP_dup).deref().constu(12).step(dw::OP_minus).deref().step(dw::OP_plus);
  // The 16 bytes are the vtable pointer at 0, id at 4, side at 8 and c at 12, the layout that sq
  // has in the assembly.
  Type square = struct_type("Square", 16, {shape_part, core_part, data_member("side", t_int, 8)});
  // The index the class will get when it is added. It is needed beforehand because the method's
  // 'this' parameter refers back to the class. No type may be added between this line and the
  // add_type of square, and const Square and its pointer must follow directly as + 1 and + 2.
  const TypeId t_square = static_cast<TypeId>(unit.types.size());
  TypeId t_const_square_pointer = t_square + 2;  // const Square *, written after the class
  Method area;
  area.name = "area";
  area.result = t_int;
  area.parameters = {t_const_square_pointer};
  area.decl_file = kSourceFile;
  area.decl_line = 20;
  square.methods = {area};
  unit.add_type(square);
  TypeId t_const_square = unit.add_type(const_of(t_square));
  unit.add_type(pointer_to(t_const_square));
  TypeId t_vec_reference = unit.add_type(reference_to(t_vec));

  // The definition of Shape::count outside the class. It has no name or type of its own: the
  // specification points to the member declaration, which has both.
  Variable count_definition;
  count_definition.location = Location::at(Expr().addr(at("_ZN5Shape5countE")));
  count_definition.decl_file = kSourceFile;
  count_definition.decl_line = 23;
  count_definition.specification = ClassMember{t_shape, 0};
  // ring is missing here because its type does not exist yet; it is appended once Ring<int, 8> has
  // been added.
  unit.globals = {count_definition, global("sq", t_square, at("sq"), 24), global("v", t_vec, at("v"), 25),
                  global("paint", t_colour, at("paint"), 26),
                  // Strict DWARF 2 has no namespaces: geom::unit is named by its symbol.
                  global("unit", t_int, at("_ZN4geom4unitE"), 62)};

  // Square::area, named by its declaration in the class.
  Subprogram area_definition;
  // For a function the index counts the methods of the class, not its members: entry 0 is area,
  // although member 0 of Square is the Shape part.
  area_definition.specification = ClassMember{t_square, 0};
  area_definition.low_pc = at("_ZNK6Square4areaEv");
  area_definition.high_pc = at("area_end");
  area_definition.decl_file = kSourceFile;
  area_definition.decl_line = 28;
  area_definition.frame_base = pushing_frame_base(area_definition.low_pc, at("area_body"), area_definition.high_pc);
  Variable self;
  self.name = "this";
  self.type = t_const_square_pointer;
  self.artificial = true;
  // The push stores r0 at the lower address and lr above it. Measured from sp on entry, 'this' is
  // therefore at -8 and lr at -4; in the body that is the word the code loads from [sp].
  self.location = Location::at(Expr().fbreg(-8));
  area_definition.parameters = {self};

  Subprogram sum;
  sum.name = "sum";
  sum.result = t_int;
  sum.low_pc = at("_Z3sumR3Vec");
  sum.high_pc = at("sum_end");
  sum.decl_file = kSourceFile;
  sum.decl_line = 33;
  // sum does not move sp, so the frame base is sp itself for the whole function.
  sum.frame_base = Location::at(Expr().breg(kStackPointer, 0));
  Variable w;
  w.name = "w";
  w.type = t_vec_reference;
  w.decl_file = kSourceFile;
  w.decl_line = 33;
  // r0 holds the address of the Vec, which is how a reference is passed. The range ends at
  // sum_added, whose instruction writes the result over r0; from there on w has no location.
  w.location = Location::list({{sum.low_pc, at("sum_added"), Expr().reg(0)}});
  sum.parameters = {w};

  // The overloads of mix: the ints in registers, the vectors on the stack.
  auto local = [&](const char *name, TypeId type, Location location, std::uint32_t line) {
    Variable variable;
    variable.name = name;
    variable.type = type;
    variable.location = std::move(location);
    variable.decl_file = kSourceFile;
    variable.decl_line = line;
    return variable;
  };
  // Both overloads carry the plain name mix, so only their parameters and address ranges tell them
  // apart.
  Subprogram mix_ints;
  mix_ints.name = "mix";
  mix_ints.result = t_int;
  mix_ints.low_pc = at("_Z3mixii");
  mix_ints.high_pc = at("mix_ints_end");
  mix_ints.decl_file = kSourceFile;
  mix_ints.decl_line = 38;
  mix_ints.frame_base = Location::at(Expr().breg(kStackPointer, 0));
  // a's range ends at the ADD that overwrites r0 with the result. b's range takes in that ADD, the
  // last instruction to read r1.
  mix_ints.parameters = {local("a", t_int, Location::list({{mix_ints.low_pc, at("mix_ints_scaled"), Expr().reg(0)}}), 38),
                         local("b", t_int, Location::list({{mix_ints.low_pc, at("mix_ints_added"), Expr().reg(1)}}), 38)};
  Subprogram mix_vecs;
  mix_vecs.name = "mix";
  mix_vecs.result = t_int;
  mix_vecs.low_pc = at("_Z3mix3VecS_");
  mix_vecs.high_pc = at("mix_vecs_end");
  mix_vecs.decl_file = kSourceFile;
  mix_vecs.decl_line = 43;
  // Before the push the frame base is sp; once four registers are pushed it is sp + 16, which is
  // the same address.
  mix_vecs.frame_base = Location::list({{mix_vecs.low_pc, at("mix_vecs_body"), Expr().breg(kStackPointer, 0)},
                                        {at("mix_vecs_body"), mix_vecs.high_pc, Expr().breg(kStackPointer, 16)}});
  // The push lays r0 to r3 out in rising order, so p takes the 8 bytes at -16 and q the 8 at -8.
  // The code's [sp, #12] is then q.y, at -4.
  mix_vecs.parameters = {local("p", t_vec, Location::at(Expr().fbreg(-16)), 43),
                         local("q", t_vec, Location::at(Expr().fbreg(-8)), 43)};

  Subprogram main;
  main.name = "main";
  main.result = t_int;
  main.low_pc = at("main");
  main.high_pc = at("main_end");
  main.decl_file = kSourceFile;
  main.decl_line = 48;
  // The frame base follows the push of r4 and lr, which moves sp by 8.
  main.frame_base = pushing_frame_base(main.low_pc, at("main_body"), main.high_pc);

  // Ring<int, 8>, the instance of a class template, with its member size and
  // its static constant capacity, declared with its value and never defined.
  Member capacity = data_member("capacity", unit.add_type(const_of(t_int)), 0);
  capacity.kind = Member::Kind::static_data;
  // With no storage to read, the value 8 has to come from the declaration itself. The code agrees
  // with it: room computes 8 - 3 = 5 with RSB.
  capacity.const_value = 8;
  // The bounds 0 to 7 give eight ints, 32 bytes, so used lies at 32, the offset that size() loads
  // from, and the whole is 36 bytes.
  Type ring = struct_type("Ring<int, 8>", 36,
                          {data_member("items", unit.add_type(array_of(t_int, {{0, 7}})), 0),
                           data_member("used", t_int, 32), capacity});
  // Worked out ahead of the add_type calls, as for Square: the class gets this index, its const
  // form + 1 and the pointer to that + 2.
  const TypeId t_ring = static_cast<TypeId>(unit.types.size());
  Method size;
  size.name = "size";
  size.result = t_int;
  size.parameters = {t_ring + 2};  // const Ring<int, 8> *
  size.decl_file = kSourceFile;
  size.decl_line = 57;
  ring.methods = {size};
  unit.add_type(ring);
  // The inner add_type runs first, so the const type gets t_ring + 1 and the pointer t_ring + 2,
  // the id already used for 'this'.
  unit.add_type(pointer_to(unit.add_type(const_of(t_ring))));
  Subprogram size_definition;
  size_definition.specification = ClassMember{t_ring, 0};
  size_definition.low_pc = at("_ZNK4RingIiLi8EE4sizeEv");
  size_definition.high_pc = at("ring_size_end");
  size_definition.frame_base = Location::at(Expr().breg(kStackPointer, 0));
  Variable ring_this;
  ring_this.name = "this";
  ring_this.type = t_ring + 2;
  ring_this.artificial = true;
  // 'this' is in r0 for one instruction of 4 bytes: the LDR at the start of the function replaces
  // it with used.
  ring_this.location = Location::list({{size_definition.low_pc, size_definition.low_pc + 4, Expr().reg(0)}});
  size_definition.parameters = {ring_this};
  unit.globals.push_back(global("ring", t_ring, at("ring"), 64));

  Subprogram room;
  room.name = "room";
  room.result = t_int;
  room.low_pc = at("_Z4roomv");
  room.high_pc = at("room_end");
  room.decl_file = kSourceFile;
  room.decl_line = 65;
  room.frame_base = pushing_frame_base(room.low_pc, at("room_body"), room.high_pc);

  // Listed in the order of the source text, which differs from the addresses: the assembly places
  // main ahead of both forms of mix.
  unit.subprograms = {area_definition, sum, mix_ints, mix_vecs, main, size_definition, room};
  return unit;
}

// Call frames: the CFA is sp on entry; a push of two registers moves it by 8.
FrameInfo frames(Labels &at) {
  FrameInfo frames;
  frames.convention = CfaConvention::standard;
  frames.cies = {entry_cie(2)};
  // Makes the entry for a function that pushes two registers in its first instruction. If sp is S
  // on entry, then from body on it is S - 8, so the CFA is sp + 8 = S and the return address lies
  // at S - 4. The advance is the distance from start to body, so body has to be the label right
  // after the push.
  auto pushing = [&](const char *start, const char *body, const char *end) {
    Fde fde;
    fde.start = at(start);
    fde.length = at(end) - at(start);
    fde.instructions.advance(at(body) - at(start)).def_cfa_offset(8).offset(kLinkRegister, -4);
    return fde;
  };
  // sum, the int form of mix and Ring's size neither push nor call. Their entries need no
  // instructions: the state on entry, with the return address in lr, holds throughout.
  Fde leaf;
  leaf.start = at("_Z3sumR3Vec");
  leaf.length = at("sum_end") - leaf.start;
  Fde mix_ints;
  mix_ints.start = at("_Z3mixii");
  mix_ints.length = at("mix_ints_end") - mix_ints.start;
  Fde ring_size;
  ring_size.start = at("_ZNK4RingIiLi8EE4sizeEv");
  ring_size.length = at("ring_size_end") - ring_size.start;
  Fde mix_vecs;
  mix_vecs.start = at("_Z3mix3VecS_");
  mix_vecs.length = at("mix_vecs_end") - mix_vecs.start;
  // Only the CFA changes after this push: it stores the four argument registers and not lr, so no
  // saved place is given for the return address.
  mix_vecs.instructions.advance(at("mix_vecs_body") - mix_vecs.start).def_cfa_offset(16);
  frames.fdes = {pushing("_ZNK6Square4areaEv", "area_body", "area_end"), leaf,
                 pushing("main", "main_body", "main_end"), mix_ints, mix_vecs, ring_size,
                 pushing("_Z4roomv", "room_body", "room_end")};
  return frames;
}

}  // namespace

const char *const kCplusplusProgramSource =
    "// Shapes as a standard C++ compiler for Qor writes them.\n"
    "struct Vec {\n"
    "    int x;\n"
    "    int y;\n"
    "};\n"
    "\n"
    "enum class Colour { Red, Green, Blue };\n"
    "\n"
    "struct Shape {\n"
    "    static int count;\n"
    "    int id;\n"
    "};\n"
    "\n"
    "struct Core {\n"
    "    int c;\n"
    "};\n"
    "\n"
    "struct Square : Shape, virtual Core {\n"
    "    int side;\n"
    "    int area() const;\n"
    "};\n"
    "\n"
    "int Shape::count = 3;\n"
    "Square sq;  // id 7, side 5, c 9 in the image\n"
    "Vec v = {2, 3};\n"
    "Colour paint = Colour::Green;\n"
    "\n"
    "int Square::area() const\n"
    "{\n"
    "    return side * side;\n"
    "}\n"
    "\n"
    "int sum(Vec &w)\n"
    "{\n"
    "    return w.x + w.y;\n"
    "}\n"
    "\n"
    "int mix(int a, int b)\n"
    "{\n"
    "    return a * 10 + b;\n"
    "}\n"
    "\n"
    "int mix(Vec p, Vec q)\n"
    "{\n"
    "    return p.x * q.y;\n"
    "}\n"
    "int room();\n"
    "int main()\n"
    "{\n"
    "    int a = sq.area() + sum(v);\n"
    "    return a + mix(1, 2) + room();\n"
    "}\n"
    "\n"
    "template <typename T, int N> struct Ring {\n"
    "    T items[N];\n"
    "    int used;\n"
    "    int size() const { return used; }\n"
    "    static const int capacity = 8;\n"
    "};\n"
    "template struct Ring<int, 8>;\n"
    "\n"
    "namespace geom { int unit = 6; }\n"
    "\n"
    "Ring<int, 8> ring = {{1, 2, 3}, 3};\n"
    "int room() { return ring.capacity - ring.size(); }\n";

// Assembles the code, turns it into an image with standard symbols, then describes it in debug
// data and has finish_program fill in the ELF file and the labels. The unit and the call frames
// look their addresses up in the same Labels object, so they follow the code when an instruction
// is added. A caller has to look at error before using the rest.
CplusplusProgram build_cplusplus_program() {
  CplusplusProgram out;
  // The startup text and the program are joined into one source, so that they share one set of
  // labels. _start comes from the startup part, as kAssembly does not define it.
  asm_::Result assembled = asm_::assemble(std::string(kStartupAssembly) + kAssembly, asm_::Options{});
  Labels at(assembled);
  AssembledImage converted = convert_assembly(assembled, ByteOrder::little, at("_start"), SymbolStyle::standard);
  // A failed conversion returns with the error alone; image, elf and labels keep their initial
  // state.
  if (!converted.ok()) {
    out.error = converted.error;
    return out;
  }
  out.image = converted.image;

  DebugInfo debug;
  debug.names_in_string_section = true;
  // The line table comes from the .line directives, collected while the assembly was converted.
  debug.units = {shapes_unit(at, converted.lines)};
  debug.frames = frames(at);
  ElfOptions elf_options;
  elf_options.flags = kStandardElfFlags;
  // The text that comes back becomes the program's error, so a failure in this last step is
  // reported in the same field as a failed conversion.
  out.error = finish_program(out.image, debug, at, ByteOrder::little, elf_options, out.elf, out.labels);
  return out;
}

}  // namespace testkit::sample
