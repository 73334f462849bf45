// The docking frame and the sizeable control bar.
#include "docking.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Starts zeroed. AfxInitExtensionModule in DllMain fills it, and the CDynLinkLibrary made there
// hands its runtime classes and resources to the process.
AFX_EXTENSION_MODULE docking_module = {FALSE, nullptr, nullptr};

// The profile section of a bar: "<key>\SizeBars\<id>".
CString bar_section(LPCSTR key, UINT id) {
  CString section;
  // A null key gives a section that starts with the backslash, so bars saved without a key share
  // one set of entries. Saving and reading both build the name here and must keep doing so, or
  // saved values are no longer found.
  section.Format("%s\\SizeBars\\%u", key ? key : "", id);
  return section;
}

// The small frame a floating bar lives in: the bar fills its client area;
// closing it docks the bar back, hidden.
class CTEVFloatFrame : public CFrameWnd {
 public:
  explicit CTEVFloatFrame(CTEVSizeControlBar *pBar) : m_pBar(pBar) {}
  void RecalcLayout(BOOL = TRUE) override {
    // Dock and the bar's destructor set m_pBar to null before they destroy this frame, so a layout
    // that runs during the destruction stops here and leaves the bar alone.
    if (!m_hWnd || !m_pBar || !m_pBar->m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    m_pBar->MoveWindow(client.left, client.top, client.Width(), client.Height(), TRUE);
  }
  afx_msg void OnClose() {
    // The bar is kept in a local because Dock destroys this frame, and an MFC frame window deletes
    // itself once its window is gone. After that call no member of the frame may be read. OnHide
    // comes second so that it acts on a bar that is docked again.
    CTEVSizeControlBar *pBar = m_pBar;
    pBar->Dock();  // destroys this frame
    pBar->OnHide();
  }
  CTEVSizeControlBar *m_pBar;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTEVFloatFrame, CFrameWnd)
ON_WM_CLOSE()
END_MESSAGE_MAP()

// The frame's sizeable bars in the order they were made.  Only the bars that
// are the frame's child windows now count: a bar deleted without its
// window's destruction reaching the bar (its list entry stays behind) is
// left out without being read.
std::vector<CTEVSizeControlBar *> size_bars(const CFrameWnd *frame) {
  std::vector<CWnd *> children;
  // FromHandlePermanent makes no temporary objects, so the vector holds just those children that
  // have a lasting CWnd. A bar that floats is a child of its float frame and is therefore left out
  // as well.
  for (HWND hChild = ::GetTopWindow(frame->m_hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    if (CWnd *child = CWnd::FromHandlePermanent(hChild)) children.push_back(child);
  std::vector<CTEVSizeControlBar *> bars;
  for (POSITION pos = frame->m_listControlBars.GetHeadPosition(); pos;) {
    void *listed = frame->m_listControlBars.GetNext(pos);
    // Addresses alone are compared; the listed pointer is not followed. The type check then runs
    // on the pointer found through the window.
    auto live = std::find_if(children.begin(), children.end(),
                             [listed](CWnd *child) { return static_cast<void *>(child) == listed; });
    if (live == children.end() || !(*live)->IsKindOf(RUNTIME_CLASS(CTEVSizeControlBar))) continue;
    bars.push_back(static_cast<CTEVSizeControlBar *>(*live));
  }
  return bars;
}

bool is_side(DWORD side) {
  // The style must name exactly one side. A floating bar, whose alignment bits OnFloatAsMDI
  // clears, gives 0 and fails, and so does a combination of two sides.
  return side == CBRS_ALIGN_LEFT || side == CBRS_ALIGN_RIGHT || side == CBRS_ALIGN_TOP || side == CBRS_ALIGN_BOTTOM;
}

// The sides of the frame's bars in the order they are laid out: the order
// their first bar was made, sides restored with a rank first, by rank.
std::vector<DWORD> side_order(const std::vector<CTEVSizeControlBar *> &bars) {
  // Bars at left, top, left with ranks INT_MAX, 0, INT_MAX give the sides left, top with ranks
  // INT_MAX, 0, and the result is top, left. A side takes the lowest rank among its bars. Hidden
  // bars count too, so a side keeps its turn while its bars are hidden.
  std::vector<DWORD> sides;
  std::vector<int> ranks;
  for (CTEVSizeControlBar *pBar : bars) {
    const DWORD side = pBar->m_dwStyle & CBRS_ALIGN_ANY;
    if (!is_side(side)) continue;
    auto known = std::find(sides.begin(), sides.end(), side);
    if (known == sides.end()) {
      sides.push_back(side);
      ranks.push_back(pBar->GetSideRank());
    } else {
      int &rank = ranks[size_t(known - sides.begin())];
      rank = std::min(rank, pBar->GetSideRank());
    }
  }
  std::vector<size_t> order;
  for (size_t i = 0; i < sides.size(); i++) order.push_back(i);
  // The sort has to be stable: sides without a restored rank all hold INT_MAX and must stay in the
  // order in which their first bars were made.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ranks[a] < ranks[b]; });
  std::vector<DWORD> sorted;
  for (size_t i : order) sorted.push_back(sides[i]);
  return sorted;
}

// The length of a bar's window along its side's lines.
int length_along(const CTEVSizeControlBar *pBar) {
  CRect shown;
  pBar->GetWindowRect(&shown);
  return int((pBar->GetDockSide() & CBRS_ORIENT_HORZ) ? shown.Width() : shown.Height());
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    if (!AfxInitExtensionModule(docking_module, hInstance)) return FALSE;
    // The pointer is not kept: the object links itself into MFC's list of extension modules, and
    // AfxTermExtensionModule deletes it at detach.
    new CDynLinkLibrary(docking_module);
  } else if (dwReason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(docking_module);
  }
  return TRUE;
}

// ------------------------------------------------------------------ the frame
IMPLEMENT_DYNCREATE(CTEVMDIFrameWndSizeDock, CMDIFrameWnd)

CTEVMDIFrameWndSizeDock::CTEVMDIFrameWndSizeDock() {}

CTEVMDIFrameWndSizeDock::~CTEVMDIFrameWndSizeDock() {}

// A minimised or normal frame gives 0 and a maximised one 1. The number ends up in the "Width0" or
// "Width1" entry names, so a bar keeps one size for each of the two states.
int CTEVMDIFrameWndSizeDock::GetViewState() const { return m_hWnd && ::IsZoomed(m_hWnd) ? 1 : 0; }

void CTEVMDIFrameWndSizeDock::SaveSizeBarState(LPCSTR lpszInstanceKey) {
  // This pass follows the control bar list, not the child windows, so floating bars save their
  // state and size here too. The pass below writes places and reaches just the frame's own
  // children.
  for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
    CControlBar *pBar = static_cast<CControlBar *>(m_listControlBars.GetNext(pos));
    if (pBar->IsKindOf(RUNTIME_CLASS(CTEVSizeControlBar)))
      static_cast<CTEVSizeControlBar *>(pBar)->SaveBarInfo(lpszInstanceKey);
  }
  // Where each bar stands, all at one moment: a bar saved alone (as its
  // view closes) would save a place the bars closed before it had already
  // changed.
  CWinApp *app = AfxGetApp();
  // The window is needed because size_bars starts from ::GetTopWindow, which for a null handle
  // would walk the desktop's top-level windows instead of the frame's children.
  if (!app || !m_hWnd) return;
  const std::vector<CTEVSizeControlBar *> bars = size_bars(this);
  const std::vector<DWORD> sides = side_order(bars);
  for (CTEVSizeControlBar *pBar : bars) {
    const CString section = bar_section(lpszInstanceKey, UINT(pBar->GetDlgCtrlID()));
    // The style bit is tested, not IsWindowVisible, which would also report a bar as hidden while
    // the frame itself is hidden. A bar that does not stand gets line -1, which
    // RestoreSizeBarState skips.
    const bool stands = pBar->m_nLine >= 0 && !pBar->IsBarFloating() && (pBar->GetStyle() & WS_VISIBLE) != 0;
    auto side = std::find(sides.begin(), sides.end(), pBar->GetDockSide());
    app->WriteProfileInt(section, "Line", stands ? pBar->m_nLine : -1);
    app->WriteProfileInt(section, "Place", stands ? pBar->m_nOrder : -1);
    app->WriteProfileInt(section, "Length", stands ? length_along(pBar) : 0);
    app->WriteProfileInt(section, "SideRank", stands && side != sides.end() ? int(side - sides.begin()) : -1);
  }
}

void CTEVMDIFrameWndSizeDock::RestoreSizeBarState(LPCSTR lpszInstanceKey) {
  CWinApp *app = AfxGetApp();
  if (!app || !m_hWnd) return;
  // Bars are not created, shown or moved to another side here. They must already stand where they
  // were saved; otherwise their entries are passed over and the layout gives them a new place.
  for (CTEVSizeControlBar *pBar : size_bars(this)) {
    const DWORD side = pBar->m_dwStyle & CBRS_ALIGN_ANY;
    if (!is_side(side) || pBar->IsBarFloating() || (pBar->GetStyle() & WS_VISIBLE) == 0) continue;
    const CString section = bar_section(lpszInstanceKey, UINT(pBar->GetDlgCtrlID()));
    const int line = int(app->GetProfileInt(section, "Line", -1));
    if (DWORD(app->GetProfileInt(section, "Side", 0)) != side || line < 0) continue;
    pBar->m_nLine = line;
    // Without this, RecalcLayout would see a bar that changed its side and throw away the line,
    // place and length just read.
    pBar->m_dwLineSide = side;
    pBar->m_nOrder = std::max(-1, int(app->GetProfileInt(section, "Place", -1)));
    // The length works as a proportion, so it also fits a frame of another size: saved lengths 300
    // and 100 in a line now 800 long give 600 and 200.
    pBar->m_nLength = std::max(0, int(app->GetProfileInt(section, "Length", 0)));
    const int rank = int(app->GetProfileInt(section, "SideRank", -1));
    pBar->m_nSideRank = rank >= 0 ? rank : INT_MAX;
  }
  RecalcLayout();
}

void CTEVMDIFrameWndSizeDock::GetLineBars(const CTEVSizeControlBar *pBar, CPtrArray &bars) const {
  bars.RemoveAll();
  // A null, floating or unplaced bar gives an empty array. A bar hidden since the last layout may
  // still have its line number but is missing from its own result, so callers look for it and
  // handle not finding it.
  if (!pBar || pBar->m_nLine < 0 || pBar->IsBarFloating()) return;
  CPtrArray side;
  GetDockedBars(pBar->GetDockSide(), side);
  std::vector<CTEVSizeControlBar *> in_line;
  for (int i = 0; i < side.GetSize(); i++) {
    CTEVSizeControlBar *pOther = static_cast<CTEVSizeControlBar *>(side.GetAt(i));
    if (pOther->m_nLine == pBar->m_nLine) in_line.push_back(pOther);
  }
  std::stable_sort(in_line.begin(), in_line.end(), [](const CTEVSizeControlBar *a, const CTEVSizeControlBar *b) {
    return a->m_nOrder < b->m_nOrder;
  });
  for (CTEVSizeControlBar *pOther : in_line) bars.Add(pOther);
}

CSize CTEVMDIFrameWndSizeDock::NewBarSize(CSize client) {
  // The half is applied last and wins over the least size. With length 100, part 4 and least 80,
  // the quarter 25 is raised to 80 and then cut to 50, so a new bar cannot take more than half of
  // a small frame.
  auto share = [](int length, int part, int least) { return std::min(std::max(length / part, least), length / 2); };
  return CSize(share(int(client.cx), 4, kNewBarWidth), share(int(client.cy), 6, kNewBarHeight));
}

CSize CTEVMDIFrameWndSizeDock::GetBarSize(UINT nControlId, DWORD dwDockStyle, int nViewState,
                                          LPCSTR lpszInstanceKey) {
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  const CSize first = NewBarSize(client.Size());
  // Without saved values a bar spans the whole client area along its side and gets the new bar's
  // depth across it.
  CSize size = (dwDockStyle & CBRS_ORIENT_HORZ) ? CSize(client.Width(), first.cy) : CSize(first.cx, client.Height());
  CWinApp *app = AfxGetApp();
  if (!app) return size;
  CString section = bar_section(lpszInstanceKey, nControlId);
  CString width, height;
  width.Format("Width%d", nViewState ? 1 : 0);
  height.Format("Height%d", nViewState ? 1 : 0);
  int cx = int(app->GetProfileInt(section, width, -1));
  int cy = int(app->GetProfileInt(section, height, -1));
  // A missing entry reads as -1, and both must be there: a saved width without a height leaves the
  // default in place rather than mixing the two.
  if (cx >= 0 && cy >= 0) size = CSize(cx, cy);
  return size;
}

void CTEVMDIFrameWndSizeDock::GetDockedBars(DWORD dwSide, CPtrArray &bars) const {
  bars.RemoveAll();
  if (!m_hWnd) return;
  for (CTEVSizeControlBar *pBar : size_bars(this)) {
    if (pBar->IsBarFloating() || (pBar->m_dwStyle & CBRS_ALIGN_ANY) != dwSide) continue;
    if ((pBar->GetStyle() & WS_VISIBLE) == 0) continue;
    bars.Add(pBar);
  }
}

void CTEVMDIFrameWndSizeDock::RecalcLayout(BOOL) {
  // Moving windows sends messages that can ask for a layout again, and such a nested call ends
  // here. The flag is cleared on the last line, so a return added in between would stop every
  // later layout.
  if (m_bInRecalcLayout || !m_hWnd) return;
  m_bInRecalcLayout = TRUE;
  // Where each child window stands now: every window the layout moves or
  // sizes is drawn again whole afterwards, its children with it.  The
  // moves copy no pixels: the system moves the windows one after the
  // other, and a window moved into the place of one not yet moved would
  // otherwise copy that window's pixels for its own.
  std::vector<std::pair<HWND, CRect>> before;
  for (HWND hChild = ::GetTopWindow(m_hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    CRect place;
    ::GetWindowRect(hChild, &place);
    before.push_back({hChild, place});
  }
  AFX_SIZEPARENTPARAMS layout = {};
  layout.bStretch = TRUE;
  ::GetClientRect(m_hWnd, &layout.rect);
  // The number is a starting capacity; the list grows when needed. DeferWindowPos may return
  // another handle, so each result is stored back. Null means failure, and nothing further may be
  // added to the list.
  layout.hDWP = ::BeginDeferWindowPos(16);
  // The framework's bars first, in the order of the windows.
  HWND hWndLeftOver = nullptr;
  for (HWND hChild = ::GetTopWindow(m_hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    // The pane in the middle is remembered and placed last, since its room is known once all bars
    // have taken theirs.
    if (UINT(::GetDlgCtrlID(hChild)) == AFX_IDW_PANE_FIRST) {
      hWndLeftOver = hChild;
      continue;
    }
    CWnd *pChild = CWnd::FromHandlePermanent(hChild);
    // The sizeable bars must not get WM_SIZEPARENT: CControlBar would answer by placing them
    // itself and cutting layout.rect, and the sides below would then take the same room a second
    // time.
    if (!pChild || pChild->IsKindOf(RUNTIME_CLASS(CTEVSizeControlBar))) continue;
    ::SendMessageA(hChild, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
  }
  // The sizeable bars: the sides in the order their first bar was made (a
  // restored layout's first), the shown and docked bars in the order they
  // were made.  A bar that is not shown, floats or changed its side gets a
  // line, a place in it and an equal share anew when it stands at a side
  // again.
  const std::vector<CTEVSizeControlBar *> bars = size_bars(this);
  const std::vector<DWORD> sides = side_order(bars);
  std::vector<CTEVSizeControlBar *> docked;
  std::vector<dock_layout::DockedBar> places;
  for (CTEVSizeControlBar *pBar : bars) {
    const DWORD side = pBar->m_dwStyle & CBRS_ALIGN_ANY;
    const bool stands = is_side(side) && !pBar->IsBarFloating() && (pBar->GetStyle() & WS_VISIBLE) != 0;
    if (!stands || pBar->m_dwLineSide != side) {
      pBar->m_nLine = -1;
      pBar->m_nOrder = -1;
      pBar->m_nLength = 0;
    }
    if (!stands) continue;
    dock_layout::DockedBar place;
    place.side = side;
    // Depth is measured across the lines: the height at the top or bottom, the width at the left
    // or right. The deepest bar of a side sets the depth of all its lines.
    place.depth = int((side & CBRS_ORIENT_HORZ) ? pBar->GetBarSize().cy : pBar->GetBarSize().cx);
    place.line = pBar->m_nLine;
    place.order = pBar->m_nOrder;
    place.length = pBar->m_nLength;
    docked.push_back(pBar);
    places.push_back(place);
  }
  // A frame without room (minimised) gives no bar a line to keep: the lines
  // would be made for a side of no length.
  const bool keep_new_lines =
      !::IsIconic(m_hWnd) && layout.rect.right > layout.rect.left && layout.rect.bottom > layout.rect.top;
  // This must be noted before LayOutDockedBars, which gives every bar a line. In a side of length
  // 0 a line takes one bar, so three new bars would be spread over three lines and stay so after
  // the frame is restored.
  std::vector<bool> had_line;
  for (const dock_layout::DockedBar &place : places) had_line.push_back(place.line >= 0);
  const CRect middle = dock_layout::LayOutDockedBars(layout.rect, sides, places);
  // docked and places were filled together and the layout does not reorder places, so equal
  // indexes belong to the same bar. A length of 0 comes back as 0 when no bar of the line asks for
  // one, which keeps the shares equal.
  for (size_t i = 0; i < docked.size(); i++) {
    const bool keep = keep_new_lines || had_line[i];
    docked[i]->m_nLine = keep ? places[i].line : -1;
    docked[i]->m_nOrder = keep ? places[i].order : -1;
    docked[i]->m_nLength = keep ? places[i].length : 0;
    docked[i]->m_dwLineSide = places[i].side;
    const CRect &place = places[i].place;
    if (layout.hDWP)
      layout.hDWP = ::DeferWindowPos(layout.hDWP, docked[i]->m_hWnd, nullptr, place.left, place.top, place.Width(),
                                     place.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  }
  if (hWndLeftOver && layout.hDWP)
    layout.hDWP = ::DeferWindowPos(layout.hDWP, hWndLeftOver, nullptr, middle.left, middle.top,
                                   std::max(0, int(middle.Width())), std::max(0, int(middle.Height())),
                                   SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOCOPYBITS);
  if (layout.hDWP) ::EndDeferWindowPos(layout.hDWP);
  for (const auto &child : before) {
    CRect now;
    // A window may have been destroyed by a handler during the moves, so the handle is checked
    // first. Both rectangles are in screen coordinates and can be compared directly.
    if (!::IsWindow(child.first) || !::GetWindowRect(child.first, &now) || now == child.second) continue;
    ::RedrawWindow(child.first, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  m_bInRecalcLayout = FALSE;
}

BOOL CTEVMDIFrameWndSizeDock::IsWindowOpen(UINT nControlId, LPCSTR lpszInstanceKey) {
  CWinApp *app = AfxGetApp();
  // The answer comes from the "Open" entry of the last save, not from a live window, so it can be
  // asked before the bar exists. A missing entry counts as closed.
  return app && app->GetProfileInt(bar_section(lpszInstanceKey, nControlId), "Open", 0) != 0;
}

// ------------------------------------------------------------------ the bar
IMPLEMENT_DYNAMIC(CTEVSizeControlBar, CControlBar)

BEGIN_MESSAGE_MAP(CTEVSizeControlBar, CControlBar)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
ON_WM_ERASEBKGND()
ON_WM_ACTIVATE()
ON_COMMAND(CTEVSizeControlBar::kIdAllowDocking, OnCommandAllowDocking)
ON_COMMAND(CTEVSizeControlBar::kIdHide, OnCommandHide)
ON_COMMAND(CTEVSizeControlBar::kIdFloat, OnCommandFloat)
END_MESSAGE_MAP()

CTEVSizeControlBar::CTEVSizeControlBar(int nMinSize)
    : m_nMinSize(std::max(nMinSize, int(kBorder))),
      m_size(150, 150),
      m_dwSide(CBRS_ALIGN_LEFT),
      m_bAllowDocking(TRUE),
      m_bDragging(FALSE),
      m_nLine(-1),
      m_dwLineSide(0),
      m_nOrder(-1),
      m_nLength(0),
      m_nSideRank(INT_MAX),
      m_nSplit(0),
      m_pFloatFrame(nullptr),
      m_pMainFrame(nullptr) {}

CTEVSizeControlBar::~CTEVSizeControlBar() {
  // The link back is cut first, so the frame cannot reach a bar that is being destroyed. The frame
  // deletes itself after DestroyWindow and must not be deleted here.
  if (m_pFloatFrame && m_pFloatFrame->m_hWnd) {
    static_cast<CTEVFloatFrame *>(m_pFloatFrame)->m_pBar = nullptr;
    m_pFloatFrame->DestroyWindow();
  }
}

BOOL CTEVSizeControlBar::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect,
                                CWnd *pParentWnd, UINT nID, CCreateContext *pContext) {
  // The low 16 bits of the style hold the CBRS_ flags and go to m_dwStyle. They are masked out of
  // the window style below, where Windows would read them as styles of the window class.
  m_dwStyle = dwStyle & 0xFFFF;
  m_dwSide = dwStyle & CBRS_ALIGN_ANY;
  if (m_dwSide == 0) m_dwSide = CBRS_ALIGN_LEFT;
  // One side only: the first the style names, left first.
  for (DWORD side :
       {DWORD(CBRS_ALIGN_LEFT), DWORD(CBRS_ALIGN_TOP), DWORD(CBRS_ALIGN_RIGHT), DWORD(CBRS_ALIGN_BOTTOM)}) {
    if (m_dwSide & side) {
      m_dwSide = side;
      break;
    }
  }
  m_dwStyle = (m_dwStyle & ~CBRS_ALIGN_ANY) | m_dwSide;
  EnableDocking(m_dwSide);
  int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
  // A width or height of zero or less means none was given and becomes 150; others are raised to
  // the minimum. With m_nMinSize 40, a width of 20 becomes 40 and a width of 0 becomes 150.
  m_size = CSize(cx > 0 ? std::max(cx, m_nMinSize) : 150, cy > 0 ? std::max(cy, m_nMinSize) : 150);
  // Null when the parent is another kind of frame. The bar then has no gaps to neighbours and
  // saves its size under view state 0, while its depth border still works through m_pDockSite.
  m_pMainFrame = DYNAMIC_DOWNCAST(CTEVMDIFrameWndSizeDock, pParentWnd);
  if (!lpszClassName) {
    lpszClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
  }
  DWORD windowStyle = (dwStyle & ~0xFFFFUL) | WS_CHILD | WS_CLIPCHILDREN;
  return CWnd::Create(lpszClassName, lpszWindowName, windowStyle, rect, pParentWnd, nID, pContext);
}

CSize CTEVSizeControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // 32767 is the MFC way of asking for all the length there is. The depth stays that of m_size.
  if (bHorz) return CSize(bStretch ? 32767 : m_size.cx, m_size.cy);
  return CSize(m_size.cx, bStretch ? 32767 : m_size.cy);
}

void CTEVSizeControlBar::OnUpdateCmdUI(CFrameWnd *, BOOL) {}

void CTEVSizeControlBar::SetBarSize(CSize size) {
  // A smaller depth may not show at once: the side is as deep as its deepest bar, so a neighbour
  // that still wants more holds it open.
  m_size = CSize(std::max(int(size.cx), m_nMinSize), std::max(int(size.cy), m_nMinSize));
  RelayoutParent();
}

CRect CTEVSizeControlBar::GetBorderRect() const {
  CRect client(0, 0, 0, 0);
  // A floating bar has no border of its own, since its frame's thick border does the sizing.
  if (!m_hWnd || m_pFloatFrame) return CRect(0, 0, 0, 0);
  GetClientRect(&client);
  DWORD border = m_dwStyle & CBRS_BORDER_ANY;
  // Border styles given at creation decide the edge; otherwise it is the edge that faces the
  // middle, such as the right one for a bar at the left. With several border styles the order is
  // right, left, top, bottom, and one strip results.
  if (!border) {
    border = m_dwSide == CBRS_ALIGN_LEFT    ? CBRS_BORDER_RIGHT
             : m_dwSide == CBRS_ALIGN_RIGHT ? CBRS_BORDER_LEFT
             : m_dwSide == CBRS_ALIGN_TOP   ? CBRS_BORDER_BOTTOM
                                            : CBRS_BORDER_TOP;
  }
  if (border & CBRS_BORDER_RIGHT) return CRect(client.right - kBorder, client.top, client.right, client.bottom);
  if (border & CBRS_BORDER_LEFT) return CRect(client.left, client.top, client.left + kBorder, client.bottom);
  if (border & CBRS_BORDER_TOP) return CRect(client.left, client.top, client.right, client.top + kBorder);
  return CRect(client.left, client.bottom - kBorder, client.right, client.bottom);
}

void CTEVSizeControlBar::RelayoutParent() {
  if (m_pFloatFrame) {
    static_cast<CFrameWnd *>(m_pFloatFrame)->RecalcLayout();
  } else if (CFrameWnd *frame = m_pDockSite) {
    frame->RecalcLayout();
  }
}

CRect CTEVSizeControlBar::GetSplitterRect(BOOL bAfter) const {
  if (!m_hWnd || m_pFloatFrame || !m_pMainFrame) return CRect(0, 0, 0, 0);
  CPtrArray bars;
  m_pMainFrame->GetLineBars(this, bars);
  int index = -1;
  for (int i = 0; i < bars.GetSize(); i++)
    if (bars.GetAt(i) == this) index = i;
  const int neighbour = bAfter ? index + 1 : index - 1;
  // The first bar of a line has no gap before it and the last none after it. Between two bars each
  // one offers a strip of kBorder at the shared boundary, so the gap can be taken from either
  // side.
  if (index < 0 || neighbour < 0 || neighbour >= bars.GetSize()) return CRect(0, 0, 0, 0);
  CRect client;
  GetClientRect(&client);
  if (m_dwSide & CBRS_ORIENT_HORZ)
    return bAfter ? CRect(client.right - kBorder, client.top, client.right, client.bottom)
                  : CRect(client.left, client.top, client.left + kBorder, client.bottom);
  return bAfter ? CRect(client.left, client.bottom - kBorder, client.right, client.bottom)
                : CRect(client.left, client.top, client.right, client.top + kBorder);
}

bool CTEVSizeControlBar::LineLengths(CPtrArray &bars, std::vector<int> &lengths, int &index) const {
  lengths.clear();
  index = -1;
  if (!m_pMainFrame) return false;
  m_pMainFrame->GetLineBars(this, bars);
  for (int i = 0; i < bars.GetSize(); i++) {
    const CTEVSizeControlBar *pBar = static_cast<const CTEVSizeControlBar *>(bars.GetAt(i));
    if (pBar == this) index = i;
    lengths.push_back(length_along(pBar));
  }
  return index >= 0;
}

void CTEVSizeControlBar::OnLButtonDown(UINT, CPoint point) {
  // The depth border is tested first, so it wins in the corner where it overlaps a gap. The tests
  // need client coordinates and must come before the point is converted.
  const bool on_border = GetBorderRect().PtInRect(point) != FALSE;
  const int split = on_border                                ? 0
                    : GetSplitterRect(TRUE).PtInRect(point)  ? 1
                    : GetSplitterRect(FALSE).PtInRect(point) ? -1
                                                             : 0;
  if (!on_border && !split) return;
  // The drag is measured on the screen because the bar's own origin shifts as the layout moves it,
  // for example when a bar at the right grows.
  ClientToScreen(&point);
  m_ptDragStart = point;
  if (split) {
    // The gap to a neighbour: the line's lengths as they are shown now.
    CPtrArray bars;
    int index = 0;
    if (!LineLengths(bars, m_splitStart, index)) return;
    m_nSplit = split;
    m_bDragging = TRUE;
    SetCapture();
    return;
  }
  m_bDragging = TRUE;
  m_nSplit = 0;
  m_sizeDragStart = m_size;
  // A bar that shares its side is as deep as the side: the drag starts from
  // the depth it shows.
  CRect shown;
  GetWindowRect(&shown);
  // With a wanted depth of 100 beside a bar of 180, this bar shows 180. Starting from 100 would
  // make the border jump at the first move.
  if (m_dwSide & CBRS_ORIENT_HORZ)
    m_sizeDragStart.cy = shown.Height();
  else
    m_sizeDragStart.cx = shown.Width();
  SetCapture();
}

void CTEVSizeControlBar::OnMouseMove(UINT, CPoint point) {
  if (!m_bDragging) return;
  ClientToScreen(&point);
  int dx = point.x - m_ptDragStart.x, dy = point.y - m_ptDragStart.y;
  if (m_nSplit) {
    // The boundary between two neighbours follows the mouse: the one before
    // it grows by what the one after it gives up, the others of the line
    // keep the lengths they showed.
    CPtrArray bars;
    std::vector<int> now;
    int index = 0;
    // The lengths taken at the button press match the line by index. If a bar joined or left the
    // line during the drag they no longer fit, and the move is ignored.
    if (!LineLengths(bars, now, index) || now.size() != m_splitStart.size()) return;
    const int first = m_nSplit > 0 ? index : index - 1;
    if (first < 0 || size_t(first + 1) >= m_splitStart.size()) return;
    // Counting from the start of the drag keeps rounding from adding up. Lengths 300 and 200 with
    // a move of 250 and a least of 40 are held at 460 and 40; moving the mouse back brings the old
    // lengths back.
    const dock_layout::SplitLengths split =
        dock_layout::DragSplit(m_splitStart[size_t(first)], m_splitStart[size_t(first) + 1],
                               (m_dwSide & CBRS_ORIENT_HORZ) ? dx : dy, m_nMinSize);
    for (int i = 0; i < bars.GetSize(); i++) {
      CTEVSizeControlBar *pBar = static_cast<CTEVSizeControlBar *>(bars.GetAt(i));
      pBar->m_nLength = i == first ? split.first : i == first + 1 ? split.second : m_splitStart[size_t(i)];
    }
    RelayoutParent();
    return;
  }
  // The border of a bar in the side's line k stands k + 1 line depths from
  // the side's edge: each line takes its share of the move, so that the
  // border follows the mouse.
  if (m_nLine > 0 && !m_pFloatFrame) {
    dx /= m_nLine + 1;
    dy /= m_nLine + 1;
  }
  CSize size = m_sizeDragStart;
  switch (m_dwSide) {
    case CBRS_ALIGN_LEFT: size.cx += dx; break;
    case CBRS_ALIGN_RIGHT: size.cx -= dx; break;
    case CBRS_ALIGN_TOP: size.cy += dy; break;
    default: size.cy -= dy; break;
  }
  // Just the lower limit is applied here; LayOutDockedBars caps what is shown. m_size can thus
  // exceed the visible depth, which is why the next drag starts from the window's size.
  m_size = CSize(std::max(int(size.cx), m_nMinSize), std::max(int(size.cy), m_nMinSize));
  // The bars of a side share its depth: each takes the dragged one.
  if (m_pMainFrame && !m_pFloatFrame) {
    CPtrArray bars;
    m_pMainFrame->GetDockedBars(m_dwSide, bars);
    // The others must follow, or a side could not be made smaller than its next deepest bar. Their
    // m_size is set directly because SetBarSize would run a layout for each of them.
    for (int i = 0; i < bars.GetSize(); i++) {
      CTEVSizeControlBar *pOther = static_cast<CTEVSizeControlBar *>(bars.GetAt(i));
      if (pOther == this) continue;
      if (m_dwSide & CBRS_ORIENT_HORZ)
        pOther->m_size.cy = m_size.cy;
      else
        pOther->m_size.cx = m_size.cx;
    }
  }
  RelayoutParent();
}

void CTEVSizeControlBar::OnLButtonUp(UINT, CPoint) {
  if (!m_bDragging) return;
  m_bDragging = FALSE;
  m_nSplit = 0;
  m_splitStart.clear();
  ::ReleaseCapture();
}

BOOL CTEVSizeControlBar::OnSetCursor(CWnd *pWnd, UINT nHitTest, UINT message) {
  // WM_SETCURSOR carries no position, so the mouse is asked for it. The border comes before the
  // gaps, as in OnLButtonDown, so that the cursor shows what a press would do.
  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);
  if (nHitTest == HTCLIENT) {
    const bool row = (m_dwSide & CBRS_ORIENT_HORZ) != 0;
    // The depth border sizes across the lines, a gap to a neighbour along
    // them.
    LPCSTR cursor = GetBorderRect().PtInRect(point) ? (row ? IDC_SIZENS : IDC_SIZEWE)
                    : GetSplitterRect(TRUE).PtInRect(point) || GetSplitterRect(FALSE).PtInRect(point)
                        ? (row ? IDC_SIZEWE : IDC_SIZENS)
                        : nullptr;
    if (cursor) {
      ::SetCursor(::LoadCursor(nullptr, cursor));
      return TRUE;
    }
  }
  return CControlBar::OnSetCursor(pWnd, nHitTest, message);
}

// The face of the bar, and its drag border in the shadow colour.
BOOL CTEVSizeControlBar::OnEraseBkgnd(CDC *pDC) {
  CRect client;
  GetClientRect(&client);
  ::FillRect(pDC->GetSafeHdc(), &client, ::GetSysColorBrush(COLOR_BTNFACE));
  CRect border = GetBorderRect();
  if (!border.IsRectEmpty()) ::FillRect(pDC->GetSafeHdc(), &border, ::GetSysColorBrush(COLOR_BTNSHADOW));
  // TRUE tells Windows the background is done. The class registered in Create has no brush, so
  // nothing else would paint it.
  return TRUE;
}

void CTEVSizeControlBar::OnActivate(UINT nState, CWnd *pWndOther, BOOL bMinimized) {
  CControlBar::OnActivate(nState, pWndOther, bMinimized);
  if (nState == WA_INACTIVE) return;
  if (HWND child = ::GetWindow(m_hWnd, GW_CHILD)) ::SetFocus(child);
}

int CTEVSizeControlBar::OnAddContextMenuItems(HMENU hMenu, DWORD dwPosition, DWORD dwFlags, DWORD, DWORD) {
  if (!hMenu) return 0;
  struct Item {
    UINT id;
    const char *text;
    UINT extra;
  };
  const Item items[] = {{kIdAllowDocking, "Allow Docking", m_bAllowDocking ? UINT(MF_CHECKED) : 0u},
                        {kIdHide, "Hide", 0},
                        {kIdFloat, "Float", 0}};
  UINT position = dwPosition == DWORD(-1) ? UINT(-1) : UINT(dwPosition);
  int added = 0;
  for (const Item &item : items) {
    UINT flags = MF_BYPOSITION | MF_STRING | item.extra | (dwFlags & (MF_GRAYED | MF_DISABLED));
    if (::InsertMenuA(hMenu, position, flags, item.id, item.text)) ++added;
    // A position of -1 appends each item. Any other is stepped on to keep the order, so a start at
    // 3 puts the items at 3, 4 and 5.
    if (position != UINT(-1)) ++position;
  }
  return added;
}

void CTEVSizeControlBar::OnHide() {
  if (m_pFloatFrame) m_pFloatFrame->ShowWindow(SW_HIDE);
  if (m_pDockSite)
    m_pDockSite->ShowControlBar(this, FALSE, FALSE);
  else
    ShowWindow(SW_HIDE);
}

void CTEVSizeControlBar::OnFloatAsMDI() {
  if (m_pFloatFrame || !m_hWnd) return;
  CRect place;
  GetWindowRect(&place);
  int cx = std::max(int(m_size.cx), 120), cy = std::max(int(m_size.cy), 80);
  CTEVFloatFrame *frame = new CTEVFloatFrame(this);
  CString title;
  GetWindowText(title);
  // The caption height is added so that the client area stays near the bar's wanted height.
  CRect rect(place.left, place.top, place.left + cx, place.top + cy + ::GetSystemMetrics(SM_CYSMCAPTION));
  CWnd *owner = m_pDockSite ? static_cast<CWnd *>(m_pDockSite) : GetParent();
  if (!frame->Create(nullptr, title, WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU, rect, owner, nullptr,
                     WS_EX_TOOLWINDOW)) {
    delete frame;
    return;
  }
  // Set before the bar changes its parent, so that messages sent on the way already find it
  // floating. m_dwSide keeps its value, and Dock uses it to return to the same side.
  m_pFloatFrame = frame;
  m_dwStyle &= ~CBRS_ALIGN_ANY;  // no side of the main frame takes it now
  SetParent(frame);
  ShowWindow(SW_SHOWNA);
  frame->RecalcLayout();
  frame->ShowWindow(SW_SHOWNA);
  if (m_pDockSite) m_pDockSite->RecalcLayout();
}

void CTEVSizeControlBar::Dock() {
  if (!m_pFloatFrame) return;
  CWnd *frame = m_pFloatFrame;
  m_pFloatFrame = nullptr;
  m_dwStyle |= m_dwSide;
  // The bar must leave the frame before DestroyWindow, which destroys child windows along with
  // their parent.
  if (m_pDockSite) SetParent(m_pDockSite);
  static_cast<CTEVFloatFrame *>(frame)->m_pBar = nullptr;
  frame->DestroyWindow();
  if (m_pDockSite) m_pDockSite->RecalcLayout();
}

void CTEVSizeControlBar::OnToggleAllowDocking() {
  m_bAllowDocking = !m_bAllowDocking;
  // Forbidding docking floats a docked bar and allowing it docks a floating one; a bar already in
  // the matching state stays where it is.
  if (!m_bAllowDocking && !m_pFloatFrame) OnFloatAsMDI();
  if (m_bAllowDocking && m_pFloatFrame) Dock();
}

void CTEVSizeControlBar::SaveBarInfo(LPCSTR lpszInstanceKey) {
  CWinApp *app = AfxGetApp();
  if (!app || !m_hWnd) return;
  CString section = bar_section(lpszInstanceKey, UINT(GetDlgCtrlID()));
  BOOL open = m_pFloatFrame ? m_pFloatFrame->IsWindowVisible() : IsWindowVisible();
  int state = m_pMainFrame ? m_pMainFrame->GetViewState() : 0;
  CString width, height;
  width.Format("Width%d", state);
  height.Format("Height%d", state);
  app->WriteProfileInt(section, "Open", open ? 1 : 0);
  app->WriteProfileInt(section, "Floating", m_pFloatFrame ? 1 : 0);
  // m_dwSide is saved because m_dwStyle has no side while the bar floats. The size goes under the
  // current view state and leaves the other state's entries as they were.
  app->WriteProfileInt(section, "Side", int(m_dwSide));
  app->WriteProfileInt(section, width, m_size.cx);
  app->WriteProfileInt(section, height, m_size.cy);
}
