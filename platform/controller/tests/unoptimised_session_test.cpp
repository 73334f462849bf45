// The unoptimised program (sums.c of the test kit, as a compiler writes it at
// -O0) debugged on the simulator: a breakpoint on a function stops where its
// body starts, after the prologue has set the frame pointer and stored the
// parameters, so that they print as the caller passed them; a step goes to
// the next line, however many rows the line has, and ends when the frame
// returns; inside the prologue the stack is still walked.  Under the maker's
// producer text the same program keeps the entry at the low pc and the
// statement steps.
#include <gtest/gtest.h>

#include <string>

#include "sample_session.h"
#include "unoptimised_program.h"

// Hand-worked facts of the program (addresses from its assembly, every
// instruction 4 bytes): _start at 0x8000 calls main (returning to 0x8008).
// add at 0x801C (opening line 5) stores a and b in its prologue, its line 6
// at 0x8030, line 7 at 0x803C.  sum_to at 0x804C (line 10) pushes r11 and
// lr (0x8050), sets r11 (0x8054) and stores n; line 11 at 0x805C; the for
// line's start at 0x8064 (jumping to the condition), the loop's body (line
// 13) at 0x8070 calling add at 0x8078 (returning to 0x807C), the step
// (line 12) at 0x8080 and the condition (line 12) at 0x808C.  main at 0x80AC
// (line 18); line 19 at 0x80B4 calls sum_to(4) at 0x80B8 (returning to
// 0x80BC, the addition's row), stores at 0x80C0 (its third row); the while
// line jumps to its condition at 0x80C8, the loop's body (line 21) at
// 0x80CC, the condition (line 20) at 0x80E0.  sum_to(4) calls add(0, 1)
// first; total is 11 after line 19 and 15 after one turn of the while loop.

namespace dbgctl {
namespace unoptimised_session_test {
namespace {

using testkit::sample::Producer;

class UnoptimisedSession : public BuiltProgramSession {
 protected:
  UnoptimisedSession() : BuiltProgramSession("unoptimised.elf", testkit::sample::build_unoptimised_program()) {}

  // Runs a command and checks that it stopped at the place given.
  void expect_stop(const std::string &command, const std::string &place) {
    std::string shown = run(command);
    EXPECT_TRUE(contains(shown, "  at " + place + "\n")) << command << ": " << shown;
  }
};

TEST_F(UnoptimisedSession, AFunctionBreakpointStopsAfterThePrologueWithTheParametersStored) {
  EXPECT_EQ(run("break add"), "Breakpoint set at 0x00008030 in add at sums.c:6\n");
  expect_stop("go", "0x00008030 in add at sums.c:6");
  EXPECT_EQ(run("print a"), "a = 0x00000000\n");
  EXPECT_EQ(run("print b"), "b = 0x00000001\n");
  EXPECT_EQ(run("where"),
            "#0   0x00008030 in add at sums.c:6\n"
            "#1   0x0000807c in sum_to at sums.c:13\n"
            "#2   0x000080bc in main at sums.c:19\n"
            "#3   0x00008008 in _start+0x8\n");
}

TEST_F(UnoptimisedSession, TheParameterOfTheFirstCallIsAsPassed) {
  EXPECT_EQ(run("break sum_to"), "Breakpoint set at 0x0000805c in sum_to at sums.c:11\n");
  expect_stop("go", "0x0000805c in sum_to at sums.c:11");
  EXPECT_EQ(run("print n"), "n = 0x00000004\n");
}

TEST_F(UnoptimisedSession, InsideThePrologueTheStackIsStillWalked) {
  EXPECT_EQ(run("break 0x804c"), "Breakpoint set at 0x0000804c in sum_to at sums.c:10\n");
  expect_stop("go", "0x0000804c in sum_to at sums.c:10");
  const char *const frames[] = {"0x00008050", "0x00008054"};
  for (const char *pc : frames) {
    run("stepi");
    EXPECT_EQ(run("where"), std::string("#0   ") + pc +
                                " in sum_to at sums.c:10\n"
                                "#1   0x000080bc in main at sums.c:19\n"
                                "#2   0x00008008 in _start+0x8\n");
  }
}

TEST_F(UnoptimisedSession, AStepOverAForLineTakesOneStep) {
  run("break sum_to");
  run("go");
  // The for line's start, then past its condition (a row of the same line)
  // into the body; from the body over the call of add to the loop's step,
  // then past the condition into the body again.
  expect_stop("step", "0x00008064 in sum_to at sums.c:12");
  expect_stop("step", "0x00008070 in sum_to at sums.c:13");
  expect_stop("step", "0x00008080 in sum_to at sums.c:12");
  expect_stop("step", "0x00008070 in sum_to at sums.c:13");
  EXPECT_EQ(run("print i"), "i = 0x00000002\n");
  EXPECT_EQ(run("print s"), "s = 0x00000001\n");
}

TEST_F(UnoptimisedSession, AStepOverAWhileLineAndALineOfSeveralRowsTakesOneStep) {
  EXPECT_EQ(run("break main"), "Breakpoint set at 0x000080b4 in main at sums.c:19\n");
  run("go");
  // Line 19's three rows (the call, the addition, the store) are one step;
  // the while line's jump and its condition another.
  expect_stop("step", "0x000080c8 in main at sums.c:20");
  EXPECT_EQ(run("print total"), "total = 0x0000000b\n");
  expect_stop("step", "0x000080cc in main at sums.c:21");
  expect_stop("step", "0x000080e0 in main at sums.c:20");
  EXPECT_EQ(run("print total"), "total = 0x0000000f\n");
  // A count of steps counts lines.
  expect_stop("step 2", "0x000080e0 in main at sums.c:20");
}

TEST_F(UnoptimisedSession, AStepEndsWhenItsFrameReturns) {
  run("break add");
  run("go");
  expect_stop("step", "0x0000803c in add at sums.c:7");
  // Back in sum_to inside line 13, after the call.
  expect_stop("step", "0x0000807c in sum_to at sums.c:13");
  expect_stop("step", "0x00008080 in sum_to at sums.c:12");
}

class MakerUnoptimisedSession : public BuiltProgramSession {
 protected:
  MakerUnoptimisedSession()
      : BuiltProgramSession("unoptimised_maker.elf", testkit::sample::build_unoptimised_program(Producer::maker)) {}
};

TEST_F(MakerUnoptimisedSession, TheMakersUnitsKeepTheirEntryAndStatementSteps) {
  EXPECT_EQ(run("break main"), "Breakpoint set at 0x000080ac in main at sums.c:18\n");
  run("go");
  std::string shown = run("step");
  EXPECT_TRUE(contains(shown, "  at 0x000080b4 in main at sums.c:19\n")) << shown;
  // Each row of line 19 is a statement of its own.
  shown = run("step");
  EXPECT_TRUE(contains(shown, "  at 0x000080bc in main at sums.c:19\n")) << shown;
  shown = run("step");
  EXPECT_TRUE(contains(shown, "  at 0x000080c0 in main at sums.c:19\n")) << shown;
}

}  // namespace
}  // namespace unoptimised_session_test
}  // namespace dbgctl
