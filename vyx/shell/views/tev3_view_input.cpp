// The text view's caret, selection, keys, mouse and value tooltip.
#include <algorithm>

#include "action_point_host.h"
#include "command_actions.h"
#include "engine_requests.h"
#include "tev3_view.h"
#include "unit.h"

// ---------------------------------------------------------------- caret

void CTEV3View::UpdateCaret() {
  // The system caret is created and destroyed with the focus, so it is moved only while this view
  // holds it.
  if (!m_hWnd || GetFocus() != this) return;
  CPoint scroll = GetScrollPosition();
  int y = static_cast<int>(m_nCaretRow) * m_nLineHeight - scroll.y;
  int x = m_nCaretColumn * m_nCharWidth - scroll.x;
  // The margin is left out of x here, so a column scrolled off to the left hides the caret instead
  // of drawing it over the margin.
  if (x < 0) {
    // HideCaret calls add up in Windows and each needs its own ShowCaret, so the counter keeps the
    // two balanced.
    if (m_nCaretShown > 0) {
      HideCaret();
      m_nCaretShown--;
    }
  } else {
    SetCaretPos(CPoint(x + (m_bMarginShown ? m_nMarginWidth : 0), y));
    if (m_nCaretShown <= 0) {
      ShowCaret();
      m_nCaretShown++;
    }
  }
  if (ITextViewHost *host = GetTextViewHost())
    host->SetStatusPosition(m_nCaretColumn, static_cast<int>(m_nCaretRow));
}

void CTEV3View::OnSetFocus(CWnd *pOldWnd) {
  CScrollingView::OnSetFocus(pOldWnd);
  if (m_pUnit) m_pUnit->SetShowingDisassembly(m_nMode == DOCMODE_Disassembly);
  // The caret takes its height from the line height, so the font metrics must be known before it
  // is created.
  if (m_nLineHeight <= 0) {
    CRect client;
    GetClientRect(&client);
    RecalcFontMetrics(client.Height());
  }
  ::CreateCaret(m_hWnd, nullptr, 2, m_nLineHeight);
  // A new caret starts hidden; zero makes UpdateCaret show it once it has a position.
  m_nCaretShown = 0;
  UpdateCaret();
}

void CTEV3View::OnKillFocus(CWnd *pNewWnd) {
  if (m_nCaretShown > 0) HideCaret();
  m_nCaretShown = 0;
  ::DestroyCaret();
  if (ITextViewHost *host = GetTextViewHost()) host->ClearStatusPosition();
  CScrollingView::OnKillFocus(pNewWnd);
}

// Turns a client point into a caret position and moves the selection with it. With m_bShiftHeld
// set the anchor stays and only the extent follows; otherwise both land on the caret and the
// selection becomes empty. Callers that want one or the other set the flag first.
void CTEV3View::HitTest(int x, int y) {
  m_bMarginHit = m_bMarginShown && x < m_nMarginWidth;
  CPoint scroll = GetScrollPosition();
  // Division drops the remainder: x 95 with a margin of 20, no scroll and 8-pixel characters gives
  // 75 / 8 = column 9.
  int column = std::max<int>(0, x + scroll.x - (m_bMarginShown ? m_nMarginWidth : 0)) / std::max(1, m_nCharWidth);
  long row = HitRow(y, scroll.y, m_nLineHeight, m_nLineCount);
  CTEV3Line *line = m_pDoc ? m_pDoc->GetLine(row) : nullptr;
  // With no line at that row the caret and selection stay as they were, though m_bMarginHit has
  // already been updated.
  if (!line) return;
  column = std::min(column, line->GetExpandedLength(m_nTabSize));
  m_nCaretColumn = column;
  m_nCaretRow = row;
  UpdateCaret();
  CTextPos caret{m_nCaretColumn, m_nCaretRow};
  if (m_bShiftHeld) {
    InvalidateLinePair(m_extent.row, caret.row);
  } else {
    // The old selection is invalidated before its bounds are overwritten below, or its highlight
    // would stay on screen.
    InvalidateSelection(m_selStart, m_selEnd);
    if (m_bWholeLine) InvalidateLinePair(m_selStart.row, m_selEnd.row);
    m_anchor = caret;
  }
  m_extent = caret;
  NormaliseSelection(m_anchor, m_extent, m_selStart, m_selEnd);
}

// Goes through HitTest with a made-up point just right of the margin, so the caret lands on the
// first visible column. Shift is cleared for the call so that the anchor moves too, then put back.
void CTEV3View::PlaceCaretAtRow(long nRow) {
  bool shift = m_bShiftHeld;
  m_bShiftHeld = false;
  int y = static_cast<int>(nRow) * m_nLineHeight - GetScrollPosition().y;
  HitTest(m_bMarginShown ? m_nMarginWidth : 0, y);
  m_bShiftHeld = shift;
}

// In disassembly mode nRow is an address, which PrepareAddress turns into a row; a negative row
// leaves everything unchanged. The caret ends up at the end of the range.
void CTEV3View::SelectRange(int nColumn, unsigned long nRow, int nLength) {
  long row = static_cast<long>(nRow);
  if (m_nMode == DOCMODE_Disassembly) row = PrepareAddress(nRow);
  if (row < 0) return;
  m_anchor = {nColumn, row};
  m_extent = {nColumn + nLength, row};
  NormaliseSelection(m_anchor, m_extent, m_selStart, m_selEnd);
  m_nCaretColumn = m_extent.column;
  m_nCaretRow = row;
  UpdateCaret();
  ScrollToLine(row - m_nLinesPerPage / 2);
  RepaintAll();
}

// Works from the caret as it stands, so the caret must be placed first; on a double click the
// first press has done that.
void CTEV3View::SelectWordAtCaret() {
  CTEV3Line *line = m_pDoc ? m_pDoc->GetLine(m_nCaretRow) : nullptr;
  if (!line) return;
  int start = 0, end = 0;
  line->GetWordBounds(m_nCaretColumn, start, end, m_nTabSize, false);
  m_anchor = {start, m_nCaretRow};
  m_extent = {end, m_nCaretRow};
  m_nCaretColumn = end;
  InvalidateLine(m_nCaretRow);
  NormaliseSelection(m_anchor, m_extent, m_selStart, m_selEnd);
  UpdateCaret();
}

// True when the caret is on or beyond the edge rows of the page, which is when a drag needs the
// scroll timer. With first row 10 and 20 lines per page, that is row 29 and up, or row 10 and
// down.
bool CTEV3View::IsCaretLineVisible() const {
  long first = FirstRow();
  return m_nCaretRow >= first + m_nLinesPerPage - 1 || m_nCaretRow < first + 1 ? true : false;
}

// The reverse of SelectRange's input: in disassembly mode nRow comes back as the line's address,
// not its row.
void CTEV3View::GetCaretSourcePosition(int &nColumn, unsigned long &nRow) {
  nColumn = m_nCaretColumn;
  nRow = static_cast<unsigned long>(m_nCaretRow);
  if (m_nMode == DOCMODE_Disassembly && m_pDoc) nRow = m_pDoc->GetLineAddress(static_cast<int>(m_nCaretRow));
}

// ---------------------------------------------------------------- keys

CCaretState CTEV3View::CaretState() const {
  // Copies the view into a plain state that ApplyCaretKey can change without touching the window;
  // ApplyCaretState writes it back.
  CCaretState state;
  state.caret = {m_nCaretColumn, m_nCaretRow};
  state.anchor = m_anchor;
  state.extent = m_extent;
  state.sel_start = m_selStart;
  state.sel_end = m_selEnd;
  CPoint scroll = m_hWnd ? GetScrollPosition() : CPoint(0, 0);
  // Scroll pixels become whole rows: 50 pixels at a line height of 16 is row 3. Applying the state
  // gives 48, so a partly scrolled row snaps to its top.
  state.first_row = m_nLineHeight > 0 ? scroll.y / m_nLineHeight : 0;
  state.first_column = m_nCharWidth > 0 ? scroll.x / m_nCharWidth : 0;
  state.lines_per_page = m_nLinesPerPage;
  state.line_count = m_nLineCount;
  state.visible_columns = m_nCharWidth > 0 ? std::max(1, (m_nClientWidth - m_nMarginWidth) / m_nCharWidth) : 1;
  return state;
}

void CTEV3View::ApplyCaretState(const CCaretState &state) {
  m_nCaretColumn = state.caret.column;
  m_nCaretRow = state.caret.row;
  m_anchor = state.anchor;
  m_extent = state.extent;
  m_selStart = state.sel_start;
  m_selEnd = state.sel_end;
  CPoint scroll = GetScrollPosition();
  CPoint wanted(state.first_column * m_nCharWidth, static_cast<int>(state.first_row) * m_nLineHeight);
  if (wanted != scroll) {
    // Without the scroll permission the vertical position is kept, while the caret and the
    // horizontal scroll still change.
    if (wanted.y != scroll.y && !Allowed(GUI_SourceScroll)) wanted.y = scroll.y;
    ScrollToPosition(wanted);
    if (m_bMarginShown) {
      // The strip is taller than any usual client area, so the whole margin is redrawn after the
      // scroll.
      CRect strip(0, 0, m_nMarginWidth, 0x7FFF);
      InvalidateRect(&strip, FALSE);
    }
  }
}

void CTEV3View::KeyMove(unsigned nKey) {
  CCaretState state = CaretState();
  CCaretLines lines;
  lines.length = [this](long row) {
    CTEV3Line *line = m_pDoc ? m_pDoc->GetLine(row) : nullptr;
    // A length of -1 marks a row that has no line, as distinct from an empty line of length 0.
    return line ? line->GetExpandedLength(m_nTabSize) : -1;
  };
  lines.next_word_end = [this](long row, int column) {
    CTEV3Line *line = m_pDoc ? m_pDoc->GetLine(row) : nullptr;
    return line ? line->NextWordEnd(column, m_nTabSize) : column;
  };
  lines.prev_word_start = [this](long row, int column) {
    CTEV3Line *line = m_pDoc ? m_pDoc->GetLine(row) : nullptr;
    return line ? line->PrevWordStart(column, m_nTabSize) : column;
  };
  // The held flags follow the keyboard: a key-up that went to another
  // window (Ctrl+Tab, an accelerator that moved the focus) leaves no key
  // held here.
  m_bShiftHeld = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  m_bCtrlHeld = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  std::vector<std::pair<long, long>> repaint;
  ApplyCaretKey(state, lines, nKey, m_bShiftHeld, m_bCtrlHeld, &repaint);
  ApplyCaretState(state);
  // Rows are invalidated after the state is applied, when the scroll position is already the new
  // one.
  for (const auto &pair : repaint) InvalidateLinePair(pair.first, pair.second);
  UpdateCaret();
}

void CTEV3View::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  switch (nChar) {
    case VK_SHIFT: m_bShiftHeld = true; break;
    case VK_CONTROL: m_bCtrlHeld = true; break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END: KeyMove(nChar); break;
    default: break;
  }
  CScrollingView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CTEV3View::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_SHIFT) m_bShiftHeld = false;
  if (nChar == VK_CONTROL) m_bCtrlHeld = false;
  CScrollingView::OnKeyUp(nChar, nRepCnt, nFlags);
}

// ---------------------------------------------------------------- mouse

void CTEV3View::OnLButtonDown(UINT nFlags, CPoint point) {
  // Capture keeps the moves and the release coming here when the pointer leaves the window during
  // a drag.
  if (Allowed(GUI_SourceSelect)) {
    SetFocus();
    SetCapture();
    m_bShiftHeld = (nFlags & MK_SHIFT) != 0;
    HitTest(point.x, point.y);
    // Set after HitTest, which still needs the old value to repaint the previous whole-line
    // selection.
    m_bWholeLine = m_bMarginHit;
    if (m_bWholeLine) {
      InvalidateLine(m_anchor.row);
      InvalidateMargin(m_anchor.row);
    }
    if (IsCaretLineVisible()) m_nDragTimer = SetTimer(IDT_VIEW_DRAG, 100, nullptr);
    // The border can be grabbed one pixel to either side: a margin of 20 takes x 19 to 21.
    if (m_bMarginShown && point.x > m_nMarginWidth - 2 && point.x < m_nMarginWidth + 2) {
      m_bResizingMargin = true;
      CRect client;
      GetClientRect(&client);
      CClientDC dc(this);
      CRect bar(m_nMarginWidth - 1, 0, m_nMarginWidth + 1, client.bottom);
      // Inverting the same rectangle twice restores the pixels, so m_nResizeBarX must hold the
      // bar's last place for it to be erased.
      dc.InvertRect(&bar);
      m_nResizeBarX = m_nMarginWidth;
    }
  }
  CScrollingView::OnLButtonDown(nFlags, point);
}

void CTEV3View::OnLButtonUp(UINT nFlags, CPoint point) {
  if (Allowed(GUI_SourceSelect)) {
    KillTimer(IDT_VIEW_DRAG);
    // Zero lets OnMouseMove start the timer again in a later drag.
    m_nDragTimer = 0;
    if (m_bResizingMargin) {
      m_bResizingMargin = false;
      CRect client;
      GetClientRect(&client);
      CClientDC dc(this);
      CRect bar(m_nResizeBarX - 1, 0, m_nResizeBarX + 1, client.bottom);
      dc.InvertRect(&bar);
      m_nMarginWidth = MarginWidthFromDrag(point.x, m_nLineHeight, m_nCharWidth);
      UpdateCaret();
      RepaintAll();
    }
  }
  // Done whatever the permission, so that a permission withdrawn during a drag does not leave the
  // mouse captured.
  if (GetCapture() == this) ReleaseCapture();
  CScrollingView::OnLButtonUp(nFlags, point);
}

void CTEV3View::OnMouseMove(UINT nFlags, CPoint point) {
  if (Allowed(GUI_SourceSelect)) {
    if (m_bResizingMargin) {
      ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
      // The bar stops following left of this limit; with a line height of 16 it stays put below x
      // 20.
      if ((nFlags & MK_LBUTTON) && point.x >= m_nLineHeight + 4) {
        CRect client;
        GetClientRect(&client);
        CClientDC dc(this);
        CRect old(m_nResizeBarX - 1, 0, m_nResizeBarX + 1, client.bottom);
        dc.InvertRect(&old);
        CRect bar(point.x - 1, 0, point.x + 1, client.bottom);
        dc.InvertRect(&bar);
        m_nResizeBarX = point.x;
      }
    } else {
      if (m_bOverClient) {
        bool edge = m_bMarginShown && point.x > m_nMarginWidth - 2 && point.x < m_nMarginWidth + 2;
        ::SetCursor(::LoadCursor(nullptr, edge ? IDC_SIZEWE : IDC_IBEAM));
      }
      if ((nFlags & MK_LBUTTON) && GetCapture() == this) {
        CRect client;
        GetClientRect(&client);
        // Under capture the point can lie outside the client area. It is pulled back in, with
        // right and bottom less one because those edges are exclusive.
        CPoint p(std::max<int>(client.left, std::min<int>(point.x, client.right - 1)),
                 std::max<int>(client.top, std::min<int>(point.y, client.bottom - 1)));
        // A drag extends the selection from the anchor, which HitTest does only with shift held;
        // afterwards the flag is read back from the keyboard.
        m_bShiftHeld = true;
        HitTest(p.x, p.y);
        m_bShiftHeld = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
        if (IsCaretLineVisible()) {
          if (!m_nDragTimer) m_nDragTimer = SetTimer(IDT_VIEW_DRAG, 100, nullptr);
        } else if (m_nDragTimer) {
          KillTimer(IDT_VIEW_DRAG);
          m_nDragTimer = 0;
        }
      }
    }
  }
  if (m_pUnit) TrackTooltip(point);
  CScrollingView::OnMouseMove(nFlags, point);
}

// Keeps a drag scrolling while the mouse is still: each tick acts as Shift+Down or Shift+Up when
// the caret is at the page edge, and does nothing in between.
void CTEV3View::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != IDT_VIEW_DRAG) {
    CScrollingView::OnTimer(nIDEvent);
    return;
  }
  long first = FirstRow();
  unsigned key = 0;
  if (m_nCaretRow >= first + m_nLinesPerPage - 1)
    key = VK_DOWN;
  else if (m_nCaretRow < first + 1)
    key = VK_UP;
  if (key == 0) return;
  CCaretState state = CaretState();
  CCaretLines lines;
  // Only the length callback is filled in, since up and down without Ctrl make no word moves.
  lines.length = [this](long row) {
    CTEV3Line *line = m_pDoc ? m_pDoc->GetLine(row) : nullptr;
    return line ? line->GetExpandedLength(m_nTabSize) : -1;
  };
  ApplyCaretKey(state, lines, key, true, false, nullptr);
  ApplyCaretState(state);
  InvalidateLinePair(m_nCaretRow - 1, m_nCaretRow + 1);
  UpdateCaret();
}

void CTEV3View::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (Allowed(GUI_SourceSelect)) {
    if (point.x < m_nMarginWidth) {
      // The first press in the margin selected the whole line; that is dropped before the
      // breakpoint is toggled.
      m_bWholeLine = false;
      RepaintAll();
      if (Allowed(GUI_ToggleBreakpoint)) OnToggleBreakpoint();
    } else {
      SelectWordAtCaret();
    }
  }
  CScrollingView::OnLButtonDblClk(nFlags, point);
}

// TRUE stops the default handling from putting back the class cursor; OnMouseMove sets the shape
// itself.
BOOL CTEV3View::OnSetCursor(CWnd *, UINT, UINT) { return TRUE; }

LRESULT CTEV3View::OnNcHitTest(CPoint point) {
  LRESULT hit = DefWindowProc(WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
  // OnMouseMove reads this so that it changes the cursor only over the client area, not over the
  // scroll bars.
  m_bOverClient = hit == HTCLIENT;
  return hit;
}

BOOL CTEV3View::PreTranslateMessage(MSG *pMsg) {
  // The help key is the application's to give to a view (HandleHelpKey),
  // before its general help key: it never reaches the view here.
  if (m_tooltip.m_hWnd) m_tooltip.RelayEvent(pMsg);
  return CScrollingView::PreTranslateMessage(pMsg);
}

// ---------------------------------------------------------------- value tooltip

void CTEV3View::TrackTooltip(CPoint point) {
  if (!m_tooltip.m_hWnd) return;
  if (!m_bShowTooltips || !Allowed(GUI_ValueTooltip)) {
    // The range is reset only if it still holds something, so the tooltip is not updated on every
    // move while tips are off.
    if (m_tipRange.row >= 0 || m_tipRange.start >= 0 || m_tipRange.end >= 0) {
      m_tipRange = CTooltipRange();
      m_tooltip.UpdateTipText(LPSTR_TEXTCALLBACKA, this, kTooltipToolId);
    }
    return;
  }
  if (point.x < m_nMarginWidth) return;
  CPoint scroll = GetScrollPosition();
  CTooltipRange range =
      TooltipRangeAt(point.x, point.y, scroll.x, scroll.y, m_bMarginShown ? m_nMarginWidth : 0, m_nCharWidth,
                     m_nLineHeight, m_nTabSize, m_selStart, m_selEnd,
                     [this](long row) { return m_pDoc && row < m_nLineCount ? m_pDoc->GetLine(row) : nullptr; });
  // Moves within the same range stop here, so the tooltip is not refreshed for each pixel.
  if (range == m_tipRange) return;
  m_tipRange = range;
  // The callback text defers the work: the value is evaluated only when the tooltip asks, through
  // OnTooltipNeedText.
  m_tooltip.UpdateTipText(LPSTR_TEXTCALLBACKA, this, kTooltipToolId);
}

// Evaluates the expression under the pointer, or gives the label of a disassembly line. An empty
// string means there is nothing to show.
CString CTEV3View::GetTooltipValueText() {
  CString text;
  if (!Allowed(GUI_ValueTooltip) || !m_pDoc || m_tipRange.row < 0 || m_tipRange.row >= m_nLineCount) return text;
  CTEV3Line *line = m_pDoc->GetLine(m_tipRange.row);
  if (!line) return text;
  if (m_bLabelsShown && m_tipRange.start == -1) {
    if (CTEV3AsmLine *assembly = dynamic_cast<CTEV3AsmLine *>(line))
      if (!assembly->GetLabel().IsEmpty()) text = assembly->GetLabel().Left(kTooltipMaxText);
    return text;
  }
  int length = m_tipRange.end - m_tipRange.start;
  if (length < 1 || length > kTooltipMaxExpression) return text;
  CString expression = line->CopyExpandedRange(m_tipRange.start, m_tipRange.end, m_nTabSize);
  IActionPointHost *host = GetActionPointHost();
  IEngineRequests *router = host ? host->GetRouter() : nullptr;
  ITextViewHost *viewHost = GetTextViewHost();
  // Checked before the expression is allocated, so this return has nothing to free.
  if (!viewHost) return text;
  CDBE_Context *context = nullptr;
  if (m_pUnit) {
    // The selected stack position comes first, so names are resolved in the frame being looked at;
    // the unit's thread is the fallback.
    context = m_pUnit->GetSelectedStackPosition() ? dynamic_cast<CDBE_Context *>(m_pUnit->GetSelectedStackPosition())
                                                  : nullptr;
    if (!context) context = m_pUnit->GetEngineThread();
  }
  CDBE_Expression *value = new CDBE_Expression(expression, context);
  CDBEC_Single single;
  // The evaluation reports nothing of its own: a pointer crossing words
  // must not raise a box for each.
  unsigned long status = viewHost->Evaluate(CDBE_Param(value), CDBE_Param(&single));
  if (status == 8) {
    CDBE_Value *result = dynamic_cast<CDBE_Value *>(single.GetValue().GetObject());
    if (!result) result = value;
    // The text is composed before the deletes below, because result may point at one of the
    // objects they free.
    text = ComposeTooltip(expression, TooltipValueText(*result), result->GetSize());
    CQuillet *out = single.GetValueOut().GetObject();
    // The evaluation may hand back the expression itself; that one is freed once, further down, so
    // only a different object is deleted here.
    if (out && out != value) {
      if (router)
        router->DeleteItem(CDBE_Param(out));
      else
        delete out;
    }
  }
  // Runs for every status, so a failed evaluation frees its expression too.
  if (router)
    router->DeleteItem(CDBE_Param(value));
  else
    delete value;
  return text;
}

BOOL CTEV3View::OnTooltipNeedText(UINT, NMHDR *pNMHDR, LRESULT *pResult) {
  NMTTDISPINFOA *info = reinterpret_cast<NMTTDISPINFOA *>(pNMHDR);
  // The tooltip reads the text through this pointer after the handler returns, so the buffer must
  // outlive the call. lstrcpynA cuts longer text and always ends it with a null.
  static char buffer[kTooltipMaxText + 1];
  CString text = GetTooltipValueText();
  lstrcpynA(buffer, text, sizeof buffer);
  info->lpszText = buffer;
  *pResult = 0;
  return TRUE;
}
