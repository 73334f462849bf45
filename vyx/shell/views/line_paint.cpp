// The runs of a line's text: selection parts, then within each part the
// breakpoint characters of a source line or the bracketed operand of an
// assembly line that a watchpoint marks.
#include "line_paint.h"

#include "helpers.h"
#include "tev3_line.h"

namespace {

void Normal(std::vector<CPaintRun> &runs, int column, int length, bool inverted) {
  if (length <= 0) return;
  CPaintRun run;
  run.column = column;
  run.length = length;
  run.inverted = inverted;
  runs.push_back(run);
}

void Marked(std::vector<CPaintRun> &runs, int column, int length, bool inverted, COLORREF background) {
  if (length <= 0) return;
  CPaintRun run;
  run.column = column;
  run.length = length;
  run.inverted = inverted;
  run.marked = true;
  run.background = background;
  runs.push_back(run);
}

// One part of the line: [column, column + length) of the expanded text.
void PlanSegment(std::vector<CPaintRun> &runs, const CTEV3Line &line, const CString &expanded, int tab_size,
                 int column, int length, bool inverted) {
  if (length <= 0) return;
  const char *text = static_cast<const char *>(expanded) + column;
  int level = line.GetWatchPointMarks().GetTextLevel();
  if (line.IsAsmLine() && level != 0) {
    int open = -1, close = -1;
    for (int i = 0; i < length; ++i) {
      if (open < 0 && text[i] == '[') open = i;
      if (text[i] == ']') {
        close = i;
        break;
      }
    }
    if (open >= 0 && close > open) {
      Normal(runs, column, open, inverted);
      Marked(runs, column + open, close - open + 1, inverted, level == 4 ? kWatchActiveBack : kWatchOtherBack);
      Normal(runs, column + close + 1, length - close - 1, inverted);
      return;
    }
  }
  if (!line.IsAsmLine() && !line.GetBreakPointMarks().GetEntries().empty()) {
    CString raw = line.GetText();
    int drawn = 0;      // offset in the segment drawn so far
    int previous = -1;  // expanded column of the previous entry
    for (const CBreakPointMarks::Entry &entry : line.GetBreakPointMarks().GetEntries()) {
      int expanded_column = MapColumnToExpanded(entry.column, raw, tab_size);
      int position = expanded_column - column;
      if (position < 0 || position >= length) continue;
      COLORREF back = entry.state == 1 ? kBreakDisabledBack : kBreakEnabledBack;
      if (expanded_column == previous) {
        // An enabled point at the same column is drawn over the other.
        if (entry.state == 0) Marked(runs, column + position, 1, inverted, back);
        continue;
      }
      Normal(runs, column + drawn, position - drawn, inverted);
      Marked(runs, column + position, 1, inverted, back);
      drawn = position + 1;
      previous = expanded_column;
    }
    Normal(runs, column + drawn, length - drawn, inverted);
    return;
  }
  Normal(runs, column, length, inverted);
}

}  // namespace

std::vector<CPaintRun> PlanLinePaint(const CTEV3Line &line, const CLinePaintState &state) {
  std::vector<CPaintRun> runs;
  CString expanded = line.ExpandTabs(state.tab_size);
  int end = expanded.GetLength();
  const long r = state.row, p = state.sel_start.row, q = state.sel_end.row;
  const int a = state.sel_start.column, b = state.sel_end.column;
  const bool whole = state.whole_line;
  auto part = [&](int from, int to, bool inverted) {
    if (from < 0) from = 0;
    if (to > end) to = end;
    PlanSegment(runs, line, expanded, state.tab_size, from, to - from, inverted);
  };
  bool empty = a == b && p == q && !whole;
  if (empty || r < p || r > q) {
    part(0, end, false);
  } else if (r == p && !whole) {
    if (a > 0) part(0, a, false);
    if (r == q) {
      part(a, b, true);
      part(b, end, false);
    } else {
      part(a, end, true);
    }
  } else if (r != q || whole) {
    part(0, end, true);
  } else {
    part(0, b, true);
    part(b, end, false);
  }
  return runs;
}
