// The painting runs of a line: the parts a selection inverts, breakpoint
// characters on red or pale red (an enabled point wins at a shared column)
// and a watchpoint's bracketed operand on green or pale green.
#include <gtest/gtest.h>

#include <vector>

#include "line_paint.h"
#include "views_fixture.h"

namespace views_paint_test {

// Leaves marked and background as CPaintRun sets them up, so an expected plain run differs from a
// mark in those fields.
CPaintRun Text(int column, int length, bool inverted = false) {
  CPaintRun run;
  run.column = column;
  run.length = length;
  run.inverted = inverted;
  return run;
}
// Built on Text, so a mark can be inverted too, as happens when a breakpoint character lies inside
// a selection.
CPaintRun Mark(int column, int length, COLORREF background, bool inverted = false) {
  CPaintRun run = Text(column, length, inverted);
  run.marked = true;
  run.background = background;
  return run;
}

// Positions are {column, row} and the end column is exclusive: {2, 2} to {5, 2} inverts columns 2
// to 4, a run of length 3 starting at 2.
struct SelectionCase {
  const char *name;
  long row;
  CTextPos start;
  CTextPos end;
  // With this flag the columns don't count: {0, 3} to {0, 3} would be an empty selection, yet here
  // it inverts the whole of row 3.
  bool whole_line;
  std::vector<CPaintRun> runs;
};
// name, row, selection start, selection end, whole-line flag, runs of "abcdefgh"
// clang-format off
const SelectionCase kSelections[] = {
    {"no selection",       2, {0, 0}, {0, 0}, false, {Text(0, 8)}},
    {"within the row",     2, {2, 2}, {5, 2}, false, {Text(0, 2), Text(2, 3, true), Text(5, 3)}},
    {"first row",          1, {2, 1}, {5, 3}, false, {Text(0, 2), Text(2, 6, true)}},
    {"middle row",         2, {2, 1}, {5, 3}, false, {Text(0, 8, true)}},
    {"last row",           3, {2, 1}, {5, 3}, false, {Text(0, 5, true), Text(5, 3)}},
    {"below",              4, {2, 1}, {5, 3}, false, {Text(0, 8)}},
    {"whole lines, first", 1, {0, 1}, {0, 3}, true,  {Text(0, 8, true)}},
    {"whole lines, last",  3, {0, 1}, {0, 3}, true,  {Text(0, 8, true)}},
    {"one whole line",     3, {0, 3}, {0, 3}, true,  {Text(0, 8, true)}},
};
// clang-format on

TEST(LinePaintTest, SelectionParts) {
  // One line serves all the cases. The row comes from state.row, not from the engine line's
  // number, which stays 0 while rows 1 to 4 are planned.
  CTEV3SourceLine line(new CDBE_SourceLine(0, "abcdefgh"));
  for (const SelectionCase &c : kSelections) {
    SCOPED_TRACE(c.name);
    CLinePaintState state;
    state.row = c.row;
    state.sel_start = c.start;
    state.sel_end = c.end;
    state.whole_line = c.whole_line;
    EXPECT_EQ(c.runs, PlanLinePaint(line, state));
  }
  // Detaching hands the engine line back to the test, which has to free it. The line object then
  // goes out of scope without one.
  delete line.DetachEngineLine();
}

using LinePaintMarksTest = views_test::ViewsFixture;

// Breakpoint columns count raw characters from 1 and run columns count expanded ones from 0, so
// column 1 marks the run at 0.
TEST_F(LinePaintMarksTest, BreakpointCharacters) {
  // "a\tb = c;" expands to "a   b = c;": raw column 3 (b) is expanded column 4.
  struct BreakCase {
    const char *name;
    // The order matters at a shared column. A disabled point followed by an enabled one gives two
    // marks at column 4, with the enabled one last and so painted on top; the other way round, the
    // disabled one gives no run.
    std::vector<std::pair<int, int>> points;  // (column, state) in the order added
    std::vector<CPaintRun> runs;
  };
  // name, breakpoints (column, state), runs
  // clang-format off
  const BreakCase kBreaks[] = {
      {"enabled and disabled", {{1, 0}, {3, 1}}, {Mark(0, 1, kBreakEnabledBack), Text(1, 3), Mark(4, 1, kBreakDisabledBack), Text(5, 5)}},
      {"disabled then enabled at one column", {{3, 1}, {3, 0}}, {Text(0, 4), Mark(4, 1, kBreakDisabledBack), Mark(4, 1, kBreakEnabledBack), Text(5, 5)}},
      {"enabled then disabled at one column", {{3, 0}, {3, 1}}, {Text(0, 4), Mark(4, 1, kBreakEnabledBack), Text(5, 5)}},
  };
  // clang-format on
  for (const BreakCase &c : kBreaks) {
    SCOPED_TRACE(c.name);
    // A new line for each case, so that the marks of one case don't carry over to the next.
    CTEV3SourceLine line(new CDBE_SourceLine(0, "a\tb = c;"));
    for (const auto &point : c.points)
      line.UpdateBreakPointMark(LINEMARK_Add, ColumnBreakPoint(point.first, point.second));
    CLinePaintState state;
    EXPECT_EQ(c.runs, PlanLinePaint(line, state));
    delete line.DetachEngineLine();
  }
}

// The selection covers expanded columns 2 to 5. The mark at column 4 splits it into runs of 2, 1
// and 1, and the mark keeps its background while inverted.
TEST_F(LinePaintMarksTest, ABreakpointCharacterInsideASelection) {
  CTEV3SourceLine line(new CDBE_SourceLine(4, "a\tb = c;"));
  line.UpdateBreakPointMark(LINEMARK_Add, ColumnBreakPoint(3, 0));
  CLinePaintState state;
  state.row = 4;
  state.sel_start = {2, 4};
  state.sel_end = {6, 4};
  std::vector<CPaintRun> expected = {Text(0, 2), Text(2, 2, true), Mark(4, 1, kBreakEnabledBack, true),
                                     Text(5, 1, true), Text(6, 4)};
  EXPECT_EQ(expected, PlanLinePaint(line, state));
  delete line.DetachEngineLine();
}

TEST_F(LinePaintMarksTest, WatchpointBrackets) {
  struct BracketCase {
    int engine_state;
    bool in_scope;
    COLORREF background;
  };
  // engine state, in scope, background of the operand
  const BracketCase kBrackets[] = {{0, true, kWatchActiveBack},
                                   {0, false, kWatchOtherBack},
                                   {1, true, kWatchOtherBack}};
  for (const BracketCase &c : kBrackets) {
    SCOPED_TRACE(c.background);
    CDBE_AsmLine *engine = new CDBE_AsmLine(0x1000);
    engine->SetLine("LDR r0, [r1] ; x");
    CTEV3AsmLine line(engine);
    // The operand runs from the bracket at column 8 to the closing one at 11, hence a mark of
    // length 4 with 4 plain columns of comment after it.
    line.UpdateWatchPointMark(LINEMARK_Add, WatchPoint(0x1000, 4, c.engine_state, c.in_scope), true);
    std::vector<CPaintRun> expected = {Text(0, 8), Mark(8, 4, c.background), Text(12, 4)};
    EXPECT_EQ(expected, PlanLinePaint(line, CLinePaintState()));
    delete line.DetachEngineLine();
  }
  // Without a watchpoint the brackets get no colour, and the line stays a single run of 12.
  CTEV3AsmLine plain(new CDBE_AsmLine(0x1000));
  plain.GetEngineLine()->SetLine("LDR r0, [r1]");
  EXPECT_EQ(std::vector<CPaintRun>{Text(0, 12)}, PlanLinePaint(plain, CLinePaintState()));
  delete plain.DetachEngineLine();
}

}  // namespace views_paint_test
