// Views and the scrolling view.
#include "fw_internal.h"

// ---------------------------------------------------------------- CView

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::CView() : m_pDocument(nullptr), m_nPrintRuns(0) {}
// The document must drop its pointer to this view before the view is gone.
CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_MOUSEACTIVATE()
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

BOOL CView::PreCreateWindow(CREATESTRUCTA &cs) {
  // A class name chosen by a derived view is kept; only a missing one is filled in.
  if (cs.lpszClass == nullptr) cs.lpszClass = AFX_FRAME_CLASS;
  cs.dwExStyle |= WS_EX_CLIENTEDGE;
  cs.style |= WS_CLIPSIBLINGS;
  return TRUE;
}

// Links the view to the document named in the creation context. lpCreateParams must be null or
// point to a CCreateContext, since it is cast unchecked. Returning -1 makes the window creation
// fail.
int CView::OnCreate(LPCREATESTRUCTA lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  CCreateContext *pContext = static_cast<CCreateContext *>(lpcs->lpCreateParams);
  if (pContext && pContext->m_pCurrentDoc) pContext->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  CFrameWnd *pFrame = GetParentFrame();
  // The frame gives up its active view while the window still exists, or it would keep a pointer
  // to a view about to be deleted.
  if (pFrame && pFrame->GetActiveView() == this) pFrame->SetActiveView(nullptr, FALSE);
  CWnd::OnDestroy();
}

// Called as the last step of window destruction. Views must therefore be allocated with new, and
// not be used after their window is destroyed.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
  CPaintDC dc(this);
  // OnPrepareDC has to run before drawing: a scrolling view sets its mapping mode and origin
  // there, so OnDraw can ignore the scroll position.
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

// By default the first update is treated like a change of the document, so a view that overrides
// only OnUpdate is filled at the start as well.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
void CView::OnUpdate(CView *, LPARAM, CObject *) { Invalidate(TRUE); }
void CView::OnActivateView(BOOL bActivate, CView *pActivateView, CView *) {
  // Deactivation, and the activation of another view, need nothing here.
  if (bActivate && pActivateView == this) {
    if (CFrameWnd *pFrame = GetParentFrame()) {
      // Only a frame that has a different active view is told, so a notification coming from the
      // frame does not set the same view again.
      if (pFrame->GetActiveView() != this) pFrame->SetActiveView(this, FALSE);
    }
    // Focus is not set a second time, nor given to a hidden window.
    if (::GetFocus() != m_hWnd && IsWindowVisible()) SetFocus();
  }
}
void CView::OnActivateFrame(UINT, CFrameWnd *) {}
void CView::OnPrepareDC(CDC *, CPrintInfo *) {}

int CView::OnMouseActivate(CWnd *, UINT, UINT) {
  CFrameWnd *pFrame = GetParentFrame();
  if (pFrame) pFrame->SetActiveView(this);
  // MA_ACTIVATE lets the click through, so the view still receives the mouse message after
  // becoming active.
  return MA_ACTIVATE;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void *pExtra, AFX_CMDHANDLERINFO *pHandlerInfo) {
  // The view, then its document (which asks its template).
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CView::OnPreparePrinting(CPrintInfo *pInfo) { return DoPreparePrinting(pInfo); }
void CView::OnBeginPrinting(CDC *, CPrintInfo *) {}
void CView::OnPrint(CDC *pDC, CPrintInfo *) { OnDraw(pDC); }
void CView::OnEndPrinting(CDC *, CPrintInfo *) {}

BOOL CView::DoPreparePrinting(CPrintInfo *) {
  // No printer is installed: the run ends here, said so.
  AfxMessageBox(AFX_IDS_NO_PRINTER, MB_OK | MB_ICONINFORMATION);
  // FALSE makes OnFilePrint and OnFilePrintPreview stop before OnBeginPrinting. A derived view
  // gets further only by returning TRUE from its own OnPreparePrinting.
  return FALSE;
}

void CView::OnFilePrint() {
  CPrintInfo info = {};
  info.m_bDirect = GetCurrentMessage()->wParam == ID_FILE_PRINT_DIRECT;
  // Counted before the view is asked, so refused runs and previews are included.
  m_nPrintRuns++;
  if (!OnPreparePrinting(&info)) return;
  // No device context exists at this point, so overrides of both hooks must accept a null pDC.
  OnBeginPrinting(nullptr, &info);
  OnEndPrinting(nullptr, &info);
}

void CView::OnFilePrintPreview() {
  // No preview window is built: the hooks are asked as for printing.
  CPrintInfo info = {};
  info.m_bPreview = TRUE;
  m_nPrintRuns++;
  if (!OnPreparePrinting(&info)) return;
  OnBeginPrinting(nullptr, &info);
  OnEndPrinting(nullptr, &info);
}

// ---------------------------------------------------------------- CScrollingView

IMPLEMENT_DYNAMIC(CScrollingView, CView)

const SIZE CScrollingView::sizeDefault = {0, 0};

// Mode 0 means that SetScrollSizes has not been called yet; OnPrepareDC then uses MM_TEXT.
CScrollingView::CScrollingView() : m_nMapMode(0), m_bInsideUpdate(FALSE) {}
CScrollingView::~CScrollingView() {}

BEGIN_MESSAGE_MAP(CScrollingView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

void CScrollingView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE &sizePage, const SIZE &sizeLine) {
  m_nMapMode = nMapMode;
  m_totalLog = sizeTotal;
  // Logical units to device units (the text mapping mode is one to one).
  m_totalDev = sizeTotal;
  // The conversion needs a device context, and so a window. Without one the sizes are taken over
  // one to one.
  if (nMapMode != MM_TEXT && m_hWnd) {
    CClientDC dc(this);
    dc.SetMapMode(nMapMode);
    POINT pt[2] = {{0, 0}, {sizeTotal.cx, sizeTotal.cy}};
    dc.LPtoDP(pt, 2);
    // In the metric and English modes the y axis points upwards and the converted height comes out
    // negative, hence the absolute values.
    m_totalDev = CSize(abs(pt[1].x - pt[0].x), abs(pt[1].y - pt[0].y));
  }
  m_pageDev = sizePage;
  m_lineDev = sizeLine;
  // Sizes left at 0 get defaults, the page first because the line is derived from it: a total of
  // 1000 gives a page of 100 and a line of 10.
  if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
  if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
  if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
  if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
  if (m_hWnd) {
    UpdateBars();
    Invalidate(TRUE);
  }
}

void CScrollingView::GetDeviceScrollSizes(int &nMapMode, SIZE &sizeTotal, SIZE &sizePage, SIZE &sizeLine) const {
  nMapMode = m_nMapMode;
  sizeTotal = m_totalDev;
  sizePage = m_pageDev;
  sizeLine = m_lineDev;
}

CPoint CScrollingView::GetScrollPosition() const { return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)); }

void CScrollingView::ScrollToPosition(POINT pt) {
  int xOld = GetScrollPos(SB_HORZ), yOld = GetScrollPos(SB_VERT);
  int xMax = GetScrollLimit(SB_HORZ), yMax = GetScrollLimit(SB_VERT);
  // The position is clamped to the scroll range, and the upper limit is applied first so that the
  // result cannot be negative.
  int x = std::max(0, std::min<int>(pt.x, xMax)), y = std::max(0, std::min<int>(pt.y, yMax));
  SetScrollPos(SB_HORZ, x);
  SetScrollPos(SB_VERT, y);
  // The picture moves against the position: going from 0 to 30 shifts the contents by -30.
  ScrollWindow(xOld - x, yOld - y);
}

void CScrollingView::OnPrepareDC(CDC *pDC, CPrintInfo *pInfo) {
  pDC->SetMapMode(m_nMapMode ? m_nMapMode : MM_TEXT);
  CPoint pos = GetScrollPosition();
  // The viewport origin is in device units, like the scroll position. At position 40 the drawing
  // starts 40 pixels above the window's top edge.
  pDC->SetViewportOrg(-pos.x, -pos.y);
  CView::OnPrepareDC(pDC, pInfo);
}

void CScrollingView::UpdateBars() {
  // Setting the scroll bars can show or hide them, which changes the client area and sends
  // WM_SIZE. OnSize then calls this method again, and the flag ends that recursion.
  if (m_bInsideUpdate || m_hWnd == nullptr) return;
  m_bInsideUpdate = TRUE;
  CRect client;
  GetClientRect(&client);
  SCROLLINFO info = {};
  info.fMask = SIF_PAGE | SIF_RANGE;
  info.nMin = 0;
  // The range includes both ends, so the last position is the total less one. With a total of 1000
  // and a client width of 300, Windows limits scrolling to 999 - 300 + 1 = 700, where the last
  // column is just visible.
  info.nMax = m_totalDev.cx - 1;
  // A page as large as the total makes Windows hide the bar, which is the case when everything
  // fits.
  info.nPage = UINT(std::max(0L, std::min<LONG>(client.Width(), m_totalDev.cx)));
  SetScrollInfo(SB_HORZ, &info, TRUE);
  info.nMax = m_totalDev.cy - 1;
  info.nPage = UINT(std::max(0L, std::min<LONG>(client.Height(), m_totalDev.cy)));
  SetScrollInfo(SB_VERT, &info, TRUE);
  m_bInsideUpdate = FALSE;
}

void CScrollingView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  // The visible part, and with it the page size of the bars, follows the window size.
  UpdateBars();
}

// The value 0xFF is no scroll code, so the other axis takes the default branch in OnScroll and
// stays where it is.
void CScrollingView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar *) { OnScroll(MAKEWORD(nSBCode, 0xFF), nPos); }
void CScrollingView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar *) { OnScroll(MAKEWORD(0xFF, nSBCode), nPos); }

BOOL CScrollingView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  // The low byte carries the horizontal code, the high byte the vertical.
  int x = GetScrollPos(SB_HORZ), y = GetScrollPos(SB_VERT);
  // Gives the wanted position for one axis, which may lie outside the range because OnScrollBy
  // clamps it. Codes not listed, such as the one ending a thumb drag, keep the position reached by
  // tracking.
  auto step = [](BYTE code, int pos, UINT nTrack, int line, int page, int limit) {
    switch (code) {
      case SB_TOP: return 0;
      case SB_BOTTOM: return limit;
      case SB_LINEUP: return pos - line;
      case SB_LINEDOWN: return pos + line;
      case SB_PAGEUP: return pos - page;
      case SB_PAGEDOWN: return pos + page;
      case SB_THUMBTRACK: return int(nTrack);
      default: return pos;
    }
  };
  int xNew = step(LOBYTE(nScrollCode), x, nPos, m_lineDev.cx, m_pageDev.cx, GetScrollLimit(SB_HORZ));
  int yNew = step(HIBYTE(nScrollCode), y, nPos, m_lineDev.cy, m_pageDev.cy, GetScrollLimit(SB_VERT));
  return OnScrollBy(CSize(xNew - x, yNew - y), bDoScroll);
}

// Moves by a distance in device units and returns whether the clamped position differs from the
// present one. With bDoScroll FALSE it only answers that question and moves nothing.
BOOL CScrollingView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  int x = GetScrollPos(SB_HORZ), y = GetScrollPos(SB_VERT);
  int xNew = std::max(0, std::min(x + int(sizeScroll.cx), GetScrollLimit(SB_HORZ)));
  int yNew = std::max(0, std::min(y + int(sizeScroll.cy), GetScrollLimit(SB_VERT)));
  if (xNew == x && yNew == y) return FALSE;
  if (bDoScroll) {
    SetScrollPos(SB_HORZ, xNew);
    SetScrollPos(SB_VERT, yNew);
    ScrollWindow(x - xNew, y - yNew);
  }
  return TRUE;
}

BOOL CScrollingView::OnMouseWheel(UINT, short zDelta, CPoint) {
  // This value stays in use if the system setting cannot be read.
  UINT nLines = 3;
  ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &nLines, 0);
  // The division drops parts of a notch: a delta of 240 gives 2, while one below 120 gives 0 and
  // is reported as not handled.
  int nNotches = zDelta / WHEEL_DELTA;
  if (nNotches == 0) return FALSE;
  // Each notch scrolls by the step OnScroll takes for a line, nLines times.
  BOOL bScrolled = FALSE;
  // A positive delta, the wheel turned away from the user, scrolls up. The result is TRUE if at
  // least one step moved the view, even when later steps were stopped at the end of the range.
  for (UINT i = 0; i < nLines * UINT(abs(nNotches)); i++)
    bScrolled |= OnScroll(MAKEWORD(0xFF, nNotches > 0 ? SB_LINEUP : SB_LINEDOWN), 0);
  return bScrolled;
}
