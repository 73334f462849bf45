// The optimised C++ program (largest.cpp of the test kit, as a standard
// compiler writes it at -O2) debugged on the simulator: line breakpoints at
// a line's first instruction and in every instance of a template, callers
// shown at the line of their call, and a procedure inlined into main shown
// as a frame of its own inside main's.
#include <gtest/gtest.h>

#include <string>

#include "optimised_program.h"
#include "sample_session.h"
#include "scratch_file.h"

// Hand-worked facts of the program (addresses from its assembly, every
// instruction 4 bytes): _start at 0x8000 calls main (BL at 0x8004, returning
// to 0x8008); sum at 0x801C (largest.cpp:15); main at 0x8024: line 20 starts
// at 0x8028 (column 17, largest<int>(3, 4) called at 0x8030), its column 32
// at 0x8038 (largest<short>(5, 2) called at 0x8040, returning to 0x8044), its
// column 13 at 0x8048 (sum called at 0x804C, the last code of the line,
// returning to 0x8050); twice(t) inlined at 0x8050 (largest.cpp:10, v = 9 in
// r0; line 21's row at the same address before it), main's return at 0x8054
// (line 22); largest<int> at 0x8100 and
// largest<short int> at 0x8200, each with line 5 at its first two
// instructions (columns 12 and 5).

namespace dbgctl {
namespace optimised_session_test {
namespace {

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

std::string image_bytes() {
  testkit::sample::OptimisedProgram program = testkit::sample::build_optimised_program();
  EXPECT_TRUE(program.ok()) << program.error;
  return std::string(program.elf.begin(), program.elf.end());
}

class OptimisedSession : public ControllerSession {
 protected:
  void SetUp() override {
    ControllerSession::SetUp();
    if (HasFatalFailure()) return;
    std::string shown = load_caught(image.name());
    EXPECT_FALSE(contains(shown, "WARNING")) << shown;
  }

  testkit::ScratchFile image{"optimised.elf", image_bytes()};
};

TEST_F(OptimisedSession, ALineBreakpointGoesOnTheLinesFirstInstruction) {
  // Line 20's row of the smallest column (13) is the call of sum, after both
  // calls of largest: the breakpoint is at the line's lowest address.
  EXPECT_EQ(run("break largest.cpp:20"), "Breakpoint set at 0x00008028 in main at largest.cpp:20\n");
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x00008028 in main at largest.cpp:20\n")) << shown;
}

TEST_F(OptimisedSession, ALineOfATemplateBreaksInEveryInstance) {
  EXPECT_EQ(run("break largest.cpp:5"),
            "Breakpoint set at 0x00008100 in largest<int> at largest.cpp:5\n"
            "Breakpoint set at 0x00008200 in largest<short int> at largest.cpp:5\n");
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x00008100 in largest<int> at largest.cpp:5\n")) << shown;
  EXPECT_EQ(run("print a"), "a = 0x00000003\n");
  EXPECT_EQ(run("print b"), "b = 0x00000004\n");
  shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x00008200 in largest<short int> at largest.cpp:5\n")) << shown;
  EXPECT_EQ(run("where"),
            "#0   0x00008200 in largest<short int> at largest.cpp:5\n"
            "#1   0x00008044 in main at largest.cpp:20\n"
            "#2   0x00008008 in _start+0x8\n");
  EXPECT_EQ(run("clear largest.cpp:5"),
            "Breakpoint cleared at 0x00008100 in largest<int> at largest.cpp:5\n"
            "Breakpoint cleared at 0x00008200 in largest<short int> at largest.cpp:5\n");
}

TEST_F(OptimisedSession, ACallerIsShownAtTheLineOfItsCall) {
  // sum's call is the last code of line 20: its return address is the first
  // instruction of the code inlined from line 10, yet main called from 20.
  EXPECT_EQ(run("break sum"), "Breakpoint set at 0x0000801c in sum at largest.cpp:15\n");
  run("go");
  EXPECT_EQ(run("where"),
            "#0   0x0000801c in sum at largest.cpp:15\n"
            "#1   0x00008050 in main at largest.cpp:20\n"
            "#2   0x00008008 in _start+0x8\n");
}

TEST_F(OptimisedSession, InlinedCodeIsAFrameInsideTheProcedureHoldingIt) {
  EXPECT_EQ(run("break largest.cpp:10"), "Breakpoint set at 0x00008050 in twice at largest.cpp:10\n");
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x00008050 in twice at largest.cpp:10\n")) << shown;
  // DWARF 2 does not say where the inlined call stands: main's frame has no line.
  EXPECT_EQ(run("where"),
            "#0   0x00008050 in twice at largest.cpp:10\n"
            "#1   0x00008050 in main\n"
            "#2   0x00008008 in _start+0x8\n");
  EXPECT_EQ(run("print v"), "v = 0x00000009\n");
}

TEST_F(OptimisedSession, ALineWhoseCodeIsInlinedBreaksAtTheInlinedCode) {
  // Line 21's only row shares its address with the first row of twice's code.
  EXPECT_EQ(run("break largest.cpp:21"), "Breakpoint set at 0x00008050 in twice at largest.cpp:10\n");
}

}  // namespace
}  // namespace optimised_session_test
}  // namespace dbgctl
