// The released program of the test kit: its source text, its assembly
// (compiled by hand from the source) and its debug data and image as the
// maker's compiler and linker write them.
#include "released_program.h"

#include "assembly_image.h"
#include "dwarf_producer.h"
#include "program_parts.h"

namespace testkit::sample {
namespace {

using namespace testkit::image;

// Compiled by hand from kReleasedProgramSource (the .line marks give its
// lines and columns).  hold is a leaf: its loop tests released (line 8),
// adds one to ticks (line 9) and branches back (line 8); once released is
// set it returns ticks (lines 11 and 12).  main's line 16 goes on after the
// call: the call's return address stores the result into counted.
const char *const kAssembly = R"(
; int hold(void)
        .global hold
        .type   hold, function
hold:
        .line   released.c, 8, 5
        LDR     r0, released_address
        LDR     r1, [r0, #0]
        CMP     r1, #0
        BNE     hold_return         ; while (!released)
        .line   released.c, 9, 9
        LDR     r0, ticks_address
        LDR     r1, [r0, #0]
        ADD     r1, r1, #1
        STR     r1, [r0, #0]        ; ticks = ticks + 1
        .line   released.c, 8, 5
        B       hold
hold_return:
        .line   released.c, 11, 5
        LDR     r0, ticks_address
        LDR     r0, [r0, #0]        ; return ticks
        .line   released.c, 12, 1
        MOV     pc, lr
hold_end:
released_address:
        .word   released
ticks_address:
        .word   ticks
        .size   hold, hold_end - hold

; int main(void)
        .global main
        .type   main, function
main:
        .line   released.c, 15, 1
        STMDB   sp!, {r4, lr}
main_body:
        .line   released.c, 16, 5
        BL      hold
main_store:
        LDR     r1, counted_address
        STR     r0, [r1, #0]        ; counted = hold()
main_return:
        .line   released.c, 17, 5
        MOV     r0, #0
        .line   released.c, 18, 1
        LDMIA   sp!, {r4, pc}
main_end:
counted_address:
        .word   counted
        .size   main, main_end - main

        .section .data, 0xA000, w
        .global ticks
        .type   ticks, object
ticks:
        .word   0
        .size   ticks, 4
        .global released
        .type   released, object
released:
        .word   0
        .size   released, 4
        .global counted
        .type   counted, object
counted:
        .word   0
        .size   counted, 4
)";

CompileUnit program_unit(Labels &at, const LineProgram &lines) {
  CompileUnit unit;
  unit.name = kReleasedProgramFile;
  unit.producer = maker_producer(700);
  unit.language = dw::LANG_C;
  unit.low_pc = at("hold");
  unit.high_pc = at("main_end");
  unit.lines = lines;
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  unit.globals = {global("ticks", t_int, at("ticks"), 2), global("released", t_int, at("released"), 3),
                  global("counted", t_int, at("counted"), 4)};

  // hold never moves sp; main pushes r4 and lr in its first instruction.
  Subprogram hold = unit_procedure("hold", t_int, at("hold"), at("hold_end"), 6);
  Subprogram main = unit_procedure("main", t_int, at("main"), at("main_end"), 14);
  main.frame_base = pushing_frame_base(at("main"), at("main_body"), at("main_end"));
  unit.subprograms = {hold, main};
  return unit;
}

}  // namespace

const char *const kReleasedProgramFile = "released.c";

const char *const kReleasedProgramSource =
    "/* A program whose call returns only when the debugger releases it. */\n"
    "int ticks;\n"
    "int released;\n"
    "int counted;\n"
    "\n"
    "int hold(void)\n"
    "{\n"
    "    while (!released) {\n"
    "        ticks = ticks + 1;\n"
    "    }\n"
    "    return ticks;\n"
    "}\n"
    "\n"
    "int main(void)\n"
    "{\n"
    "    counted = hold();\n"
    "    return 0;\n"
    "}\n";

ReleasedProgram build_released_program() {
  ReleasedProgram out;
  build_leaf_and_main_program(kAssembly, "hold", program_unit, out);
  return out;
}

}  // namespace testkit::sample
