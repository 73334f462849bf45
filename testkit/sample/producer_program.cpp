// The second program of the test kit: its source text, its assembly (compiled
// by hand from the source), and its debug data and image as either producer
// writes them.
#include "producer_program.h"

#include "assembly_image.h"
#include "dwarf_producer.h"
#include "program_parts.h"

namespace testkit::sample {
namespace {

using namespace testkit::image;

// Builds one small program in two forms, so that the same code and data can be read with the debug
// data of either producer. build_producer_program assembles the text in the chosen byte order,
// converts it, collects program_unit and frames, and passes them to finish_program; the standard
// form also gets library_unit. The producer decides the array types, the producer text, the symbol
// style, the CFA convention, the line program version and the ELF flags, while the machine code
// stays the same. Addresses come from the assembly's labels, so a renamed or moved label affects
// the descriptions too.
constexpr std::uint32_t kSourceFile = 1;  // prog.c, the first file of the line program

// Compiled by hand from kProducerProgramSource (the .line marks give its
// lines and columns).  Calling convention as the sample's: r0-r3 arguments
// and result, r4 kept by the callee, r13 sp (full descending), r14 lr.
const char *const kAssembly = R"(
; int twice(int v): the out-of-line copy of the inlined procedure.
        .type   twice, function
twice:
        .line   prog.c, 14, 17
        ADD     r0, r0, r0
twice_doubled:
        .line   prog.c, 18, 1
        MOV     pc, lr
twice_end:
        .size   twice, twice_end - twice

; int down(int n): n in r0, then kept in r4.
        .global down
        .type   down, function
down:
        .line   prog.c, 21, 1
        STMDB   sp!, {r4, lr}
down_body:
        .line   prog.c, 22, 5
        MOVS    r4, r0
down_kept:
        BNE     down_recurse
down_base:
        .line   prog.c, 23, 9
        MOV     r0, #0
        B       down_return
down_recurse:
        .line   prog.c, 24, 5
        SUB     r0, r4, #1
        BL      down
down_back:
        ADD     r0, r0, #1
down_return:
        .line   prog.c, 25, 1
        LDMIA   sp!, {r4, pc}
down_end:
        .size   down, down_end - down

; int main(void): the result in r4.
        .global main
        .type   main, function
main:
        .line   prog.c, 33, 1
        STMDB   sp!, {r4, lr}
main_body:
        .line   prog.c, 34, 5
        MOV     r0, #5
        BL      down
main_down_back:
        BL      twice
        MOV     r4, r0
        .line   prog.c, 35, 5
        MOV     r0, #1
        MOV     r1, #2
        BLX     lisk_sum
main_lisk_back:
        ADD     r4, r4, r0
        .line   prog.c, 36, 5
        MOV     r0, r4
        .line   prog.c, 37, 1
        LDMIA   sp!, {r4, pc}
main_end:
        .size   main, main_end - main

; int lisk_sum(int a, int b): Lisk code with its literal pool behind it.
        .lisk
        .global lisk_sum
        .type   lisk_sum, function
lisk_sum:
        .line   prog.c, 29, 5
        ADD     r0, r0, r1
        LDR     r1, lisk_bias
        ADD     r0, r0, r1
        .line   prog.c, 30, 1
        BX      lr
lisk_bias:
        .word   0x100
lisk_end:
        .size   lisk_sum, lisk_end - lisk_sum

; A routine of the program's library, built with newer debug data.
        .section .lib, 0x9000, x
        .qor
        .global lib_clear
        .type   lib_clear, function
lib_clear:
        MOV     r0, #0
        MOV     pc, lr
lib_end:
        .size   lib_clear, lib_end - lib_clear

        .section .data, 0xA000, w
        .global m
        .type   m, object
m:
        .word   0, 1, 2
        .word   10, 11, 12
        .size   m, 24
        .global w
        .type   w, object
w:
        .word   0x80FF4142
        .size   w, 4
)";

// Takes whatever location the caller built, including an empty one for the variables of an
// abstract instance, and moves it into the result. Linkage is left at its default, so globals have
// to set external themselves.
Variable variable(const std::string &name, TypeId type, Location location, std::uint32_t line) {
  Variable v;
  v.name = name;
  v.type = type;
  v.location = std::move(location);
  v.decl_file = kSourceFile;
  v.decl_line = line;
  return v;
}

// The unit of prog.c.
CompileUnit program_unit(Producer producer, Labels &at, const LineProgram &lines) {
  // The range runs from twice to the end of lisk_sum's literal pool. The library routine at 0x9000
  // is outside it and is described by a unit of its own.
  CompileUnit unit;
  unit.name = "prog.c";
  unit.producer = producer == Producer::maker ? maker_producer(700) : other_producer();
  unit.low_pc = at("twice");
  unit.high_pc = at("lisk_end");
  unit.lines = lines;

  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  TypeId t_uchar = unit.add_type(base_type("unsigned char", dw::ATE_unsigned_char, 1));
  // int m[2][3]: a standard compiler writes one array entry with a subrange
  // per dimension, the maker's compiler an array of arrays.
  TypeId t_matrix = producer == Producer::maker
                        ? unit.add_type(array_of(unit.add_type(array_of(t_int, {{0, 2}})), {{0, 1}}))
                        : unit.add_type(array_of(t_int, {{0, 1}, {0, 2}}));
  // Bounds name the last index, so 0 to 3 is four elements, just as 0 to 1 and 0 to 2 make the 2
  // by 3 matrix of 24 bytes. The maker's matrix adds two types where the standard one adds one, so
  // ids from here on differ between producers and must be taken from the variables.
  TypeId t_bytes = unit.add_type(array_of(t_uchar, {{0, 3}}));
  // Compilers write union members without a location: each lies at offset 0.
  Member whole{"whole", t_int};
  whole.located = false;
  Member bytes{"bytes", t_bytes};
  bytes.located = false;
  // Both members share the same four bytes. The word 0x80FF4142 in w therefore shows up in bytes
  // as 0x42, 0x41, 0xFF, 0x80 in a little-endian image and as 0x80, 0xFF, 0x41, 0x42 in a
  // big-endian one.
  Type word;
  word.kind = TypeKind::union_type;
  word.name = "word";
  word.byte_size = 4;
  word.members = {whole, bytes};
  TypeId t_word = unit.add_type(word);

  Variable m = variable("m", t_matrix, Location::at(Expr().addr(at("m"))), 7);
  m.external = true;
  Variable w = variable("w", t_word, Location::at(Expr().addr(at("w"))), 8);
  w.external = true;
  unit.globals = {m, w};

  // twice: the abstract instance (no code, its variables without locations,
  // t in a nested block), then its out-of-line copy, which names it.
  Subprogram twice_abstract;
  twice_abstract.name = "twice";
  twice_abstract.result = t_int;
  twice_abstract.external = false;
  twice_abstract.decl_file = kSourceFile;
  twice_abstract.decl_line = 10;
  twice_abstract.inline_value = dw::INL_declared_inlined;
  twice_abstract.parameters = {variable("v", t_int, Location(), 10)};
  twice_abstract.locals = {variable("r", t_int, Location(), 12)};
  LexicalBlock inner;
  // The block has no code of its own to point at in an abstract instance, so it is marked as
  // having no range; it still records that t is nested one level deeper than r.
  inner.has_range = false;
  inner.variables = {variable("t", t_int, Location(), 14)};
  twice_abstract.blocks = {inner};

  // The name, result type and line are left blank on purpose, and the file is cleared below,
  // because abstract_origin leads to the entry that has them. That index requires the abstract
  // instance to stay first in the list.
  Subprogram twice_copy = unit_procedure("", kVoid, at("twice"), at("twice_end"), 0);
  twice_copy.external = false;
  twice_copy.decl_file = 0;
  twice_copy.abstract_origin = 0;  // the abstract instance above
  // v is lost after the first instruction, whose ADD writes the doubled value over r0, so its
  // range ends at twice_doubled.
  twice_copy.parameters = {variable("v", t_int, Location::list({{at("twice"), at("twice_doubled"), Expr().reg(0)}}), 10)};

  Subprogram down = unit_procedure("down", t_int, at("down"), at("down_end"), 20);
  down.frame_base = pushing_frame_base(at("down"), at("down_body"), at("down_end"));
  // The MOVS that copies n to r4 also sets the flags for the branch after it. From down_kept, 8
  // bytes in, n is read from r4, which survives the recursive call where r0 does not.
  down.parameters = {variable("n", t_int,
                              Location::list({{at("down"), at("down_kept"), Expr().reg(0)},
                                              {at("down_kept"), at("down_end"), Expr().reg(4)}}),
                              20)};

  Subprogram lisk_sum = unit_procedure("lisk_sum", t_int, at("lisk_sum"), at("lisk_end"), 27);
  // Lisk instructions here take 2 bytes. The first ADD overwrites a, and the load at offset 2 is
  // the one that replaces b, so both ranges are closed after the first instruction. The
  // procedure's own range includes the constant behind the code.
  lisk_sum.parameters = {
      variable("a", t_int, Location::list({{at("lisk_sum"), at("lisk_sum") + 2, Expr().reg(0)}}), 27),
      variable("b", t_int, Location::list({{at("lisk_sum"), at("lisk_sum") + 2, Expr().reg(1)}}), 27)};

  Subprogram main = unit_procedure("main", t_int, at("main"), at("main_end"), 32);
  main.frame_base = pushing_frame_base(at("main"), at("main_body"), at("main_end"));

  unit.subprograms = {twice_abstract, twice_copy, down, lisk_sum, main};
  return unit;
}

// The library routine's unit, of a later DWARF version (the same layout, a
// version number this reader does not read).
CompileUnit library_unit(Labels &at) {
  // Has no line rows, types or variables, only the one procedure, and no call frame entry is
  // written for it.
  CompileUnit unit;
  unit.version = 3;
  unit.name = "lib.c";
  unit.producer = other_producer();
  unit.low_pc = at("lib_clear");
  unit.high_pc = at("lib_end");
  unit.subprograms = {unit_procedure("lib_clear", kVoid, at("lib_clear"), at("lib_end"), 1)};
  return unit;
}

// Call frames: the CFA is sp on entry; a push of r4 and lr moves it by 8.
FrameInfo frames(Producer producer, Labels &at) {
  // Covers the four procedures of prog.c for either producer; only the convention differs between
  // the two.
  FrameInfo frames;
  frames.convention = producer == Producer::maker ? CfaConvention::maker : CfaConvention::standard;
  frames.cies = {entry_cie(2)};  // Lisk code advances by halfwords
  auto leaf = [&](const char *start, const char *end) {
    Fde fde;
    fde.start = at(start);
    fde.length = at(end) - at(start);
    return fde;
  };
  // For down and main the push is the first instruction, so the new rules start 4 bytes in: lr at
  // CFA - 4 and r4 at CFA - 8. The return pops and leaves in one instruction, so no rule is needed
  // to restore the entry state.
  auto pushing = [&](const char *start, const char *body, const char *end) {
    Fde fde = leaf(start, end);
    fde.instructions.advance(at(body) - at(start)).def_cfa_offset(8).offset(kLinkRegister, -4).offset(4, -8);
    return fde;
  };
  frames.fdes = {leaf("twice", "twice_end"), pushing("down", "down_body", "down_end"),
                 pushing("main", "main_body", "main_end"), leaf("lisk_sum", "lisk_end")};
  return frames;
}

}  // namespace

// The .line marks and declaration lines count from 1 in this text, so an added line shifts them.
// down(5) returns 5, twice makes it 10, and lisk_sum(1, 2) gives 3 + 256 = 259, so main returns
// 269.
const char *const kProducerProgramSource =
    "/* A program as two compilers for Qor write it. */\n"
    "union word {\n"
    "    int whole;\n"
    "    unsigned char bytes[4];\n"
    "};\n"
    "\n"
    "int m[2][3] = {{0, 1, 2}, {10, 11, 12}};\n"
    "union word w = {0x80ff4142};\n"
    "\n"
    "static inline int twice(int v)\n"
    "{\n"
    "    int r;\n"
    "    {\n"
    "        int t = v + v;\n"
    "        r = t;\n"
    "    }\n"
    "    return r;\n"
    "}\n"
    "\n"
    "int down(int n)\n"
    "{\n"
    "    if (n == 0)\n"
    "        return 0;\n"
    "    return down(n - 1) + 1;\n"
    "}\n"
    "\n"
    "int lisk_sum(int a, int b)\n"
    "{\n"
    "    return a + b + 0x100;\n"
    "}\n"
    "\n"
    "int main(void)\n"
    "{\n"
    "    int result = twice(down(5));\n"
    "    result = result + lisk_sum(1, 2);\n"
    "    return result;\n"
    "}\n";

// The same byte order has to reach the assembler, the conversion and finish_program, or code, data
// and debug data would disagree. Callers test error, which is empty on success; a failed
// conversion returns before any debug data is built.
ProducerProgram build_producer_program(Producer producer, ByteOrder order) {
  ProducerProgram out;
  const bool standard = producer == Producer::standard;
  asm_::Options options;
  options.big_endian = order == ByteOrder::big;
  asm_::Result assembled = asm_::assemble(std::string(kStartupAssembly) + kAssembly, options);
  Labels at(assembled);
  AssembledImage converted =
      convert_assembly(assembled, order, at("_start"), standard ? SymbolStyle::standard : SymbolStyle::maker);
  if (!converted.ok()) {
    out.error = converted.error;
    return out;
  }
  out.image = converted.image;
  if (standard) converted.lines.version = 3;

  DebugInfo debug;
  debug.names_in_string_section = standard;
  // The line program is passed on whole, since prog.c is the one source file that the marks name
  // and the library routine has no marks.
  debug.units = {program_unit(producer, at, converted.lines)};
  if (standard) debug.units.push_back(library_unit(at));
  debug.frames = frames(producer, at);
  ElfOptions elf_options;
  if (standard) elf_options.flags = kStandardElfFlags;
  // Reports to the caller the flags to expect in the ELF header. For the maker the options above
  // keep their default, so this 2 is a separate value that has to be kept in step by hand.
  out.elf_flags = standard ? kStandardElfFlags : 2;
  out.error = finish_program(out.image, debug, at, order, elf_options, out.elf, out.labels);
  return out;
}

}  // namespace testkit::sample
