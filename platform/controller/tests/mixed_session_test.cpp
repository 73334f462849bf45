// The mixed program (cipher.c, crc.c and vector.cpp of the test kit, as a
// standard compiler writes them) debugged on the simulator: bytes printed so
// that each shows and none reads as a separator; a global declared extern
// and defined later; a C function inlined into others, its copies read
// before its abstract instance, one function shown without a parameter
// list, as two static C functions of one name are; a namespace's function inlined the same way, shown by its
// qualified name; and the same image with DWARF 5 headers, debugged by its symbols.
#include <gtest/gtest.h>

#include <string>

#include "mixed_program.h"
#include "sample_session.h"

// Hand-worked facts of the program (addresses from its assembly, every
// instruction 4 bytes): _start at 0x8000 calls main (BL at 0x8004,
// returning to 0x8008); main at 0x801C (cipher.c:11) calls crc16 from line
// 12 (returning to 0x8030), crcu32 from line 13, longer_than_origin from
// line 14 (returning to 0x8044) and cipher.c's static next_round at 0x8058
// (line 19) from line 14 (returning to 0x804C).  crc.c: crc16 at 0x8200, crcu32 at 0x822C,
// crcu16 at 0x825C, crcu8 at 0x828C; crcu16 is inlined at the entries of
// crc16 and crcu32, and crcu8 at the entry of each copy of crcu16 (line 8,
// crcu8's, the only row there); crc16 ends with a tail call of crc.c's own
// static next_round at 0x82A4 (line 31).  vector.cpp: geom::longer at 0x8300 with
// dot inlined at its entry (line 10) and again at 0x8314; geom::dot at
// 0x8338; longer_than_origin at 0x8358 calls longer (returning to 0x8368,
// line 25's row, the call on line 24).  Data at 0xA000: marks {',', ' ',
// '}', '\t'}, state {0x78, 0xb2, 0x54, 0x0a}, pair {'=', '{'}, round 0,
// default_num_contexts 1 (declared in cipher.h), origin {1, 2}, far_away
// {3, 4}.

namespace dbgctl {
namespace mixed_session_test {
namespace {

class MixedSession : public BuiltProgramSession {
 protected:
  MixedSession() : BuiltProgramSession("mixed.elf", testkit::sample::build_mixed_program()) {}
};

TEST_F(MixedSession, EveryByteShowsAndNoneReadsAsASeparator) {
  // main is entered after its prologue (the push), at line 12's first row.
  EXPECT_EQ(run("break main"), "Breakpoint set at 0x00008020 in main at cipher.c:12\n");
  run("go");
  const struct {
    const char *command;
    const char *shown;
  } cases[] = {
      {"print state", "state = {x, \\xb2, T, \\n}\n"},
      {"print marks", "marks = {\\x2c, \\x20, \\x7d, \\t}\n"},
      {"print pair", "pair = {first = \\x3d, second = \\x7b}\n"},
      {"print round", "round = \\0\n"},
      {"print state[3]", "state[3] = \\n\n"},
  };
  for (const auto &c : cases) EXPECT_EQ(run(c.command), c.shown) << c.command;
  // A format the user sets is used as set.
  run("set $ubyte_format = \"%d\"");
  EXPECT_EQ(run("print state"), "state = {120, 178, 84, 10}\n");
}

TEST_F(MixedSession, AGlobalDeclaredExternAndDefinedLaterHasItsValue) {
  EXPECT_EQ(run("print default_num_contexts"), "default_num_contexts = 0x00000001\n");
}

TEST_F(MixedSession, ACFunctionWithInlinedCopiesIsOneFunctionWithoutAParameterList) {
  // Its out-of-line copy and the copies inlined at the entries of crc16 and
  // crcu32: one breakpoint, named as asked for.
  EXPECT_EQ(run("break crcu16"),
            "Breakpoint set at 0x0000825c in crcu16 at crc.c:8, also at 0x00008200, 0x0000822c\n");
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "Stopped: Stopped at breakpoint #1\n  at 0x00008200 in crcu8 at crc.c:8\n")) << shown;
  EXPECT_EQ(run("where"),
            "#0   0x00008200 in crcu8 at crc.c:8\n"
            "#1   0x00008200 in crcu16\n"
            "#2   0x00008200 in crc16\n"
            "#3   0x00008030 in main at cipher.c:12\n"
            "#4   0x00008008 in _start+0x8\n");
  shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x0000822c in crcu8 at crc.c:8\n")) << shown;
}

TEST_F(MixedSession, CFunctionsOfOneNameAreShownWithoutAParameterList) {
  // A static next_round in each C unit: two functions, each with its own
  // breakpoint; C has no overloads, so no frame shows a parameter list.
  EXPECT_EQ(run("break next_round"),
            "Breakpoint set at 0x000082a4 in next_round at crc.c:31\n"
            "Breakpoint set at 0x00008058 in next_round at cipher.c:19\n");
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x000082a4 in next_round at crc.c:31\n")) << shown;
  // crc16 called it last: main's call of crc16 is the caller.
  EXPECT_EQ(run("where"),
            "#0   0x000082a4 in next_round at crc.c:31\n"
            "#1   0x00008030 in main at cipher.c:12\n"
            "#2   0x00008008 in _start+0x8\n");
  shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x00008058 in next_round at cipher.c:19\n")) << shown;
  EXPECT_EQ(run("where"),
            "#0   0x00008058 in next_round at cipher.c:19\n"
            "#1   0x0000804c in main at cipher.c:14\n"
            "#2   0x00008008 in _start+0x8\n");
}

TEST_F(MixedSession, ANamespacesFunctionInlinedBeforeItsAbstractInstanceKeepsItsQualifiedName) {
  EXPECT_EQ(run("break geom::longer"), "Breakpoint set at 0x00008300 in geom::longer at vector.cpp:10\n");
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x00008300 in geom::dot at vector.cpp:10\n")) << shown;
  EXPECT_EQ(run("where"),
            "#0   0x00008300 in geom::dot at vector.cpp:10\n"
            "#1   0x00008300 in geom::longer\n"
            "#2   0x00008368 in longer_than_origin at vector.cpp:24\n"
            "#3   0x00008044 in main at cipher.c:14\n"
            "#4   0x00008008 in _start+0x8\n");
  EXPECT_EQ(run("print a"), "a = {x = 0x00000003, y = 0x00000004}\n");
  EXPECT_EQ(run("break geom::dot"),
            "Breakpoint set at 0x00008338 in geom::dot at vector.cpp:10, also at 0x00008300, 0x00008314\n");
}

// The same image as a compiler writes it by default, every unit behind a
// DWARF 5 header: each unit is passed over with what the reader reads, and
// the program is debugged by its symbols.
class Dwarf5Session : public ControllerSession {
 protected:
  testkit::sample::MixedProgram program = testkit::sample::build_mixed_program(5);
  testkit::ScratchFile image{"mixed_dwarf5.elf", program.elf.data(), program.elf.size()};
};

TEST_F(Dwarf5Session, SaysWhichVersionIsReadAndKeepsTheSymbols) {
  ASSERT_TRUE(program.ok()) << program.error;
  std::string shown = load_caught(image.name());
  EXPECT_TRUE(contains(shown,
                       "WARNING: A compile unit at 0x0 is of DWARF version 5, which this reader does not "
                       "read (it reads version 2): passed over\n"))
      << shown;
  EXPECT_FALSE(contains(shown, "corrupt")) << shown;
  EXPECT_FALSE(contains(shown, "<NULL>")) << shown;
  EXPECT_EQ(run("break 0x8200"), "Breakpoint set at 0x00008200 in crc16\n");
  shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x00008200 in crc16\n")) << shown;
  EXPECT_EQ(run("where"),
            "#0   0x00008200 in crc16\n"
            "#1   0x00008030 in main+0x14\n"
            "#2   0x00008008 in _start+0x8\n");
}

}  // namespace
}  // namespace mixed_session_test
}  // namespace dbgctl
