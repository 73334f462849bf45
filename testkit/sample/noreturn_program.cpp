// The noreturn program of the test kit: its source text, its assembly for Qor
// and Lisk code at -O0 and -O2 (compiled by hand from the source, as a
// standard compiler writes it), and its debug data and image as a standard
// compiler and linker write them.
#include "noreturn_program.h"

#include "assembly_image.h"
#include "dwarf_producer.h"
#include "program_parts.h"

namespace testkit::sample {
namespace {

using namespace testkit::image;

constexpr unsigned kQorFramePointer = 11;
constexpr unsigned kLiskFramePointer = 7;

// Compiled by hand from kNoreturnProgramSource (the .line marks give its
// lines and columns).  r0-r3 arguments and result, r4-r7 and r11 kept by the
// callee, r13 sp (full descending), r14 lr.  At -O0 r11 (Qor) or r7 (Lisk)
// is the frame pointer.  Nothing follows a call of fail: check ends with it.
const char *const kQorO0 = R"(
; void fail(int code): a leaf; code stored at fp - 8.
        .global fail
        .type   fail, function
fail:
        .line   noreturn.c, 5, 1
        STR     r11, [sp, #-4]!
fail_saved:
        ADD     r11, sp, #0
fail_framed:
        SUB     sp, sp, #12
        STR     r0, [r11, #-8]
fail_loop:
        .line   noreturn.c, 7, 9
        B       fail_loop
fail_end:
        .size   fail, fail_end - fail

; int check(int v): v at fp - 8.
        .global check
        .type   check, function
check:
        .line   noreturn.c, 11, 1
        STMDB   sp!, {r11, lr}
check_saved:
        ADD     r11, sp, #4
check_framed:
        SUB     sp, sp, #8
        STR     r0, [r11, #-8]
        .line   noreturn.c, 12, 11
        LDR     r3, [r11, #-8]
        CMP     r3, #10
        BLE     check_fail
        .line   noreturn.c, 13, 18
        LDR     r3, [r11, #-8]
        MOV     r3, r3, LSL #1
        .line   noreturn.c, 15, 1
        MOV     r0, r3
        SUB     sp, r11, #4
        LDMIA   sp!, {r11, pc}
check_fail:
        .line   noreturn.c, 14, 5
        LDR     r0, [r11, #-8]
check_call:
        BL      fail
check_end:
        .size   check, check_end - check

; int twice(int v): v at fp - 16, check(v) kept in r4.
        .global twice
        .type   twice, function
twice:
        .line   noreturn.c, 18, 1
        STMDB   sp!, {r4, r11, lr}
twice_saved:
        ADD     r11, sp, #8
twice_framed:
        SUB     sp, sp, #12
        STR     r0, [r11, #-16]
        .line   noreturn.c, 19, 12
        LDR     r0, [r11, #-16]
        BL      check
twice_first:
        MOV     r4, r0
        .line   noreturn.c, 19, 23
        LDR     r3, [r11, #-16]
        ADD     r3, r3, #1
        MOV     r0, r3
        BL      check
twice_second:
        .line   noreturn.c, 19, 21
        MOV     r3, r0
        ADD     r3, r4, r3
        .line   noreturn.c, 20, 1
        MOV     r0, r3
        SUB     sp, r11, #8
        LDMIA   sp!, {r4, r11, pc}
twice_end:
        .size   twice, twice_end - twice
)";

// The two MOVGT after the CMP rest on the same flags, so nothing that changes the flags may come
// between them. With v = 20, r0 becomes 40 and check returns through lr with nothing pushed; with
// v = 3 both are skipped and control falls into the STMDB and the call of fail. check_saved and
// check_call name the same address, as no instruction lies between them.
const char *const kQorO2 = R"(
; void fail(int code)
        .global fail
        .type   fail, function
fail:
        .line   noreturn.c, 5, 1
        .line   noreturn.c, 7, 9
fail_loop:
        B       fail_loop
fail_end:
        .size   fail, fail_end - fail

; int check(int v): v in r0; the frame is pushed only on the way to fail.
        .global check
        .type   check, function
check:
        .line   noreturn.c, 11, 1
        .line   noreturn.c, 12, 5
        CMP     r0, #10
        .line   noreturn.c, 13, 18
        MOVGT   r0, r0, LSL #1
check_doubled:
        MOVGT   pc, lr
check_fail:
        .line   noreturn.c, 14, 5
        STMDB   sp!, {r4, lr}
check_saved:
check_call:
        BL      fail
check_end:
        .size   check, check_end - check

; int twice(int v): v in r0, then kept in r4; check(v) kept in r5.
        .global twice
        .type   twice, function
twice:
        .line   noreturn.c, 18, 1
        STMDB   sp!, {r4, r5, r6, lr}
twice_saved:
        .line   noreturn.c, 19, 12
        MOV     r4, r0
twice_kept:
        BL      check
twice_first:
        MOV     r5, r0
        .line   noreturn.c, 19, 23
        ADD     r0, r4, #1
        BL      check
twice_second:
        .line   noreturn.c, 19, 21
        ADD     r0, r5, r0
        .line   noreturn.c, 20, 1
        LDMIA   sp!, {r4, r5, r6, pc}
twice_end:
        .size   twice, twice_end - twice
)";

// A Lisk BL leaves the return address with bit 0 set in lr.
const char *const kLiskO0 = R"(
        .lisk
; void fail(int code): a leaf; code stored at fp + 4.
        .global fail
        .type   fail, function
fail:
        .line   noreturn.c, 5, 1
        PUSH    {r7}
fail_saved:
        SUB     sp, #12
fail_grown:
        ADD     r7, sp, #0
fail_framed:
        STR     r0, [r7, #4]
fail_loop:
        .line   noreturn.c, 7, 9
        B       fail_loop
fail_end:
        .size   fail, fail_end - fail

; int check(int v): v at fp + 4.
        .global check
        .type   check, function
check:
        .line   noreturn.c, 11, 1
        PUSH    {r7, lr}
check_saved:
        SUB     sp, #8
check_grown:
        ADD     r7, sp, #0
check_framed:
        STR     r0, [r7, #4]
        .line   noreturn.c, 12, 11
        LDR     r3, [r7, #4]
        CMP     r3, #10
        BLE     check_fail
        .line   noreturn.c, 13, 18
        LDR     r3, [r7, #4]
        LSL     r3, r3, #1
        .line   noreturn.c, 15, 1
        MOV     r0, r3
        MOV     sp, r7
check_unframed:
        ADD     sp, #8
check_shrunk:
        POP     {r7, pc}
check_fail:
        .line   noreturn.c, 14, 5
        LDR     r3, [r7, #4]
        MOV     r0, r3
check_call:
        BL      fail
check_end:
        .size   check, check_end - check

; int twice(int v): v at fp + 4, check(v) kept in r4.
        .global twice
        .type   twice, function
twice:
        .line   noreturn.c, 18, 1
        PUSH    {r4, r7, lr}
twice_saved:
        SUB     sp, #12
twice_grown:
        ADD     r7, sp, #0
twice_framed:
        STR     r0, [r7, #4]
        .line   noreturn.c, 19, 12
        LDR     r3, [r7, #4]
        MOV     r0, r3
        BL      check
twice_first:
        MOV     r4, r0
        .line   noreturn.c, 19, 23
        LDR     r3, [r7, #4]
        ADD     r3, #1
        MOV     r0, r3
        BL      check
twice_second:
        .line   noreturn.c, 19, 21
        MOV     r3, r0
        ADD     r3, r4, r3
        .line   noreturn.c, 20, 1
        MOV     r0, r3
        MOV     sp, r7
        ADD     sp, #12
        POP     {r4, r7, pc}
twice_end:
        .size   twice, twice_end - twice
        .align  4
)";

// Here check pushes at its entry and branches over its return to reach check_fail, so the pop lies
// in the middle of the procedure and the code after it still has the frame. The call of fail has
// to stay the last instruction, with no padding before twice. The .align at the end comes before
// main, which is Qor code.
const char *const kLiskO2 = R"(
        .lisk
; void fail(int code)
        .global fail
        .type   fail, function
fail:
        .line   noreturn.c, 5, 1
        .line   noreturn.c, 7, 9
fail_loop:
        B       fail_loop
fail_end:
        .size   fail, fail_end - fail

; int check(int v): v in r0.
        .global check
        .type   check, function
check:
        .line   noreturn.c, 11, 1
        PUSH    {r4, lr}
check_saved:
        .line   noreturn.c, 12, 5
        CMP     r0, #10
        BLE     check_fail
        .line   noreturn.c, 13, 18
        LSL     r0, r0, #1
check_doubled:
        .line   noreturn.c, 15, 1
        POP     {r4, pc}
check_fail:
        .line   noreturn.c, 14, 5
check_call:
        BL      fail
check_end:
        .size   check, check_end - check

; int twice(int v): v in r0, then kept in r4; check(v) kept in r5.
        .global twice
        .type   twice, function
twice:
        .line   noreturn.c, 18, 1
        PUSH    {r4, r5, r6, lr}
twice_saved:
        .line   noreturn.c, 19, 12
        MOV     r4, r0
twice_kept:
        BL      check
twice_first:
        MOV     r5, r0
        .line   noreturn.c, 19, 23
        ADD     r0, r4, #1
        BL      check
twice_second:
        .line   noreturn.c, 19, 21
        ADD     r0, r5, r0
        .line   noreturn.c, 20, 1
        POP     {r4, r5, r6, pc}
twice_end:
        .size   twice, twice_end - twice
        .align  4
)";

// int main(void), Qor code in every program: calls twice by `call` (BL, or
// BLX into Lisk code).
std::string main_assembly(Optimisation level, const std::string &call) {
  // Both texts open with .qor because the procedures before them may have left the assembler in
  // Lisk mode. The labels main_first and main_second must directly follow the calls, as they stand
  // for the return addresses.
  if (level == Optimisation::o0)
    return R"(
        .qor
        .global main
        .type   main, function
main:
        .line   noreturn.c, 23, 1
        STMDB   sp!, {r11, lr}
main_saved:
        ADD     r11, sp, #4
main_framed:
        .line   noreturn.c, 24, 5
        MOV     r0, #20
        )" + call + R"(     twice
main_first:
        .line   noreturn.c, 25, 5
        MOV     r0, #3
        )" + call + R"(     twice
main_second:
        .line   noreturn.c, 26, 12
        MOV     r3, #0
        .line   noreturn.c, 27, 1
        MOV     r0, r3
        SUB     sp, r11, #4
        LDMIA   sp!, {r11, pc}
main_end:
        .size   main, main_end - main
)";
  // At -O2 main has no frame pointer, so its CFA stays sp + 8 from main_saved on; r4 is pushed
  // along with lr although main doesn't otherwise use it, and the call-frame rules have to count
  // it.
  return R"(
        .qor
        .global main
        .type   main, function
main:
        .line   noreturn.c, 23, 1
        STMDB   sp!, {r4, lr}
main_saved:
        .line   noreturn.c, 24, 5
        MOV     r0, #20
        )" + call + R"(     twice
main_first:
        .line   noreturn.c, 25, 5
        MOV     r0, #3
        )" + call + R"(     twice
main_second:
        .line   noreturn.c, 26, 12
        MOV     r0, #0
        .line   noreturn.c, 27, 1
        LDMIA   sp!, {r4, pc}
main_end:
        .size   main, main_end - main
)";
}

// A frame base over the prologue: sp plus what has been pushed at each
// step, then (at -O0) the frame pointer plus its distance from the CFA; each
// range runs from its label to the next one's, the last to `end`.
struct BaseStep {
  // Label at which this rule starts to hold, which is the address after the instruction that
  // changed sp or set the frame pointer.
  const char *from;
  // Register the base is counted from; adding offset to it gives the CFA, for example sp + 8 once
  // two registers are pushed.
  unsigned reg;
  std::int32_t offset;
};
// Steps must come in address order, since each one's start closes the range before it. For check
// in Qor code at -O0 the result is sp + 0 from check to check_saved, sp + 8 up to check_framed,
// then r11 + 4 up to check_end. An empty list of steps gives an empty location list.
Location frame_base(Labels &at, std::initializer_list<BaseStep> steps, const std::string &end) {
  std::vector<LocationRange> ranges;
  const BaseStep *previous = nullptr;
  for (const BaseStep &step : steps) {
    // A range is written one step late, because its end is known only when the next step is read.
    // The pointer kept in previous stays valid, as the list's elements outlive the loop.
    if (previous) ranges.push_back({at(previous->from), at(step.from), Expr().breg(previous->reg, previous->offset)});
    previous = &step;
  }
  // The last step has no successor to close it, so it runs to end; without this the body of each
  // procedure, the longest part, would have no frame base.
  if (previous) ranges.push_back({at(previous->from), at(end), Expr().breg(previous->reg, previous->offset)});
  return Location::list(ranges);
}

// The procedures of the unit, their frame bases and parameters as the
// compiler describes them at each level.
CompileUnit program_unit(CodeSet code, Optimisation level, Labels &at, const LineProgram &lines) {
  CompileUnit unit;
  unit.name = "noreturn.c";
  unit.producer = other_producer();
  // The unit runs from fail to main_end without a gap in the order the texts are joined, which
  // leaves the startup assembly in front of fail outside it.
  unit.low_pc = at("fail");
  unit.high_pc = at("main_end");
  unit.lines = lines;
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));

  // The last argument is the line of the procedure's name in kNoreturnProgramSource, one less than
  // the line of its opening brace, where the first .line mark of its code points: 4 and 5 for
  // fail, 22 and 23 for main.
  Subprogram fail = unit_procedure("fail", kVoid, at("fail"), at("fail_end"), 4);
  Subprogram check = unit_procedure("check", t_int, at("check"), at("check_end"), 10);
  Subprogram twice = unit_procedure("twice", t_int, at("twice"), at("twice_end"), 17);
  Subprogram main = unit_procedure("main", t_int, at("main"), at("main_end"), 22);
  // This choice is for fail, check and twice only; main is Qor code in both kinds of program and
  // names kQorFramePointer itself.
  const unsigned fp = code == CodeSet::qor ? kQorFramePointer : kLiskFramePointer;
  if (level == Optimisation::o0) {
    // The frame base is the CFA throughout; each parameter lies where the
    // prologue stores it.
    if (code == CodeSet::qor) {
      // The offset from r11 is 4 in all three procedures though their pushes differ, because r11
      // is set to point at the highest word pushed. In twice, 12 bytes are pushed and r11 = sp +
      // 8, so the CFA is sp + 12 = r11 + 4.
      fail.frame_base = frame_base(at, {{"fail", kStackPointer, 0}, {"fail_saved", kStackPointer, 4},
                                        {"fail_framed", fp, 4}}, "fail_end");
      check.frame_base = frame_base(at, {{"check", kStackPointer, 0}, {"check_saved", kStackPointer, 8},
                                         {"check_framed", fp, 4}}, "check_end");
      twice.frame_base = frame_base(at, {{"twice", kStackPointer, 0}, {"twice_saved", kStackPointer, 12},
                                         {"twice_framed", fp, 4}}, "twice_end");
    } else {
      // Lisk code sets r7 only after sp has been lowered for the locals, so there is one more step
      // and r7 equals the final sp. For fail that is 4 bytes pushed and 12 subtracted, hence 16;
      // for check 8 + 8 = 16, and for twice 12 + 12 = 24.
      fail.frame_base =
          frame_base(at, {{"fail", kStackPointer, 0}, {"fail_saved", kStackPointer, 4},
                          {"fail_grown", kStackPointer, 16}, {"fail_framed", fp, 16}}, "fail_end");
      check.frame_base =
          frame_base(at, {{"check", kStackPointer, 0}, {"check_saved", kStackPointer, 8},
                          {"check_grown", kStackPointer, 16}, {"check_framed", fp, 16}}, "check_end");
      twice.frame_base =
          frame_base(at, {{"twice", kStackPointer, 0}, {"twice_saved", kStackPointer, 12},
                          {"twice_grown", kStackPointer, 24}, {"twice_framed", fp, 24}}, "twice_end");
    }
    main.frame_base = frame_base(at, {{"main", kStackPointer, 0}, {"main_saved", kStackPointer, 8},
                                      {"main_framed", kQorFramePointer, 4}}, "main_end");
    // The offsets are from the CFA, and one value serves both code sets. The code is stored at r11
    // - 8 in Qor code, where r11 = CFA - 4, and at r7 + 4 in Lisk code, where r7 = CFA - 16; both
    // give CFA - 12.
    fail.parameters = {source_variable("code", t_int, Location::at(Expr().fbreg(-12)), 4)};
    check.parameters = {source_variable("v", t_int, Location::at(Expr().fbreg(-12)), 10)};
    // In Qor code v is at r11 - 16 = CFA - 4 - 16, and in Lisk code at r7 + 4 = CFA - 24 + 4, so
    // both give CFA - 20.
    twice.parameters = {source_variable("v", t_int, Location::at(Expr().fbreg(-20)), 17)};
  } else {
    // fail pushes nothing at -O2, so sp itself is the CFA from its first instruction to its last.
    fail.frame_base = frame_base(at, {{"fail", kStackPointer, 0}}, "fail_end");
    // The same steps fit both code sets because each pushes two registers, although check_saved
    // follows the early return in Qor code and precedes the compare in Lisk code.
    check.frame_base = frame_base(at, {{"check", kStackPointer, 0}, {"check_saved", kStackPointer, 8}}, "check_end");
    twice.frame_base = frame_base(at, {{"twice", kStackPointer, 0}, {"twice_saved", kStackPointer, 16}}, "twice_end");
    main.frame_base = pushing_frame_base(at("main"), at("main_saved"), at("main_end"));
    // fail's code is never used: it has no location.
    fail.parameters = {source_variable("code", t_int, Location(), 4)};
    // The gap from check_doubled to check_fail is deliberate: there r0 holds v * 2 on the path
    // that returns, so v can no longer be read from it. On the path to check_fail the doubling was
    // not done, and r0 is v again.
    check.parameters = {source_variable(
        "v", t_int,
        Location::list({{at("check"), at("check_doubled"), Expr().reg(0)},
                        {at("check_fail"), at("check_end"), Expr().reg(0)}}),
        10)};
    // The first call of check overwrites r0, so v is found in r4 from twice_kept on, right after
    // the copy. The two ranges meet at that label, leaving no address without a location.
    twice.parameters = {source_variable(
        "v", t_int,
        Location::list({{at("twice"), at("twice_kept"), Expr().reg(0)}, {at("twice_kept"), at("twice_end"), Expr().reg(4)}}),
        17)};
  }
  unit.subprograms = {fail, check, twice, main};
  return unit;
}

// The call frames, as the compiler describes each prologue, and an epilogue
// in the middle of a procedure: the rules before it remembered, the CFA
// after its return, and the remembered rules again for the code after it.
FrameInfo frames(CodeSet code, Optimisation level, Labels &at) {
  // The rules below state only what changes after the common entry's rule. Each advance is the
  // distance from the label reached before it, so the steps form a chain: leaving one out would
  // shift all the later rules of that procedure.
  FrameInfo frames = entry_frames(CfaConvention::standard);
  Fde fail = code_frame(at, "fail", "fail_end");
  Fde check = code_frame(at, "check", "check_end");
  Fde twice = code_frame(at, "twice", "twice_end");
  Fde main = code_frame(at, "main", "main_end");
  if (level == Optimisation::o0 && code == CodeSet::qor) {
    // fail is a leaf that leaves lr alone, so only r11 gets a rule. Since r11 is set equal to sp,
    // the register of the CFA changes while its offset stays 4.
    fail.instructions.advance(at("fail_saved") - at("fail"))
        .def_cfa_offset(4)
        .offset(kQorFramePointer, -4)
        .advance(at("fail_framed") - at("fail_saved"))
        .def_cfa_register(kQorFramePointer);
    // Here r11 = sp + 4, so register and offset change together, from sp + 8 to r11 + 4. The
    // return in the middle needs no rules of its own: r11 keeps its value until the LDMIA that
    // restores it and also leaves the procedure.
    check.instructions.advance(at("check_saved") - at("check"))
        .def_cfa_offset(8)
        .offset(kLinkRegister, -4)
        .offset(kQorFramePointer, -8)
        .advance(at("check_framed") - at("check_saved"))
        .def_cfa(kQorFramePointer, 4);
    // A multiple store puts the lowest register at the lowest address, so from the CFA down come
    // lr at -4, r11 at -8 and r4 at -12.
    twice.instructions.advance(at("twice_saved") - at("twice"))
        .def_cfa_offset(12)
        .offset(kLinkRegister, -4)
        .offset(kQorFramePointer, -8)
        .offset(4, -12)
        .advance(at("twice_framed") - at("twice_saved"))
        .def_cfa(kQorFramePointer, 4);
  } else if (level == Optimisation::o0) {
    // sp moves twice before r7 is set, so the offset goes from 4 to 16 first; r7 then equals sp,
    // and changing the register alone is enough.
    fail.instructions.advance(at("fail_saved") - at("fail"))
        .def_cfa_offset(4)
        .offset(kLiskFramePointer, -4)
        .advance(at("fail_grown") - at("fail_saved"))
        .def_cfa_offset(16)
        .advance(at("fail_framed") - at("fail_grown"))
        .def_cfa_register(kLiskFramePointer);
    // The rules are remembered at check_unframed, before the epilogue changes them: the CFA goes
    // from r7 + 16 to sp + 16, and to sp + 8 after the ADD. The branch to check_fail is taken with
    // the frame still in place, so r7 + 16 must be in force again there. The offset of 0 and the
    // restore fall on the same address, so the restored rules are the ones that apply from
    // check_fail on.
    check.instructions.advance(at("check_saved") - at("check"))
        .def_cfa_offset(8)
        .offset(kLinkRegister, -4)
        .offset(kLiskFramePointer, -8)
        .advance(at("check_grown") - at("check_saved"))
        .def_cfa_offset(16)
        .advance(at("check_framed") - at("check_grown"))
        .def_cfa_register(kLiskFramePointer)
        .advance(at("check_unframed") - at("check_framed"))
        .remember_state()
        .def_cfa_register(kStackPointer)
        .advance(at("check_shrunk") - at("check_unframed"))
        .def_cfa_offset(8)
        .advance(at("check_fail") - at("check_shrunk"))
        .def_cfa_offset(0)
        .restore_state();
    twice.instructions.advance(at("twice_saved") - at("twice"))
        .def_cfa_offset(12)
        .offset(kLinkRegister, -4)
        .offset(kLiskFramePointer, -8)
        .offset(4, -12)
        .advance(at("twice_grown") - at("twice_saved"))
        .def_cfa_offset(24)
        .advance(at("twice_framed") - at("twice_grown"))
        .def_cfa_register(kLiskFramePointer);
  } else {
    // fail needs no rules at this level beyond the common entry's. In Qor code the advance to
    // check_saved also passes the early return, which is right because nothing has been pushed
    // there and the CFA is still sp.
    check.instructions.advance(at("check_saved") - at("check"))
        .def_cfa_offset(8)
        .offset(kLinkRegister, -4)
        .offset(4, -8);
    // Only Lisk code has pushed before its early return. The POP is the one instruction between
    // check_doubled and check_fail, so the rules must be back in force at check_fail, where lr is
    // still saved at CFA - 4.
    if (code == CodeSet::lisk)
      check.instructions.advance(at("check_doubled") - at("check_saved"))
          .remember_state()
          .advance(at("check_fail") - at("check_doubled"))
          .def_cfa_offset(0)
          .restore_state();
    // Four registers make 16 bytes. r6 is saved but not otherwise used by twice, yet it has to be
    // counted, or the slots of r5 and r4 would be wrong.
    twice.instructions.advance(at("twice_saved") - at("twice"))
        .def_cfa_offset(16)
        .offset(kLinkRegister, -4)
        .offset(6, -8)
        .offset(5, -12)
        .offset(4, -16);
  }
  // This choice depends on the level alone, since main is the same Qor code whichever set the
  // other procedures use.
  if (level == Optimisation::o0)
    main.instructions.advance(at("main_saved") - at("main"))
        .def_cfa_offset(8)
        .offset(kLinkRegister, -4)
        .offset(kQorFramePointer, -8)
        .advance(at("main_framed") - at("main_saved"))
        .def_cfa(kQorFramePointer, 4);
  else
    main.instructions.advance(at("main_saved") - at("main")).def_cfa_offset(8).offset(kLinkRegister, -4).offset(4, -8);
  // The descriptions go into the list by value, so instructions have to be complete by this point.
  frames.fdes = {fail, check, twice, main};
  return frames;
}

}  // namespace

// Adding or removing a line here shifts the numbers used by the .line marks in all the assembly
// texts and by the declaration lines in program_unit. The noinline attributes match the assembly,
// where check and twice are really called.
const char *const kNoreturnProgramSource =
    "/* A call of a function that never returns as its caller's last code. */\n"
    "void fail(int code) __attribute__((noreturn));\n"
    "\n"
    "void fail(int code)\n"
    "{\n"
    "    for (;;)\n"
    "        ;\n"
    "}\n"
    "\n"
    "__attribute__((noinline)) int check(int v)\n"
    "{\n"
    "    if (v > 10)\n"
    "        return v * 2;\n"
    "    fail(v);\n"
    "}\n"
    "\n"
    "__attribute__((noinline)) int twice(int v)\n"
    "{\n"
    "    return check(v) + check(v + 1);\n"
    "}\n"
    "\n"
    "int main(void)\n"
    "{\n"
    "    twice(20);\n"
    "    twice(3);\n"
    "    return 0;\n"
    "}\n";

NoreturnProgram build_noreturn_program(CodeSet code, Optimisation level) {
  NoreturnProgram out;
  // Both arguments pick one of the four texts, while main_assembly below needs only the level and
  // the call instruction.
  const char *procedures = code == CodeSet::qor ? (level == Optimisation::o0 ? kQorO0 : kQorO2)
                                                : (level == Optimisation::o0 ? kLiskO0 : kLiskO2);
  // The order of the joined texts fixes the addresses: twice has to follow check directly, and
  // main has to come last for main_end to close the unit. Calls to Lisk code use BLX because main
  // is Qor code and the call must switch sets.
  asm_::Result assembled =
      asm_::assemble(std::string(kStartupAssembly) + procedures +
                         main_assembly(level, code == CodeSet::qor ? "BL " : "BLX"),
                     asm_::Options());
  Labels at(assembled);
  AssembledImage converted = convert_assembly(assembled, ByteOrder::little, at("_start"), SymbolStyle::standard);
  // On failure only error is set; image, elf and labels stay empty, so a caller should test ok()
  // before using them.
  if (!converted.ok()) {
    out.error = converted.error;
    return out;
  }
  out.image = converted.image;
  // The version has to be set before program_unit is called, because the unit takes its own copy
  // of the line program.
  converted.lines.version = 3;

  DebugInfo debug;
  debug.names_in_string_section = true;
  debug.units = {program_unit(code, level, at, converted.lines)};
  debug.frames = frames(code, level, at);
  ElfOptions elf_options;
  elf_options.flags = kStandardElfFlags;
  // The text returned here decides the outcome: ok() is true only if it is empty.
  out.error = finish_program(out.image, debug, at, ByteOrder::little, elf_options, out.elf, out.labels);
  return out;
}

}  // namespace testkit::sample
