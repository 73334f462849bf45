// Debugging the sample program (sample.c) on the simulator through the
// controller: breakpoints, stops at the right line, variables, the call stack,
// stepping, watchpoints, assignment and the end of the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sample_session.h"

// Values print in the toolbox's default formats (integers as "0x%.8lx").
// Hand-worked facts of the program: fill(4) calls add_point(&pt) with
// pt = {i, 10} for i = 0..3; add_point returns scale(i) + 10 = 2i + 10 and
// counts calls in counter; so table ends as {10, 12, 14, 16}, counter as 4
// and main's result is 52.  Code addresses (from sample.s): add_point at
// 0x802c (line 16), its body at 0x8030 (line 17), the statement after the
// call of scale at 0x8044 (line 18); in fill the call of add_point is at
// 0x808c (line 30) and returns to 0x8090; main calls fill at 0x80C4 and
// resumes at 0x80C8 (line 38); the software-interrupt vector is 0x8.

namespace dbgctl {
namespace {

class SampleDebugging : public SampleSession {
 protected:
  // Breaks in add_point and runs to its first call (i = 0).
  bool stop_in_add_point() {
    if (!available_for("break add_point", {Export::Dbgcpp_SetBreakPoint, Export::Dbg_StringToBreakPos,
                                           Export::Dbg_ProcPosToAddress, Export::Dbg_CurrentEnvironment}))
      return false;
    std::string shown = run("break add_point");
    EXPECT_EQ(shown, "Breakpoint set at 0x0000802c in add_point at sample.c:16\n");
    if (!available_for("go", {Export::Dbg_Go})) return false;
    shown = run("go");
    EXPECT_EQ(last, CommandStatus::done) << shown;
    EXPECT_EQ(lines_of(shown).at(0), "Stopped: " + session.stop_text(DbgState_Breakpoint)) << shown;
    EXPECT_TRUE(contains(shown, "  at 0x0000802c in add_point at sample.c:16\n")) << shown;
    return true;
  }
};

TEST_F(SampleDebugging, BreakpointInAProcedureStopsAtItsFirstLine) { stop_in_add_point(); }

TEST_F(SampleDebugging, BreakpointAtASourceLineStopsThere) {
  if (!available_for("break sample.c:30", {Export::Dbgcpp_SetBreakPoint, Export::Dbg_StringToBreakPos,
                                           Export::Dbg_ProcPosToAddress, Export::Dbg_CurrentEnvironment}))
    return;
  EXPECT_EQ(run("break sample.c:30"), "Breakpoint set at 0x00008088 in fill at sample.c:30\n");
  if (!available_for("go", {Export::Dbg_Go})) return;
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x00008088 in fill at sample.c:30\n")) << shown;
  // Three levels: fill, main and _start.
  if (available_for("where",
                    {Export::Dbg_CurrentEnvironment, Export::Dbg_PrevFrame, Export::Dbg_EnvironmentToPos})) {
    EXPECT_EQ(run("where"),
              "#0   0x00008088 in fill at sample.c:30\n"
              "#1   0x000080c8 in main at sample.c:38\n"
              "#2   0x00008010 in _start+0x10\n");
  }
  if (!available_for("print i", {Export::Dbg_EvalExpr, Export::Dbg_ValToChars})) return;
  EXPECT_EQ(run("print i"), "i = 0x00000000\n");
  EXPECT_EQ(run("print pt"), "pt = {x = 0x00000000, y = 0x0000000a}\n");
  EXPECT_EQ(run("print count"), "count = 0x00000004\n");
}

TEST_F(SampleDebugging, BreakpointAtAnAddressStopsThere) {
  if (!available_for("break 0x8090", {Export::Dbgcpp_SetBreakPoint})) return;
  EXPECT_EQ(run("break 0x8090"), "Breakpoint set at 0x00008090 in fill at sample.c:30\n");
  if (!available_for("go", {Export::Dbg_Go})) return;
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x00008090 in fill at sample.c:30\n")) << shown;
  // add_point has run once: counter counted it; its result is not stored yet.
  if (!available_for("print counter", {Export::Dbg_EvalExpr, Export::Dbg_ValToChars})) return;
  EXPECT_EQ(run("print counter"), "counter = 0x00000001\n");
  EXPECT_EQ(run("print table[0]"), "table[0] = 0x00000000\n");
}

TEST_F(SampleDebugging, LocalsAndGlobalsHaveTheComputedValues) {
  if (!stop_in_add_point()) return;
  if (!available_for("step", {Export::Dbg_Step})) return;
  std::string shown = run("step");
  EXPECT_TRUE(contains(shown, "  at 0x00008030 in add_point at sample.c:17\n")) << shown;
  if (!available_for("print *p", {Export::Dbg_EvalExpr, Export::Dbg_ValToChars})) return;
  EXPECT_EQ(run("print *p"), "*p = {x = 0x00000000, y = 0x0000000a}\n");
  EXPECT_EQ(run("print p->y + 1"), "p->y + 1 = 0x0000000b\n");
  // Over the call of scale to line 18: sum is computed, counter not yet counted.
  shown = run("step");
  EXPECT_TRUE(contains(shown, "  at 0x00008044 in add_point at sample.c:18\n")) << shown;
  EXPECT_EQ(run("print sum"), "sum = 0x0000000a\n");
  EXPECT_EQ(run("print counter"), "counter = 0x00000000\n");
  EXPECT_EQ(run("print table"), "table = {0x00000000, 0x00000000, 0x00000000, 0x00000000}\n");
}

TEST_F(SampleDebugging, SourceLinesAroundTheStop) {
  if (!stop_in_add_point()) return;
  if (!available_for("list", {Export::Dbg_GetFileDetails, Export::Dbg_GetFileLine_fr, Export::Dbg_FinishedWithFile}))
    return;
  // Lines 12 to 21 of sample.c, the stop at line 16 marked.
  EXPECT_EQ(run("list"),
            "    12      return value * 2;\n"
            "    13  }\n"
            "    14  \n"
            "    15  int add_point(struct point *p)\n"
            "=>  16  {\n"
            "    17      int sum = scale(p->x) + p->y;\n"
            "    18      counter = counter + 1;\n"
            "    19      return sum;\n"
            "    20  }\n"
            "    21  \n");
}

TEST_F(SampleDebugging, CallStackHasEveryCallerOutToStart) {
  if (!stop_in_add_point()) return;
  if (!available_for("where", {Export::Dbg_CurrentEnvironment, Export::Dbg_PrevFrame, Export::Dbg_EnvironmentToPos}))
    return;
  std::string shown = run("where");
  ASSERT_EQ(last, CommandStatus::done) << shown;
  // Each caller at its return address; _start, which has no debug procedure,
  // by its symbol, and no frame beyond it.
  EXPECT_EQ(shown,
            "#0   0x0000802c in add_point at sample.c:16\n"
            "#1   0x00008090 in fill at sample.c:30\n"
            "#2   0x000080c8 in main at sample.c:38\n"
            "#3   0x00008010 in _start+0x10\n");
}

// A call from an expression that stops at a breakpoint before it returns
// stays pending, its frames on the stack out to the call link (0); the
// session then ends with it pending, which leaves nothing behind (the
// sanitizer builds report any record not freed).
TEST_F(SampleDebugging, ACallThatStopsInsideStaysPendingToTheSessionsEnd) {
  if (!stop_in_add_point()) return;
  if (!available_for("print fill(1)", {Export::Dbg_EvalExpr})) return;
  EXPECT_EQ(run("print fill(1)"), "print: " + session.stop_text(DbgState_Breakpoint) + "\n");
  if (!available_for("where", {Export::Dbg_CurrentEnvironment, Export::Dbg_PrevFrame, Export::Dbg_EnvironmentToPos}))
    return;
  EXPECT_EQ(run("where"),
            "#0   0x0000802c in add_point at sample.c:16\n"
            "#1   0x00008090 in fill at sample.c:30\n"
            "#2   0x00000000\n");
}

TEST_F(SampleDebugging, StepOutReturnsToTheCaller) {
  if (!stop_in_add_point()) return;
  if (!available_for("finish", {Export::Dbg_StepOut})) return;
  std::string shown = run("finish");
  EXPECT_EQ(last, CommandStatus::done) << shown;
  EXPECT_TRUE(contains(shown, "  at 0x00008090 in fill at sample.c:30\n")) << shown;
}

TEST_F(SampleDebugging, InstructionStepEntersTheCall) {
  if (!available_for("break 0x8038", {Export::Dbgcpp_SetBreakPoint})) return;
  run("break 0x8038");
  if (!available_for("go", {Export::Dbg_Go})) return;
  run("go");
  if (!available_for("stepi", {Export::Dbg_Step})) return;
  std::string shown = run("stepi");
  EXPECT_TRUE(contains(shown, "  at 0x00008024 in scale at sample.c:12\n")) << "BL scale entered: " << shown;
}

TEST_F(SampleDebugging, ClearedBreakpointNoLongerStops) {
  if (!available_for("break 0x802c", {Export::Dbgcpp_SetBreakPoint, Export::Dbgcpp_RemoveBreakPoint})) return;
  run("break 0x802c");
  run("break 0x80c8");
  EXPECT_EQ(run("clear 0x802c"), "Breakpoint cleared at 0x0000802c in add_point at sample.c:16\n");
  if (!available_for("go", {Export::Dbg_Go})) return;
  std::string shown = run("go");
  EXPECT_TRUE(contains(shown, "  at 0x000080c8 in main at sample.c:38\n")) << "add_point passed: " << shown;
  std::string again = run("clear 0x802c");
  EXPECT_EQ(last, CommandStatus::failed) << "no breakpoint left there: " << again;
}

TEST_F(SampleDebugging, WatchpointStopsWhenCounterChanges) {
  if (!available_for("watch counter", {Export::Dbg_SetWatchPoint, Export::Dbg_CurrentEnvironment})) return;
  std::string shown = run("watch counter");
  ASSERT_EQ(shown, "Watchpoint set on counter\n");
  if (!available_for("go", {Export::Dbg_Go})) return;
  shown = run("go");
  // The store of counter = counter + 1 is at 0x8050; the stop follows it.
  EXPECT_TRUE(contains(shown, "in add_point at sample.c:")) << shown;
  if (!available_for("print counter", {Export::Dbg_EvalExpr, Export::Dbg_ValToChars})) return;
  EXPECT_EQ(run("print counter"), "counter = 0x00000001\n");
  // The next call counts again, and the watchpoint stops it again.
  shown = run("go");
  EXPECT_TRUE(contains(shown, "in add_point at sample.c:")) << shown;
  EXPECT_EQ(run("print counter"), "counter = 0x00000002\n");
}

// sum lives in r4 from the instruction after its ADD (0x8044, line 18) to the
// end of add_point: the watch is placed when sum first has a place, with the
// first call's 10, and stops where the next calls make it 12 and then 14.
TEST_F(SampleDebugging, AWatchpointOnALocalFollowsItsPlace) {
  if (!stop_in_add_point()) return;
  if (!available_for("watch sum", {Export::Dbg_SetWatchPoint, Export::Dbgcpp_SetWatchPoint_H})) return;
  EXPECT_EQ(run("watch sum"), "Watchpoint set on sum\n");
  run("clear add_point");
  for (const char *expected : {"sum = 0x0000000c\n", "sum = 0x0000000e\n"}) {
    std::string shown = run("go");
    EXPECT_EQ(lines_of(shown).at(0), "Stopped: Watchpoint #1 changed: sum") << shown;
    EXPECT_TRUE(contains(shown, "  at 0x00008044 in add_point at sample.c:18\n")) << shown;
    EXPECT_EQ(run("print sum"), expected);
  }
}

TEST_F(SampleDebugging, TheProgramRunsToItsEnd) {
  // The end: main returns 52 to _start, which makes its exit call with a
  // software interrupt; the vector catch of that vector (set by the fixture)
  // stops it at the vector, which the image leaves unnamed.
  if (!available_for("go", {Export::Dbg_Go})) return;
  std::string shown = run("go");
  EXPECT_EQ(last, CommandStatus::done) << shown;
  EXPECT_EQ(shown, "Stopped: " + session.stop_text(11) + "\n  at 0x00000008\n") << "software interrupt caught";
  EXPECT_EQ(run("print table"), "table = {0x0000000a, 0x0000000c, 0x0000000e, 0x00000010}\n");
  EXPECT_EQ(run("print counter"), "counter = 0x00000004\n");
  EXPECT_EQ(run("memory 0xa000 5"),
            "0x0000a000: 00000004 0000000a 0000000c 0000000e\n"
            "0x0000a010: 00000010\n");
}

// The processor's registers are variables: r0 to r14 under both naming
// schemes, the pc and the status registers; casts name the base types.
TEST_F(SampleDebugging, RegistersAndBaseTypesAreKnownToExpressions) {
  if (!stop_in_add_point()) return;
  EXPECT_EQ(run("print pc"), "pc = 0x0000802c\n");
  EXPECT_EQ(run("print lr"), "lr = 0x00008090\n") << "the return address into fill";
  EXPECT_EQ(run("print r14 == lr"), "r14 == lr = 0x00000001\n");
  EXPECT_EQ(run("print cpsr & 0x1f"), "cpsr & 0x1f = 0x00000013\n") << "the supervisor mode the load set";
  EXPECT_EQ(run("set r5 = 0x55"), "r5 = 0x00000055\n");
  EXPECT_TRUE(contains(run("registers"), "r5   0x00000055")) << "the register itself changed";
  EXPECT_EQ(run("print (unsigned char)0x141"), "(unsigned char)0x141 = A\n");
  EXPECT_EQ(run("print (short)0x18000"), "(short)0x18000 = 0xffff8000\n");
}

// The vector catch is the debugger variable $vector_catch, shown as one
// letter per vector ("ruspdaife", upper case when caught).
TEST_F(SampleDebugging, TheVectorCatchIsADebuggerVariable) {
  if (!available_for("print $vector_catch", {Export::Dbg_EvalExpr_ep, Export::Dbg_EvalExpr, Export::Dbg_Assign,
                                             Export::Dbg_ValToChars, Export::Dbg_Go}))
    return;
  EXPECT_EQ(run("print $vector_catch"), "$vector_catch = %ruSpdaife\n") << "the fixture catches bit 2";
  EXPECT_EQ(run("set $vector_catch = 0x11"), "$vector_catch = %RuspDaife\n");
  EXPECT_EQ(run("set $vector_catch = 0"), "$vector_catch = %ruspdaife\n");
  // Nothing caught: the exit call reaches a breakpoint on its vector instead.
  run("break 0x8");
  std::string shown = run("go");
  EXPECT_EQ(shown, "Stopped: " + session.stop_text(1) + "\n  at 0x00000008\n");
}

TEST_F(SampleDebugging, AssignmentChangesWhatTheProgramComputes) {
  // With counter set to 100 before the run, the four calls leave 104.
  if (!available_for("set counter = 100",
                     {Export::Dbg_EvalExpr_ep, Export::Dbg_EvalExpr, Export::Dbg_Assign, Export::Dbg_ValToChars}))
    return;
  EXPECT_EQ(run("set counter = 100"), "counter = 0x00000064\n");
  EXPECT_EQ(run("memory 0xa000 1"), "0x0000a000: 00000064\n");
  if (!available_for("go", {Export::Dbg_Go})) return;
  run("break 0x80cc");
  run("go");
  EXPECT_EQ(run("print counter"), "counter = 0x00000068\n");
  EXPECT_EQ(run("print result"), "result = 0x00000034\n") << "main's result, 52, in r4 from 0x80CC";
  EXPECT_EQ(run("set result = result + 1"), "result = 0x00000035\n") << "a register variable";
}

struct BadExpressionCase {
  const char *name;
  const char *line;
  const char *command;
};

const BadExpressionCase kBadExpressions[] = {
    {"UnknownName", "print no_such_name", "print"},
    {"Unbalanced", "print (counter", "print"},
    {"TrailingText", "print counter counter", "print"},
    {"AssignWithoutEquals", "set counter", "set"},
    {"AssignNothing", "set counter =", "set"},
    {"BreakUnknownProcedure", "break no_such_procedure", "break"},
    {"BreakLineOfNoFile", "break no_such_file.c:3", "break"},
};

class BadExpression : public SampleSession, public ::testing::WithParamInterface<BadExpressionCase> {};

TEST_P(BadExpression, IsRefusedWithAText) {
  const BadExpressionCase &c = GetParam();
  std::string shown = run(c.line);
  if (last == CommandStatus::not_available) {
    EXPECT_TRUE(contains(shown, "not available in this build")) << shown;
    return;
  }
  EXPECT_EQ(last, CommandStatus::failed) << shown;
  EXPECT_EQ(shown.rfind(std::string(c.command) + ": ", 0), 0u) << shown;
  EXPECT_EQ(lines_of(shown).size(), 1u) << shown;
  // The session goes on.
  EXPECT_EQ(run("memory 0xa000 1"), "0x0000a000: 00000000\n");
}

INSTANTIATE_TEST_SUITE_P(Lines, BadExpression, ::testing::ValuesIn(kBadExpressions),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dbgctl
