// The sample program described in DWARF 1 (sample_dwarf1.elf) and in the
// older tables (sample_older.elf), each with the call frames of the DWARF 2
// sample, debugged end to end: a breakpoint at a source line, a local and a
// global printed, every level of the call stack and one statement step; and
// in the older tables an expression with the program's macros POINTS (4)
// and TWICE(v) ((v) * 2).  The facts of the program are those of
// sample_debug_test.cpp: the call of add_point in fill is at 0x8088 (line
// 30); each call of add_point counts in counter and returns 2i + 10.
#include <gtest/gtest.h>

#include <string>

#include "sample_session.h"

namespace dbgctl {
namespace sample_formats_test {
namespace {

// A session on the sample in one debug-data format (the image's name is the
// parameter), its end caught at the software-interrupt vector.
class SampleInAFormat : public ControllerSession, public ::testing::WithParamInterface<const char *> {
 protected:
  void SetUp() override {
    ControllerSession::SetUp();
    if (HasFatalFailure()) return;
    std::string shown = run(std::string("load ") + GetParam());
    ASSERT_EQ(last, CommandStatus::done) << shown;
    ASSERT_TRUE(session.toolbox().has(Export::Dbg_RDIInfo));
    uint32_t mask = 1u << 2;
    ASSERT_EQ(session.toolbox().get<Export::Dbg_RDIInfo>()(session.state(), 0x180, &mask, nullptr), 0);
  }

  // Runs to the line-30 breakpoint; false when the toolbox lacks what it needs.
  bool stop_at_line_30() {
    if (!available_for("break sample.c:30", {Export::Dbgcpp_SetBreakPoint, Export::Dbg_StringToBreakPos,
                                             Export::Dbg_ProcPosToAddress, Export::Dbg_CurrentEnvironment}))
      return false;
    EXPECT_EQ(run("break sample.c:30"), "Breakpoint set at 0x00008088 in fill at sample.c:30\n");
    if (!available_for("go", {Export::Dbg_Go})) return false;
    std::string shown = run("go");
    EXPECT_TRUE(contains(shown, "  at 0x00008088 in fill at sample.c:30\n")) << shown;
    return true;
  }
};

TEST_P(SampleInAFormat, BreakPrintWhereAndStep) {
  if (!stop_at_line_30()) return;
  if (available_for("where",
                    {Export::Dbg_CurrentEnvironment, Export::Dbg_PrevFrame, Export::Dbg_EnvironmentToPos})) {
    EXPECT_EQ(run("where"),
              "#0   0x00008088 in fill at sample.c:30\n"
              "#1   0x000080c8 in main at sample.c:38\n"
              "#2   0x00008010 in _start+0x10\n");
  }
  if (!available_for("print i", {Export::Dbg_EvalExpr, Export::Dbg_ValToChars})) return;
  EXPECT_EQ(run("print i"), "i = 0x00000000\n");                          // a register of the frame
  EXPECT_EQ(run("print pt"), "pt = {x = 0x00000000, y = 0x0000000a}\n");  // below the frame pointer
  EXPECT_EQ(run("print counter"), "counter = 0x00000000\n");
  if (!available_for("step", {Export::Dbg_Step})) return;
  std::string shown = run("step");
  EXPECT_TRUE(contains(shown, " in fill at sample.c:31\n")) << shown;
  EXPECT_EQ(run("print counter"), "counter = 0x00000001\n");
  EXPECT_EQ(run("print table[0]"), "table[0] = 0x0000000a\n");
}

INSTANTIATE_TEST_SUITE_P(Dwarf1AndOlderTables, SampleInAFormat,
                         ::testing::Values("sample_dwarf1.elf", "sample_older.elf"));

// Only the older tables carry the macros.
class OlderSample : public SampleInAFormat {};

TEST_P(OlderSample, ExpressionsUseTheProgramsMacros) {
  if (!stop_at_line_30()) return;
  if (!available_for("step", {Export::Dbg_Step, Export::Dbg_EvalExpr, Export::Dbg_ValToChars})) return;
  run("step");
  // table[0] is 10 now: TWICE(10) + POINTS is 24.
  EXPECT_EQ(run("print TWICE(table[0]) + POINTS"), "TWICE(table[0]) + POINTS = 0x00000018\n");
  EXPECT_EQ(run("print POINTS * 2"), "POINTS * 2 = 0x00000008\n");
}

INSTANTIATE_TEST_SUITE_P(OlderTables, OlderSample, ::testing::Values("sample_older.elf"));

}  // namespace
}  // namespace sample_formats_test
}  // namespace dbgctl
