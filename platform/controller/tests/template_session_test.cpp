// The template program of the test kit (main.cpp and stats.cpp, each with
// its own instances of the templates of ring.h, as a standard compiler and
// linker write them) debugged on the simulator: a line of a class template's
// member and a line of a function template stop in the instance of each
// unit, in the order the program calls them, each shown in its own instance.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "sample_session.h"
#include "scratch_file.h"
#include "template_program.h"
#include "template_unit_program.h"

// Hand-worked facts of the program (every instruction 4 bytes): _start at
// 0x8000 calls main (returning to 0x8008); main at 0x801C calls
// Ring<int, 8>::push at 0x8028 and largest<int> at 0x8038 (main.cpp:8 and
// 9), then stats at 0x8040, returning to 0x8044 (main.cpp:10); stats at
// 0x804C calls Ring<short int, 4>::push at 0x805C, returning to 0x8060
// (stats.cpp:7), and largest<short int> at 0x8070 (stats.cpp:8).  After
// both units' code: Ring<int, 8>::push at 0x8078 (ring.h:5, its line 7 at
// 0x807C), largest<int> at 0x8094 (ring.h:15), Ring<short int, 4>::push at
// 0x80A0 (its line 7 at 0x80A4), largest<short int> at 0x80C0.  r lies at
// 0xA000, s at 0xA024.

namespace dbgctl {
namespace template_session_test {
namespace {

class TemplateSession : public BuiltProgramSession {
 protected:
  TemplateSession() : BuiltProgramSession("templates.elf", testkit::sample::build_template_program()) {}
};

TEST_F(TemplateSession, ALineOfAClassTemplatesMemberStopsInTheInstanceOfEachUnit) {
  EXPECT_EQ(run("break ring.h:7"),
            "Breakpoint set at 0x000080a4 in Ring<short int, 4>::push at ring.h:7\n"
            "Breakpoint set at 0x0000807c in Ring<int, 8>::push at ring.h:7\n");
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x0000807c in Ring<int, 8>::push at ring.h:7\n")) << shown;
  EXPECT_EQ(run("print v"), "v = 0x00000003\n");
  shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x000080a4 in Ring<short int, 4>::push at ring.h:7\n")) << shown;
  EXPECT_EQ(run("print v"), "v = 0x00000005\n");
  EXPECT_EQ(run("print this"), "this = 0x0000a024\n");
  EXPECT_EQ(run("where"),
            "#0   0x000080a4 in Ring<short int, 4>::push at ring.h:7\n"
            "#1   0x00008060 in stats at stats.cpp:7\n"
            "#2   0x00008044 in main at main.cpp:10\n"
            "#3   0x00008008 in _start+0x8\n");
}

TEST_F(TemplateSession, ALineOfAFunctionTemplateStopsInTheInstanceOfEachUnit) {
  EXPECT_EQ(run("break ring.h:15"),
            "Breakpoint set at 0x000080c0 in largest<short int> at ring.h:15\n"
            "Breakpoint set at 0x00008094 in largest<int> at ring.h:15\n");
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x00008094 in largest<int> at ring.h:15\n")) << shown;
  EXPECT_EQ(run("print b"), "b = 0x00000004\n");
  shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x000080c0 in largest<short int> at ring.h:15\n")) << shown;
  EXPECT_EQ(run("print b"), "b = 0x00000002\n");
  EXPECT_EQ(run("clear ring.h:15"),
            "Breakpoint cleared at 0x000080c0 in largest<short int> at ring.h:15\n"
            "Breakpoint cleared at 0x00008094 in largest<int> at ring.h:15\n");
}

// The one-unit template program (templates.cpp at -O0, main and every
// instance in one line sequence), hand-worked from its assembly: main at
// 0x801C calls Ring<int, 8>::push (0x808C) at 0x8030, returning to 0x8034
// (line 55), Ring<short int, 4>::push (0x80E4) at 0x8040, returning to
// 0x8044 (line 56), largest<int> (0x8144) at 0x8054 and largest<short int>
// (0x8178) at 0x8070.  Line 22 starts at 0x80A0 and 0x80FC, line 50 at
// 0x8158 and 0x8194, each after the instance's stores of its parameters in
// its frame.
class TemplateUnitSession : public BuiltProgramSession {
 protected:
  TemplateUnitSession() : BuiltProgramSession("template_unit.elf", testkit::sample::build_template_unit_program()) {}
};

TEST_F(TemplateUnitSession, ALineOfATemplateStopsInEveryInstanceThoughOneSequenceHoldsThemAll) {
  struct Stop {
    uint32_t address;
    const char *procedure;
    const char *print;  // what to print there, and what it shows
    const char *shown;
  };
  const struct {
    const char *location;
    int line;
    Stop first, second;
  } cases[] = {
      {"templates.cpp:22",
       22,
       {0x80A0, "Ring<int, 8>::push", "print v", "v = 0x00000003\n"},
       {0x80FC, "Ring<short int, 4>::push", "print v", "v = 0x00000005\n"}},
      {"templates.cpp:50",
       50,
       {0x8158, "largest<int>", "print b", "b = 0x00000004\n"},
       {0x8194, "largest<short int>", "print b", "b = 0x00000002\n"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.location);
    load_caught(image.name());
    const int line = c.line;
    char expected[256];
    snprintf(
        expected, sizeof expected,
        "Breakpoint set at 0x%08x in %s at templates.cpp:%d\nBreakpoint set at 0x%08x in %s at templates.cpp:%d\n",
        unsigned(c.first.address), c.first.procedure, line, unsigned(c.second.address), c.second.procedure, line);
    EXPECT_EQ(run(std::string("break ") + c.location), expected);
    for (const Stop &stop : {c.first, c.second}) {
      snprintf(expected, sizeof expected, "  at 0x%08x in %s at templates.cpp:%d\n", unsigned(stop.address),
               stop.procedure, line);
      std::string shown = run("go");
      EXPECT_TRUE(contains(shown, expected)) << shown;
      EXPECT_EQ(run(stop.print), stop.shown);
    }
    EXPECT_TRUE(contains(run(std::string("clear ") + c.location), "Breakpoint cleared at ")) << c.location;
  }
}

}  // namespace
}  // namespace template_session_test
}  // namespace dbgctl
