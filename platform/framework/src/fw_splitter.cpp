// The splitter window: one row of up to two panes made dynamically from the
// context's view class, a bar between them, and shared scroll bars.
#include "fw_internal.h"

// Shows one pane, or two side by side with a bar to drag between them. Panes and shared scroll
// bars are found by control ID, not by stored pointers, so the IDs must match the columns in use.
// Create makes the first pane; a mouse drag ends in SplitColumn, DeleteColumn or a new width in
// m_cxColumn, and RecalcLayout turns m_nCols and the widths into window positions. Messages of the
// shared bars are sent on to the panes, and a view gets at the bars through GetScrollBarCtrl.
IMPLEMENT_DYNAMIC(CSplitWnd, CWnd)

CSplitWnd::CSplitWnd()
    : m_nMaxRows(1),
      m_nMaxCols(2),
      m_nRows(0),
      m_nCols(0),
      m_sizeMin(10, 10),
      m_cxSplitter(6),
      m_cxColumn{0, 0},
      m_pDynamicViewClass(nullptr),
      m_bTracking(FALSE),
      m_nTrackOffset(0) {}
CSplitWnd::~CSplitWnd() {}

BEGIN_MESSAGE_MAP(CSplitWnd, CWnd)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

BOOL CSplitWnd::Create(CWnd *pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext *pContext,
                       DWORD dwStyle, UINT nID) {
  // Whatever is asked for, the row limit becomes 1 and the column limit 1 or 2: nMaxCols of 0
  // gives 1, and 5 gives 2.
  m_nMaxRows = std::max(1, std::min(nMaxRows, 1));
  m_nMaxCols = std::max(1, std::min(nMaxCols, 2));
  m_sizeMin = sizeMin;
  // Kept for SplitColumn, which makes the second pane from it. When it is null, no pane is made
  // here and splitting is refused.
  m_pDynamicViewClass = pContext ? pContext->m_pNewViewClass : nullptr;
  // The splitter's own window carries no scroll bars: it makes shared ones.
  DWORD dwWndStyle = dwStyle & ~(WS_HSCROLL | WS_VSCROLL | 0xFFFFu);
  if (!CreateEx(0, AFX_WND_CLASS, nullptr, dwWndStyle | WS_CHILD | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pParentWnd,
                nID, nullptr))
    return FALSE;
  if ((dwStyle & WS_VSCROLL) && !CreateScrollBarCtrl(SBS_VERT, AFX_IDW_VSCROLL_FIRST)) return FALSE;
  if ((dwStyle & WS_HSCROLL) && !CreateScrollBarCtrl(SBS_HORZ, AFX_IDW_HSCROLL_FIRST)) return FALSE;
  m_nRows = 1;
  m_nCols = 1;
  if (m_pDynamicViewClass && !CreateView(0, 0, m_pDynamicViewClass, CSize(0, 0), pContext)) return FALSE;
  RecalcLayout();
  return TRUE;
}

// The bar starts one pixel in size and is placed by RecalcLayout. It has no object yet;
// CView::GetScrollBarCtrl attaches one when first asked.
BOOL CSplitWnd::CreateScrollBarCtrl(DWORD dwStyle, UINT nID) {
  HWND hWnd = ::CreateWindowExA(0, "SCROLLBAR", nullptr, dwStyle | WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, m_hWnd,
                                reinterpret_cast<HMENU>(UINT_PTR(nID)), AfxGetInstanceHandle(), nullptr);
  return hWnd != nullptr;
}

// The pane gets the ID that GetPane looks up later. It starts with an empty rectangle and the size
// argument is ignored, so RecalcLayout must follow.
BOOL CSplitWnd::CreateView(int row, int col, CRuntimeClass *pViewClass, SIZE, CCreateContext *pContext) {
  CObject *pObject = pViewClass ? pViewClass->CreateObject() : nullptr;
  // The class check makes the static_cast below valid; delete also accepts a null object.
  if (pObject == nullptr || !pObject->IsKindOf(RUNTIME_CLASS(CWnd))) {
    delete pObject;
    return FALSE;
  }
  CWnd *pWnd = static_cast<CWnd *>(pObject);
  CCreateContext context = {};
  if (pContext == nullptr) {
    // A pane made by splitting shows the document of the first pane.
    CWnd *pFirst = GetPane(0, 0);
    if (pFirst && pFirst->IsKindOf(RUNTIME_CLASS(CView)))
      context.m_pCurrentDoc = static_cast<CView *>(pFirst)->GetDocument();
    context.m_pNewViewClass = pViewClass;
    pContext = &context;
  }
  if (!pWnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, UINT(IdFromRowCol(row, col)),
                    pContext))
    return FALSE;
  return TRUE;
}

CWnd *CSplitWnd::GetPane(int row, int col) const { return GetDlgItem(IdFromRowCol(row, col)); }

// Only records the width: no window moves until RecalcLayout, which may change the number. The
// minimum passed in is ignored, as m_sizeMin.cx serves both columns.
void CSplitWnd::SetColumnInfo(int col, int cxIdeal, int) {
  if (col >= 0 && col < 2) m_cxColumn[col] = cxIdeal;
}
void CSplitWnd::GetColumnInfo(int col, int &cxCur, int &cxMin) const {
  cxCur = col >= 0 && col < 2 ? m_cxColumn[col] : 0;
  cxMin = m_sizeMin.cx;
}

// When no pane matches the frame's active view, the result is null and *pRow and *pCol are left
// untouched.
CWnd *CSplitWnd::GetActivePane(int *pRow, int *pCol) {
  CFrameWnd *pFrame = GetParentFrame();
  CWnd *pView = pFrame ? static_cast<CWnd *>(pFrame->GetActiveView()) : nullptr;
  for (int col = 0; col < m_nCols; col++) {
    if (GetPane(0, col) == pView) {
      if (pRow) *pRow = 0;
      if (pCol) *pCol = col;
      return pView;
    }
  }
  return nullptr;
}

// A view is made active through the frame, where GetActivePane looks for it; another kind of
// window, or a view without a frame, only gets the focus.
void CSplitWnd::SetActivePane(int row, int col, CWnd *pWnd) {
  if (pWnd == nullptr) pWnd = GetPane(row, col);
  CFrameWnd *pFrame = GetParentFrame();
  if (pFrame && pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CView)))
    pFrame->SetActiveView(static_cast<CView *>(pWnd));
  else if (pWnd)
    pWnd->SetFocus();
}

BOOL CSplitWnd::SplitColumn(int cxBefore) {
  if (m_nCols >= m_nMaxCols || m_pDynamicViewClass == nullptr) return FALSE;
  CRect client;
  GetClientRect(&client);
  // Only the lower limit is applied here; RecalcLayout applies the upper one.
  m_cxColumn[0] = std::max<int>(int(m_sizeMin.cx), cxBefore);
  if (!CreateView(0, 1, m_pDynamicViewClass, CSize(0, 0), nullptr)) return FALSE;
  // Raised only once the second pane exists, so a failed CreateView leaves the splitter at one
  // column.
  m_nCols = 2;
  RecalcLayout();
  return TRUE;
}

void CSplitWnd::DeleteColumn(int colDelete) {
  if (m_nCols < 2) return;
  CWnd *pPane = GetPane(0, colDelete);
  if (colDelete == 0) {
    // The right pane becomes the first.
    CWnd *pKeep = GetPane(0, 1);
    // The left pane must go before the right one takes its ID, or two children would answer to the
    // same ID.
    if (pPane) pPane->DestroyWindow();
    if (pKeep) pKeep->SetDlgCtrlID(IdFromRowCol(0, 0));
  } else if (pPane) {
    pPane->DestroyWindow();
  }
  m_nCols = 1;
  RecalcLayout();
}

void CSplitWnd::RecalcLayout() {
  if (m_hWnd == nullptr) return;
  CRect client;
  GetClientRect(&client);
  int cxV = ::GetSystemMetrics(SM_CXVSCROLL), cyH = ::GetSystemMetrics(SM_CYHSCROLL);
  HWND hV = ::GetDlgItem(m_hWnd, AFX_IDW_VSCROLL_FIRST);
  HWND hH = ::GetDlgItem(m_hWnd, AFX_IDW_HSCROLL_FIRST);
  CRect inside = client;
  if (hV) inside.right -= cxV;
  if (hH) inside.bottom -= cyH;
  auto place = [](HWND h, int x, int y, int cx, int cy) {
    // The window's rectangle is turned from screen into parent coordinates to compare it with the
    // target; a window already in place is not moved again.
    RECT now;
    ::GetWindowRect(h, &now);
    ::MapWindowPoints(nullptr, ::GetParent(h), reinterpret_cast<LPPOINT>(&now), 2);
    if (now.left == x && now.top == y && now.right - now.left == cx && now.bottom - now.top == cy) return;
    ::SetWindowPos(h, nullptr, x, y, std::max(0, cx), std::max(0, cy), SWP_NOZORDER | SWP_NOACTIVATE);
  };
  if (hV) place(hV, inside.right, 0, cxV, inside.Height());
  if (m_nCols == 2) {
    // Keeps both panes at the minimum where there is room. With an inside width of 300, a bar of 6
    // and a minimum of 10, a wish of 295 becomes 284 and leaves 10 for the right pane. In a narrow
    // window the left minimum wins: a width of 20 gives 10 and 4.
    int cx0 =
        std::max<int>(int(m_sizeMin.cx), std::min<int>(m_cxColumn[0], inside.Width() - m_cxSplitter - m_sizeMin.cx));
    m_cxColumn[0] = cx0;
    m_cxColumn[1] = inside.Width() - cx0 - m_cxSplitter;
    if (CWnd *p = GetPane(0, 0)) place(p->m_hWnd, 0, 0, cx0, inside.Height());
    if (CWnd *p = GetPane(0, 1)) place(p->m_hWnd, cx0 + m_cxSplitter, 0, m_cxColumn[1], inside.Height());
    if (hH) place(hH, m_cxSplitter, inside.bottom, inside.Width() - m_cxSplitter, cyH);
  } else {
    m_cxColumn[0] = inside.Width();
    if (CWnd *p = GetPane(0, 0)) place(p->m_hWnd, 0, 0, inside.Width(), inside.Height());
    // The split box: the space left of the horizontal bar.
    if (hH) place(hH, m_cxSplitter, inside.bottom, inside.Width() - m_cxSplitter, cyH);
  }
  // No background erase is asked for, since OnPaint fills the splitter's own areas itself.
  Invalidate(FALSE);
}

void CSplitWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
}

void CSplitWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  int cyH = ::GetSystemMetrics(SM_CYHSCROLL), cxV = ::GetSystemMetrics(SM_CXVSCROLL);
  // The split box, the bar between the panes and the corner.
  dc.FillSolidRect(0, client.bottom - cyH, m_cxSplitter, cyH, face);
  dc.FillSolidRect(client.right - cxV, client.bottom - cyH, cxV, cyH, face);
  if (m_nCols == 2) dc.FillSolidRect(m_cxColumn[0], 0, m_cxSplitter, client.Height() - cyH, face);
}

void CSplitWnd::OnLButtonDown(UINT, CPoint point) {
  CRect client;
  GetClientRect(&client);
  int cyH = ::GetSystemMetrics(SM_CYHSCROLL);
  // The split box can be grabbed only while there is one column, and the bar only while there are
  // two.
  BOOL bOnBox = m_nCols == 1 && point.x < m_cxSplitter && point.y >= client.bottom - cyH;
  BOOL bOnBar = m_nCols == 2 && point.x >= m_cxColumn[0] && point.x < m_cxColumn[0] + m_cxSplitter;
  if (!bOnBox && !bOnBar) return;
  m_bTracking = TRUE;
  // Remembers where on the bar it was grabbed, so that it does not jump: with the bar at 100 and a
  // click at 103 the offset is 3, and a move to 153 puts the bar at 150.
  m_nTrackOffset = bOnBar ? point.x - m_cxColumn[0] : 0;
  // Without the capture, moves and the release over a pane would go to that pane.
  SetCapture();
}

void CSplitWnd::OnMouseMove(UINT, CPoint point) {
  if (!m_bTracking) return;
  // With one column nothing moves during the drag; the split is made on release.
  if (m_nCols == 2) {
    m_cxColumn[0] = point.x - m_nTrackOffset;
    RecalcLayout();
  }
}

void CSplitWnd::OnLButtonUp(UINT, CPoint point) {
  if (!m_bTracking) return;
  m_bTracking = FALSE;
  ::ReleaseCapture();
  CRect client;
  GetClientRect(&client);
  // Taken from the pointer and not from m_cxColumn[0], which RecalcLayout has limited, so a drag
  // beyond the limit can still remove a pane.
  int x = point.x - m_nTrackOffset;
  if (m_nCols == 1) {
    // In a client area 300 wide with a minimum of 10, a release at 11 to 289 splits; elsewhere the
    // single pane stays.
    if (x > m_sizeMin.cx && x < client.Width() - m_sizeMin.cx) SplitColumn(x);
  } else if (x < m_sizeMin.cx) {
    DeleteColumn(0);
  } else if (x > client.Width() - ::GetSystemMetrics(SM_CXVSCROLL) - m_sizeMin.cx) {
    DeleteColumn(1);
  }
}

BOOL CSplitWnd::OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message) {
  // Panes and scroll bars are windows of their own, so this holds only over the areas the splitter
  // paints itself.
  if (pWnd == this && nHitTest == HTCLIENT) {
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
    return TRUE;
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// With two columns the message goes to the right pane, with one to the only pane. The bar's handle
// goes along as the sender.
void CSplitWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar) {
  // The shared bar scrolls the pane of its column.
  CWnd *pPane = GetPane(0, m_nCols == 2 ? 1 : 0);
  if (pPane) pPane->SendMessage(WM_HSCROLL, MAKEWPARAM(nSBCode, nPos), reinterpret_cast<LPARAM>(pScrollBar->m_hWnd));
}

void CSplitWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar *pScrollBar) {
  // The row's bar scrolls every pane of the row.
  for (int col = 0; col < m_nCols; col++)
    if (CWnd *pPane = GetPane(0, col))
      pPane->SendMessage(WM_VSCROLL, MAKEWPARAM(nSBCode, nPos), reinterpret_cast<LPARAM>(pScrollBar->m_hWnd));
}

BOOL CSplitWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Commands of the splitter's own controls go on to the frame.
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  CWnd *pParent = GetParent();
  // A reply of zero from the parent counts as handled.
  return pParent ? BOOL(pParent->SendMessage(WM_COMMAND, wParam, lParam) == 0) : FALSE;
}

// Once passed on, the message counts as handled whatever the parent replies, and the reply goes
// back through *pResult.
BOOL CSplitWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT *pResult) {
  if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
  CWnd *pParent = GetParent();
  if (pParent == nullptr) return FALSE;
  *pResult = pParent->SendMessage(WM_NOTIFY, wParam, lParam);
  return TRUE;
}

namespace {
// The object of a shared bar that the splitter made without one: it goes
// with its window.
class SharedScrollBar : public CScrollBar {
 public:
  // Objects of this class must come from new, because they delete themselves.
  void PostNcDestroy() override { delete this; }
};
}  // namespace

// A view in a splitter scrolls through the splitter's shared bars.
CScrollBar *CView::GetScrollBarCtrl(int nBar) const {
  CWnd *pParent = GetParent();
  // Only a direct child of a splitter gets a shared bar; other views get null.
  if (pParent == nullptr || !pParent->IsKindOf(RUNTIME_CLASS(CSplitWnd))) return nullptr;
  UINT nID = nBar == SB_VERT ? AFX_IDW_VSCROLL_FIRST : AFX_IDW_HSCROLL_FIRST;
  HWND hBar = ::GetDlgItem(pParent->m_hWnd, int(nID));
  if (hBar == nullptr) return nullptr;
  // Looks only for an object lastingly attached to the handle, so a temporary wrapper is never
  // returned.
  CWnd *pBar = FromHandlePermanent(hBar);
  if (pBar == nullptr) {
    // Made by the splitter without an object: an object of the control's
    // class that lives as long as the bar.
    CScrollBar *pWrapper = new SharedScrollBar;
    // Attaches the new object to the bar, so that the lookup above finds it on later calls and no
    // second one is made.
    pWrapper->SubclassWindow(hBar);
    pBar = pWrapper;
  }
  return static_cast<CScrollBar *>(pBar);
}
