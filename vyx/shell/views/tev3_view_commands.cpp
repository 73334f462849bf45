// The text view's commands, their update answers and the context menu.
#include <algorithm>
#include <cstring>

#include "action_point_host.h"
#include "command_actions.h"
#include "action_pt_list.h"
#include "add_watch_dlg.h"
#include "engine_requests.h"
#include "helpers.h"
#include "image.h"
#include "processor.h"
#include "site_man.h"
#include "tev3_file.h"
#include "tev3_view.h"
#include "unit.h"
#include "view_dialogs.h"
#include "vyx_resources.h"
#include "vyx_strings.h"

namespace {

// Carries out the view's commands on three pieces of view state: its unit, the caret row and the
// selection. Execution requests go to the engine through Router() and action points through
// PointList(); both look the host up at the time of the call and may give null, so callers test
// them first. Commands that change which rows exist (interleave, disassembly mode, paging) note
// the caret or an address, change the document, renew the line count and scroll sizes, and only
// then scroll and repaint. The update handler and the context menu put the handlers' preconditions
// to Allowed() and grey what cannot run.
IEngineRequests *Router() {
  IActionPointHost *host = GetActionPointHost();
  return host ? host->GetRouter() : nullptr;
}

CActionPtList *PointList() {
  IActionPointHost *host = GetActionPointHost();
  return host ? host->GetActionPtList() : nullptr;
}

}  // namespace

// The view's own unit wins; without one the site manager's current unit is used, and null comes
// back when there is neither. So Go, Stop and the steps can work from a window of no unit, while
// commands that need the caret's position insist on m_pUnit itself.
CUnit *CTEV3View::ExecutionUnit() const {
  if (m_pUnit) return m_pUnit;
  CUnit *unit = nullptr;
  if (CSiteMan *site = SiteMan()) site->GetCurrentUnit(unit);
  return unit;
}

// ---------------------------------------------------------------- execution

void CTEV3View::OnGo() {
  CUnit *unit = ExecutionUnit();
  if (unit && Router()) Router()->Go(unit->GetEngineThread());
}

void CTEV3View::OnStop() {
  CUnit *unit = ExecutionUnit();
  if (unit && Router()) Router()->Stop(unit->GetEngineThread(), tagDBE_BREAK_MODE(0));
}

// Step tests the action and the running state here, so a call that reaches the handler while the
// unit runs sends nothing, whatever the menu showed.
void CTEV3View::OnStep() {
  CUnit *unit = ExecutionUnit();
  if (unit && Allowed(GUI_Step) && !unit->IsRunning() && Router()) Router()->Step(unit->GetEngineThread());
}

void CTEV3View::OnStepIn() {
  CUnit *unit = ExecutionUnit();
  if (unit && Router()) Router()->StepIn(unit->GetEngineThread());
}

void CTEV3View::OnStepOut() {
  CUnit *unit = ExecutionUnit();
  if (unit && Router()) Router()->StepOut(unit->GetEngineThread());
  // Cleared even when no request was sent, so the view does not go on treating Shift as held after
  // this command.
  m_bShiftHeld = false;
}

// Builds the target from the caret row: an assembly row is passed as its engine line, any other
// row as the document's file plus the source line. A row that is neither assembly nor backed by a
// file leaves the request unfilled, and nothing is sent.
void CTEV3View::OnRunToCursor() {
  if (!m_pUnit) {
    VYXMessageBox(IDS_VIEW_NO_UNIT);
    return;
  }
  CImage *image = m_pDoc ? m_pDoc->GetImage() : nullptr;
  CDBE_Image *engineImage = image ? image->GetEngineImage() : nullptr;
  CTEV3Line *line = m_pDoc ? m_pDoc->GetLine(m_nCaretRow) : nullptr;
  CDBEC_RunToRequest request(m_pUnit->GetEngineThread());
  bool filled = false;
  // Source and interleaved views need an image to name the position; a disassembly view may go on
  // without one and then passes a null engine image.
  if (m_nMode != DOCMODE_Disassembly && !image) return;
  if (!line) return;
  if (CTEV3AsmLine *assembly = dynamic_cast<CTEV3AsmLine *>(line)) {
    // A row flagged this way cannot name one place to run to, so the user is told and no request
    // is made. FillSetPCRequest refuses the same rows.
    if (assembly->GetLineFlags() & LINEFLAG_NoAddress) {
      VYXMessageBox(IDS_APT_POSITION_AMBIGUOUS);
      return;
    }
    request.SetPosition(engineImage, static_cast<CDBE_AsmLine *>(assembly->GetEngineLine()));
    filled = true;
  } else if (m_pDoc->GetFile()) {
    request.SetPosition(engineImage, m_pDoc->GetFile()->GetEngineFile(),
                        static_cast<CDBE_SourceLine *>(line->GetEngineLine()));
    filled = true;
  }
  if (filled && Router()) Router()->RunTo(&request);
}

// The thread is set before the row is looked at, so a false return can leave the request partly
// filled; both callers then drop it and show the ambiguous position message.
bool CTEV3View::FillSetPCRequest(CDBEC_SetPCRequest &request) {
  if (!m_pUnit || !m_pDoc) return false;
  request.SetThread(m_pUnit->GetEngineThread());
  CTEV3Line *line = m_pDoc->GetLine(m_nCaretRow);
  if (!line) return false;
  CImage *image = m_pDoc->GetImage();
  // The kind of row decides, not the view's mode, because an interleaved view holds both assembly
  // and source rows. An assembly row may do without an image; a source row needs both image and
  // file.
  if (CTEV3AsmLine *assembly = dynamic_cast<CTEV3AsmLine *>(line)) {
    if (assembly->GetLineFlags() & LINEFLAG_NoAddress) return false;
    request.SetPC(image ? image->GetEngineImage() : nullptr, static_cast<CDBE_AsmLine *>(assembly->GetEngineLine()));
    return true;
  }
  if (!image || !m_pDoc->GetFile()) return false;
  request.SetPC(image->GetEngineImage(), m_pDoc->GetFile()->GetEngineFile(),
                static_cast<CDBE_SourceLine *>(line->GetEngineLine()));
  return true;
}

void CTEV3View::OnSetNextStatement() {
  if (!m_pUnit) {
    VYXMessageBox(IDS_VIEW_NO_UNIT);
    return;
  }
  CDBEC_SetPCRequest request;
  if (!FillSetPCRequest(request)) {
    VYXMessageBox(IDS_APT_POSITION_AMBIGUOUS);
    return;
  }
  if (Router()) Router()->SetPC(&request);
}

// Works like OnSetNextStatement, except that the filled request first goes through the host's
// dialog; only IDOK sends it, and without a host nothing happens.
void CTEV3View::OnSetPC() {
  if (!m_pUnit) {
    VYXMessageBox(IDS_VIEW_NO_UNIT);
    return;
  }
  CDBEC_SetPCRequest request;
  if (!FillSetPCRequest(request)) {
    VYXMessageBox(IDS_APT_POSITION_AMBIGUOUS);
    return;
  }
  ITextViewHost *host = GetTextViewHost();
  if (host && host->RunSetPCDlg(&request) == IDOK && Router()) Router()->SetPC(&request);
}

// ---------------------------------------------------------------- watches

// Watch... shows the Add Watch dialog over the selection; Add to watch adds
// the selection for the view's unit through the same dialog, unshown.
void CTEV3View::RunAddWatch(bool bShow) {
  ITextViewHost *host = GetTextViewHost();
  CAddWatchDlg dialog(SiteMan(), host ? host->GetRouter() : nullptr, this);
  // An empty selection or one over several rows gives an empty text, so the dialog then starts
  // with no expression.
  dialog.SetInitialExpression(SelectionText());
  if (bShow)
    dialog.DoModal();
  else
    dialog.AddWatches(m_pUnit, FALSE, nullptr, nullptr);
}

void CTEV3View::OnEvaluateExpression() { RunAddWatch(true); }

void CTEV3View::OnAddToWatch() { RunAddWatch(false); }

void CTEV3View::OnShowExecutionContext() {
  CUnit *unit = ExecutionUnit();
  if (!unit) {
    VYXMessageBox(IDS_VIEW_NO_UNIT);
    return;
  }
  CDBE_Position *position = unit->GetEngineThread();
  // A disassembly view, or the view the unit last stopped in, shows the position itself. Any other
  // view asks the site manager for a fitting one and brings that forward, leaving its own scroll
  // position alone.
  if (m_nMode == DOCMODE_Disassembly || unit->GetPreviousStopView() == this) {
    ShowPosition(position, 1, 0);
    return;
  }
  CSiteMan *site = SiteMan();
  ITextView *view = site ? site->LocatePosition(unit, 1, FALSE) : nullptr;
  if (!view) return;
  view->ActivateViewFrame();
  view->ShowPosition(position, 1, 0);
}

void CTEV3View::OnShowContextInSource() {
  CUnit *unit = ExecutionUnit();
  if (!unit) {
    VYXMessageBox(IDS_VIEW_NO_UNIT);
    return;
  }
  // The unit's previous stop view is reused when there is one; the site manager is asked to locate
  // a view only when there is none.
  ITextView *view = unit->GetPreviousStopView();
  CSiteMan *site = SiteMan();
  if (!view && site) view = site->LocatePosition(unit, 1, TRUE);
  if (!view) return;
  view->ActivateViewFrame();
  view->ShowPosition(unit->GetEngineThread(), 1, 0);
}

void CTEV3View::OnShowContextInDisassembly() {
  CUnit *unit = ExecutionUnit();
  if (!unit) {
    VYXMessageBox(IDS_VIEW_NO_UNIT);
    return;
  }
  ITextView *view = unit->GetMainView();
  CSiteMan *site = SiteMan();
  if (!view && site) view = site->LocatePosition(unit, 2, TRUE);
  if (!view) return;
  // Set only once a view has been found, so a failed lookup leaves the unit's flag as it was.
  unit->SetShowingDisassembly(true);
  view->ActivateViewFrame();
  view->ShowPosition(unit->GetEngineThread(), 1, 0);
}

// ---------------------------------------------------------------- action points

void CTEV3View::OnToggleBreakpoint() {
  // A window of no unit shows a file no loaded image knows: no point can be
  // set there, and the user is told why.
  if (!m_pUnit) {
    VYXMessageBox(IDS_VIEW_NO_UNIT);
    return;
  }
  CTEV3Line *line = m_pDoc ? m_pDoc->GetLine(m_nCaretRow) : nullptr;
  if (!line) return;
  CString raw = line->GetText();
  // The raw text is passed with its tabs, so the tab size must go along for the caret's column to
  // be matched to it. A negative result means the caret marks no usable column, and the command
  // ends without a message.
  int column = BreakPointColumnAtCaret(raw, m_nCaretColumn, m_nTabSize);
  if (column < 0) return;
  // Only a disassembly view passes a non-zero flag: 32 in Qor mode and 16 in Lisk mode. Mixed and
  // byte code modes, and source and interleaved views, pass 0.
  long flag = 0;
  if (m_nMode == DOCMODE_Disassembly) {
    unsigned long mode = m_pDoc->GetDisplayMode();
    flag = mode == DISMODE_Qor ? 32 : mode == DISMODE_Lisk ? 16 : 0;
  }
  if (CActionPtList *list = PointList())
    list->ToggleBreakPointAtLine(m_pUnit, CDBE_Param(line->GetEngineLine()), column, m_pDoc->GetFile(),
                                 m_pDoc->GetImage(), flag);
}

void CTEV3View::OnToggleWatchpoint() {
  // The watch point is placed by address, so a source row fails the cast and the command does
  // nothing. The update handler greys the command on the same test.
  CTEV3AsmLine *line = m_pDoc ? dynamic_cast<CTEV3AsmLine *>(m_pDoc->GetLine(m_nCaretRow)) : nullptr;
  if (!line) return;
  if (CActionPtList *list = PointList()) list->ToggleWatchPoint(m_pUnit, line->GetAddress(), 1);
}

CString CTEV3View::SelectionText(bool bTrim) {
  if (m_selStart.row != m_selEnd.row || m_selStart.column == m_selEnd.column || !m_pDoc) return CString();
  CTEV3Line *line = m_pDoc->GetLine(m_selStart.row);
  if (!line) return CString();
  // Selection columns count in the text with its tabs expanded, so the line must be expanded
  // before it is cut; cutting the raw text would shift the range on lines with tabs.
  return SelectionExpression(line->ExpandTabs(m_nTabSize), m_selStart, m_selEnd, bTrim);
}

void CTEV3View::OnSetWatchpoint() {
  CString expression = SelectionText();
  // The text is also empty when the selection spans several rows, or holds only blanks, since
  // SelectionText trims by default.
  if (expression.IsEmpty()) {
    VYXMessageBox("Invalid Expression");
    return;
  }
  if (CActionPtList *list = PointList()) list->AddWatchPoint(nullptr, expression, m_pUnit, 0, "", FALSE, 0, 0, "");
}

// ---------------------------------------------------------------- copy and find

void CTEV3View::OnEditCopy() {
  // A whole-line selection may have equal start and end positions, so equality alone does not mean
  // there is nothing to copy.
  if (!m_pDoc || (m_selStart == m_selEnd && !m_bWholeLine)) return;
  CString text;
  for (long row = m_selStart.row; row <= m_selEnd.row; ++row) {
    CTEV3Line *line = m_pDoc->GetLine(row);
    if (!line) continue;
    CString expanded = line->ExpandTabs(m_nTabSize);
    // Whole-line copies ignore the columns. Otherwise only the first and last rows are cut: a
    // selection from row 3, column 5 to row 5, column 2 takes row 3 from column 5 on, all of row
    // 4, and columns 0 and 1 of row 5.
    int from = 0, to = expanded.GetLength();
    if (!m_bWholeLine) {
      if (row == m_selStart.row) from = m_selStart.column;
      if (row == m_selEnd.row) to = m_selEnd.column;
    }
    CString part = line->CopyExpandedRange(from, to, m_nTabSize);
    text += CopyRowText(line->GetLabelText(m_bLabelsShown), part, m_bWholeLine);
  }
  SetClipboardText(text, size_t(text.GetLength()));
}

void CTEV3View::OnEditFind() {
  // Passes the selection untrimmed, so blanks at its ends stay part of the text to search for.
  if (ITextViewHost *host = GetTextViewHost()) host->ShowSearchSource(m_pUnit, this, SelectionText(false));
}

// ---------------------------------------------------------------- goto

void CTEV3View::OnGoto() {
  // Stays -1 in disassembly and when the engine file is not known. In source mode no entered line
  // then passes the checks below, and the user gets the invalid location message.
  long count = -1;
  if (m_nMode != DOCMODE_Disassembly && m_pDoc && m_pDoc->GetFile() && m_pDoc->GetFile()->GetEngineFile())
    count = static_cast<long>(m_pDoc->GetFile()->GetEngineFile()->GetSize());
  CGotoDlg dialog(m_nMode, m_gotoHistory, count, this);
  if (dialog.DoModal() != IDOK) return;
  unsigned long v = dialog.GetValue();
  long row = -1;
  if (m_nMode == DOCMODE_Source) {
    // Entered lines count from 1 and rows from 0, so 10 gives row 9. An entry of 0 gives row -1,
    // which the check below rejects. One line past the end can pass here and is caught by that
    // same check against the line count.
    if (static_cast<long>(v) - 1 <= count) row = static_cast<long>(v) - 1;
  } else if (m_nMode == DOCMODE_Interleaved && dialog.GetRadio() == GOTO_Line) {
    // Unlike source mode, 0 is taken as the first line here. The file line must then be converted,
    // because assembly rows between the source rows shift the numbering.
    if (static_cast<long>(v) <= count && m_pDoc->GetFile())
      row = InterleavedRowOf(m_pDoc->GetFile()->GetInterleave(), v == 0 ? 0 : static_cast<long>(v) - 1);
  } else if (m_nMode == DOCMODE_Interleaved) {
    long total = m_pDoc->GetLineCount();
    // The first pass looks for a row at exactly the address and stops at the first match; the
    // second pass runs only if that found nothing.
    for (long r = 0; r < total && row < 0; ++r) {
      CTEV3AsmLine *line = dynamic_cast<CTEV3AsmLine *>(m_pDoc->GetLine(r));
      if (line && line->GetAddress() == v) row = r;
    }
    // Takes the lower of two neighbouring rows that enclose the address: with rows at 0x100 and
    // 0x104, 0x102 goes to the row of 0x100. Both must be assembly rows, so no pair is formed
    // across a source row. The bound r + 1 < total keeps the second row in range.
    for (long r = 0; r + 1 < total && row < 0; ++r) {
      CTEV3AsmLine *line = dynamic_cast<CTEV3AsmLine *>(m_pDoc->GetLine(r));
      CTEV3AsmLine *next = dynamic_cast<CTEV3AsmLine *>(m_pDoc->GetLine(r + 1));
      if (line && next && line->GetAddress() < v && next->GetAddress() > v) row = r;
    }
  } else {
    row = PrepareAddress(v);
    if (row >= 0) {
      // Disassembly scrolls only as far as needed to show the row, while the other modes centre
      // it. A negative row falls through to the message below.
      EnsureLineVisible(row, 2);
      PlaceCaretAtRow(row);
      return;
    }
  }
  // The maximum with 1 lets row 0 through even when the document is empty.
  if (row < 0 || row >= std::max<long>(1, m_pDoc->GetLineCount())) {
    VYXMessageBox(IDS_VIEW_LOCATION_INVALID);
    return;
  }
  // Puts the target about the middle of the page: row 200 with 40 lines per page asks for row 180
  // at the top.
  ScrollToLine(row - m_nLinesPerPage / 2);
  PlaceCaretAtRow(row);
}

// ---------------------------------------------------------------- display toggles

void CTEV3View::OnToggleInterleave() {
  if (!m_pUnit || !m_pDoc || !m_pDoc->GetFile() || !m_pDoc->GetImage() || m_nMode == DOCMODE_Disassembly) return;
  CWaitCursor wait;
  CDBE_Thread *thread = m_pUnit->GetEngineThread();
  // a and b are the address and source line of the thread; c and d are those of the selected stack
  // position, or of the thread when none is selected. The start values stand for not known.
  unsigned long a = 0xFFFFFFFF, c = 0xFFFFFFFF;
  long b = -1, d = -1;
  if (thread) {
    if (CDBE_AsmLine *line = thread->GetAsmLine()) a = static_cast<unsigned long>(line->GetAddress());
    if (CDBE_SourceLine *line = thread->GetSourceLine()) b = static_cast<long>(line->GetLineNumber());
  }
  CDBE_Position *context = m_pUnit->GetSelectedStackPosition();
  if (!context) context = thread;
  if (context) {
    if (CDBE_AsmLine *line = context->GetAsmLine()) c = static_cast<unsigned long>(line->GetAddress());
    if (CDBE_SourceLine *line = context->GetSourceLine()) d = static_cast<long>(line->GetLineNumber());
  }
  // True only when the selected stack position has an address of its own that differs from the
  // thread's; otherwise the context marker takes the thread's values.
  bool separate = c != 0xFFFFFFFF && c != a;
  int mode;
  if (m_nMode == DOCMODE_Interleaved) {
    // Back in source, the weak source flag chooses the step mode, 2 or 1. Going to interleaved
    // sets 0, the same value as OnStepModeDisassembly.
    m_pUnit->SetStepMode(m_pUnit->GetWeakSource() ? 2 : 1);
    mode = DOCMODE_Source;
    // The rows must be filled in before absent is set below, since absent is what tells whether
    // the marker was in use. Source mode then finds the markers by row.
    if (!m_context.absent) m_context.row = separate ? d : b;
    if (!m_pc.absent) m_pc.row = b;
    m_context.absent = true;
    m_pc.absent = true;
  } else {
    m_pUnit->SetStepMode(0);
    mode = DOCMODE_Interleaved;
    // Here a row that is not negative is the sign that the marker was in use in source; a marker
    // at -1 stays absent. From now on the address is what matches.
    if (m_context.row >= 0) {
      m_context.absent = false;
      m_context.address = separate ? c : a;
    }
    if (m_pc.row >= 0) {
      m_pc.absent = false;
      m_pc.address = a;
    }
  }
  // Read before the document changes mode, while the scroll position still belongs to the old
  // rows.
  long first = FirstRow();
  int r = m_pDoc->SetMode(mode, static_cast<int>(m_nCaretRow));
  // The mode is read back from the document, so the view follows what the document really holds
  // rather than what was asked for.
  m_nMode = m_pDoc->GetMode();
  m_nLineCount = std::max<long>(0, m_pDoc->GetLineCount());
  SetScrollSizesFromMetrics();
  // Keeps the caret at the same distance from the top of the page. With first row 90, caret 100
  // and new caret row 250 the top becomes 240; a negative result becomes 0. m_nCaretRow must still
  // be the old row here, so it is replaced only after the scroll.
  long top = std::max<long>(0, r + first - m_nCaretRow);
  ScrollToPosition(CPoint(GetScrollPosition().x, static_cast<int>(top) * m_nLineHeight));
  m_nCaretRow = std::max(0, r);
  RepaintAll();
}

void CTEV3View::OnToggleMargin() {
  m_bMarginShown = !m_bMarginShown;
  m_nMarginWidth = MarginWidthOf(m_bMarginShown, m_bLabelsShown, m_nLineHeight, m_nCharWidth);
  // The text starts to the right of the margin, so a new width moves the caret's place on screen
  // too.
  UpdateCaret();
  RepaintAll();
}

void CTEV3View::OnToggleLineNumbers() {
  m_bLabelsShown = !m_bLabelsShown;
  m_nMarginWidth = MarginWidthOf(m_bMarginShown, m_bLabelsShown, m_nLineHeight, m_nCharWidth);
  UpdateCaret();
  RepaintAll();
}

void CTEV3View::OnSetFont() {
  // The dialog gets a copy, so Cancel leaves the view's font as it was. Fixed pitch is required
  // because the view turns columns into pixels with one character width.
  LOGFONTA font = m_logFont;
  CFontDialog dialog(&font, CF_SCREENFONTS | CF_FIXEDPITCHONLY, nullptr, this);
  if (dialog.DoModal() != IDOK) return;
  dialog.GetCurrentFont(&m_logFont);
  CRect client;
  GetClientRect(&client);
  RecalcFontMetrics(client.Height());
  // A system caret keeps the height it was created with, so it must be made again for the new line
  // height. This is done only with the focus, since a thread's queue has a single caret and
  // another window may own it.
  if (GetFocus() == this) {
    ::DestroyCaret();
    ::CreateCaret(m_hWnd, nullptr, 2, m_nLineHeight);
    // A new caret starts hidden, so the count starts again from zero before UpdateCaret.
    m_nCaretShown = 0;
    UpdateCaret();
  }
  RepaintAll();
}

void CTEV3View::OnProperties() {
  CViewPropertiesDlg dialog(this, this);
  dialog.DoModal();
}

// ---------------------------------------------------------------- display and stepping modes

void CTEV3View::SetDisassemblyMode(unsigned long nMode) {
  CProcessor *processor = m_pDoc ? m_pDoc->GetProcessor() : nullptr;
  if (m_nMode != DOCMODE_Disassembly || !m_pDoc) return;
  if (processor && processor->GetDisassemblyMode() == nMode) return;
  if (!processor && nMode == DISMODE_Mixed) return;
  if (m_pUnit) {
    CDBE_Thread *thread = m_pUnit->GetEngineThread();
    unsigned long p = 0xFFFFFFFF, q = 0xFFFFFFFF;
    if (thread && thread->GetAsmLine()) p = static_cast<unsigned long>(thread->GetAsmLine()->GetAddress());
    CDBE_Position *context = m_pUnit->GetSelectedStackPosition();
    if (context && context->GetAsmLine()) q = static_cast<unsigned long>(context->GetAsmLine()->GetAddress());
    // A selected position at the thread's own address counts as no separate context, and the
    // context marker then takes the thread's address.
    if (q == p) q = 0xFFFFFFFF;
    if (m_context.row >= 0) {
      m_context.absent = false;
      m_context.address = AlignForDisplayMode(q == 0xFFFFFFFF ? p : q, nMode);
    }
    if (m_pc.row >= 0) {
      m_pc.absent = false;
      m_pc.address = AlignForDisplayMode(p, nMode);
    }
  }
  // The refresh below renumbers the rows, so the caret is remembered by its address and looked up
  // again afterwards.
  unsigned long caret = m_pDoc->GetLineAddress(static_cast<int>(m_nCaretRow));
  if (processor) processor->SetDisassemblyMode(nMode);
  ITextViewHost *host = GetTextViewHost();
  if (host && host->IsConnected()) {
    m_strTimeStamp = TimeStampText();
    UpdateFrameTitle();
  }
  m_pDoc->RefreshDisassembly();
  m_nLineCount = std::max<long>(0, m_pDoc->GetLineCount());
  SetScrollSizesFromMetrics();
  // These modes need the address on a four-byte boundary: 0x1006 becomes 0x1004.
  if (nMode == DISMODE_Qor || nMode == DISMODE_Mixed) caret &= ~3ul;
  int h = PrepareAddress(caret);
  if (h >= 0) {
    // Keeps the caret at the same height on the page. With a line height of 16, caret row 50 and
    // scroll position 640, the caret is 10 rows down; new row 20 gives 320 + 640 - 800 = 160,
    // which is again 10 rows above it. A result of zero or less leaves the scroll position alone.
    long position = static_cast<long>(h) * m_nLineHeight + GetScrollPosition().y - m_nCaretRow * m_nLineHeight;
    if (position > 0) ScrollToPosition(CPoint(GetScrollPosition().x, static_cast<int>(position)));
    int y = h * m_nLineHeight - GetScrollPosition().y;
    // HitTest places the caret as a click would, so Shift is masked for the call to keep the
    // selection from being extended, then restored.
    bool shift = m_bShiftHeld;
    m_bShiftHeld = false;
    HitTest(m_nMarginWidth + 15 * m_nCharWidth, y);
    m_bShiftHeld = shift;
  }
  RepaintAll();
}

void CTEV3View::OnDisassemblyModeMixed() { SetDisassemblyMode(DISMODE_Mixed); }
void CTEV3View::OnDisassemblyModeQor() { SetDisassemblyMode(DISMODE_Qor); }
void CTEV3View::OnDisassemblyModeLisk() { SetDisassemblyMode(DISMODE_Lisk); }
void CTEV3View::OnDisassemblyModeByteCode() { SetDisassemblyMode(DISMODE_ByteCode); }

void CTEV3View::OnStepModeDisassembly() {
  // The weak source flag is left alone, so OnToggleInterleave can still choose between 1 and 2 by
  // it on the way back to source.
  if (m_pUnit) m_pUnit->SetStepMode(0);
}
void CTEV3View::OnStepModeStrongSource() {
  if (!m_pUnit) return;
  m_pUnit->SetWeakSource(0);
  m_pUnit->SetStepMode(1);
}
void CTEV3View::OnStepModeWeakSource() {
  if (!m_pUnit) return;
  m_pUnit->SetWeakSource(1);
  m_pUnit->SetStepMode(2);
}

// ---------------------------------------------------------------- pages

void CTEV3View::OnPageBack() {
  if (!m_pDoc || !Allowed(GUI_DisassemblyPage)) return;
  const CTEV3LineWindow &window = m_pDoc->GetActiveWindow();
  if (window.GetCount() == 0) return;
  // Noted before paging, because the row index of this address changes when the page is loaded.
  // The view then scrolls back to it, leaving the new rows just above. Address 0 has nothing
  // before it.
  unsigned long first = window.GetLineAddress(static_cast<int>(window.GetFirst()));
  if (first == 0) return;
  m_pDoc->PageBack();
  m_nLineCount = std::max<long>(0, m_pDoc->GetLineCount());
  SetScrollSizesFromMetrics();
  ScrollToLine(m_pDoc->IndexOfAddress(first));
  RepaintAll();
}

void CTEV3View::OnPageForward() {
  if (!m_pDoc || !Allowed(GUI_DisassemblyPage)) return;
  const CTEV3LineWindow &window = m_pDoc->GetActiveWindow();
  unsigned long last =
      window.GetCount() ? window.GetLineAddress(static_cast<int>(window.GetFirst() + window.GetCount() - 1)) : 0;
  if (!CanPageForward(last)) return;
  m_pDoc->PageForward();
  m_nLineCount = std::max<long>(0, m_pDoc->GetLineCount());
  SetScrollSizesFromMetrics();
  // Puts the old last line at the bottom of the page: index 500 with 40 lines per page gives top
  // row 461, showing rows 461 to 500.
  ScrollToLine(m_pDoc->IndexOfAddress(last) - m_nLinesPerPage + 1);
  RepaintAll();
}

// ---------------------------------------------------------------- update answers

void CTEV3View::OnUpdateCommandUI(CCmdUpdate *pCmdUI) {
  bool assembly = m_pDoc && dynamic_cast<CTEV3AsmLine *>(m_pDoc->GetLine(m_nCaretRow)) != nullptr;
  // The same condition SelectionText uses, so commands that need an expression are not offered for
  // a selection that would give an empty one.
  bool one_row = m_selStart.row == m_selEnd.row && m_selStart.column != m_selEnd.column;
  bool on = false;
  switch (pCmdUI->m_nID) {
    case ID_EXECUTE_GO: on = Allowed(GUI_Go); break;
    case ID_EXECUTE_STOP: on = Allowed(GUI_Stop); break;
    case ID_EXECUTE_STEP: on = Allowed(GUI_Step); break;
    case ID_EXECUTE_STEP_IN: on = Allowed(GUI_StepIn); break;
    case ID_EXECUTE_STEP_OUT: on = Allowed(GUI_StepOut); break;
    case ID_EXECUTE_RUN_TO_CURSOR: on = m_pUnit && Allowed(GUI_RunToCursor); break;
    case ID_EXECUTE_SET_NEXT: on = m_pUnit && Allowed(GUI_SetNextStatement); break;
    case ID_TEXTVIEW_SET_PC: on = Allowed(GUI_ViewSetPC); break;
    case ID_EXECUTE_SHOW_CONTEXT: on = Allowed(GUI_ShowExecutionContext); break;
    case ID_EXECUTE_TOGGLE_BREAK: on = Allowed(GUI_ToggleBreakpoint); break;
    case ID_EXECUTE_TOGGLE_WATCH: on = Allowed(GUI_ToggleWatchpoint) && assembly; break;
    case ID_EXECUTE_SET_WATCH: on = Allowed(GUI_SetWatchpoint) && one_row && !assembly; break;
    case ID_EDIT_COPY: on = (m_selStart != m_selEnd || m_bWholeLine) && Allowed(GUI_Copy); break;
    // Commands not listed here are left to other handlers; returning early skips Enable, which
    // would otherwise grey them.
    default: pCmdUI->m_bContinueRouting = TRUE; return;
  }
  pCmdUI->Enable(on ? TRUE : FALSE);
}

void CTEV3View::OnUpdateGoto(CCmdUpdate *pCmdUI) { pCmdUI->Enable(TRUE); }

// ---------------------------------------------------------------- context menu

void CTEV3View::OnRButtonDown(UINT nFlags, CPoint point) {
  CPoint screen = point;
  ClientToScreen(&screen);
  ShowContextMenu(screen, point);
  CScrollingView::OnRButtonDown(nFlags, point);
}

namespace {

void AddItem(HMENU menu, UINT id, UINT text, bool grey, bool check = false) {
  CString caption;
  caption.LoadString(text);
  ::AppendMenuA(menu, MF_STRING | (grey ? MF_GRAYED : 0) | (check ? MF_CHECKED : 0), id, caption);
}

// Once appended, the popup belongs to its parent menu, and destroying the parent destroys it too,
// so callers free only the top menu.
void AddPopup(HMENU menu, HMENU popup, UINT text) {
  CString caption;
  caption.LoadString(text);
  ::AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), caption);
}

}  // namespace

HMENU CTEV3View::BuildContextMenu() {
  HMENU menu = ::CreatePopupMenu();
  bool one_row = m_selStart.row == m_selEnd.row && m_selStart.column != m_selEnd.column;
  bool assembly = m_pDoc && dynamic_cast<CTEV3AsmLine *>(m_pDoc->GetLine(m_nCaretRow)) != nullptr;
  // A view of no unit gets just Goto, Copy and Properties, plus Refresh in disassembly.
  if (m_pUnit) {
    HMENU execute = ::CreatePopupMenu();
    AddItem(execute, ID_EXECUTE_STOP, IDS_VIEW_MENU_STOP, !Allowed(GUI_Stop));
    AddItem(execute, ID_EXECUTE_GO, IDS_VIEW_MENU_GO, !Allowed(GUI_Go));
    AddItem(execute, ID_EXECUTE_STEP_IN, IDS_VIEW_MENU_STEP_IN, !Allowed(GUI_StepIn));
    AddItem(execute, ID_EXECUTE_STEP, IDS_VIEW_MENU_STEP, !Allowed(GUI_Step));
    AddItem(execute, ID_EXECUTE_STEP_OUT, IDS_VIEW_MENU_STEP_OUT, !Allowed(GUI_StepOut));
    AddItem(execute, ID_EXECUTE_RUN_TO_CURSOR, IDS_VIEW_MENU_RUN_TO_CURSOR, !Allowed(GUI_RunToCursor));
    AddItem(execute, ID_EXECUTE_SET_NEXT, IDS_VIEW_MENU_SET_NEXT, !Allowed(GUI_SetNextStatement));
    AddPopup(menu, execute, IDS_VIEW_MENU_EXECUTE);
    HMENU stepping = ::CreatePopupMenu();
    bool grey = !Allowed(GUI_SteppingMode);
    int step = m_pUnit->GetStepMode();
    AddItem(stepping, ID_TEXTVIEW_STEP_DISASSEMBLY, IDS_VIEW_MENU_STEP_DISASSEMBLY, grey, step == 0);
    AddItem(stepping, ID_TEXTVIEW_STEP_STRONG_SOURCE, IDS_VIEW_MENU_STRONG_SOURCE, grey, step == 1);
    AddItem(stepping, ID_TEXTVIEW_STEP_WEAK_SOURCE, IDS_VIEW_MENU_WEAK_SOURCE, grey, step == 2);
    AddPopup(menu, stepping, IDS_VIEW_MENU_STEPPING_MODE);
    if (m_nMode == DOCMODE_Disassembly) {
      HMENU display = ::CreatePopupMenu();
      bool greyModes = !Allowed(GUI_ModeQor);
      unsigned long mode = m_pDoc ? m_pDoc->GetDisplayMode() : DISMODE_Mixed;
      AddItem(display, ID_OPTIONS_MODE_MIXED, IDS_VIEW_MENU_MIXED, greyModes || !m_pDoc->GetImage(),
              mode == DISMODE_Mixed);
      AddItem(display, ID_OPTIONS_MODE_QOR, IDS_VIEW_MENU_QOR, greyModes, mode == DISMODE_Qor);
      AddItem(display, ID_OPTIONS_MODE_LISK, IDS_VIEW_MENU_LISK, greyModes, mode == DISMODE_Lisk);
      AddItem(display, ID_OPTIONS_MODE_BYTECODE, IDS_VIEW_MENU_BYTECODE, greyModes, mode == DISMODE_ByteCode);
      AddPopup(menu, display, IDS_VIEW_MENU_DISASSEMBLY_MODE);
    }
    AddItem(menu, ID_EXECUTE_TOGGLE_BREAK, IDS_VIEW_MENU_TOGGLE_BREAKPOINT, !Allowed(GUI_ToggleBreakpoint));
    // An assembly row has an address, so it offers the commands that work by address; a source row
    // offers a watch point on the selected expression instead.
    if (assembly) {
      AddItem(menu, ID_EXECUTE_TOGGLE_WATCH, IDS_VIEW_MENU_TOGGLE_WATCHPOINT, !Allowed(GUI_ToggleWatchpoint));
      AddItem(menu, ID_TEXTVIEW_SET_PC, IDS_VIEW_MENU_SET_PC, !Allowed(GUI_SetNextStatement));
    } else {
      AddItem(menu, ID_EXECUTE_SET_WATCH, IDS_VIEW_MENU_SET_WATCHPOINT, !Allowed(GUI_SetWatchpoint) || !one_row);
    }
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    if (m_nMode != DOCMODE_Disassembly) {
      AddItem(menu, ID_TEXTVIEW_INTERLEAVE, IDS_VIEW_MENU_INTERLEAVE, !Allowed(GUI_Interleave),
              m_nMode == DOCMODE_Interleaved);
      ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    }
    // Left out altogether when not allowed, where the other items are shown greyed.
    if (Allowed(GUI_ShowExecutionContext)) AddItem(menu, ID_EXECUTE_SHOW_CONTEXT, IDS_VIEW_MENU_SHOW_CONTEXT, false);
    if (m_nMode == DOCMODE_Disassembly) {
      CDBE_Thread *thread = m_pUnit->GetEngineThread();
      AddItem(menu, ID_TEXTVIEW_CONTEXT_SOURCE, IDS_VIEW_MENU_SOURCE,
              !Allowed(GUI_OpenSource) || !thread || !thread->GetSourceLine());
    } else {
      AddItem(menu, ID_TEXTVIEW_CONTEXT_DISASSEMBLY, IDS_VIEW_MENU_DISASSEMBLY, !Allowed(GUI_DisassemblyView));
    }
  }
  AddItem(menu, ID_TEXTVIEW_GOTO, IDS_VIEW_MENU_GOTO,
          m_nMode == DOCMODE_Source ? !Allowed(GUI_OpenSource) : !Allowed(GUI_DisassemblyGoto));
  if (m_pUnit) {
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AddItem(menu, ID_TEXTVIEW_WATCH, IDS_VIEW_MENU_WATCH, !Allowed(GUI_EvaluateSelection));
    AddItem(menu, ID_TEXTVIEW_ADD_TO_WATCH, IDS_VIEW_MENU_ADD_TO_WATCH, !Allowed(GUI_EvaluateSelection) || !one_row);
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  }
  AddItem(menu, ID_EDIT_COPY, IDS_VIEW_MENU_COPY, m_selStart == m_selEnd && !m_bWholeLine);
  ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  if (m_nMode == DOCMODE_Disassembly) {
    AddItem(menu, ID_TEXTVIEW_REFRESH, IDS_VIEW_MENU_REFRESH, !Allowed(GUI_ViewRefresh));
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  }
  AddItem(menu, ID_TEXTVIEW_PROPERTIES, IDS_VIEW_MENU_PROPERTIES, !Allowed(GUI_ViewProperties));
  return menu;
}

void CTEV3View::ShowContextMenu(CPoint screen, CPoint client) {
  // Must come before the menu is built, which reads the caret row and selection. An existing
  // selection is kept, so that Copy and the watch commands act on it; the caret then stays where
  // it was.
  if (m_selStart == m_selEnd) HitTest(client.x, client.y);
  HMENU menu = BuildContextMenu();
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
  ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
  ::DestroyMenu(menu);
}
