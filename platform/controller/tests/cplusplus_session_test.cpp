// The C++ program of the test kit (shapes.cpp as a standard compiler writes
// it) debugged on the simulator: a member function by its qualified name with
// 'this' and the class's members, its bases' and its virtual base's members
// by their own names, a reference parameter, a static data member, a static
// constant member of a class template, members of a base and of a virtual
// base, a scoped enumerator and a class name as a type.
#include <gtest/gtest.h>

#include <string>

#include "cplusplus_program.h"
#include "sample_session.h"
#include "scratch_file.h"

// Hand-worked facts of the program (every instruction 4 bytes): _start at
// 0x8000 calls main (returning to 0x8008); Square::area at 0x801C (line 29),
// its body at 0x8020 (line 30) after the push of 'this' and lr; sum at
// 0x8030 (line 35); main at 0x8040, its calls of area returning to 0x8050
// and of sum to 0x8060 (line 50), of mix(int, int) to 0x8070 and of room to
// 0x8078 (line 51), its return at 0x807C (line 52); mix(int, int) at 0x8080
// (line 40), mix(Vec, Vec) at 0x8090 (line 44); Ring<int, 8>::size at 0x80AC
// (line 57); room at 0x80B4 (line 65), its call of size returning to
// 0x80C4.  The vtable at 0xA000 holds 12, the offset of the virtual base; sq
// at 0xA010: its vtable pointer 0xA00C, id 7, side 5, c 9 (the Core part at
// 0xA010 + 12); Shape::count at 0xA020 holds 3; v at 0xA024 is {2, 3};
// paint at 0xA02C holds 1 (Colour::Green); geom::unit (the symbol
// _ZN4geom4unitE) at 0xA030 holds 6; ring at 0xA034: items 1, 2, 3 and five
// 0, used 3 (at 0xA054); Ring<int, 8>::capacity is the constant 8 and has
// no storage.

namespace dbgctl {
namespace cplusplus_session_test {
namespace {

class CplusplusSession : public BuiltProgramSession {
 protected:
  CplusplusSession() : BuiltProgramSession("shapes.elf", testkit::sample::build_cplusplus_program()) {}
};

TEST_F(CplusplusSession, AMemberFunctionByItsQualifiedNameWithThisAndItsClassMembers) {
  // The function is entered past its prologue, which keeps this on the
  // stack: at line 30's first instruction.
  EXPECT_EQ(run("break Square::area"), "Breakpoint set at 0x00008020 in Square::area at shapes.cpp:30\n");
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x00008020 in Square::area at shapes.cpp:30\n")) << shown;
  EXPECT_EQ(run("where"),
            "#0   0x00008020 in Square::area at shapes.cpp:30\n"
            "#1   0x00008050 in main at shapes.cpp:50\n"
            "#2   0x00008008 in _start+0x8\n");
  EXPECT_EQ(run("print this"), "this = 0x0000a010\n");
  // A member of the class by its own name, as in the function's body.
  EXPECT_EQ(run("print side"), "side = 0x00000005\n");
  EXPECT_EQ(run("print this->side"), "this->side = 0x00000005\n");
}

TEST_F(CplusplusSession, InAMemberFunctionTheMembersOfItsBasesAreFoundByTheirOwnNames) {
  EXPECT_EQ(run("break shapes.cpp:30"), "Breakpoint set at 0x00008020 in Square::area at shapes.cpp:30\n");
  run("go");
  // id of the base Shape (this + 4), c of the virtual base Core (this + 12,
  // the offset the vtable holds), and Shape's static count at its definition.
  EXPECT_EQ(run("print id"), "id = 0x00000007\n");
  EXPECT_EQ(run("print c"), "c = 0x00000009\n");
  EXPECT_EQ(run("print count"), "count = 0x00000003\n");
  EXPECT_EQ(run("print side * 10 + id"), "side * 10 + id = 0x00000039\n");
}

TEST_F(CplusplusSession, BasesStaticMembersAndAVirtualBase) {
  // The Shape part at 4 holds id; Core is found through the vtable (offset
  // 12: c at 0xA01C); count is Shape::count's own word, not the object's.
  EXPECT_EQ(
      run("print sq"),
      "sq = {::Shape = {count = 0x00000003, id = 0x00000007}, ::Core = {c = 0x00000009}, side = 0x00000005}\n");
  EXPECT_EQ(run("print sq.id"), "sq.id = 0x00000007\n");
  EXPECT_EQ(run("print sq.c"), "sq.c = 0x00000009\n");
  EXPECT_EQ(run("print Shape::count"), "Shape::count = 0x00000003\n");
  EXPECT_EQ(run("print sq.count"), "sq.count = 0x00000003\n");
}

TEST_F(CplusplusSession, AReferenceParameterIsTheObjectItRefersTo) {
  EXPECT_EQ(run("break sum"), "Breakpoint set at 0x00008030 in sum at shapes.cpp:35\n");
  run("go");
  EXPECT_EQ(run("print w"), "w = {x = 0x00000002, y = 0x00000003}\n");
  EXPECT_EQ(run("print w.y"), "w.y = 0x00000003\n");
  // The address of a reference is its object's (v at 0xA024).
  EXPECT_EQ(run("print &w"), "&w = 0x0000a024\n");
  EXPECT_EQ(run("where"),
            "#0   0x00008030 in sum at shapes.cpp:35\n"
            "#1   0x00008060 in main at shapes.cpp:50\n"
            "#2   0x00008008 in _start+0x8\n");
}

TEST_F(CplusplusSession, ScopedEnumeratorsAndClassNamesAsTypes) {
  EXPECT_EQ(run("print Colour::Green"), "Colour::Green = 0x00000001\n");
  EXPECT_EQ(run("print paint"), "paint = Green\n");
  EXPECT_EQ(run("print paint == Colour::Green"), "paint == Colour::Green = 0x00000001\n");
  EXPECT_EQ(run("print ((Square *)0xa010)->side"), "((Square *)0xa010)->side = 0x00000005\n");
}

TEST_F(CplusplusSession, AnOverloadedNameBreaksInEveryOverloadAndFramesShowTheirParameters) {
  std::string shown = run("break mix");
  EXPECT_EQ(last, CommandStatus::done) << shown;
  EXPECT_TRUE(contains(shown, "Breakpoint set at 0x00008080 in mix at shapes.cpp:40\n")) << shown;
  EXPECT_TRUE(contains(shown, "Breakpoint set at 0x00008094 in mix at shapes.cpp:45\n")) << shown;
  run("go");
  EXPECT_EQ(run("where"),
            "#0   0x00008080 in mix(int, int) at shapes.cpp:40\n"
            "#1   0x00008070 in main at shapes.cpp:51\n"
            "#2   0x00008008 in _start+0x8\n");
  EXPECT_EQ(run("print b"), "b = 0x00000002\n");
}

TEST_F(CplusplusSession, AVariableOfANamespaceByItsSymbolsQualifiedName) {
  EXPECT_EQ(run("print geom::unit"), "geom::unit = 0x00000006\n");
}

TEST_F(CplusplusSession, ATemplateMemberIsOneLocation) {
  EXPECT_EQ(run("break Ring<int, 8>::size"),
            "Breakpoint set at 0x000080ac in Ring<int, 8>::size at shapes.cpp:57\n");
}

TEST_F(CplusplusSession, AStaticConstantMemberShowsItsValueAndTakesNoPartOfTheObject) {
  const std::string object =
      "{items = {0x00000001, 0x00000002, 0x00000003, 0x00000000, 0x00000000, 0x00000000, 0x00000000, "
      "0x00000000}, used = 0x00000003, capacity = 0x00000008}";
  EXPECT_EQ(run("print ring"), "ring = " + object + "\n");
  EXPECT_EQ(run("print ring.capacity"), "ring.capacity = 0x00000008\n");
  EXPECT_EQ(run("print ring.capacity - ring.used"), "ring.capacity - ring.used = 0x00000005\n");
  // Inside a member function, by its own name.
  EXPECT_EQ(run("break Ring<int, 8>::size"),
            "Breakpoint set at 0x000080ac in Ring<int, 8>::size at shapes.cpp:57\n");
  run("go");
  EXPECT_EQ(run("print this"), "this = 0x0000a034\n");
  EXPECT_EQ(run("print capacity"), "capacity = 0x00000008\n");
  EXPECT_EQ(run("print *this"), "*this = " + object + "\n");
}

TEST_F(CplusplusSession, AParameterListPicksAnOverloadAndTemplateArgumentsNeedNoBlanks) {
  const struct {
    const char *command;
    const char *shown;
  } cases[] = {
      {"break mix(int,int)", "Breakpoint set at 0x00008080 in mix at shapes.cpp:40\n"},
      {"break mix(Vec, Vec)", "Breakpoint set at 0x00008094 in mix at shapes.cpp:45\n"},
      {"clear mix(int, int)", "Breakpoint cleared at 0x00008080 in mix at shapes.cpp:40\n"},
      {"break mix(Vec)", "break: Not found\n"},
      {"break Ring<int,8>::size", "Breakpoint set at 0x000080ac in Ring<int, 8>::size at shapes.cpp:57\n"},
  };
  for (const auto &c : cases) EXPECT_EQ(run(c.command), c.shown) << c.command;
  // mix(1, 2) is no longer stopped at: the run stops first in room's call
  // of Ring<int, 8>::size.
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x000080ac in Ring<int, 8>::size at shapes.cpp:57\n")) << shown;
}

TEST_F(CplusplusSession, TheProgramRunsToItsResult) {
  // area 5 * 5 = 25, sum 2 + 3 = 5, mix(1, 2) 1 * 10 + 2 = 12 and room
  // 8 - 3 = 5: main returns 47 in r0 (line 52, its return at 0x807C).
  EXPECT_EQ(run("break shapes.cpp:52"), "Breakpoint set at 0x0000807c in main at shapes.cpp:52\n");
  run("go");
  EXPECT_EQ(run("print $r0"), "$r0 = 0x0000002f\n");
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x00000008\n")) << shown;
}

}  // namespace
}  // namespace cplusplus_session_test
}  // namespace dbgctl
