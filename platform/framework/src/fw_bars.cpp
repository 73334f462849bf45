// Control bars: layout on a side of the frame, idle updates, the status bar,
// the toolbar; the frame's bar services.
#include <algorithm>
#include <vector>

#include "fw_internal.h"

// ---------------------------------------------------------------- CControlBar

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar()
    : m_bAutoDelete(FALSE),
      m_pDockedAfter(nullptr),
      m_cxLeftBorder(6),
      m_cxRightBorder(0),
      m_cyTopBorder(2),
      m_cyBottomBorder(2),
      m_nCount(0),
      m_dwStyle(0),
      m_dwDockStyle(0),
      m_pDockSite(nullptr) {}
CControlBar::~CControlBar() {}

// A map that names CControlBar as its base, as those of CStatusBar and CToolBar do, inherits these
// entries, so both bars take part in layout and idle updates without listing the messages again.
BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

int CControlBar::OnCreate(LPCREATESTRUCTA lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  CWnd *pParent = GetParent();
  // Only a bar whose direct parent is a frame enters that frame's list. For another parent
  // m_pDockSite stays null, and GetDockingFrame falls back to the parent frame.
  if (pParent && pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
    m_pDockSite = static_cast<CFrameWnd *>(pParent);
    m_pDockSite->m_listControlBars.AddTail(this);
  }
  return 0;
}

// Unhooks the bar from its row and its frame before the base handler runs, so that neither a
// following bar nor the frame's list keeps a pointer to a destroyed window's object.
void CControlBar::OnDestroy() {
  if (m_pDockSite) {
    // The bars that followed this one in its row follow its predecessor.
    for (POSITION at = m_pDockSite->m_listControlBars.GetHeadPosition(); at;) {
      CControlBar *pBar = static_cast<CControlBar *>(m_pDockSite->m_listControlBars.GetNext(at));
      // In a row A, B, C, destroying B makes C follow A. Destroying A gives B a null predecessor,
      // so B becomes the row's first bar and places the row from then on.
      if (pBar->m_pDockedAfter == this) pBar->m_pDockedAfter = m_pDockedAfter;
    }
    m_pDockedAfter = nullptr;
    POSITION pos = m_pDockSite->m_listControlBars.Find(this);
    // The lookup may find nothing, because DockControlBar sets m_pDockSite without adding the bar
    // to the list.
    if (pos) m_pDockSite->m_listControlBars.RemoveAt(pos);
    m_pDockSite = nullptr;
  }
  CWnd::OnDestroy();
}

void CControlBar::PostNcDestroy() {
  // Only a bar made with new may set m_bAutoDelete, and nothing may touch the object after this
  // line.
  if (m_bAutoDelete) delete this;
}

CFrameWnd *CControlBar::GetDockingFrame() const { return m_pDockSite ? m_pDockSite : GetParentFrame(); }

// The field is changed before the hook runs, so an override of OnBarStyleChange already sees the
// new style in m_dwStyle. No layout is requested here: a change of side moves the bar only at the
// frame's next layout.
void CControlBar::SetBarStyle(DWORD dwStyle) {
  if (m_dwStyle != dwStyle) {
    DWORD dwOld = m_dwStyle;
    m_dwStyle = dwStyle;
    OnBarStyleChange(dwOld, dwStyle);
    Invalidate();
  }
}

void CControlBar::OnBarStyleChange(DWORD, DWORD) {}

// Bits other than the sides are dropped. A mask of zero does not forbid docking: DockControlBar
// reads it as any side.
void CControlBar::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom) {
  m_cxLeftBorder = cxLeft;
  m_cyTopBorder = cyTop;
  m_cxRightBorder = cxRight;
  m_cyBottomBorder = cyBottom;
}

void CControlBar::CalcInsideRect(CRect &rect, BOOL) const {
  rect.left += m_cxLeftBorder;
  rect.top += m_cyTopBorder;
  rect.right -= m_cxRightBorder;
  rect.bottom -= m_cyBottomBorder;
}

// Answers with the window's present size, so a plain bar keeps the thickness it was given. When
// stretching, the length is 32767, meaning as long as there is room, and OnSizeParent cuts it
// down: a horizontal bar 40 high answers (32767, 40).
CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CRect rect;
  GetWindowRect(&rect);
  if (bStretch) return bHorz ? CSize(32767, rect.Height()) : CSize(rect.Width(), 32767);
  return rect.Size();
}

// The length is ignored and the mode is reduced to two flags. They arrive as 0x10 and 0x08 rather
// than 1, so an override of CalcFixedLayout must test them for nonzero and not compare them with
// TRUE.
CSize CControlBar::CalcDynamicLayout(int, DWORD nMode) { return CalcFixedLayout(nMode & 0x10, nMode & 0x08); }

// Takes effect at once and leaves the frame's layout as it is. SW_SHOWNA shows the bar without
// taking the activation from the current window.
void CControlBar::DelayShow(BOOL bShow) { ShowWindow(bShow ? SW_SHOWNA : SW_HIDE); }

// Reads the bar's own style bit, so a bar in a hidden frame still counts as visible, which
// ::IsWindowVisible would deny.
BOOL CControlBar::IsVisible() const { return (GetStyle() & WS_VISIBLE) != 0; }

BOOL CControlBar::PreTranslateMessage(MSG *pMsg) { return CWnd::PreTranslateMessage(pMsg); }

// Collects this bar and those after it, in row order. The links point backwards, so each step
// searches the frame's whole list for the bar whose predecessor is the last one found. With B
// after A and C after B, starting at A gives A, B, C and starting at B gives B, C. The result
// holds at least this bar. The search ends only when a bar has no follower, so the links must not
// form a ring.
void CControlBar::GetRowFrom(CPtrArray &row) const {
  row.RemoveAll();
  row.Add(const_cast<CControlBar *>(this));
  if (m_pDockSite == nullptr) return;
  for (bool found = true; found;) {
    found = false;
    const CControlBar *last = static_cast<const CControlBar *>(row.GetAt(row.GetSize() - 1));
    for (POSITION pos = m_pDockSite->m_listControlBars.GetHeadPosition(); pos;) {
      CControlBar *pBar = static_cast<CControlBar *>(m_pDockSite->m_listControlBars.GetNext(pos));
      if (pBar->m_pDockedAfter == last) {
        row.Add(pBar);
        found = true;
        break;
      }
    }
  }
}

// Takes this bar's strip off lpLayout->rect, the space still free, so whoever reads the rectangle
// next sees only what is left. With a null hDWP the rectangle shrinks just the same but no window
// moves, which lets a caller measure only.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  AFX_SIZEPARENTPARAMS *lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS *>(lParam);
  // A bar that follows another in its row is placed by the row's first bar.
  if (m_pDockedAfter) return 0;
  // A bar with no side takes no space and is not moved.
  if ((m_dwStyle & CBRS_ALIGN_ANY) == 0) return 0;
  BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  CPtrArray row;
  GetRowFrom(row);
  // This comes before the test of the bar's own visibility, so a hidden first bar still places the
  // visible bars that follow it.
  if (row.GetSize() > 1 && bHorz) {
    // A row of bars side by side, as high as its highest visible bar.
    CRect free(lpLayout->rect);
    int height = 0;
    for (int i = 0; i < row.GetSize(); i++) {
      CControlBar *pBar = static_cast<CControlBar *>(row.GetAt(i));
      // Bars in a shared row are asked for their natural size, not a stretched one, since a
      // stretched bar would leave no width for its neighbours.
      if (pBar->GetStyle() & WS_VISIBLE) height = std::max<int>(height, pBar->CalcFixedLayout(FALSE, TRUE).cy);
    }
    // With no visible bar in the row the free rectangle stays untouched.
    if (height == 0) return 0;
    int top = (m_dwStyle & CBRS_ALIGN_TOP) ? free.top : free.bottom - height;
    int x = free.left;
    for (int i = 0; i < row.GetSize(); i++) {
      CControlBar *pBar = static_cast<CControlBar *>(row.GetAt(i));
      if ((pBar->GetStyle() & WS_VISIBLE) == 0) continue;
      CSize size = pBar->CalcFixedLayout(FALSE, TRUE);
      // Bars are cut off at the right edge. With 300 free, bars of 200 and 150 get 200 and 100,
      // and a third gets 0, because x has then reached free.right.
      int width = std::max(0, std::min<int>(size.cx, free.right - x));
      // DeferWindowPos may return a different handle, so the result must replace the old one. It
      // returns null on failure, and this test then skips the remaining bars.
      if (lpLayout->hDWP)
        lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, pBar->m_hWnd, nullptr, x, top, width, size.cy,
                                          SWP_NOZORDER | SWP_NOACTIVATE);
      x += width;
    }
    // The strip is as thick as the highest bar, though lower bars keep their own height within it.
    if (m_dwStyle & CBRS_ALIGN_TOP)
      lpLayout->rect.top += height;
    else
      lpLayout->rect.bottom -= height;
    return 0;
  }
  if ((GetStyle() & WS_VISIBLE) == 0) return 0;
  CSize size = CalcFixedLayout(lpLayout->bStretch, bHorz);
  CRect rect(lpLayout->rect);
  CSize avail = rect.Size();
  // Only the length along the side is limited, which turns a stretched 32767 into the width or
  // height that is free. The thickness is kept as the bar asked for it.
  if (bHorz)
    size.cx = std::min(size.cx, avail.cx);
  else
    size.cy = std::min(size.cy, avail.cy);
  // Each branch sets the bar's thickness against its side and takes the same amount from the free
  // rectangle. For a bottom bar 20 high with the free bottom at 600, the bar's top becomes 580 and
  // so does the free bottom.
  if (m_dwStyle & CBRS_ALIGN_TOP) {
    rect.bottom = rect.top + size.cy;
    lpLayout->rect.top += size.cy;
  } else if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
    rect.top = rect.bottom - size.cy;
    lpLayout->rect.bottom -= size.cy;
  } else if (m_dwStyle & CBRS_ALIGN_LEFT) {
    rect.right = rect.left + size.cx;
    lpLayout->rect.left += size.cx;
  } else {
    rect.left = rect.right - size.cx;
    lpLayout->rect.right -= size.cx;
  }
  // A bar that does not stretch covers only its own length, but the strip is taken over the whole
  // side: a top bar of 200 by 28 in a width of 800 still lowers the free top by 28 everywhere.
  if (bHorz)
    rect.right = rect.left + size.cx;
  else
    rect.bottom = rect.top + size.cy;
  if (lpLayout->hDWP)
    lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, m_hWnd, nullptr, rect.left, rect.top, rect.Width(),
                                      rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  return 0;
}

// Hidden bars are passed over, so their items keep the state of their last update until the bar is
// shown and the next idle update comes. wParam carries the flag that asks for items without a
// handler to be disabled.
LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (GetStyle() & WS_VISIBLE) {
    CFrameWnd *pTarget = GetDockingFrame();
    if (pTarget) OnUpdateCmdUI(pTarget, BOOL(wParam));
  }
  return 0;
}

// ---------------------------------------------------------------- the frame's bar services

CControlBar *CFrameWnd::GetControlBar(UINT nID) {
  // The child window ID identifies a bar. If two bars share an ID, the one earlier in the list is
  // found.
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
    CControlBar *pBar = static_cast<CControlBar *>(m_listControlBars.GetNext(pos));
    if (UINT(pBar->GetDlgCtrlID()) == nID) return pBar;
  }
  return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar *pBar, BOOL bShow, BOOL bDelay) {
  // The window must change before the layout runs, because OnSizeParent decides by WS_VISIBLE
  // whether the bar takes space.
  pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  if (bDelay)
    DelayRecalcLayout();
  else
    RecalcLayout();
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

// Puts the bar on a side, as a row of its own or at the end of a row already there, and lays the
// frame out again. An ID that is not one of the four dock bars leaves the choice to the docking
// masks.
void CFrameWnd::DockControlBar(CControlBar *pBar, UINT nDockBarID, LPCRECT lpRect) {
  DWORD dwSide;
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_LEFT: dwSide = CBRS_ALIGN_LEFT; break;
    case AFX_IDW_DOCKBAR_RIGHT: dwSide = CBRS_ALIGN_RIGHT; break;
    case AFX_IDW_DOCKBAR_BOTTOM: dwSide = CBRS_ALIGN_BOTTOM; break;
    case AFX_IDW_DOCKBAR_TOP: dwSide = CBRS_ALIGN_TOP; break;
    default: {
      // The first side both the bar and the frame allow, top first.
      DWORD allowed = (pBar->m_dwDockStyle ? pBar->m_dwDockStyle : CBRS_ALIGN_ANY) &
                      (m_dwDockStyle ? m_dwDockStyle : CBRS_ALIGN_ANY);
      // A bar allowing left and bottom in a frame allowing all sides goes to the bottom. Right is
      // also the result when the two masks have no side in common.
      dwSide = (allowed & CBRS_ALIGN_TOP)      ? CBRS_ALIGN_TOP
               : (allowed & CBRS_ALIGN_BOTTOM) ? CBRS_ALIGN_BOTTOM
               : (allowed & CBRS_ALIGN_LEFT)   ? CBRS_ALIGN_LEFT
                                               : CBRS_ALIGN_RIGHT;
    }
  }
  // Only the side bits are replaced. The field is written directly, so OnBarStyleChange is not
  // called for a change of side.
  pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | dwSide;
  pBar->m_pDockSite = this;
  pBar->m_pDockedAfter = nullptr;
  // Rows exist only along the top and bottom. For the left and right sides the rectangle is not
  // looked at.
  if (lpRect && (dwSide & CBRS_ORIENT_HORZ)) {
    // The bar of that side whose window the rectangle begins in, or right
    // of: the new bar goes at the end of its row.
    CControlBar *pRowBar = nullptr;
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
      CControlBar *pOther = static_cast<CControlBar *>(m_listControlBars.GetNext(pos));
      if (pOther == pBar || (pOther->m_dwStyle & CBRS_ALIGN_ANY) != dwSide || !pOther->m_hWnd) continue;
      CRect other;
      pOther->GetWindowRect(&other);
      // The rectangle must be in screen coordinates, as GetWindowRect's are. For a bar at x 0 to
      // 200 and y 50 to 78, a rectangle starting at (210, 60) joins its row, while one starting at
      // (210, 80) does not. The first match in list order wins.
      if (lpRect->top >= other.top && lpRect->top < other.bottom && lpRect->left >= other.left) {
        pRowBar = pOther;
        break;
      }
    }
    if (pRowBar) {
      while (pRowBar->m_pDockedAfter) pRowBar = pRowBar->m_pDockedAfter;  // the row's first bar
      CPtrArray row;
      pRowBar->GetRowFrom(row);
      pBar->m_pDockedAfter = static_cast<CControlBar *>(row.GetAt(row.GetSize() - 1));
    }
  }
  RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar *pBar, CPoint, DWORD) {
  // Floating bars are not built: the bar stays docked where it is.
  RecalcLayout();
  (void)pBar;
}

// Writes the count of bars under the profile name and, for each bar, a subsection Bar0, Bar1 and
// so on with its ID, visibility and side. The link to the preceding bar of a row is not among
// these values.
void CFrameWnd::SaveBarState(LPCSTR lpszProfileName) const {
  CWinApp *pApp = AfxGetApp();
  if (pApp == nullptr) return;
  // By the convention of the Windows profile calls a null entry name removes the whole section, so
  // this has to come before the new count is written.
  pApp->WriteProfileString(lpszProfileName, nullptr, nullptr);
  int n = 0;
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos; n++) {
    CControlBar *pBar = static_cast<CControlBar *>(m_listControlBars.GetNext(pos));
    CString section;
    section.Format("%s\\Bar%d", lpszProfileName, n);
    pApp->WriteProfileInt(section, "BarID", pBar->GetDlgCtrlID());
    pApp->WriteProfileInt(section, "Visible", pBar->IsVisible() ? 1 : 0);
    pApp->WriteProfileInt(section, "Side", int(pBar->m_dwStyle & CBRS_ALIGN_ANY));
  }
  pApp->WriteProfileInt(lpszProfileName, "Bars", n);
}

// The bars must already exist, since each saved record is matched to a live bar by its ID. Records
// with no ID or with an unknown one are passed over, and with nothing saved the count is 0 and
// only the layout runs.
void CFrameWnd::LoadBarState(LPCSTR lpszProfileName) {
  CWinApp *pApp = AfxGetApp();
  if (pApp == nullptr) return;
  int nBars = int(pApp->GetProfileInt(lpszProfileName, "Bars", 0));
  for (int n = 0; n < nBars; n++) {
    CString section;
    section.Format("%s\\Bar%d", lpszProfileName, n);
    UINT nID = pApp->GetProfileInt(section, "BarID", 0);
    CControlBar *pBar = nID ? GetControlBar(nID) : nullptr;
    if (pBar == nullptr) continue;
    // A missing entry yields the bar's current side. The mask keeps a stored value from altering
    // any style bit other than the side.
    DWORD dwSide = pApp->GetProfileInt(section, "Side", int(pBar->m_dwStyle & CBRS_ALIGN_ANY)) & CBRS_ALIGN_ANY;
    // A stored side of zero leaves the bar where it is, as a bar without a side would drop out of
    // the layout.
    if (dwSide) pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | dwSide;
    pBar->ShowWindow(pApp->GetProfileInt(section, "Visible", 1) ? SW_SHOWNA : SW_HIDE);
  }
  RecalcLayout();
}

// The menu command and the bar share one ID, so a single handler serves every bar of the frame.
void CFrameWnd::OnUpdateControlBarMenu(CCmdUpdate *pCmdUI) {
  CControlBar *pBar = GetControlBar(pCmdUI->m_nID);
  if (pBar) {
    pCmdUI->SetCheck(pBar->IsVisible());
    return;
  }
  pCmdUI->m_bContinueRouting = TRUE;  // another frame of the route may have the bar
}

// Toggles the bar whose window ID equals the command. FALSE tells the caller that this frame has
// no such bar.
BOOL CFrameWnd::OnBarCheck(UINT nID) {
  CControlBar *pBar = GetControlBar(nID);
  if (pBar == nullptr) return FALSE;
  ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
  return TRUE;
}

// ---------------------------------------------------------------- CStatusBar

namespace {

// The update record of a status pane.
class StatusPaneUpdate : public CCmdUpdate {
 public:
  // m_pOther and m_nIndex are set by CStatusBar::OnUpdateCmdUI and name the pane to act on.
  // Disabling only marks the style: the pane is then drawn with empty text while its string is
  // kept, so enabling it again brings the text back.
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    CStatusBar *pBar = static_cast<CStatusBar *>(m_pOther);
    UINT nStyle = pBar->GetPaneStyle(int(m_nIndex));
    nStyle = bOn ? (nStyle & ~UINT(SBPS_DISABLED)) : (nStyle | SBPS_DISABLED);
    pBar->SetPaneStyle(int(m_nIndex), nStyle);
  }
  // A pane has no check mark, so a checked state is shown by the raised border of SBPS_POPOUT.
  void SetCheck(int nCheck) override {
    CStatusBar *pBar = static_cast<CStatusBar *>(m_pOther);
    UINT nStyle = pBar->GetPaneStyle(int(m_nIndex));
    nStyle = nCheck ? (nStyle | SBPS_POPOUT) : (nStyle & ~UINT(SBPS_POPOUT));
    pBar->SetPaneStyle(int(m_nIndex), nStyle);
  }
  void SetRadio(BOOL bOn) override { SetCheck(bOn); }
  void SetText(LPCSTR lpszText) override {
    static_cast<CStatusBar *>(m_pOther)->SetPaneText(int(m_nIndex), lpszText);
  }
};

// Measures with the control's own font, since a DC from GetDC starts with the system font and
// would give other widths. The old font is selected back before the DC is released.
int text_width(HWND hWnd, LPCSTR text) {
  HDC hDC = ::GetDC(hWnd);
  HGDIOBJ old = ::SelectObject(hDC, reinterpret_cast<HGDIOBJ>(::SendMessageA(hWnd, WM_GETFONT, 0, 0)));
  SIZE size = {};
  ::GetTextExtentPoint32A(hDC, text, lstrlenA(text), &size);
  ::SelectObject(hDC, old);
  ::ReleaseDC(hWnd, hDC);
  return size.cx;
}

}  // namespace

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

CStatusBar::CStatusBar() : m_pPanes(nullptr) {}
// The bar owns the pane array, which SetIndicators allocates.
CStatusBar::~CStatusBar() { delete[] m_pPanes; }

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_SIZE()
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_GETTEXT, OnGetText)
ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
END_MESSAGE_MAP()

BOOL CStatusBar::Create(CWnd *pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

BOOL CStatusBar::CreateEx(CWnd *pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID) {
  // The bar bits go to m_dwStyle and are stripped from the window style below. The CCS flags stop
  // the common control from placing and sizing itself, which is left to OnSizeParent.
  m_dwStyle = dwStyle & CBRS_ALL;
  DWORD dwWinStyle =
      (dwStyle & ~CBRS_ALL) | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NOMOVEY | CCS_NODIVIDER | dwCtrlStyle;
  // The window starts with no size and gets its real one from the frame's layout.
  if (!CWnd::CreateEx(0, STATUSCLASSNAMEA, nullptr, dwWinStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID))
    return FALSE;
  ::SendMessageA(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return TRUE;
}

// Replaces all panes, their texts and styles included. The window should exist first, because the
// texts are measured in its font.
BOOL CStatusBar::SetIndicators(const UINT *lpIDArray, int nIDCount) {
  delete[] m_pPanes;
  m_pPanes = new AFX_STATUSPANE[size_t(nIDCount > 0 ? nIDCount : 1)];
  m_nCount = nIDCount;
  BOOL bResult = TRUE;
  for (int i = 0; i < nIDCount; i++) {
    AFX_STATUSPANE &pane = m_pPanes[i];
    pane.nID = lpIDArray ? lpIDArray[i] : 0;
    pane.nStyle = SBPS_NORMAL;
    pane.cxText = 0;
    if (pane.nID == ID_SEPARATOR) {
      // Only a separator in first place becomes the stretching message pane. A later separator
      // keeps the normal style and a text width of 0, so it ends up as a narrow empty pane.
      if (i == 0) pane.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;  // the message pane
    } else {
      // A missing string makes the result FALSE, but the pane stays, with empty text, and the
      // remaining panes are still set up.
      if (!pane.strText.LoadString(pane.nID)) bResult = FALSE;
      pane.cxText = text_width(m_hWnd, pane.strText);
    }
  }
  UpdateAllPanes();
  return bResult;
}

// The widths of the panes, in order: each fixed pane its text's width with
// room for its borders, the first stretching pane what they leave.  The
// stretching pane (the message pane, where prompts go) keeps at least a
// third of the bar: where the fixed panes' texts would leave it less, the
// widest of them are narrowed to one common width, their texts clipped, so
// that a long status text never pushes the prompts out of sight.
static std::vector<int> status_pane_widths(const std::vector<int> &text_widths, const std::vector<bool> &stretching,
                                           int bar_width) {
  const int pad = 8;  // room for the pane's borders around its text
  const size_t n = text_widths.size();
  std::vector<int> widths(n, 0);
  size_t stretch = n;
  int fixed = 0;
  for (size_t i = 0; i < n; i++) {
    // Only the first stretching pane takes the leftover width. Any further one is sized by its
    // text like a fixed pane.
    if (stretching[i] && stretch == n) {
      stretch = i;
      continue;
    }
    widths[i] = std::max(0, text_widths[i]) + pad;
    fixed += widths[i];
  }
  if (stretch == n) return widths;
  // Subtracting the third, rounded down, gives the fixed panes the remainder: a bar of 300 leaves
  // them 200, a bar of 100 leaves them 67.
  const int room = std::max(0, bar_width - bar_width / 3);
  if (fixed > room) {
    // The common width: the largest one at which the fixed panes fit.
    std::vector<int> sorted;
    for (size_t i = 0; i < n; i++)
      if (i != stretch) sorted.push_back(widths[i]);
    std::sort(sorted.begin(), sorted.end());
    int below = 0, cap = 0;
    // Goes from the narrowest pane up, sharing what is left equally among the panes not yet
    // settled. For widths 40, 108 and 158 with room 200, the first share is 66, so 40 stays whole;
    // the next is 160 / 2 = 80, which 108 exceeds, so the cap is 80 and the result 40, 80, 80.
    // Since the widths together exceed the room, the loop always ends by the break.
    for (size_t k = 0; k < sorted.size(); k++) {
      const int left = int(sorted.size() - k);  // panes at or above sorted[k]
      cap = (room - below) / left;
      if (cap <= sorted[k]) break;
      below += sorted[k];
    }
    fixed = 0;
    for (size_t i = 0; i < n; i++) {
      if (i == stretch) continue;
      widths[i] = std::min(widths[i], cap);
      fixed += widths[i];
    }
  }
  // Pixels lost when the cap is rounded down come back to the stretching pane here, because fixed
  // is summed again after the narrowing.
  widths[stretch] = std::max(0, bar_width - fixed);
  return widths;
}

// Works out the widths again and sends the control its parts and every pane's text. It runs after
// any change of size, style or pane data, and does nothing before the window or the panes exist.
void CStatusBar::UpdateAllPanes() {
  if (m_hWnd == nullptr || m_nCount == 0) return;
  CRect client;
  GetClientRect(&client);
  // The limit matches the array of edges below, and a status control takes no more than 256 parts.
  int n = std::min(m_nCount, 256), x = 0;
  std::vector<int> text_widths(size_t(n), 0);
  std::vector<bool> stretching(size_t(n), false);
  for (int i = 0; i < n; i++) {
    text_widths[size_t(i)] = m_pPanes[i].cxText;
    stretching[size_t(i)] = (m_pPanes[i].nStyle & SBPS_STRETCH) != 0;
  }
  const std::vector<int> widths = status_pane_widths(text_widths, stretching, client.Width());
  int parts[256];
  for (int i = 0; i < n; i++) {
    x += widths[size_t(i)];
    // The control wants right edges, not widths, and -1 runs the last part to the bar's end.
    // Widths of 100, 40 and 80 are sent as 100, 140, -1.
    parts[i] = i == n - 1 ? -1 : x;
  }
  ::SendMessageA(m_hWnd, SB_SETPARTS, WPARAM(n), reinterpret_cast<LPARAM>(parts));
  for (int i = 0; i < n; i++) {
    UINT nStyle = m_pPanes[i].nStyle;
    // The border style travels in the same argument as the part's index, so a change of style
    // alone also needs the text to be sent again.
    UINT nDraw = ((nStyle & SBPS_NOBORDERS) ? SBT_NOBORDERS : 0) | ((nStyle & SBPS_POPOUT) ? SBT_POPOUT : 0);
    LPCSTR text = (nStyle & SBPS_DISABLED) ? "" : m_pPanes[i].strText.operator LPCSTR();
    ::SendMessageA(m_hWnd, SB_SETTEXTA, WPARAM(UINT(i) | nDraw), reinterpret_cast<LPARAM>(text));
  }
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (int i = 0; i < m_nCount; i++)
    if (m_pPanes[i].nID == nIDFind) return i;
  return -1;
}
// The index must lie between 0 and m_nCount - 1; the same holds for the other accessors that read
// m_pPanes directly.
UINT CStatusBar::GetItemID(int nIndex) const { return m_pPanes[nIndex].nID; }
void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  ::SendMessageA(m_hWnd, SB_GETRECT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpRect));
}
void CStatusBar::GetPaneText(int nIndex, CString &rString) const { rString = m_pPanes[nIndex].strText; }
CString CStatusBar::GetPaneText(int nIndex) const { return m_pPanes[nIndex].strText; }
// An index out of range gives FALSE and a null text counts as empty. The width is not measured
// again, so a longer text is shown in the pane's existing room.
BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= m_nCount) return FALSE;
  AFX_STATUSPANE &pane = m_pPanes[nIndex];
  CString text(lpszNewText ? lpszNewText : "");
  // Unchanged text is not sent again, which spares a redraw when update handlers set the same text
  // at each idle pass.
  if (pane.strText == text) return TRUE;
  pane.strText = text;
  if (bUpdate || TRUE) {
    UINT nDraw =
        ((pane.nStyle & SBPS_NOBORDERS) ? SBT_NOBORDERS : 0) | ((pane.nStyle & SBPS_POPOUT) ? SBT_POPOUT : 0);
    ::SendMessageA(m_hWnd, SB_SETTEXTA, WPARAM(UINT(nIndex) | nDraw),
                   reinterpret_cast<LPARAM>((pane.nStyle & SBPS_DISABLED) ? "" : pane.strText.operator LPCSTR()));
  }
  return TRUE;
}
void CStatusBar::GetPaneInfo(int nIndex, UINT &nID, UINT &nStyle, int &cxWidth) const {
  nID = m_pPanes[nIndex].nID;
  nStyle = m_pPanes[nIndex].nStyle;
  cxWidth = m_pPanes[nIndex].cxText;
}
// cxWidth is the width of the text alone. The layout adds 8 for the borders, so a fixed pane given
// 50 takes 58 unless it is narrowed.
void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  m_pPanes[nIndex].nID = nID;
  m_pPanes[nIndex].nStyle = nStyle;
  m_pPanes[nIndex].cxText = cxWidth;
  UpdateAllPanes();
}
UINT CStatusBar::GetPaneStyle(int nIndex) const { return m_pPanes[nIndex].nStyle; }
void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  // Update handlers set the style at each idle pass, so without this test every pass would lay out
  // and redraw all the panes.
  if (m_pPanes[nIndex].nStyle == nStyle) return;
  m_pPanes[nIndex].nStyle = nStyle;
  UpdateAllPanes();
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  HDC hDC = ::GetDC(m_hWnd);
  HGDIOBJ old = ::SelectObject(hDC, reinterpret_cast<HGDIOBJ>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
  TEXTMETRICA tm = {};
  ::GetTextMetricsA(hDC, &tm);
  ::SelectObject(hDC, old);
  ::ReleaseDC(m_hWnd, hDC);
  // The height follows the font rather than the present window, so it is right even while the
  // window still has no size. A font 13 high gives a bar of 21.
  int cy = tm.tmHeight + 8;
  (void)bHorz;
  return CSize(bStretch ? 32767 : 0, cy);
}

void CStatusBar::OnSize(UINT, int, int) {
  // The control must handle its new size first; the panes are then fitted to the resulting client
  // width.
  Default();
  UpdateAllPanes();
}

// Text set on the window goes to the first separator pane instead of the control. Without such a
// pane the message is refused with FALSE.
LRESULT CStatusBar::OnSetText(WPARAM, LPARAM lParam) {
  int nIndex = CommandToIndex(ID_SEPARATOR);
  if (nIndex < 0) return FALSE;
  SetPaneText(nIndex, reinterpret_cast<LPCSTR>(lParam));
  return TRUE;
}
LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
  int nIndex = CommandToIndex(ID_SEPARATOR);
  if (nIndex < 0 || wParam == 0) return 0;
  // wParam counts the terminating null, so "Ready" read into a buffer of 4 comes back as "Rea" and
  // the result is 3.
  lstrcpynA(reinterpret_cast<LPSTR>(lParam), m_pPanes[nIndex].strText, int(wParam));
  return lstrlenA(reinterpret_cast<LPSTR>(lParam));
}
LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM) {
  int nIndex = CommandToIndex(ID_SEPARATOR);
  return nIndex < 0 ? 0 : m_pPanes[nIndex].strText.GetLength();
}

// Offers each pane to the frame's update handlers under its own ID. One record serves the whole
// pass, and the separator panes are left out because they stand for no command.
void CStatusBar::OnUpdateCmdUI(CFrameWnd *pTarget, BOOL bDisableIfNoHndler) {
  StatusPaneUpdate state;
  state.m_pOther = this;
  state.m_nIndexMax = UINT(m_nCount);
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
    state.m_nID = m_pPanes[state.m_nIndex].nID;
    if (state.m_nID == ID_SEPARATOR) continue;
    state.DoUpdate(pTarget, bDisableIfNoHndler && FALSE);
  }
}

// ---------------------------------------------------------------- CToolBar

namespace {

// The messages used here address a button by its command ID, not its position, so of two buttons
// with one ID only the first is changed. Any nonzero check value shows as pressed in, and text
// from a handler is ignored.
class ToolButtonUpdate : public CCmdUpdate {
 public:
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    m_pOther->SendMessage(TB_ENABLEBUTTON, m_nID, MAKELPARAM(bOn ? TRUE : FALSE, 0));
  }
  void SetCheck(int nCheck) override {
    m_pOther->SendMessage(TB_CHECKBUTTON, m_nID, MAKELPARAM(nCheck ? TRUE : FALSE, 0));
  }
  void SetRadio(BOOL bOn) override { SetCheck(bOn); }
  void SetText(LPCSTR) override {}
};

}  // namespace

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

CToolBar::CToolBar() : m_hbmImageWell(nullptr), m_sizeButton(23, 22), m_sizeImage(16, 15), m_nIDPrompt(0) {}
CToolBar::~CToolBar() {
  // The control was given only a handle to the image bitmap, so freeing it is left to the bar.
  if (m_hbmImageWell) ::DeleteObject(m_hbmImageWell);
}

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

BOOL CToolBar::Create(CWnd *pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd *pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect, UINT nID) {
  m_dwStyle = dwStyle & CBRS_ALL;
  DWORD dwWinStyle =
      (dwStyle & ~CBRS_ALL) | WS_CHILD | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER | dwCtrlStyle;
  // The control's tooltip is always made (the bar style may ask for it
  // later) and is active only while the bar has CBRS_TOOLTIPS.
  dwWinStyle |= TBSTYLE_TOOLTIPS;
  if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEA, nullptr, dwWinStyle, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
  // The control needs the size of TBBUTTON before any button is added, as it uses it to tell which
  // version of the structure it receives.
  SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
  // m_dwStyle was written directly above, so the hook is called by hand to bring the tooltip in
  // line with the first style.
  OnBarStyleChange(0, m_dwStyle);
  return TRUE;
}

void CToolBar::OnBarStyleChange(DWORD, DWORD dwNewStyle) {
  // The style may be changed before the window exists; CreateEx then applies it.
  if (m_hWnd == nullptr) return;
  if (HWND hTip = reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS)))
    ::SendMessageA(hTip, TTM_ACTIVATE, (dwNewStyle & CBRS_TOOLTIPS) ? TRUE : FALSE, 0);
  // With fly-by turned off, OnMouseMove no longer replaces the prompt, so one still on show is
  // withdrawn here.
  if ((dwNewStyle & CBRS_FLYBY) == 0 && m_nIDPrompt != 0) ShowPrompt(0);
}

// The image size has to be set before images are added, and LoadBitmap also divides by it.
// LoadToolBar therefore calls this first.
void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeButton = sizeButton;
  m_sizeImage = sizeImage;
  SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(sizeImage.cx, sizeImage.cy));
  SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(sizeButton.cx, sizeButton.cy));
}

BOOL CToolBar::LoadBitmap(LPCSTR lpszResourceName) {
  HINSTANCE h = AfxFindResourceHandle(lpszResourceName, MAKEINTRESOURCEA(2));
  if (h == nullptr) return FALSE;
  // The four standard button colours in the picture are replaced by the user's system colours, so
  // the images fit the current scheme.
  COLORMAP map[] = {
      {RGB(0, 0, 0), ::GetSysColor(COLOR_BTNTEXT)},
      {RGB(128, 128, 128), ::GetSysColor(COLOR_BTNSHADOW)},
      {RGB(192, 192, 192), ::GetSysColor(COLOR_BTNFACE)},
      {RGB(255, 255, 255), ::GetSysColor(COLOR_BTNHIGHLIGHT)},
  };
  HBITMAP hbm = ::CreateMappedBitmap(h, reinterpret_cast<INT_PTR>(lpszResourceName), 0, map, 4);
  // The new bitmap is checked before the old one is given up, so a failed load leaves the bar's
  // images as they were.
  if (hbm == nullptr) return FALSE;
  BITMAP bm = {};
  ::GetObjectA(hbm, sizeof bm, &bm);
  if (m_hbmImageWell) ::DeleteObject(m_hbmImageWell);
  m_hbmImageWell = hbm;
  TBADDBITMAP add = {nullptr, reinterpret_cast<UINT_PTR>(hbm)};
  // The control is told how many images the strip holds: a bitmap 160 wide with images 16 wide
  // counts as 10.
  SendMessage(TB_ADDBITMAP, WPARAM(m_sizeImage.cx ? bm.bmWidth / m_sizeImage.cx : 1),
              reinterpret_cast<LPARAM>(&add));
  return TRUE;
}

BOOL CToolBar::LoadToolBar(LPCSTR lpszResourceName) {
  HINSTANCE h = AfxFindResourceHandle(lpszResourceName, RT_FWTOOLBAR);
  if (h == nullptr) return FALSE;
  HRSRC hRsrc = ::FindResourceA(h, lpszResourceName, RT_FWTOOLBAR);
  HGLOBAL hGlobal = hRsrc ? ::LoadResource(h, hRsrc) : nullptr;
  const WORD *pData = hGlobal ? static_cast<const WORD *>(::LockResource(hGlobal)) : nullptr;
  DWORD nBytes = hRsrc ? ::SizeofResource(h, hRsrc) : 0;
  // The resource is a row of words: a 1, the image width, the image height, the item count, then
  // the IDs. The size is tested before pData[3] is read, and then against the count: 3 items need
  // 8 + 6 = 14 bytes.
  if (pData == nullptr || nBytes < 8 || pData[0] != 1 || nBytes < 8u + 2u * pData[3]) return FALSE;
  // The button is 7 larger than its image each way, so a 16 by 15 image gives 23 by 22, the
  // constructor's defaults.
  SetSizes(CSize(pData[1] + 7, pData[2] + 7), CSize(pData[1], pData[2]));
  UINT ids[256];
  int n = std::min<int>(pData[3], 256);
  for (int i = 0; i < n; i++) ids[i] = pData[4 + i];
  // The bitmap carries the same resource name. If it fails to load, the old buttons remain, but
  // the new sizes are already set.
  if (!LoadBitmap(lpszResourceName)) return FALSE;
  return SetButtons(ids, n);
}

BOOL CToolBar::SetButtons(const UINT *lpIDArray, int nIDCount) {
  while (SendMessage(TB_BUTTONCOUNT) > 0) SendMessage(TB_DELETEBUTTON, 0);
  int iImage = 0;
  for (int i = 0; i < nIDCount; i++) {
    TBBUTTON button = {};
    button.idCommand = lpIDArray ? int(lpIDArray[i]) : 0;
    // An ID of 0 makes a separator, for which iBitmap is a width in pixels. Separators use up no
    // image: the IDs 10, 0, 11 get image 0, a gap and image 1. A null array makes only separators.
    if (button.idCommand == 0) {
      button.fsStyle = TBSTYLE_SEP;
      button.iBitmap = 6;
    } else {
      button.fsStyle = TBSTYLE_BUTTON;
      button.fsState = TBSTATE_ENABLED;
      button.iBitmap = iImage++;
    }
    SendMessage(TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
  }
  m_nCount = nIDCount;
  return TRUE;
}

int CToolBar::CommandToIndex(UINT nIDFind) const { return int(SendMessage(TB_COMMANDTOINDEX, nIDFind)); }
// The structure starts zeroed, so a separator and an index the control refuses both give 0.
UINT CToolBar::GetItemID(int nIndex) const {
  TBBUTTON button = {};
  SendMessage(TB_GETBUTTON, WPARAM(nIndex), reinterpret_cast<LPARAM>(&button));
  return UINT(button.idCommand);
}
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  SendMessage(TB_GETITEMRECT, WPARAM(nIndex), reinterpret_cast<LPARAM>(lpRect));
}
UINT CToolBar::GetButtonStyle(int nIndex) const {
  TBBUTTON button = {};
  SendMessage(TB_GETBUTTON, WPARAM(nIndex), reinterpret_cast<LPARAM>(&button));
  UINT nStyle = (button.fsStyle & TBSTYLE_SEP) ? TBBS_SEPARATOR : 0;
  if (button.fsStyle & TBSTYLE_CHECK) nStyle |= TBBS_CHECKBOX;
  if (button.fsState & TBSTATE_CHECKED) nStyle |= TBBS_CHECKED;
  // SetButtons gives separators no enabled state, so they are reported as disabled too.
  if (!(button.fsState & TBSTATE_ENABLED)) nStyle |= TBBS_DISABLED;
  if (button.fsState & TBSTATE_PRESSED) nStyle |= TBBS_PRESSED;
  if (button.fsState & TBSTATE_HIDDEN) nStyle |= TBBS_HIDDEN;
  return nStyle;
}
// TB_SETSTATE goes by command ID, hence the lookup, and replaces the whole state: a flag left out
// of nStyle is cleared. The kind of button, such as separator or check box, is not changed.
void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  UINT nID = GetItemID(nIndex);
  BYTE state =
      BYTE(((nStyle & TBBS_DISABLED) ? 0 : TBSTATE_ENABLED) | ((nStyle & TBBS_CHECKED) ? TBSTATE_CHECKED : 0) |
           ((nStyle & TBBS_PRESSED) ? TBSTATE_PRESSED : 0) | ((nStyle & TBBS_HIDDEN) ? TBSTATE_HIDDEN : 0));
  SendMessage(TB_SETSTATE, nID, MAKELPARAM(state, 0));
}
void CToolBar::GetButtonInfo(int nIndex, UINT &nID, UINT &nStyle, int &iImage) const {
  TBBUTTON button = {};
  SendMessage(TB_GETBUTTON, WPARAM(nIndex), reinterpret_cast<LPARAM>(&button));
  nID = UINT(button.idCommand);
  nStyle = GetButtonStyle(nIndex);
  iImage = button.iBitmap;
}
void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
  TBBUTTONINFOA info = {};
  info.cbSize = sizeof info;
  info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_IMAGE;
  info.idCommand = int(nID);
  info.iImage = iImage;
  SendMessage(TB_SETBUTTONINFOA, WPARAM(nIndex), reinterpret_cast<LPARAM>(&info));
  // This must follow the change of ID, since SetButtonStyle reads the ID back from the button at
  // nIndex.
  SetButtonStyle(nIndex, nStyle);
}
BOOL CToolBar::SetButtonText(int nIndex, LPCSTR lpszText) {
  TBBUTTONINFOA info = {};
  info.cbSize = sizeof info;
  // TBIF_BYINDEX makes the control read the first argument as a position; without it the value
  // would be taken for a command ID.
  info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
  info.pszText = const_cast<LPSTR>(lpszText);
  return BOOL(SendMessage(TB_SETBUTTONINFOA, WPARAM(nIndex), reinterpret_cast<LPARAM>(&info)));
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  int n = int(SendMessage(TB_BUTTONCOUNT));
  CRect last(0, 0, 0, m_sizeButton.cy);
  // The right edge of the last button is the length of the whole row. With that edge at 230 and
  // buttons 23 by 22, the bar asks for 234 by 26; without buttons it is 4 wide.
  if (n > 0) GetItemRect(n - 1, &last);
  int cy = std::max<int>(last.bottom, m_sizeButton.cy) + 4;
  int cx = last.right + 4;
  if (bHorz) return CSize(bStretch ? 32767 : cx, cy);
  return CSize(m_sizeButton.cx + 4, bStretch ? 32767 : cy);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd *pTarget, BOOL bDisableIfNoHndler) {
  ToolButtonUpdate state;
  state.m_pOther = this;
  state.m_nIndexMax = UINT(SendMessage(TB_BUTTONCOUNT));
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++) {
    state.m_nID = GetItemID(int(state.m_nIndex));
    // Separators have the ID 0 and belong to no command.
    if (state.m_nID == 0) continue;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

// The ID is remembered so that the mouse handlers can tell whether the prompt has changed. An ID
// of 0 puts the frame's idle message back.
void CToolBar::ShowPrompt(UINT nID) {
  m_nIDPrompt = nID;
  if (CFrameWnd *pFrame = GetDockingFrame())
    pFrame->SendMessage(WM_SETMESSAGESTRING, nID ? nID : AFX_IDS_IDLEMESSAGE);
}

void CToolBar::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_dwStyle & CBRS_FLYBY) {
    // The button under the mouse (a negative answer is a gap or no button).
    POINT at = {point.x, point.y};
    int index = int(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&at)));
    UINT nID = index >= 0 ? GetItemID(index) : 0;
    // Moves within one button send nothing; only crossing to another button or to a gap changes
    // the prompt.
    if (nID != m_nIDPrompt) {
      ShowPrompt(nID);
      if (nID != 0) {
        // Leave tracking ends once it has fired, so it is requested again with each new button.
        // Without it no WM_MOUSELEAVE would be asked for here to clear the prompt.
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 0};
        ::TrackMouseEvent(&track);
      }
    }
  }
  CControlBar::OnMouseMove(nFlags, point);
}

LRESULT CToolBar::OnMouseLeave(WPARAM, LPARAM) {
  if (m_nIDPrompt != 0) ShowPrompt(0);
  // The control still gets the message, so that it can drop its own highlighting.
  return Default();
}
