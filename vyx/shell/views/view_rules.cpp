// The window-free rules of the text views: selection, caret keys, hit
// tests, margin widths, breakpoint columns, tooltip texts, Goto entries,
// display-mode alignment and copy rows.
#include "view_rules.h"

#include <cstring>

#include "helpers.h"
#include "tev3_line.h"

// Turns positions, pixels, raw text and view modes into plain results, keeping nothing between
// calls; line data comes in through callbacks and pointers. ApplyCaretKey changes a CCaretState in
// place: it moves the caret, limits it to the row, scrolls the page and then has
// NormaliseSelection put anchor and extent in text order, by row first and by column within a row.
// The hit tests and TooltipRangeAt divide scrolled pixel offsets by the character width or line
// height. The Goto functions work on a history vector the caller owns, and an entry should pass
// CheckGotoEntry before AddGotoHistory stores it.
void NormaliseSelection(const CTextPos &anchor, const CTextPos &extent, CTextPos &start, CTextPos &end) {
  if (anchor.row < extent.row) {
    start = anchor;
    end = extent;
  } else if (extent.row < anchor.row || anchor.column >= extent.column) {
    start = extent;
    end = anchor;
  } else {
    start = anchor;
    end = extent;
  }
}

namespace {

// A missing callback and a row without a line (-1) both count as an empty row, which brings the
// caret to column 0.
int LengthOf(const CCaretLines &lines, long row) {
  int length = lines.length ? lines.length(row) : -1;
  return length < 0 ? 0 : length;
}

// Needed after each move to another row: column 30 on a row of 12 characters becomes 12, the place
// behind the last character.
void LimitColumn(CCaretState &state, const CCaretLines &lines) {
  int length = LengthOf(lines, state.caret.row);
  if (state.caret.column > length) state.caret.column = length;
}

// lines_per_page includes the partial row, so one less is the number of whole rows. 100 lines with
// 21 per page give top row 80, which shows rows 80 to 99 in full; a short document gives 0.
long LastTopRow(const CCaretState &state) {
  long top = state.line_count - (state.lines_per_page - 1);
  return top < 0 ? 0 : top;
}

}  // namespace

void ApplyCaretKey(CCaretState &state, const CCaretLines &lines, unsigned nKey, bool bShift, bool bCtrl,
                   std::vector<std::pair<long, long>> *repaint) {
  CTextPos &caret = state.caret;
  long page = state.lines_per_page - 1;
  switch (nKey) {
    case CARETKEY_Right:
      if (bCtrl) {
        if (lines.next_word_end) caret.column = lines.next_word_end(caret.row, caret.column);
      } else if (caret.column < LengthOf(lines, caret.row)) {
        caret.column++;
      }
      if (caret.column > state.first_column + state.visible_columns) state.first_column++;
      break;
    case CARETKEY_Left:
      if (bCtrl) {
        if (lines.prev_word_start) caret.column = lines.prev_word_start(caret.row, caret.column);
      } else if (caret.column > 0) {
        caret.column--;
      }
      // Taking the caret's column as the left column also covers a word jump of many columns.
      if (caret.column < state.first_column) state.first_column = caret.column;
      break;
    case CARETKEY_Up:
      if (caret.row > 0) caret.row--;
      if (caret.row < state.first_row) state.first_row = caret.row;
      LimitColumn(state, lines);
      break;
    case CARETKEY_Down:
      // In an empty document the limit is -1, so the caret stays on row 0.
      if (caret.row < state.line_count - 1) caret.row++;
      if (caret.row > state.first_row + state.lines_per_page - 1) state.first_row++;
      LimitColumn(state, lines);
      break;
    case CARETKEY_PageUp:
      if (caret.row - page < 0) {
        caret.row = 0;
        state.first_row = 0;
      } else {
        caret.row -= page;
        state.first_row = state.first_row > page ? state.first_row - page : 0;
      }
      LimitColumn(state, lines);
      break;
    case CARETKEY_PageDown:
      if (caret.row + page < state.line_count) {
        caret.row += page;
        // The page stops at the last top row while the caret moves on. With 100 lines, 21 per
        // page, caret 70 and top 65, the caret goes to 90 and the top to 80, not 85.
        state.first_row = state.first_row + page < LastTopRow(state) ? state.first_row + page : LastTopRow(state);
      } else {
        caret.row = state.line_count > 0 ? state.line_count - 1 : 0;
        state.first_row = LastTopRow(state);
      }
      LimitColumn(state, lines);
      break;
    case CARETKEY_Home:
      if (bCtrl) {
        caret.row = 0;
        caret.column = 0;
        state.first_row = 0;
        state.first_column = 0;
      } else if (caret.column > 0) {
        caret.column = 0;
        state.first_column = 0;
      }
      break;
    case CARETKEY_End:
      if (bCtrl) {
        caret.row = state.line_count > 0 ? state.line_count - 1 : 0;
        state.first_row = LastTopRow(state);
      }
      // The length is taken after Ctrl has changed the row, so Ctrl+End lands at the end of the
      // last line.
      caret.column = LengthOf(lines, caret.row);
      // Puts the line's end in the last visible column: length 100 with 80 visible columns and
      // left column 0 gives left column 21.
      if (caret.column > state.first_column + state.visible_columns - 1) {
        state.first_column = caret.column - state.visible_columns + 1;
        if (state.first_column < 0) state.first_column = 0;
      }
      break;
    // Leaves before the selection code, so a key not handled here does not collapse the selection.
    default: return;
  }
  if (bShift && !bCtrl) {
    // Uses the old extent, so it must come before the assignment below. The pair is unordered:
    // extending upwards from row 9 to row 5 gives {9, 5}.
    if (repaint) repaint->push_back({state.extent.row, caret.row});
    state.extent = caret;
  } else if (!bShift && !bCtrl) {
    // sel_start and sel_end still hold the selection being dropped; they are recomputed only at
    // the end.
    if (repaint && state.anchor != state.extent) repaint->push_back({state.sel_start.row, state.sel_end.row});
    state.anchor = caret;
    state.extent = caret;
  }
  NormaliseSelection(state.anchor, state.extent, state.sel_start, state.sel_end);
}

// Rounds down to a whole column: x 100, scroll 16, margin 20 and width 8 give 96 / 8 = 12. Points
// over the margin give column 0.
int HitColumn(int x, int nScrollX, int nMarginWidth, int nCharWidth) {
  int offset = x + nScrollX - nMarginWidth;
  if (offset < 0) offset = 0;
  return nCharWidth > 0 ? offset / nCharWidth : 0;
}

// A point below the text gives the last row, and an empty document gives -1, which callers must
// expect.
long HitRow(int y, int nScrollY, int nLineHeight, long nLineCount) {
  long row = nLineHeight > 0 ? (y + nScrollY) / nLineHeight : 0;
  if (row > nLineCount - 1) row = nLineCount - 1;
  return row;
}

// The division drops the partial character: line height 16, width 8 and x 50 give 20 + 3 * 8 = 44.
// The result is never narrower than the icon column.
int MarginWidthFromDrag(int x, int nLineHeight, int nCharWidth) {
  int icons = nLineHeight + 4;
  if (x <= icons || nCharWidth <= 0) return icons;
  return icons + (x - icons) / nCharWidth * nCharWidth;
}

int MarginWidthOf(bool bMarginShown, bool bLabelsShown, int nLineHeight, int nCharWidth) {
  if (!bMarginShown) return 0;
  return nLineHeight + 4 + (bLabelsShown ? 9 * nCharWidth : 0);
}

// If the caret's column maps to no raw column, the one to its left is tried. An empty line and raw
// column 0 both give 1.
int BreakPointColumnAtCaret(const char *lpszRaw, int nCaretColumn, int nTabSize) {
  const char *text = lpszRaw ? lpszRaw : "";
  if (!*text) return 1;
  int column = MapColumnFromExpanded(nCaretColumn, text, nTabSize);
  if (column == -1 && nCaretColumn > 0) column = MapColumnFromExpanded(nCaretColumn - 1, text, nTabSize);
  if (column == -1) return -1;
  return column == 0 ? 1 : column;
}

CTooltipRange TooltipRangeAt(int x, int y, int nScrollX, int nScrollY, int nMarginWidth, int nCharWidth,
                             int nLineHeight, int nTabSize, const CTextPos &selStart, const CTextPos &selEnd,
                             const std::function<CTEV3Line *(long row)> &lineAt) {
  CTooltipRange range;
  if (x < nMarginWidth || nCharWidth <= 0 || nLineHeight <= 0) return range;
  int column = (x + nScrollX - nMarginWidth) / nCharWidth;
  // The row under the pointer, whether or not it has a line.
  range.row = (y + nScrollY) / nLineHeight;
  CTEV3Line *line = lineAt ? lineAt(range.row) : nullptr;
  if (!line) return range;
  bool one_row = selStart.row == selEnd.row && selStart.column != selEnd.column;
  // The column just behind the selection still counts as inside it.
  if (one_row && selStart.row == range.row && selStart.column <= column && column <= selEnd.column) {
    range.start = selStart.column;
    range.end = selEnd.column;
  } else {
    line->GetWordBounds(column, range.start, range.end, nTabSize, true);
  }
  return range;
}

// A non-empty string wins over the type. Otherwise the type decides how the data bits are read.
CString TooltipValueText(const CDBE_Value &value) {
  CString text;
  if (!value.GetString().IsEmpty()) {
    text = "\"" + value.GetString() + "\"";
    return text;
  }
  unsigned long type = static_cast<unsigned long>(value.GetType());
  unsigned long long data = value.GetData();
  if (type == 0x200) {
    double number;
    // Copies the bits unchanged; a cast would convert the integer's value instead.
    std::memcpy(&number, &data, sizeof number);
    text.Format("%g", number);
  } else if (type == 0x100) {
    unsigned int low = static_cast<unsigned int>(data & 0xFFFFFFFFu);
    float number;
    std::memcpy(&number, &low, sizeof number);
    text.Format("%g", static_cast<double>(number));
  } else if (type == 8 || (value.GetSize() == 1 && (type == 2 || type == 4))) {
    // Only the low byte counts: 0x41 gives "A" (0x41), while 0x0A gives just 0x0A.
    unsigned int byte = static_cast<unsigned int>(data & 0xFF);
    if (byte < 0x20 || byte > 0x7F)
      text.Format("0x%02X", byte);
    else
      text.Format("\"%c\" (0x%02X)", static_cast<char>(byte), byte);
  } else {
    // Eight digits are the minimum, so 255 shows as 0x000000FF and wider values keep all their
    // digits.
    text.Format("0x%08llX", data);
  }
  return text;
}

CString ComposeTooltip(const CString &expression, const CString &valueText, int nByteSize) {
  // A value that reads like its expression tells nothing new: 0x0000002a evaluating to 0x0000002A
  // gets no tooltip.
  if (nByteSize == 0 || valueText.CompareNoCase(expression) == 0) return CString();
  CString text = expression + " = " + valueText;
  // The dots count towards the limit: a text of 90 characters keeps 76 and ends up at 79.
  if (text.GetLength() > kTooltipMaxText) text = text.Left(kTooltipMaxText - 3) + "...";
  return text;
}

bool CheckGotoEntry(const char *lpszText, int nRadio, long nLineCount, unsigned long &nValue) {
  if (!lpszText || !*lpszText) return false;
  unsigned long long value = 0;
  if (!ScanAddress(lpszText, value)) return false;
  // The value is a 32-bit address or line: more than that is no location.
  if (value > 0xFFFFFFFFull) return false;
  // The line count itself is accepted: of 200 lines, 200 passes and 201 fails. Addresses skip this
  // test.
  if (nRadio == GOTO_Line && static_cast<long long>(value) > static_cast<long long>(nLineCount)) return false;
  // nValue is written only on success, so a refused entry leaves the caller's value alone.
  nValue = static_cast<unsigned long>(value);
  return true;
}

// The comparison is case-sensitive, and a repeated entry keeps its old place instead of becoming
// the newest.
void AddGotoHistory(std::vector<CString> &history, const CString &text) {
  for (const CString &entry : history)
    if (entry.Compare(text) == 0) return;
  history.push_back(text);
}

int GotoRadioOf(int nMode) { return nMode == 2 ? GOTO_Address : GOTO_Line; }

bool GotoLineOffered(int nMode) { return nMode != 2; }

bool GotoAddressOffered(int nMode) { return nMode != 0; }

std::vector<CString> GotoHistoryNewestFirst(const std::vector<CString> &history) {
  return std::vector<CString>(history.rbegin(), history.rend());
}

CString SelectionExpression(const CString &expandedRow, const CTextPos &selStart, const CTextPos &selEnd,
                            bool bTrim) {
  if (selStart.row != selEnd.row || selStart.column >= selEnd.column) return CString();
  int from = selStart.column < 0 ? 0 : selStart.column;
  // The caret can stand beyond the row's text, so the end is cut: columns 2 to 40 of an
  // 11-character row take columns 2 to 10.
  int to = selEnd.column > expandedRow.GetLength() ? expandedRow.GetLength() : selEnd.column;
  if (from >= to) return CString();
  CString text = expandedRow.Mid(from, to - from);
  if (bTrim) text.Trim();
  return text;
}

bool CanPageForward(unsigned long nLastAddress) { return nLastAddress < 0xFFFFFFFBul; }

// A missing line, or a marked source line with no row after it, still shows the icon.
bool MarginShowsActionPointIcon(int nMode, const CTEV3Line *pLine, const CTEV3Line *pNext) {
  if (nMode != 1 || !pLine || pLine->IsAsmLine() || !pLine->HasMarkerState()) return true;
  return !(pNext && pNext->IsAsmLine());
}

// For example 0x1003 becomes 0x1002 in mode 0x1000, and 0x1000 in modes 0x2000 and 0x8000.
unsigned long AlignForDisplayMode(unsigned long nAddress, unsigned long nDisplayMode) {
  switch (nDisplayMode) {
    case 0x1000: return nAddress & ~1ul;
    case 0x2000:
    case 0x8000: return nAddress & ~3ul;
    default: return nAddress;
  }
}

CString CopyRowText(const CString &label, const CString &part, bool bWholeLine) {
  CString text;
  if (bWholeLine) text = label + "\t";
  CString body = part;
  // Runs by length, not to the first zero, because a zero left inside would end the text early for
  // readers of C strings.
  for (int i = 0; i < body.GetLength(); ++i)
    if (body.GetAt(i) == '\0') body.SetAt(i, ' ');
  text += body;
  text += "\r\n";
  return text;
}
