// The text view's layout, painting, scrolling, execution markers and the
// site manager's events.
#include "tev3_view.h"

#include <algorithm>
#include <set>
#include <vector>

#include "action_point_host.h"
#include "action_pt.h"
#include "action_pt_list.h"
#include "command_availability.h"
#include "dump_log.h"
#include "engine_requests.h"
#include "helpers.h"
#include "image.h"
#include "line_paint.h"
#include "object_host.h"
#include "processor.h"
#include "site_man.h"
#include "target_objects.h"
#include "tev3_file.h"
#include "tev3_split.h"
#include "unit.h"
#include "vyx_resources.h"
#include "vyx_strings.h"

namespace {
// Paints a document's rows as text beside a margin of icons and labels, and keeps scrolling,
// selection and execution markers in step with them. Positions are computed as row times line
// height, so RecalcFontMetrics has to run before the geometry means anything; m_bInitialised holds
// painting and sizing back until then. Engine events change markers or marks and invalidate the
// rows concerned, and OnDraw later paints from the stored state. Two panes of a splitter can share
// one document, which names one of them as its view. A set of live views lets a dropped action
// point reach every document on show.
ITextViewHost *g_textViewHost = nullptr;
// Every view object alive (GUI thread only).
std::set<const CTEV3View *> g_liveViews;

// An action point let go of: every document of a live view drops its
// marks, and the views of a document that had one are painted again.
void ForgetActionPointInViews(CActionPt *pPoint) {
  // Two passes are needed because panes can share a document. The first collects the documents
  // that lost a mark and stops asking one that has reported it; the second repaints every view of
  // those documents, including panes the first pass skipped.
  std::set<CTEV3Doc *> changed;
  for (const CTEV3View *view : g_liveViews) {
    CTEV3Doc *doc = view->GetDocument();
    if (doc && !changed.count(doc) && doc->ForgetActionPoint(pPoint)) changed.insert(doc);
  }
  if (changed.empty()) return;
  for (const CTEV3View *view : g_liveViews)
    if (changed.count(view->GetDocument())) const_cast<CTEV3View *>(view)->RepaintAll();
}
}  // namespace

// The pointer is compared but not dereferenced, so a view that is already gone may be asked about.
// A new view created at the same address would count as live.
bool CTEV3View::IsLiveView(const CTEV3View *pView) { return g_liveViews.count(pView) != 0; }

// The pointer may be null, before a host is set or after it is withdrawn, so users of
// GetTextViewHost check it each time.
void SetTextViewHost(ITextViewHost *host) { g_textViewHost = host; }
ITextViewHost *GetTextViewHost() { return g_textViewHost; }

IMPLEMENT_DYNCREATE(CTEV3View, CScrollingView)

CTEV3View::CTEV3View()
    : m_bSuspendDrawing(false),
      m_pSiteMan(nullptr),
      m_pUnit(nullptr),
      m_nSlot(-1),
      m_nCaretShown(0),
      m_nMode(DOCMODE_Source),
      m_pDoc(nullptr),
      m_bInitialised(false),
      m_nClientWidth(0),
      m_nMarginWidth(0),
      m_nLineHeight(0),
      m_nTextOrigin(0),
      m_nRowTop(0),
      m_bMarginShown(true),
      m_bLabelsShown(true),
      m_bMarginHit(false),
      m_bWholeLine(false),
      m_logFont{},
      m_metrics{},
      m_nExternalLeading(0),
      m_nLineCount(0),
      m_nLinesPerPage(1),
      m_nCharWidth(0),
      m_nCaretColumn(0),
      m_nCaretRow(0),
      m_bShiftHeld(false),
      m_bCtrlHeld(false),
      m_nDragTimer(0),
      m_bResizingMargin(false),
      m_bOverClient(false),
      m_nResizeBarX(0),
      m_nTabSize(4),
      m_bShowTooltips(true) {
  // A view is listed from construction, before it has a window or a document. Code that walks the
  // set must therefore accept a null document, and RepaintAll checks for the window.
  g_liveViews.insert(this);
  // Each view installs the same function, so setting the hook again changes nothing.
  SetActionPointForgetHook(&ForgetActionPointInViews);
}

CTEV3View::~CTEV3View() {
  g_liveViews.erase(this);
  // Back pointers are cleared only where they still name this view. OnDestroy may already have
  // handed the document to the other pane, and that link must survive this destructor.
  if (m_pDoc && m_pDoc->GetDocumentView() == this) m_pDoc->AttachView(nullptr);
  if (m_pUnit) {
    // The unit keeps separate pointers for the two kinds of window: a disassembly view can be its
    // main view, a source or interleaved view its previous stop view.
    if (m_nMode == DOCMODE_Disassembly) {
      if (m_pUnit->GetMainView() == this) {
        m_pUnit->SetMainView(nullptr);
        m_pUnit->SetShowingDisassembly(false);
      }
    } else if (m_pUnit->GetPreviousStopView() == this) {
      m_pUnit->SetPreviousStopView(nullptr);
    }
  }
}

BEGIN_MESSAGE_MAP(CTEV3View, CScrollingView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_MOUSEWHEEL()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONDOWN()
ON_WM_TIMER()
ON_WM_SETCURSOR()
ON_WM_NCHITTEST()
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_NOTIFY_EX(TTN_NEEDTEXTA, kTooltipToolId, OnTooltipNeedText)
ON_COMMAND(ID_EXECUTE_GO, OnGo)
ON_COMMAND(ID_EXECUTE_STOP, OnStop)
ON_COMMAND(ID_EXECUTE_STEP, OnStep)
ON_COMMAND(ID_EXECUTE_STEP_IN, OnStepIn)
ON_COMMAND(ID_EXECUTE_STEP_OUT, OnStepOut)
ON_COMMAND(ID_EXECUTE_RUN_TO_CURSOR, OnRunToCursor)
ON_COMMAND(ID_EXECUTE_SET_NEXT, OnSetNextStatement)
ON_COMMAND(ID_TEXTVIEW_SET_PC, OnSetPC)
ON_COMMAND(ID_TEXTVIEW_WATCH, OnEvaluateExpression)
ON_COMMAND(ID_TEXTVIEW_ADD_TO_WATCH, OnAddToWatch)
ON_COMMAND(ID_EXECUTE_SHOW_CONTEXT, OnShowExecutionContext)
ON_COMMAND(ID_TEXTVIEW_CONTEXT_SOURCE, OnShowContextInSource)
ON_COMMAND(ID_TEXTVIEW_CONTEXT_DISASSEMBLY, OnShowContextInDisassembly)
ON_COMMAND(ID_EXECUTE_TOGGLE_BREAK, OnToggleBreakpoint)
ON_COMMAND(ID_EXECUTE_TOGGLE_WATCH, OnToggleWatchpoint)
ON_COMMAND(ID_EXECUTE_SET_WATCH, OnSetWatchpoint)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_FIND, OnEditFind)
ON_COMMAND(ID_TEXTVIEW_GOTO, OnGoto)
ON_COMMAND(ID_TEXTVIEW_INTERLEAVE, OnToggleInterleave)
ON_COMMAND(ID_TEXTVIEW_TOGGLE_MARGIN, OnToggleMargin)
ON_COMMAND(ID_TEXTVIEW_TOGGLE_ADDRESSES, OnToggleLineNumbers)
ON_COMMAND(ID_TEXTVIEW_TOGGLE_LINE_NUMBERS, OnToggleLineNumbers)
ON_COMMAND(ID_TEXTVIEW_SET_FONT, OnSetFont)
ON_COMMAND(ID_TEXTVIEW_PROPERTIES, OnProperties)
ON_COMMAND(ID_TEXTVIEW_REFRESH, OnRefreshCommand)
ON_COMMAND(ID_OPTIONS_MODE_MIXED, OnDisassemblyModeMixed)
ON_COMMAND(ID_OPTIONS_MODE_QOR, OnDisassemblyModeQor)
ON_COMMAND(ID_OPTIONS_MODE_LISK, OnDisassemblyModeLisk)
ON_COMMAND(ID_OPTIONS_MODE_BYTECODE, OnDisassemblyModeByteCode)
ON_COMMAND(ID_TEXTVIEW_STEP_DISASSEMBLY, OnStepModeDisassembly)
ON_COMMAND(ID_TEXTVIEW_STEP_STRONG_SOURCE, OnStepModeStrongSource)
ON_COMMAND(ID_TEXTVIEW_STEP_WEAK_SOURCE, OnStepModeWeakSource)
ON_COMMAND(IDC_PAGE_BACK, OnPageBack)
ON_COMMAND(IDC_PAGE_FORWARD, OnPageForward)
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
ON_UPDATE_COMMAND_UI_RANGE(ID_EXECUTE_GO, ID_EXECUTE_SHOW_CONTEXT, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_EXECUTE_SET_NEXT, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_TEXTVIEW_SET_PC, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_EXECUTE_TOGGLE_BREAK, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_EXECUTE_TOGGLE_WATCH, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_EXECUTE_SET_WATCH, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateCommandUI)
ON_UPDATE_COMMAND_UI(ID_TEXTVIEW_GOTO, OnUpdateGoto)
END_MESSAGE_MAP()

CSiteMan *CTEV3View::SiteMan() const {
  // The pointer cached by Create wins; a view that has none asks the host at each call. The result
  // can still be null.
  if (m_pSiteMan) return m_pSiteMan;
  IActionPointHost *host = GetActionPointHost();
  return host ? host->GetSiteMan() : nullptr;
}

// Without a host or a command state the answer is no, so an action stays blocked until both exist.
bool CTEV3View::Allowed(int nAction) const {
  IActionPointHost *host = GetActionPointHost();
  ICommandAvailability *state = host ? host->GetCommandState() : nullptr;
  return state && state->IsActionEnabled(nAction, m_pUnit, nullptr) != 0;
}

// Null for a view whose parent is not this kind of splitter; callers then skip page buttons and
// the search for a second pane.
CTEV3Split *CTEV3View::ParentSplit() const {
  CWnd *parent = GetParent();
  return parent && parent->IsKindOf(RUNTIME_CLASS(CTEV3Split)) ? static_cast<CTEV3Split *>(parent) : nullptr;
}

// ---------------------------------------------------------------- creation

BOOL CTEV3View::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect,
                       CWnd *pParentWnd, UINT nID, CCreateContext *pContext) {
  IActionPointHost *host = GetActionPointHost();
  // Cached before the base call, because window creation runs OnCreate and other handlers inside
  // it.
  m_pSiteMan = host ? host->GetSiteMan() : nullptr;
  return CScrollingView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

BOOL CTEV3View::DestroyWindow() {
  if (m_tooltip.m_hWnd) m_tooltip.Activate(FALSE);
  return CScrollingView::DestroyWindow();
}

BOOL CTEV3View::PreCreateWindow(CREATESTRUCTA &cs) {
  // The splitter's shared scroll bars serve the view.
  cs.style &= ~(WS_HSCROLL | WS_VSCROLL);
  return CScrollingView::PreCreateWindow(cs);
}

int CTEV3View::OnCreate(LPCREATESTRUCTA lpcs) {
  if (CScrollingView::OnCreate(lpcs) == -1) return -1;
  // A pane made by splitting shares the first pane's document; the
  // document reports to the view it was made with.
  m_pDoc = dynamic_cast<CTEV3Doc *>(CView::GetDocument());
  // Only the first view attaches itself here. A second pane finds the document taken and leaves
  // the link alone until OnDestroy hands it over.
  if (m_pDoc && !m_pDoc->GetDocumentView()) m_pDoc->AttachView(this);
  // A pane made by splitting gets no initial update: it starts as the
  // document's view is now.
  CTEV3View *first = m_pDoc ? dynamic_cast<CTEV3View *>(m_pDoc->GetDocumentView()) : nullptr;
  // The first pane fails this test against itself and is set up by OnInitialUpdate and SetMode
  // instead.
  if (first && first != this && first->m_bInitialised) {
    // The first pane's values then replace most of what was read; of the settings, only the
    // tooltip switch is left as the host gives it.
    ReadSettings();
    m_logFont = first->m_logFont;
    m_bMarginShown = first->m_bMarginShown;
    m_bLabelsShown = first->m_bLabelsShown;
    m_nTabSize = first->m_nTabSize;
    // Unit and mode are copied directly. Going through SetMode would load a disassembly at address
    // 0 again and move the rows under the pane that already shows the shared document.
    m_pUnit = first->m_pUnit;
    m_nMode = first->m_nMode;
    m_context = first->m_context;
    m_pc = first->m_pc;
    if (m_tooltip.Create(this)) {
      m_tooltip.AddTool(this, LPSTR_TEXTCALLBACKA, nullptr, kTooltipToolId);
      m_tooltip.Activate(TRUE);
    }
    // The height is the one asked for at creation. Since the pane counts as initialised from here
    // on, later WM_SIZE messages correct the lines per page.
    RecalcFontMetrics(lpcs ? lpcs->cy : 0);
    m_bInitialised = true;
  }
  return 0;
}

void CTEV3View::OnDestroy() {
  KillTimer(IDT_VIEW_DRAG);
  // A pane that is not the document's view has nothing to hand over and goes straight to the base
  // class.
  if (m_pDoc && m_pDoc->GetDocumentView() == this) {
    // The other pane of a split frame, when there is one, becomes the
    // document's view in the unit's list.
    CTEV3View *other = nullptr;
    if (CTEV3Split *split = ParentSplit())
      for (int col = 0; col < split->GetColumnCount() && !other; ++col) {
        CTEV3View *pane = dynamic_cast<CTEV3View *>(split->GetPane(0, col));
        if (pane && pane != this) other = pane;
      }
    // A window of no unit leaves the site manager's list of such windows.
    CSiteMan *site = SiteMan();
    // This view leaves the site manager's list before the other pane enters it. With no other pane
    // the document is left with a null view, and the destructor's check then finds nothing to
    // undo.
    if (site) site->RemoveView(m_pUnit, this);
    m_pDoc->AttachView(other);
    if (other && site) site->AttachView(m_pUnit, other, m_pDoc->GetFile());
  }
  CScrollingView::OnDestroy();
}

void CTEV3View::ReadSettings() {
  CTextViewSettings settings;
  if (ITextViewHost *host = GetTextViewHost()) settings = host->GetViewSettings();
  m_logFont = settings.font;
  // An empty face name means no font was chosen. The negative height asks for 13 units of
  // character height, not of the whole cell.
  if (m_logFont.lfFaceName[0] == 0) {
    m_logFont.lfHeight = -13;
    m_logFont.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynA(m_logFont.lfFaceName, "Courier New", LF_FACESIZE);
  }
  m_bMarginShown = settings.show_margin;
  m_bLabelsShown = settings.show_line_numbers;
  m_nTabSize = settings.tab_size;
  m_bShowTooltips = settings.show_tooltips;
}

// Resets markers, caret and selection but does not mark the view initialised; painting waits for
// SetMode.
void CTEV3View::OnInitialUpdate() {
  CScrollingView::OnInitialUpdate();
  m_context = CExecutionMarker();
  m_pc = CExecutionMarker();
  m_anchor = m_extent = m_selStart = m_selEnd = CTextPos();
  m_nCaretColumn = 0;
  m_nCaretRow = 0;
  m_bWholeLine = false;
  m_tipRange = CTooltipRange();
  if (!m_pDoc) m_pDoc = dynamic_cast<CTEV3Doc *>(CView::GetDocument());
  ReadSettings();
  // The window test prevents a second tooltip control when one was already made, by OnCreate or by
  // an earlier initial update.
  if (!m_tooltip.m_hWnd && m_tooltip.Create(this)) {
    m_tooltip.AddTool(this, LPSTR_TEXTCALLBACKA, nullptr, kTooltipToolId);
    m_tooltip.Activate(TRUE);
  }
}

// ---------------------------------------------------------------- mode and metrics

void CTEV3View::SetMode(int nMode) {
  m_nMode = nMode;
  // Loaded before the metrics are worked out, because RecalcFontMetrics takes the line count from
  // the document.
  if (nMode == DOCMODE_Disassembly && m_pDoc) m_pDoc->LoadDisassemblyAt(0);
  if (m_hWnd) {
    CRect client;
    GetClientRect(&client);
    m_nClientWidth = client.Width();
    RecalcFontMetrics(client.Height());
    // On the first call the flag is still false and the scroll position is left alone; each later
    // change of mode goes back to row 0.
    if (m_bInitialised) ScrollToLine(0);
  }
  if (CTEV3Split *split = ParentSplit()) split->ShowPageButtons(nMode == DOCMODE_Disassembly);
  // Set last, so that on the first call OnDraw and OnSize return early until font metrics and
  // scroll sizes exist.
  m_bInitialised = true;
}

void CTEV3View::RecalcFontMetrics(int nClientHeight) {
  // The font object must be empty before CreateFontIndirect can attach a new handle.
  m_font.DeleteObject();
  m_font.CreateFontIndirect(&m_logFont);
  if (m_hWnd) {
    CClientDC dc(this);
    CFont *old = dc.SelectObject(&m_font);
    dc.GetTextMetrics(&m_metrics);
    // Puts the old font back before the DC goes, since a font still selected into a DC cannot be
    // deleted by the next recalculation.
    if (old) dc.SelectObject(old);
  }
  // Without a window the metrics may still be all zero. The minimum of 1 here and for the
  // character width keeps later divisions from dividing by zero.
  m_nLineHeight = std::max<int>(1, m_metrics.tmHeight + m_metrics.tmExternalLeading);
  m_nExternalLeading = m_metrics.tmExternalLeading;
  m_nCharWidth = std::max<int>(1, m_metrics.tmAveCharWidth);
  m_nMarginWidth = MarginWidthOf(m_bMarginShown, m_bLabelsShown, m_nLineHeight, m_nCharWidth);
  // A height of 400 with a 17-pixel bar and 16-pixel lines gives 383 / 16 + 1 = 24: 23 whole rows
  // and the one cut at the bottom.
  m_nLinesPerPage = (nClientHeight - ::GetSystemMetrics(SM_CYHSCROLL)) / m_nLineHeight + 1;
  if (m_nLinesPerPage < 1) m_nLinesPerPage = 1;
  m_nLineCount = m_pDoc ? std::max<long>(0, m_pDoc->GetLineCount()) : 0;
  SetScrollSizesFromMetrics();
}

void CTEV3View::SetScrollSizesFromMetrics() {
  if (!m_hWnd) return;
  // The width is a fixed 200 columns, whatever the longest row. The page leaves out the cut row,
  // so 24 lines per page scroll by 23, and a tiny window still scrolls by one.
  CSize total(200 * m_nCharWidth, static_cast<int>(m_nLineCount) * m_nLineHeight);
  CSize page(10 * m_nCharWidth, static_cast<int>(std::max<long>(1, m_nLinesPerPage - 1)) * m_nLineHeight);
  CSize line(m_nCharWidth, m_nLineHeight);
  SetScrollSizes(MM_TEXT, total, page, line);
}

void CTEV3View::OnSize(UINT nType, int cx, int cy) {
  CScrollingView::OnSize(nType, cx, cy);
  // The tooltip's tool is the client area, so its rectangle has to follow every size, even before
  // the view is initialised.
  if (m_tooltip.m_hWnd) {
    CRect tool(0, 0, cx, cy);
    m_tooltip.SetToolRect(this, kTooltipToolId, &tool);
  }
  // Windows sends sizes during creation, when there is no line height to divide by.
  if (!m_bInitialised || m_nLineHeight <= 0) return;
  m_nClientWidth = cx;
  // The same sum as in RecalcFontMetrics, with k the whole rows. A height below the bar's makes k
  // zero or less, and the minimums keep one line and one page row.
  long k = (cy - ::GetSystemMetrics(SM_CYHSCROLL)) / m_nLineHeight;
  m_nLinesPerPage = std::max<long>(1, k + 1);
  CSize total(200 * m_nCharWidth, static_cast<int>(m_nLineCount) * m_nLineHeight);
  CSize page(10 * m_nCharWidth, static_cast<int>(std::max<long>(1, k)) * m_nLineHeight);
  SetScrollSizes(MM_TEXT, total, page, CSize(m_nCharWidth, m_nLineHeight));
}

void CTEV3View::SetViewFont(const LOGFONTA *pFont) {
  if (!pFont) return;
  m_logFont = *pFont;
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  RecalcFontMetrics(client.Height());
  RepaintAll();
}

// Tabs are expanded while painting and the scroll width does not depend on the text, so a repaint
// is enough and no metrics change.
void CTEV3View::SetTabSize(int nTabSize) {
  m_nTabSize = nTabSize;
  RepaintAll();
}

void CTEV3View::RepaintAll() {
  if (m_hWnd) Invalidate(TRUE);
}

BOOL CTEV3View::OnEraseBkgnd(CDC *pDC) {
  // Goes straight to the default window procedure, past any erase handling in the base classes.
  return BOOL(DefWindowProc(WM_ERASEBKGND, reinterpret_cast<WPARAM>(pDC ? pDC->m_hDC : nullptr), 0));
}

// ---------------------------------------------------------------- painting

long CTEV3View::FirstRow() const { return m_nLineHeight > 0 ? GetScrollPosition().y / m_nLineHeight : 0; }

void CTEV3View::OnDraw(CDC *pDC) {
  if (!m_bInitialised || m_bSuspendDrawing || !m_pDoc || m_nLineHeight <= 0) return;
  CFont *old = pDC->SelectObject(&m_font);
  if (!old) {
    // A box here would be painted under again and again: the dump log
    // records the fault and nothing is drawn.
    if (CDumpLog *log = GetTargetObjectDumpLog()) log->WriteText("null old font pointer\n");
    return;
  }
  pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  pDC->SetBkColor(::GetSysColor(COLOR_WINDOW));
  CPoint scroll = GetScrollPosition();
  long first = scroll.y / m_nLineHeight;
  // The margin gets a DC of its own in client coordinates, while pDC is in document coordinates.
  // That keeps the margin still when the text scrolls sideways, at the price of subtracting the
  // vertical scroll by hand.
  CClientDC marginDC(this);
  CFont *oldMarginFont = marginDC.SelectObject(&m_font);
  // Counted again at each paint, because the document's rows may have changed since the metrics
  // were last taken.
  m_nLineCount = std::max<long>(0, m_pDoc->GetLineCount());
  // Runs a little past the page to cover rows cut at the top and bottom: from row 10 with 24 lines
  // per page it reaches row 36, or the last row if that comes first.
  for (long row = first; row <= first + m_nLinesPerPage + 2 && row < m_nLineCount; ++row)
    DrawRow(*pDC, marginDC, row);
  // Both DCs must let go of m_font, or RecalcFontMetrics could not delete it later.
  if (oldMarginFont) marginDC.SelectObject(oldMarginFont);
  pDC->SelectObject(old);
}

void CTEV3View::DrawRow(CDC &dc, CDC &marginDC, long nRow) {
  m_nRowTop = static_cast<int>(nRow) * m_nLineHeight;
  CTEV3Line *line = m_pDoc->GetLine(nRow);
  int textLeft = m_bMarginShown ? m_nMarginWidth : 0;
  CPoint scroll = GetScrollPosition();
  if (!line) {
    // The row's text area in the document's coordinates.
    CRect rect(scroll.x + textLeft, m_nRowTop, scroll.x + textLeft + 200 * m_nCharWidth, m_nRowTop + m_nLineHeight);
    // A row the document cannot supply is still filled, so old text does not stay behind the
    // message. Its margin cell is not painted.
    dc.FillSolidRect(&rect, ::GetSysColor(COLOR_WINDOW));
    dc.SetBkColor(::GetSysColor(COLOR_WINDOW));
    dc.TextOut(rect.left, rect.top, "Read failure on line data");
    return;
  }
  if (m_bMarginShown) {
    bool icon = true;
    if (m_nMode == DOCMODE_Interleaved) {
      CTEV3Line *next = m_pDoc->GetLine(nRow + 1);
      // The row is read again after its neighbour, so what follows uses the pointer from the
      // latest call. That call may give null although the first did not, hence the check below.
      line = m_pDoc->GetLine(nRow);
      icon = line && MarginShowsActionPointIcon(m_nMode, line, next);
    }
    if (!line) return;
    // In a whole-line selection the margin of the selected rows is shown with text and background
    // colours exchanged. DrawMarginCell fills the cell with whatever background colour is set
    // here.
    bool exchanged = m_bWholeLine && nRow >= m_selStart.row && nRow <= m_selEnd.row;
    COLORREF face = ::GetSysColor(COLOR_BTNFACE), text = ::GetSysColor(COLOR_WINDOWTEXT);
    marginDC.SetTextColor(exchanged ? face : text);
    marginDC.SetBkColor(exchanged ? text : face);
    DrawMarginCell(marginDC, *line, nRow, m_nRowTop - scroll.y, icon);
  }
  CRect rowRect(0, m_nRowTop, 200 * m_nCharWidth, m_nRowTop + m_nLineHeight);
  // Text outside the clipping region is skipped, which makes the extra rows asked for by OnDraw
  // cheap.
  if (::RectVisible(dc.m_hDC, &rowRect)) DrawLineText(dc, *line, nRow, m_nRowTop);
}

void CTEV3View::DrawIcon(CDC &dc, int nIcon, int nTop) {
  if (nIcon == 0) return;
  // The icon stays inside the icon column (line height + 4 wide) and its
  // row, clear of the label after it.
  int side = m_nLineHeight;
  int y = nTop;
  // Loaded at the row's height without LR_SHARED, so this function owns the icon and must destroy
  // it after drawing.
  HICON icon = static_cast<HICON>(
      ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIcon), IMAGE_ICON, side, side, LR_DEFAULTCOLOR));
  if (!icon) return;
  int oldMode = dc.SetBkMode(TRANSPARENT);
  ::DrawIconEx(dc.m_hDC, 2, y, icon, side, side, 0, nullptr, DI_NORMAL);
  dc.SetBkMode(oldMode);
  ::DestroyIcon(icon);
}

void CTEV3View::DrawMarginCell(CDC &dc, CTEV3Line &line, long nRow, int nTop, bool bIcon) {
  CRect cell(0, nTop, m_nMarginWidth, nTop + m_nLineHeight);
  dc.FillSolidRect(&cell, dc.GetBkColor());
  CTEV3SourceLine *source = dynamic_cast<CTEV3SourceLine *>(&line);
  CTEV3AsmLine *assembly = dynamic_cast<CTEV3AsmLine *>(&line);
  // Assembly rows are matched to the markers by address in every mode. The icons share one place
  // and the order decides what shows: action point first, then context, then PC on top.
  if (assembly) {
    DrawIcon(dc, line.GetActionPointIcon(), nTop);
    unsigned long address = assembly->GetAddress();
    // The absent flag is tested first so that the address in a cleared marker cannot match a real
    // row.
    if (!m_context.absent && m_context.address == address) DrawIcon(dc, IDI_CONTEXT_MARKER, nTop);
    if (!m_pc.absent && m_pc.address == address) DrawIcon(dc, IDI_PC_MARKER, nTop);
  } else {
    if (bIcon) DrawIcon(dc, line.GetActionPointIcon(), nTop);
    // In source mode a marker's row is the engine's line number, because ShowPosition returns that
    // number as the row. It is therefore compared with the line's own number and not with nRow.
    if (m_nMode == DOCMODE_Source && m_pUnit && source) {
      long number = static_cast<long>(source->GetLineNumber());
      if (m_context.row == number) DrawIcon(dc, IDI_CONTEXT_MARKER, nTop);
      if (m_pc.row == number) DrawIcon(dc, IDI_PC_MARKER, nTop);
    }
  }
  (void)nRow;
  CString label = line.GetLabelText(m_bLabelsShown);
  if (!label.IsEmpty()) {
    // With 16-pixel lines the icon covers x 2 to 17 and the label starts at 20, cut off at the
    // margin's right edge.
    int x = m_nLineHeight + 4;
    CRect clip(x, nTop, m_nMarginWidth, nTop + m_nLineHeight);
    dc.ExtTextOut(x, nTop, ETO_CLIPPED, &clip, label, label.GetLength(), nullptr);
  }
}

void CTEV3View::DrawLineText(CDC &dc, CTEV3Line &line, long nRow, int nTop) {
  // Only a source line, or an assembly line of an interleaved listing, is
  // painted as text; a disassembly line too (it is the document's text).
  CLinePaintState state;
  state.row = nRow;
  state.tab_size = m_nTabSize;
  state.sel_start = m_selStart;
  state.sel_end = m_selEnd;
  state.whole_line = m_bWholeLine;
  COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT), back = ::GetSysColor(COLOR_WINDOW);
  if (m_nMode == DOCMODE_Interleaved && line.IsAsmLine()) text = ::GetSysColor(COLOR_GRAYTEXT);
  // Runs count columns in the text with its tabs expanded, so offsets below index this string and
  // not the line's raw text.
  CString expanded = line.ExpandTabs(m_nTabSize);
  int origin = m_bMarginShown ? m_nMarginWidth : 0;
  CPoint scroll = GetScrollPosition();
  // The text never paints over the margin.
  CRect clip(scroll.x + origin, nTop, scroll.x + std::max(m_nClientWidth, origin) + 200 * m_nCharWidth,
             nTop + m_nLineHeight);
  if (m_bMarginShown) {
    CRect whole(scroll.x + origin, nTop, clip.right, nTop + m_nLineHeight);
    // The row is cleared before any run is drawn, so a row with no runs, or with short ones, still
    // loses its old text.
    dc.FillSolidRect(&whole, back);
  } else {
    CRect whole(0, nTop, clip.right, nTop + m_nLineHeight);
    dc.FillSolidRect(&whole, back);
  }
  for (const CPaintRun &run : PlanLinePaint(line, state)) {
    // A run may start or end beyond the text. With 12 characters, a run at column 10 of length 5
    // is cut to 2, and one at column 12 is skipped.
    if (run.column >= expanded.GetLength()) continue;
    int length = std::min(run.length, expanded.GetLength() - run.column);
    COLORREF fore = run.inverted ? back : text, ground = run.inverted ? text : back;
    // Must follow the choice above: a mark's background replaces the ground even in a selected
    // run, which keeps its inverted text colour.
    if (run.marked) ground = run.background;
    dc.SetTextColor(fore);
    dc.SetBkColor(ground);
    // x is in document coordinates and may lie under the margin. With origin 100, scroll 40 and
    // 8-pixel characters, a run of 4 at column 3 spans 124 to 156, but its cells start at
    // clip.left, 140.
    int x = origin + run.column * m_nCharWidth;
    // Each run fills only its own cells, inside the text area.
    CRect cells(std::max<int>(x, clip.left), nTop, std::min<int>(x + length * m_nCharWidth, clip.right),
                nTop + m_nLineHeight);
    if (cells.right <= cells.left) continue;
    // Every character takes one column, whatever the font's own advance.
    std::vector<int> advances(static_cast<size_t>(length), m_nCharWidth);
    dc.ExtTextOut(x, nTop, ETO_CLIPPED | ETO_OPAQUE, &cells, static_cast<const char *>(expanded) + run.column,
                  length, advances.data());
    if (run.inverted && m_nExternalLeading > 0)
      dc.FillSolidRect(x, nTop + m_nLineHeight - m_nExternalLeading, length * m_nCharWidth, m_nExternalLeading,
                       ground);
  }
  dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
  dc.SetBkColor(back);
}

BOOL CTEV3View::OnPreparePrinting(CPrintInfo *pInfo) { return DoPreparePrinting(pInfo); }

// ---------------------------------------------------------------- scrolling

BOOL CTEV3View::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  if (!bDoScroll) return FALSE;
  // One code carries both axes, vertical in the high byte. 0xFF is above SB_ENDSCROLL and so marks
  // an axis that does not move; the calls to the base class below use it the same way.
  BYTE horizontal = LOBYTE(nScrollCode), vertical = HIBYTE(nScrollCode);
  BOOL result = FALSE;
  if (vertical <= SB_ENDSCROLL) {
    if (!Allowed(GUI_SourceScroll)) return FALSE;
    if ((vertical == SB_THUMBTRACK || vertical == SB_THUMBPOSITION) && m_nLineHeight > 0)
      nPos = (nPos + m_nLineHeight - 1) / m_nLineHeight * m_nLineHeight;
    result = CScrollingView::OnScroll(MAKEWORD(0xFF, vertical == SB_THUMBPOSITION ? SB_THUMBTRACK : vertical), nPos,
                                      bDoScroll);
  }
  if (horizontal <= SB_ENDSCROLL) {
    // Columns are rounded down instead: with 8-pixel characters 45 becomes 40.
    if (m_nCharWidth > 0) nPos = nPos / m_nCharWidth * m_nCharWidth;
    if (m_bMarginShown && (horizontal == SB_LINELEFT || horizontal == SB_PAGELEFT ||
                           horizontal == SB_THUMBPOSITION || horizontal == SB_THUMBTRACK || horizontal == SB_LEFT)) {
      CRect strip(0, 0, m_nMarginWidth, static_cast<int>(m_nLineCount) * m_nLineHeight);
      InvalidateRect(&strip, FALSE);
    }
    // The base call stands before the old result in the ||, so it still runs when the vertical
    // part has already returned TRUE.
    result = CScrollingView::OnScroll(MAKEWORD(horizontal == SB_THUMBPOSITION ? SB_THUMBTRACK : horizontal, 0xFF),
                                      nPos, bDoScroll) ||
             result;
    // The margin stays in place while the text moves.
    if (m_bMarginShown) {
      CRect strip(0, 0, m_nMarginWidth, 0x7FFF);
      InvalidateRect(&strip, FALSE);
    }
  }
  // A caret is placed in client coordinates and must be moved after the text; a view without the
  // focus leaves it alone.
  if (GetFocus() == this) UpdateCaret();
  return result;
}

BOOL CTEV3View::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  // FALSE leaves a wheel turn with Ctrl or Shift unhandled. With no vertical bar, its own or the
  // splitter's, the turn is swallowed with TRUE below.
  if (nFlags & (MK_CONTROL | MK_SHIFT)) return FALSE;
  if (GetStyle() & WS_VSCROLL || GetScrollBarCtrl(SB_VERT)) return CScrollingView::OnMouseWheel(nFlags, zDelta, pt);
  return TRUE;
}

void CTEV3View::ScrollToLine(long nRow) {
  // The order of the two limits matters: an empty document turns any row into -1 first, and the
  // second test makes it 0. Callers may pass negative rows, as EnsureLineVisible does near the
  // top.
  if (nRow > m_nLineCount - 1) nRow = m_nLineCount - 1;
  if (nRow < 0) nRow = 0;
  if (!m_hWnd) return;
  ScrollToPosition(CPoint(GetScrollPosition().x, static_cast<int>(nRow) * m_nLineHeight));
  if (m_bMarginShown) {
    CRect strip(0, 0, m_nMarginWidth, 0x7FFF);
    InvalidateRect(&strip, FALSE);
  }
}

void CTEV3View::EnsureLineVisible(long nRow, long nMargin) {
  CFrameWnd *frame = GetParentFrame();
  // Restored before anything is measured, since an iconic frame has no useful client area.
  if (frame && frame->IsIconic()) frame->ShowWindow(SW_RESTORE);
  // The rows the window shows whole now, from its client area as it stands
  // (the page count kept for scrolling also counts a row cut at the bottom,
  // and may be older than the window's last change of size).
  long rows = m_nLinesPerPage;
  if (m_hWnd && m_nLineHeight > 0) {
    CRect client;
    GetClientRect(&client);
    rows = std::max<long>(1, client.Height() / m_nLineHeight);
  }
  // A margin too large for the window is reduced so that some row can satisfy both ends: with 4
  // rows a margin of 2 becomes 1, with 1 row it becomes 0.
  if (rows < 2 * nMargin + 1) nMargin = std::max<long>(0, (rows - 1) / 2);
  long first = FirstRow();
  // A row cut at the top counts as hidden.
  if (m_hWnd && m_nLineHeight > 0 && GetScrollPosition().y % m_nLineHeight != 0) first++;
  // With first row 100, 20 rows and a margin of 2, rows 102 to 117 cause no scrolling. Row 118
  // scrolls to row 108, which puts it in the middle.
  if (nRow < first + nMargin || nRow > first + rows - nMargin - 1) ScrollToLine(nRow - rows / 2);
}

// ---------------------------------------------------------------- repaint helpers

void CTEV3View::InvalidateLine(long nRow) {
  // A negative row stands for no row, so callers can pass a marker that is not set. The area
  // leaves out the margin, which InvalidateMargin covers.
  if (!m_hWnd || nRow < 0) return;
  int y = static_cast<int>(nRow) * m_nLineHeight - GetScrollPosition().y;
  CRect rect(m_bMarginShown ? m_nMarginWidth : 0, y, std::max(m_nClientWidth, 1), y + m_nLineHeight);
  InvalidateRect(&rect, FALSE);
}

void CTEV3View::InvalidateMargin(long nRow) {
  if (!m_hWnd || !m_bMarginShown || nRow < 0) return;
  int y = static_cast<int>(nRow) * m_nLineHeight - GetScrollPosition().y;
  // The icons reach into the neighbouring rows.
  CRect rect(0, y - m_nLineHeight, m_nMarginWidth, y + 2 * m_nLineHeight);
  InvalidateRect(&rect, FALSE);
}

void CTEV3View::InvalidateSelection(const CTextPos &a, const CTextPos &b) {
  // An empty selection shows nothing to repaint, except in whole-line mode, where equal ends still
  // highlight a row.
  if (a == b && !m_bWholeLine) return;
  InvalidateLinePair(a.row, b.row);
}

void CTEV3View::InvalidateLinePair(long nFirst, long nSecond) {
  // Negative rows mean none and the order is free: (-1, 7) repaints row 7, (9, 4) repaints rows 4
  // to 9, and two negatives repaint nothing. The margin is included, so icons change with the
  // text.
  if (nFirst < 0 && nSecond < 0) return;
  if (nFirst < 0) nFirst = nSecond;
  if (nSecond < 0) nSecond = nFirst;
  if (nFirst > nSecond) std::swap(nFirst, nSecond);
  if (!m_hWnd) return;
  int top = static_cast<int>(nFirst) * m_nLineHeight - GetScrollPosition().y;
  int bottom = static_cast<int>(nSecond + 1) * m_nLineHeight - GetScrollPosition().y;
  CRect rect(0, top, std::max(m_nClientWidth, 1), bottom);
  InvalidateRect(&rect, FALSE);
}

// ---------------------------------------------------------------- titles

void CTEV3View::UpdateFrameTitle() {
  CString title;
  if (m_pUnit) {
    CString name = m_pUnit->GetName();
    if (!name.IsEmpty()) title = name + " - ";
  }
  CTEV3File *file = m_pDoc ? m_pDoc->GetFile() : nullptr;
  if (file) {
    // The engine's name for the file is preferred to the document file's own when there is an
    // engine file.
    title += file->GetEngineFile() ? file->GetEngineFile()->GetName() : file->GetName();
  } else {
    CString disassembly;
    disassembly.LoadString(IDS_VIEW_DISASSEMBLY_TITLE);
    title += disassembly;
    ITextViewHost *host = GetTextViewHost();
    // The stamp is the one OnRefresh stored, so it tells when the rows were last refreshed and not
    // when the title was set.
    if (host && host->IsConnected()) title += "  " + m_strTimeStamp;
  }
  if (CFrameWnd *frame = GetParentFrame()) frame->SetWindowText(title);
}

void CTEV3View::GetFrameTitle(CString &title) const {
  title.Empty();
  if (CFrameWnd *frame = GetParentFrame()) frame->GetWindowText(title);
}

void CTEV3View::OnRefresh() {
  if (!m_pDoc) return;
  if (m_nMode != DOCMODE_Disassembly) {
    // A source range the engine refused (or answered short) is asked
    // again at a refresh.
    if (m_pDoc->HasRefusedRange()) {
      m_pDoc->ForgetRefusedRange();
      RepaintAll();
    }
    return;
  }
  // A refused refresh leaves rows, stamp and title as they were, so the title does not claim a
  // newer state than the rows show.
  if (!Allowed(GUI_ViewRefresh)) return;
  m_strTimeStamp = TimeStampText();
  UpdateFrameTitle();
  m_pDoc->RefreshDisassembly();
  // Refreshing can change the number of rows, so count and scroll sizes are brought up to date
  // before the repaint.
  m_nLineCount = std::max<long>(0, m_pDoc->GetLineCount());
  SetScrollSizesFromMetrics();
  RepaintAll();
}

void CTEV3View::ActivateViewFrame() {
  if (CMDIChildWnd *frame = dynamic_cast<CMDIChildWnd *>(GetParentFrame())) frame->MDIActivate();
}

void CTEV3View::BringViewToFront() {
  CFrameWnd *frame = GetParentFrame();
  if (frame && frame->IsIconic()) frame->ShowWindow(SW_RESTORE);
  ActivateViewFrame();
}

// ---------------------------------------------------------------- execution markers

void CTEV3View::ShowExecutionLine(long nRow, bool bRepaint, int nWhich) {
  // This shows a box, so SetExecutionContext drops negative rows before calling here.
  if (nRow == -1) {
    VYXMessageBox(IDS_VIEW_NO_DISASSEMBLY);
    return;
  }
  if (bRepaint) {
    // Must come before the markers are overwritten below, because the rows whose icons have to
    // disappear are known only from the old values.
    InvalidateMargin(nRow);
    InvalidateMargin(m_context.row);
    InvalidateMargin(m_pc.row);
  }
  // In source mode the address keeps this value; markers are matched there by row.
  unsigned long address = 0xFFFFFFFF;
  if (m_nMode == DOCMODE_Interleaved) {
    CTEV3AsmLine *line = m_pDoc ? dynamic_cast<CTEV3AsmLine *>(m_pDoc->GetLine(nRow)) : nullptr;
    if (line) address = line->GetAddress();
  } else if (m_nMode == DOCMODE_Disassembly && m_pDoc) {
    address = m_pDoc->GetLineAddress(static_cast<int>(nRow));
  }
  CExecutionMarker &marker = nWhich == 1 ? m_pc : m_context;
  marker.row = nRow;
  marker.address = address;
  marker.absent = false;
}

void CTEV3View::ClearExecutionMarkers() {
  // The old rows are invalidated first, since resetting the markers loses them.
  InvalidateMargin(m_context.row);
  InvalidateMargin(m_pc.row);
  m_context = CExecutionMarker();
  m_pc = CExecutionMarker();
  if (m_pUnit && m_pUnit->GetPreviousStopView() == this) m_pUnit->SetPreviousStopView(nullptr);
}

namespace {

CDBE_Position *PositionOf(CDBE_Param param) {
  // An empty parameter and one that holds some other kind of object both end as null, and the
  // caller treats both as no position.
  CQuillet *object = param.GetObject();
  if (CDBE_Position *position = dynamic_cast<CDBE_Position *>(object)) return position;
  return nullptr;
}

// Type 2 is the one that ShowPosition gives an assembly line but no source line.
bool AssemblyOnly(CDBE_Position *position) { return position && position->GetPositionType() == 2; }

}  // namespace

void CTEV3View::SetExecutionContext(CDBE_Param p, CDBE_Param q, int nRepaint) {
  CDBE_Position *P = PositionOf(p), *Q = PositionOf(q);
  // P alone sets the context (1); P and Q as the same object also set just the context (2); two
  // different positions put the PC at P and the context at Q (0); Q alone sets the PC (3); neither
  // gives 4, which clears both markers.
  int which_case = P && !Q ? 1 : (P && P == Q) ? 2 : (P && Q) ? 0 : (!P && Q) ? 3 : 4;
  if (nRepaint) {
    // Either branch deals with the old marker rows while the markers still hold them; they are
    // reset further down.
    if (m_nMode != DOCMODE_Source && m_pDoc && m_pDoc->GetActiveWindow().IsRefreshOnStop()) {
      OnRefresh();
    } else {
      InvalidateMargin(m_context.row);
      InvalidateMargin(m_pc.row);
    }
  }
  IActionPointHost *host = GetActionPointHost();
  if (CActionPtList *list = host ? host->GetActionPtList() : nullptr) list->NotifyAllChanged(1, 0);
  bool source_modes = m_nMode == DOCMODE_Source || m_nMode == DOCMODE_Interleaved;
  // The view gives up its place as previous stop view first and gets it back through name_view
  // only if a marker could be placed.
  if (source_modes && m_pUnit && m_pUnit->GetPreviousStopView() == this) m_pUnit->SetPreviousStopView(nullptr);
  // One marker can outlast the call: case 3 keeps the old context and case 2 keeps the old PC.
  if (which_case != 3) m_context = CExecutionMarker();
  if (which_case != 2) m_pc = CExecutionMarker();
  // A stop is an engine event, not a request of the user's: a position
  // without location information, or one this view cannot place, leaves
  // its marker cleared without a box at every stop.
  auto show = [&](CDBE_Position *position, int which) -> bool {
    if (!position || position->GetPositionType() == DBE_POSITION_None) return false;
    if (source_modes && AssemblyOnly(position)) return false;
    int row = ShowPosition(position, 1, 0);
    if (row < 0) return false;
    ShowExecutionLine(row, nRepaint != 0, which);
    return true;
  };
  auto name_view = [&]() {
    if (source_modes && m_pUnit) m_pUnit->SetPreviousStopView(this);
  };
  switch (which_case) {
    case 0:
      if (show(P, 1)) name_view();
      // Shown second, so when both can be placed the view ends up at Q's row with the caret there.
      show(Q, 0);
      break;
    case 1:
      if (show(P, 0)) name_view();
      break;
    case 2: show(P, 0); break;
    case 3:
      if (show(Q, 1)) name_view();
      break;
    default: break;
  }
}

int CTEV3View::PrepareAddress(unsigned long nAddress) {
  if (!m_pDoc) return -1;
  int row = m_pDoc->IndexOfAddress(nAddress);
  // Done even when the address was not found, so that count and scroll sizes agree with the rows
  // the document holds after the lookup.
  m_nLineCount = std::max<long>(0, m_pDoc->GetLineCount());
  SetScrollSizesFromMetrics();
  return row;
}

int CTEV3View::ShowPosition(CDBE_Position *pPosition, int nScroll, int nSelect) {
  if (!pPosition || !m_pDoc) return -1;
  int type = pPosition->GetPositionType();
  if (type == 0) {
    VYXMessageBox(IDS_VIEW_POSITION_UNKNOWN);
    return -1;
  }
  // Type 1 has source only, type 2 assembly only, types 3 to 5 both. Any other type has neither,
  // which fails in an interleaved view and means row 0 in the other modes.
  bool has_source = type == 1 || (type >= 3 && type <= 5);
  bool has_asm = type >= 2 && type <= 5;
  long row = -1;
  CDBE_SourceLine *source = has_source ? pPosition->GetSourceLine() : nullptr;
  CDBE_AsmLine *assembly = has_asm ? pPosition->GetAsmLine() : nullptr;
  if (m_nMode == DOCMODE_Source) {
    row = source ? static_cast<long>(source->GetLineNumber()) : 0;
  } else if (m_nMode == DOCMODE_Interleaved) {
    CTEV3File *file = m_pDoc->GetFile();
    if (source && file) row = InterleavedRowOf(file->GetInterleave(), static_cast<long>(source->GetLineNumber()));
    // The source line's row is just the starting point. The search runs from the next row to the
    // end of the document and takes the first assembly line with the exact address; no match makes
    // the whole call fail.
    if (row >= 0 && assembly) {
      unsigned long long address = assembly->GetAddress();
      long found = -1;
      for (long r = row + 1; r < m_pDoc->GetLineCount(); ++r) {
        CTEV3AsmLine *line = dynamic_cast<CTEV3AsmLine *>(m_pDoc->GetLine(r));
        if (line && line->GetAddress64() == address) {
          found = r;
          break;
        }
      }
      row = found;
    }
  } else {
    row = assembly ? PrepareAddress(static_cast<unsigned long>(assembly->GetAddress())) : 0;
  }
  if (row < 0) return -1;
  m_nLineCount = std::max<long>(0, m_pDoc->GetLineCount());
  // Scrolling comes before the caret is placed, so the caret lands on a row that is in view.
  EnsureLineVisible(row, 2);
  if (nScroll) PlaceCaretAtRow(row);
  if (nSelect) {
    CTEV3Line *line = m_pDoc->GetLine(row);
    int length = line ? line->GetExpandedLength(m_nTabSize) : 0;
    // The old selection has to be invalidated before its ends are overwritten. Painting uses the
    // start and end that NormaliseSelection orders from anchor and extent.
    InvalidateSelection(m_selStart, m_selEnd);
    m_anchor = {0, row};
    m_extent = {length, row};
    NormaliseSelection(m_anchor, m_extent, m_selStart, m_selEnd);
    InvalidateLine(row);
  }
  return static_cast<int>(row);
}

int CTEV3View::ShowAddress(unsigned long nAddress, int nScroll, int nSelect) {
  if (m_nMode != DOCMODE_Disassembly) return -1;
  int row = PrepareAddress(nAddress);
  // Also covers a view without a document, for which PrepareAddress returns -1; the code below can
  // then use m_pDoc unchecked.
  if (row < 0) return -1;
  EnsureLineVisible(row, 2);
  if (nScroll) PlaceCaretAtRow(row);
  if (nSelect) {
    CTEV3Line *line = m_pDoc->GetLine(row);
    int length = line ? line->GetExpandedLength(m_nTabSize) : 0;
    m_anchor = {0, row};
    m_extent = {length, row};
    NormaliseSelection(m_anchor, m_extent, m_selStart, m_selEnd);
    InvalidateLine(row);
  }
  return row;
}

int CTEV3View::ShowActionPointAddress(CDBE_WatchPoint *pWatch, int nScroll) {
  // A watchpoint whose location is not initialised has no address to go to and is reported as not
  // shown.
  if (!pWatch || !pWatch->IsLocationInitialised()) return -1;
  return ShowAddress(static_cast<unsigned long>(pWatch->GetMemoryAddress()), nScroll, 0);
}

void CTEV3View::UpdateActionPoint(CActionPt *pPoint, int nChange, LPARAM lExtra) {
  if (!pPoint || !m_pDoc) return;
  CActionPointRows rows;
  m_pDoc->FindActionPointLines(rows, pPoint, nChange);
  // Rows that lost the mark and rows that gained it are repainted separately, so a point that
  // moves is erased in one place and drawn in the other.
  InvalidateLinePair(rows.unmarked[0], rows.unmarked[1]);
  InvalidateLinePair(rows.marked[0], rows.marked[1]);
  // A nonzero lExtra also brings the point into view: a watchpoint by its address, a breakpoint by
  // its position. A breakpoint without an engine object is just repainted.
  if (lExtra) {
    if (pPoint->GetKind() == CActionPt::kWatchPoint) {
      ShowActionPointAddress(pPoint->GetEngineWatchPoint(), 1);
    } else if (CDBE_BreakPoint *engine = pPoint->GetEngineBreakPoint()) {
      ShowPosition(engine->GetPosition(), 1, 0);
    }
  }
}

// ---------------------------------------------------------------- images

void CTEV3View::OnImageRemoved(CDBE_Image *pImage) {
  if (!m_pDoc) return;
  // The document shows the image, or a file of it (a window of no unit
  // opened before the image was chosen): either goes with the image.
  CImage *image = m_pDoc->GetImage();
  CTEV3File *file = m_pDoc->GetFile();
  CImage *file_image = file ? file->GetImageObject() : nullptr;
  bool shows_image = image && image->GetEngineImage() == pImage;
  bool shows_file = file_image && file_image->GetEngineImage() == pImage;
  if (!shows_image && !shows_file) return;
  if (m_nMode != DOCMODE_Disassembly) {
    // Closing the document can destroy its views, this one among them, so nothing of this object
    // may be used afterwards.
    m_pDoc->OnCloseDocument();
    return;
  }
  CImage *other = nullptr;
  CProcessor *processor = m_pDoc->GetProcessor();
  if (CDBE_Processor *engine = processor ? processor->GetEngineProcessor() : nullptr) {
    CDBE_Index index;
    // A disassembly window stays open and moves to the first other image of the processor. The
    // image being removed may still be listed, so it is passed over; with no other image, null is
    // set.
    while (CDBE_Image *next = engine->GetNextImage(index)) {
      if (next == pImage) continue;
      other = ImageObjectOf(next);
      break;
    }
  }
  m_pDoc->SetImage(other);
}

void CTEV3View::OnImageUnloadedEvent() {
  // A range refused under the old state of the image may be answered now, so the document is
  // allowed to ask for it again.
  if (m_pDoc) m_pDoc->ForgetRefusedRange();
  RemarkActionPoints();
  RepaintAll();
}

void CTEV3View::OnImageReloadedEvent() {
  if (m_pDoc) m_pDoc->ForgetRefusedRange();
  RemarkActionPoints();
  RepaintAll();
}

void CTEV3View::RemarkActionPoints() {
  IActionPointHost *host = GetActionPointHost();
  if (CActionPtList *list = host ? host->GetActionPtList() : nullptr) list->NotifyAllChanged(3, 0);
}

void CTEV3View::SetReloadingImage(CImage *) {
  // Stops OnDraw for interleaved views until OnImageReloaded clears the flag. Each call therefore
  // needs that second one, or the view stays unpainted.
  if (m_nMode == DOCMODE_Interleaved) m_bSuspendDrawing = true;
}

void CTEV3View::OnImageReloaded() {
  m_bSuspendDrawing = false;
  RepaintAll();
}

UINT CTEV3View::HelpContext() const {
  // A view without a unit gets its own help topic whatever its mode.
  if (!m_pUnit) return 117;
  return m_nMode == DOCMODE_Disassembly ? 115 : 116;
}

LRESULT CTEV3View::OnHelpHitTest(WPARAM, LPARAM) { return HelpContext(); }

bool CTEV3View::HandleHelpKey(const MSG *pMsg) {
  if (!pMsg || pMsg->message != WM_KEYDOWN || pMsg->wParam != VK_F1) return false;
  // A negative key state means the key is down. F1 with Shift, Ctrl or Alt returns false, so the
  // caller can treat it as some other key.
  if (::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0) return false;
  if (CWinApp *app = AfxGetApp()) app->WinHelp(HelpContext(), HELP_CONTEXT);
  return true;
}
