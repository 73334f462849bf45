// The rules of the text views that need no window: selection order, the
// caret keys, hit-test columns, the margin drag, the breakpoint column at
// the caret, the value tooltip's text, the Goto entry check and history,
// the disassembly display-mode alignment and the copy text.  The view and
// the dialogs apply them to their windows.
#ifndef VYX_SHELL_VIEWS_VIEW_RULES_H
#define VYX_SHELL_VIEWS_VIEW_RULES_H

#include <functional>
#include <string>
#include <vector>

#include "framework.h"
#include "quillet.h"

// A place in the text: a column of the tab-expanded line and a row.
struct CTextPos {
  int column = 0;
  long row = 0;
  bool operator==(const CTextPos &other) const { return column == other.column && row == other.row; }
  bool operator!=(const CTextPos &other) const { return !(*this == other); }
};

// Start and end of a selection from its anchor and extent.
void NormaliseSelection(const CTextPos &anchor, const CTextPos &extent, CTextPos &start, CTextPos &end);

// The caret, the selection and the scroll position (in rows and columns)
// that the keys move.
struct CCaretState {
  CTextPos caret;
  CTextPos anchor;
  CTextPos extent;
  CTextPos sel_start;
  CTextPos sel_end;
  long first_row = 0;       // the top row on the page
  int first_column = 0;     // the left text column on the page
  long lines_per_page = 1;  // whole rows and the partial one
  long line_count = 0;      // rows of the document
  int visible_columns = 1;  // text columns between the margin and the right edge
};

// What a key needs of the lines: the expanded length of a row (-1 without
// a line), and the word runs of a row.
struct CCaretLines {
  std::function<int(long row)> length;
  std::function<int(long row, int column)> next_word_end;
  std::function<int(long row, int column)> prev_word_start;
};

// Virtual keys the caret answers.
enum {
  CARETKEY_Left = 0x25,
  CARETKEY_Up = 0x26,
  CARETKEY_Right = 0x27,
  CARETKEY_Down = 0x28,
  CARETKEY_PageUp = 0x21,
  CARETKEY_PageDown = 0x22,
  CARETKEY_End = 0x23,
  CARETKEY_Home = 0x24,
};

// Moves the caret for a key with the held keys, scrolls the page when the
// caret leaves it, and moves the selection (Shift extends it, Ctrl keeps
// it, neither collapses it to the caret).  The rows to repaint are added
// to repaint (pairs of rows, every row between them included).
void ApplyCaretKey(CCaretState &state, const CCaretLines &lines, unsigned nKey, bool bShift, bool bCtrl,
                   std::vector<std::pair<long, long>> *repaint = nullptr);

// The text column and row under a client point.
int HitColumn(int x, int nScrollX, int nMarginWidth, int nCharWidth);
long HitRow(int y, int nScrollY, int nLineHeight, long nLineCount);

// The margin width after its edge was dragged to x: the icon column (line
// height + 4) plus the whole character widths that fit up to x.
int MarginWidthFromDrag(int x, int nLineHeight, int nCharWidth);
// The margin width: 0 hidden, else the icon column plus 9 characters with
// labels.
int MarginWidthOf(bool bMarginShown, bool bLabelsShown, int nLineHeight, int nCharWidth);

// The 1-based column of the breakpoint toggled at an expanded caret column,
// or -1 when none.
int BreakPointColumnAtCaret(const char *lpszRaw, int nCaretColumn, int nTabSize);

// The range a value tooltip evaluates under the pointer: the row under it
// (-1 left of the margin's edge), and inside a one-row selection the
// selection, else the word with "." and "->" (columns -1 when the row has
// no line).  lineAt gives the row's line or null.
class CTEV3Line;
struct CTooltipRange {
  long row = -1;
  int start = -1;
  int end = -1;
  bool operator==(const CTooltipRange &other) const {
    return row == other.row && start == other.start && end == other.end;
  }
};
CTooltipRange TooltipRangeAt(int x, int y, int nScrollX, int nScrollY, int nMarginWidth, int nCharWidth,
                             int nLineHeight, int nTabSize, const CTextPos &selStart, const CTextPos &selEnd,
                             const std::function<CTEV3Line *(long row)> &lineAt);

// The value tooltip: the value's text, and the tooltip made of the
// expression and it (empty: no tooltip).
CString TooltipValueText(const CDBE_Value &value);
CString ComposeTooltip(const CString &expression, const CString &valueText, int nByteSize);
// The longest expression a tooltip evaluates.
constexpr int kTooltipMaxExpression = 59;
constexpr int kTooltipMaxText = 79;

// The Goto entry: FALSE (the dialog stays open with 61547) for an empty
// text, a failed parse, a value above 32 bits, or a line above the count.
enum { GOTO_Line = 0, GOTO_Address = 1 };
bool CheckGotoEntry(const char *lpszText, int nRadio, long nLineCount, unsigned long &nValue);
// The text appended to the history unless an equal entry is there.
void AddGotoHistory(std::vector<CString> &history, const CString &text);

// The Goto dialog's radios: Address chosen in disassembly mode, else Line;
// Line offered outside disassembly mode, Address outside source mode.
int GotoRadioOf(int nMode);
bool GotoLineOffered(int nMode);
bool GotoAddressOffered(int nMode);
// The history as the dialog's list shows it: the newest entry first.
std::vector<CString> GotoHistoryNewestFirst(const std::vector<CString> &history);

// The selected part of the expanded row, cut to the row; empty unless the
// selection is non-empty and within one row.  As the expression of a
// watchpoint or watch its blanks are trimmed at both ends; as the text
// Search Source starts with they are kept (bTrim false).
CString SelectionExpression(const CString &expandedRow, const CTextPos &selStart, const CTextPos &selEnd,
                            bool bTrim = true);

// Page Forward moves on only while the window's last line address is below
// 0xFFFFFFFB.
bool CanPageForward(unsigned long nLastAddress);

// Whether a row's margin shows its action point icon: not for a source
// line with breakpoint marks that is followed by an assembly line in
// interleaved mode (its assembly lines show it).
bool MarginShowsActionPointIcon(int nMode, const CTEV3Line *pLine, const CTEV3Line *pNext);

// An address aligned for a display mode: Lisk clears bit 0, Qor and mixed
// bits 0 and 1, bytecode keeps it.
unsigned long AlignForDisplayMode(unsigned long nAddress, unsigned long nDisplayMode);

// Copy: one row of the selection, with its label and a tab for a
// whole-line selection, CR LF after it; zero bytes become blanks.
CString CopyRowText(const CString &label, const CString &part, bool bWholeLine);

#endif
