// The plan of a line's text painting, without a device context: the runs of
// the tab-expanded text in the order they are drawn, each with its column,
// length, whether the selection inverts it and the background of a
// breakpoint character or of a watchpoint's bracketed operand.  The view
// draws the runs; the tests read them.
#ifndef VYX_SHELL_VIEWS_LINE_PAINT_H
#define VYX_SHELL_VIEWS_LINE_PAINT_H

#include <vector>

#include "framework.h"
#include "view_rules.h"

class CTEV3Line;

// Backgrounds of the marks in the text.
constexpr COLORREF kBreakEnabledBack = RGB(255, 0, 0);
constexpr COLORREF kBreakDisabledBack = RGB(220, 192, 192);
constexpr COLORREF kWatchActiveBack = RGB(0, 255, 0);
constexpr COLORREF kWatchOtherBack = RGB(192, 220, 192);

struct CPaintRun {
  int column = 0;
  int length = 0;
  bool inverted = false;    // text and background colours exchanged (selection)
  bool marked = false;      // drawn on the mark's background
  COLORREF background = 0;  // the mark's background
  bool operator==(const CPaintRun &other) const {
    return column == other.column && length == other.length && inverted == other.inverted &&
           marked == other.marked && (!marked || background == other.background);
  }
};

// What the plan needs of the view: the row, the tab size and the
// normalised selection with its whole-line flag.
struct CLinePaintState {
  long row = 0;
  int tab_size = 4;
  CTextPos sel_start;
  CTextPos sel_end;
  bool whole_line = false;
};

// The runs of one line, in drawing order (a later run over the same column
// wins).
std::vector<CPaintRun> PlanLinePaint(const CTEV3Line &line, const CLinePaintState &state);

#endif
