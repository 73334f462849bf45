// A recursion deeper than a walk outward goes, debugged on the simulator:
// every walk outward ends at the toolbox's fixed depth of 1024 callers, the
// call stack that `where` shows and the search for a procedure's activation
// alike, and says that the stack goes on there: the recursion is not shown
// as complete, nor an activation beyond the depth as not present.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembly_image.h"
#include "dwarf_producer.h"
#include "program_parts.h"
#include "sample_session.h"

// Hand-worked facts of the program (every instruction 4 bytes; the start-up
// ends at 0x801C): down at 0x801C, its base case at 0x8028 (deep.c:5), its
// call of itself at 0x8034 (deep.c:6) returning to 0x8038; main at 0x8040
// calls down(2000), so that 2001 activations of down lie on the stack above
// main's frame when the base case is reached.

namespace dbgctl {
namespace deep_stack_session_test {
namespace {

using namespace testkit::image;
using testkit::sample::kLinkRegister;

const char kSource[] =
    "/* A recursion deeper than a walk outward goes. */\n"
    "int down(int n)\n"
    "{\n"
    "    if (n == 0)\n"
    "        return 0;\n"
    "    return down(n - 1) + 1;\n"
    "}\n"
    "\n"
    "int main(void)\n"
    "{\n"
    "    int depth = 2000;\n"
    "    return down(depth);\n"
    "}\n";

const char kAssembly[] = R"(
; int down(int n): n in r0, then kept in r4.
        .global down
        .type   down, function
down:
        .line   deep.c, 3, 1
        STMDB   sp!, {r4, lr}
down_body:
        .line   deep.c, 4, 5
        MOVS    r4, r0
        BNE     down_recurse
        .line   deep.c, 5, 9
        MOV     r0, #0
        B       down_return
down_recurse:
        .line   deep.c, 6, 5
        SUB     r0, r4, #1
        BL      down
        ADD     r0, r0, #1
down_return:
        .line   deep.c, 7, 1
        LDMIA   sp!, {r4, pc}
down_end:
        .size   down, down_end - down

; int main(void): depth in r4.
        .global main
        .type   main, function
main:
        .line   deep.c, 10, 1
        STMDB   sp!, {r4, lr}
main_body:
        .line   deep.c, 11, 9
        MOV     r4, #2000
        .line   deep.c, 12, 5
        MOV     r0, r4
        BL      down
        .line   deep.c, 13, 1
        LDMIA   sp!, {r4, pc}
main_end:
        .size   main, main_end - main
)";

// A procedure whose push of r4 and lr, its first instruction, moves the
// frame base by 8.
Subprogram pushing_procedure(const std::string &name, TypeId result, std::uint32_t low, std::uint32_t high,
                             std::uint32_t line) {
  Subprogram s = testkit::sample::unit_procedure(name, result, low, high, line);
  s.frame_base = testkit::sample::pushing_frame_base(low, low + 4, high);
  return s;
}

std::vector<std::uint8_t> image_bytes() {
  testkit::asm_::Result assembled =
      testkit::asm_::assemble(std::string(testkit::sample::kStartupAssembly) + kAssembly);
  testkit::sample::Labels at(assembled);
  AssembledImage converted = convert_assembly(assembled, ByteOrder::little, at("_start"), SymbolStyle::standard);
  EXPECT_TRUE(converted.ok()) << converted.error;

  CompileUnit unit;
  unit.name = "deep.c";
  unit.producer = other_producer();
  unit.low_pc = at("down");
  unit.high_pc = at("main_end");
  unit.lines = converted.lines;
  TypeId t_int = unit.add_type(base_type("int", dw::ATE_signed, 4));
  Subprogram down = pushing_procedure("down", t_int, at("down"), at("down_end"), 2);
  down.parameters = {testkit::sample::register_variable("n", t_int, 4, at("down_body") + 4, at("down_end"), 2)};
  Subprogram main = pushing_procedure("main", t_int, at("main"), at("main_end"), 9);
  main.locals = {testkit::sample::register_variable("depth", t_int, 4, at("main_body") + 4, at("main_end"), 11)};
  unit.subprograms = {down, main};

  DebugInfo debug;
  debug.units = {unit};
  debug.frames = testkit::sample::entry_frames(CfaConvention::standard);
  for (const char *name : {"down", "main"}) {
    Fde fde = testkit::sample::code_frame(at, name, std::string(name) + "_end");
    fde.instructions.advance(4).def_cfa_offset(8).offset(kLinkRegister, -4).offset(4, -8);
    debug.frames.fdes.push_back(fde);
  }
  EXPECT_EQ("", at.missing);
  ElfOptions options;
  options.flags = testkit::sample::kStandardElfFlags;
  std::vector<std::uint8_t> elf;
  EXPECT_EQ("", testkit::sample::write_program_elf(converted.image, debug, ByteOrder::little, options, elf));
  return elf;
}

class DeepStack : public BuiltProgramSession {
 protected:
  DeepStack() : BuiltProgramSession("deep.elf", image_bytes()) {}
  // Runs to the base case, 2001 activations of down deep.
  void run_to_the_base() {
    EXPECT_EQ(run("break deep.c:5"), "Breakpoint set at 0x00008028 in down at deep.c:5\n");
    std::string shown = run("go");
    EXPECT_NE(shown.find("  at 0x00008028 in down at deep.c:5\n"), std::string::npos) << shown;
  }
};

TEST_F(DeepStack, WhereShowsTheFramesDownToTheFixedDepthAndThatTheStackGoesOn) {
  run_to_the_base();
  std::string shown = run("where");
  EXPECT_EQ(last, CommandStatus::done);
  std::vector<std::string> lines = lines_of(shown);
  // The current frame and 1024 callers, each of them down at its call, then
  // the line that says more frames lie beyond.
  ASSERT_EQ(1026u, lines.size()) << shown;
  EXPECT_EQ("#0   0x00008028 in down at deep.c:5", lines.front());
  EXPECT_EQ("#1   0x00008038 in down at deep.c:6", lines[1]);
  EXPECT_EQ("#1024 0x00008038 in down at deep.c:6", lines[1024]);
  EXPECT_EQ("...  the stack goes on beyond frame #1024", lines.back());
}

TEST_F(DeepStack, AnActivationBeyondTheDepthIsNotCalledNotPresent) {
  // In down's first activation main's frame is the next one out.
  EXPECT_EQ(run("break down"), "Breakpoint set at 0x00008020 in down at deep.c:4\n");
  run("go");
  EXPECT_EQ(run("print main:depth"), "main:depth = 0x000007d0\n");
  run("clear down");
  run_to_the_base();
  EXPECT_EQ(run("print down:n"), "down:n = 0x00000000\n");
  EXPECT_EQ(run("print main:depth"), "print: Not available\n");
}

}  // namespace
}  // namespace deep_stack_session_test
}  // namespace dbgctl
