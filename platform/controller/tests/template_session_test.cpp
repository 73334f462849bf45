// The template program of the test kit (main.cpp and stats.cpp, each with
// its own instances of the templates of ring.h, as a standard compiler and
// linker write them) debugged on the simulator: a line of a class template's
// member and a line of a function template stop in the instance of each
// unit, in the order the program calls them, each shown in its own instance.
#include <gtest/gtest.h>

#include <string>

#include "sample_session.h"
#include "scratch_file.h"
#include "template_program.h"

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

}  // namespace
}  // namespace template_session_test
}  // namespace dbgctl
