// The optimised program (largest.cpp and fib.c of the test kit, as a
// standard compiler writes them at -O2) debugged on the simulator: line
// breakpoints at a line's first instruction and in every instance of a
// template, callers shown at the line of their call, a procedure inlined
// into main shown as a frame of its own inside main's, procedures of a
// namespace by their qualified names, and a function with inlined copies
// (a recursive C function inlined into itself) one function with one
// breakpoint at every place its code starts.
#include <gtest/gtest.h>
#include <stdio.h>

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
// r0; line 21's row at the same address before it), more called at 0x8058
// (line 21, returning to 0x805C), main's return at 0x8060 (line 22);
// largest<int> at 0x8100 and largest<short int> at 0x8200, each with line 5
// at its first two instructions (columns 12 and 5).
// Namespace geom, named only by the symbols: dot out of line at 0x8300;
// Vec::operator* at 0x8320 (this = &p in r0), longer at 0x8340, each
// beginning with dot inlined (line 33 the only row at its start), longer
// inlining dot again at 0x8354; more at 0x8378 calls dot (returning to
// 0x8390), operator* (to 0x83A0) and longer (to 0x83B0) with &p = 0xA000
// ({3, 4}) and &q = 0xA008 ({1, 2}), then fib(3) (to 0x83BC), all from line
// 53.  fib (fib.c, a C unit) at 0x8400 (line 4) inlines fib(n - 1) at
// 0x8410 (its n in r5 from 0x8414), which calls fib at 0x8424 (line 6,
// returning to 0x8428) and 0x8430, and fib(n - 2) at 0x8438.  fib(3) enters
// fib at 0x8400 (n 3), its first inlined copy at 0x8410 (n 2), which calls
// fib at 0x8400 twice (n 1, then 0), then its second inlined copy at
// 0x8438 (n 1).

namespace dbgctl {
namespace optimised_session_test {
namespace {

class OptimisedSession : public BuiltProgramSession {
 protected:
  OptimisedSession() : BuiltProgramSession("optimised.elf", testkit::sample::build_optimised_program()) {}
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

// A breakpoint at one place of fib holds that place while it exists; fib's
// breakpoint stays listed, set at its other places, and holds the place
// again when the other is cleared.  The first five hits of fib(3) are at
// 0x8400, 0x8410, 0x8400, 0x8400 and 0x8438.
TEST_F(OptimisedSession, ABreakpointAtOnePlaceOfAFunctionHoldsItUntilCleared) {
  struct Case {
    const char *place;    // where the second breakpoint goes
    const char *numbers;  // the breakpoint shown at each of the five stops
  };
  const Case cases[] = {
      {"0x8410", "12111"},  // a copy's place
      {"0x8400", "21221"},  // the first place: fib's breakpoint is not replaced
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.place);
    load_caught(image.name());
    ASSERT_EQ(run("break fib"), "Breakpoint set at 0x00008400 in fib at fib.c:4, also at 0x00008410, 0x00008438\n");
    EXPECT_TRUE(contains(run(std::string("break ") + c.place), "Breakpoint set at ")) << c.place;
    const uint32_t stops[] = {0x8400, 0x8410, 0x8400, 0x8400, 0x8438};
    for (size_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(i + 1);
      char expected[96];
      snprintf(expected, sizeof expected, "Stopped: Stopped at breakpoint #%c\n  at 0x%08x in fib at fib.c:4\n",
               c.numbers[i], unsigned(stops[i]));
      std::string shown = run("go");
      EXPECT_TRUE(contains(shown, expected)) << shown;
    }
    // Cleared, the place is fib's again: the next run stops there as #1.
    load_caught(image.name());
    EXPECT_TRUE(contains(run(std::string("clear ") + c.place), "Breakpoint cleared at ")) << c.place;
    for (uint32_t stop : stops) {
      char expected[96];
      snprintf(expected, sizeof expected, "Stopped: Stopped at breakpoint #1\n  at 0x%08x in fib at fib.c:4\n",
               unsigned(stop));
      std::string shown = run("go");
      EXPECT_TRUE(contains(shown, expected)) << shown;
    }
    EXPECT_EQ(run("clear fib"),
              "Breakpoint cleared at 0x00008400 in fib at fib.c:4, also at 0x00008410, 0x00008438\n");
  }
}

TEST_F(OptimisedSession, ALineWhoseCodeIsInlinedBreaksAtTheInlinedCode) {
  // Line 21's only row shares its address with the first row of twice's code.
  EXPECT_EQ(run("break largest.cpp:21"), "Breakpoint set at 0x00008050 in twice at largest.cpp:10\n");
}

TEST_F(OptimisedSession, AFunctionInlinedIntoItselfIsOneFunctionWithOneBreakpoint) {
  // Its out-of-line copy and its two inlined copies: one breakpoint.
  EXPECT_EQ(run("break fib"), "Breakpoint set at 0x00008400 in fib at fib.c:4, also at 0x00008410, 0x00008438\n");
  struct Stop {
    uint32_t address;
    const char *n;  // what print n shows there, or null (an inlined copy's n is not computed yet)
  };
  const Stop stops[] = {{0x8400, "n = 0x00000003\n"},
                        {0x8410, nullptr},
                        {0x8400, "n = 0x00000001\n"},
                        {0x8400, "n = 0x00000000\n"},
                        {0x8438, nullptr}};
  for (size_t i = 0; i < sizeof stops / sizeof stops[0]; ++i) {
    SCOPED_TRACE(i + 1);
    char expected[96];
    snprintf(expected, sizeof expected, "Stopped: Stopped at breakpoint #1\n  at 0x%08x in fib at fib.c:4\n",
             unsigned(stops[i].address));
    std::string shown = run("go");
    EXPECT_TRUE(contains(shown, expected)) << shown;
    if (stops[i].n) {
      EXPECT_EQ(run("print n"), stops[i].n);
    }
    if (i != 2) continue;
    // fib(1), called by the first inlined copy of fib(3): copies of one
    // function are no overloads, and C has none; no frame shows a
    // parameter list.
    EXPECT_EQ(run("where"),
              "#0   0x00008400 in fib at fib.c:4\n"
              "#1   0x00008428 in fib at fib.c:6\n"
              "#2   0x00008428 in fib\n"
              "#3   0x000083bc in more at largest.cpp:53\n"
              "#4   0x0000805c in main at largest.cpp:21\n"
              "#5   0x00008008 in _start+0x8\n");
  }
  EXPECT_EQ(run("clear fib"),
            "Breakpoint cleared at 0x00008400 in fib at fib.c:4, also at 0x00008410, 0x00008438\n");
  // No place of it stops the run again: the program ends.
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x00000008\n")) << shown;
}

TEST_F(OptimisedSession, ABreakpointOnAFunctionWithInlinedCopiesIsOneAtEveryPlace) {
  EXPECT_EQ(run("break geom::dot"),
            "Breakpoint set at 0x00008300 in geom::dot at largest.cpp:33, also at 0x00008320, 0x00008340, "
            "0x00008354\n");
  for (uint32_t stop : {0x8300u, 0x8320u, 0x8340u, 0x8354u}) {
    char expected[96];
    snprintf(expected, sizeof expected,
             "Stopped: Stopped at breakpoint #1\n  at 0x%08x in geom::dot at largest.cpp:33\n", unsigned(stop));
    std::string shown = run("go");
    EXPECT_TRUE(contains(shown, expected)) << shown;
  }
  // At the last, dot(b, b) in longer: b is q.
  EXPECT_EQ(run("print b"), "b = {x = 0x00000001, y = 0x00000002}\n");
}

TEST_F(OptimisedSession, AParameterListOfReferencesToConstantsPicksTheFunction) {
  // dot's parameters are const Vec &, which the toolbox reads back as
  // struct Vec &: a user may write them either way, qualifiers anywhere.
  const struct {
    const char *command;
    const char *shown;
  } cases[] = {
      {"break geom::dot(const Vec&, const Vec&)",
       "Breakpoint set at 0x00008300 in geom::dot at largest.cpp:33, also at 0x00008320, 0x00008340, 0x00008354\n"},
      {"clear geom::dot(Vec const &,Vec const &)",
       "Breakpoint cleared at 0x00008300 in geom::dot at largest.cpp:33, also at 0x00008320, 0x00008340, "
       "0x00008354\n"},
      {"break geom::Vec::operator*(const Vec &)",
       "Breakpoint set at 0x00008320 in geom::Vec::operator* at largest.cpp:33\n"},
      {"break geom::longer(const Vec&)", "break: Not found\n"},
      {"break geom::longer(Vec, Vec)", "break: Not found\n"},
  };
  for (const auto &c : cases) EXPECT_EQ(run(c.command), c.shown) << c.command;
}

TEST_F(OptimisedSession, ABreakpointIsOnTheFunctionNamedThoughInlinedCodeBeginsIt) {
  // longer's first instruction is dot's, inlined: the breakpoint is
  // longer's, and the stop shows the inlined frame innermost.
  EXPECT_EQ(run("break geom::longer"), "Breakpoint set at 0x00008340 in geom::longer at largest.cpp:33\n");
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x00008340 in geom::dot at largest.cpp:33\n")) << shown;
  EXPECT_EQ(run("where"),
            "#0   0x00008340 in geom::dot at largest.cpp:33\n"
            "#1   0x00008340 in geom::longer\n"
            "#2   0x000083b0 in more at largest.cpp:53\n"
            "#3   0x0000805c in main at largest.cpp:21\n"
            "#4   0x00008008 in _start+0x8\n");
  EXPECT_EQ(run("print a"), "a = {x = 0x00000003, y = 0x00000004}\n");
}

TEST_F(OptimisedSession, AMemberOfAClassInANamespaceGoesByItsQualifiedName) {
  EXPECT_EQ(run("break geom::Vec::operator*"),
            "Breakpoint set at 0x00008320 in geom::Vec::operator* at largest.cpp:33\n");
  run("go");
  EXPECT_EQ(run("where"),
            "#0   0x00008320 in geom::dot at largest.cpp:33\n"
            "#1   0x00008320 in geom::Vec::operator*\n"
            "#2   0x000083a0 in more at largest.cpp:53\n"
            "#3   0x0000805c in main at largest.cpp:21\n"
            "#4   0x00008008 in _start+0x8\n");
  EXPECT_EQ(run("print o"), "o = {x = 0x00000001, y = 0x00000002}\n");
}

}  // namespace
}  // namespace optimised_session_test
}  // namespace dbgctl
