// The splitter with its page buttons, and the child frame.
#include "tev3_split.h"

#include <algorithm>

#include "action_point_host.h"
#include "command_availability.h"
#include "tev3_view.h"
#include "unit.h"

// Keeps two page buttons at the ends of a splitter's vertical scroll bar and wraps that splitter
// in an MDI child frame. The buttons are made together with the vertical bar, and every layout
// lets the base class place the bar first, then shortens it to make room. A click is sent on as a
// menu-style command to the parent frame. The frame also answers tooltip requests for its panes
// and holds its own position when the command state forbids moving.
IMPLEMENT_DYNCREATE(CTEV3Split, CSplitWnd)

CTEV3Split::CTEV3Split() : m_hVertical(nullptr), m_hBack(nullptr), m_hForward(nullptr), m_bButtonsShown(true) {}
CTEV3Split::~CTEV3Split() = default;

BEGIN_MESSAGE_MAP(CTEV3Split, CSplitWnd)
ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

void CTEV3Split::LoadPictures() {
  // The old bitmaps must go first, because a CBitmap can take a new handle only when it holds
  // none.
  m_bmBack.DeleteObject();
  m_bmForward.DeleteObject();
  m_bmBack.LoadMappedBitmap(IDB_PAGE_BACK);
  m_bmForward.LoadMappedBitmap(IDB_PAGE_FORWARD);
  // A button borrows the bitmap handle without owning it, so the members have to outlive the
  // picture shown. Either handle is still null if the colours change before the vertical bar
  // exists.
  if (m_hBack) ::SendMessageA(m_hBack, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_bmBack.m_hObject));
  if (m_hForward)
    ::SendMessageA(m_hForward, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_bmForward.m_hObject));
}

BOOL CTEV3Split::CreateScrollBarCtrl(DWORD dwStyle, UINT nID) {
  HWND bar = ::CreateWindowExA(0, "SCROLLBAR", nullptr, dwStyle | WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, m_hWnd,
                               reinterpret_cast<HMENU>(UINT_PTR(nID)), AfxGetInstanceHandle(), nullptr);
  if (!bar) return FALSE;
  // Page buttons come with the vertical bar alone. Another vertical bar would overwrite these
  // handles, which fits a splitter limited to one row.
  if (dwStyle & SBS_VERT) {
    m_hVertical = bar;
    int cx = ::GetSystemMetrics(SM_CXVSCROLL), cy = ::GetSystemMetrics(SM_CYVSCROLL);
    DWORD style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_BITMAP;
    m_hBack = ::CreateWindowExA(0, "BUTTON", nullptr, style, 0, 0, cx, cy, m_hWnd,
                                reinterpret_cast<HMENU>(UINT_PTR(IDC_PAGE_BACK)), AfxGetInstanceHandle(), nullptr);
    m_hForward =
        ::CreateWindowExA(0, "BUTTON", nullptr, style, 0, 0, cx, cy, m_hWnd,
                          reinterpret_cast<HMENU>(UINT_PTR(IDC_PAGE_FORWARD)), AfxGetInstanceHandle(), nullptr);
    LoadPictures();
  }
  return TRUE;
}

void CTEV3Split::RecalcLayout() {
  // The base class must run first: the bar's left edge and width are read back from where it put
  // the bar.
  CSplitWnd::RecalcLayout();
  if (!m_hWnd || !m_hVertical) return;
  // The framework placed the vertical bar over the whole height; the page
  // buttons take an arrow's height at each end of it while they show.
  RECT now;
  ::GetWindowRect(m_hVertical, &now);
  ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&now), 2);
  // With a client height of 400 and 17-pixel arrows and horizontal bar, height is 383: back button
  // at 0, bar at 17 for 349 pixels, forward button at 366. Hidden buttons give h = 0 and the bar
  // keeps all 383.
  int h = m_bButtonsShown ? ::GetSystemMetrics(SM_CYVSCROLL) : 0;
  CRect client;
  GetClientRect(&client);
  int cyH = ::GetDlgItem(m_hWnd, AFX_IDW_HSCROLL_FIRST) ? ::GetSystemMetrics(SM_CYHSCROLL) : 0;
  int height = client.Height() - cyH;
  int x = now.left, width = now.right - now.left;
  auto place = [this](HWND window, int px, int py, int cx, int cy) {
    RECT r;
    ::GetWindowRect(window, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&r), 2);
    if (r.left == px && r.top == py && r.right - r.left == cx && r.bottom - r.top == cy) return;
    ::SetWindowPos(window, nullptr, px, py, std::max(0, cx), std::max(0, cy), SWP_NOZORDER | SWP_NOACTIVATE);
  };
  // In a very low frame this height turns negative (20 - 2 * 17 = -14); place clamps it to 0.
  place(m_hVertical, x, h, width, height - 2 * h);
  if (m_hBack) place(m_hBack, x, 0, width, h);
  if (m_hForward) place(m_hForward, x, height - h, width, h);
}

void CTEV3Split::ShowPageButtons(bool bShow) {
  // Set before RecalcLayout, which reads the flag to choose the button height.
  m_bButtonsShown = bShow;
  if (m_hBack) ::ShowWindow(m_hBack, bShow ? SW_SHOW : SW_HIDE);
  if (m_hForward) ::ShowWindow(m_hForward, bShow ? SW_SHOW : SW_HIDE);
  RecalcLayout();
}

BOOL CTEV3Split::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  if ((id == IDC_PAGE_BACK || id == IDC_PAGE_FORWARD) && HIWORD(wParam) == BN_CLICKED) {
    // The frame routes the command to its active view.
    if (CFrameWnd *frame = GetParentFrame()) {
      // A zero lParam makes this look like a menu command, so MFC routes it through the frame
      // instead of reflecting it to a button.
      frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
      return TRUE;
    }
  }
  return CSplitWnd::OnCommand(wParam, lParam);
}

void CTEV3Split::OnSysColorChange() {
  CSplitWnd::OnSysColorChange();
  LoadPictures();
}

// ---------------------------------------------------------------- child frame

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

CChildFrame::CChildFrame() = default;
CChildFrame::~CChildFrame() = default;

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_NOTIFY_EX(TTN_NEEDTEXTA, kTooltipToolId, OnToolTipNeedText)
ON_MESSAGE(WM_WINDOWPOSCHANGING, OnWindowPosChanging)
END_MESSAGE_MAP()

BOOL CChildFrame::PreCreateWindow(CREATESTRUCTA &cs) {
  // The view titles the frame itself.
  cs.style &= ~FWS_ADDTOTITLE;
  return CMDIChildWnd::PreCreateWindow(cs);
}

BOOL CChildFrame::OnCreateClient(LPCREATESTRUCTA, CCreateContext *pContext) {
  // At most one row and two columns; the tooltip lookup relies on this by searching row 0 alone.
  return m_split.Create(this, 1, 2, CSize(10, 10), pContext, 0x50300001, AFX_IDW_PANE_FIRST);
}

BOOL CChildFrame::OnToolTipNeedText(UINT, NMHDR *pNMHDR, LRESULT *pResult) {
  // The notification names the view whose tooltip asks (each pane of a
  // split frame has its own).
  NMTTDISPINFOA *info = reinterpret_cast<NMTTDISPINFOA *>(pNMHDR);
  HWND tool = (info->uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(pNMHDR->idFrom) : nullptr;
  CTEV3View *view = nullptr;
  for (int col = 0; col < m_split.GetColumnCount() && !view; ++col) {
    CTEV3View *pane = dynamic_cast<CTEV3View *>(m_split.GetPane(0, col));
    if (!pane) continue;
    if ((tool && pane->m_hWnd == tool) || (pane->GetTooltip().m_hWnd == pNMHDR->hwndFrom)) view = pane;
  }
  // Static because the tooltip control reads the text through the pointer after this handler has
  // returned. The next request overwrites it.
  static char buffer[kTooltipMaxText + 1];
  buffer[0] = 0;
  if (view) lstrcpynA(buffer, view->GetTooltipValueText(), sizeof buffer);
  info->lpszText = buffer;
  *pResult = 0;
  return buffer[0] == 0;
}

LRESULT CChildFrame::OnWindowPosChanging(WPARAM wParam, LPARAM lParam) {
  WINDOWPOS *position = reinterpret_cast<WINDOWPOS *>(lParam);
  CTEV3View *view = dynamic_cast<CTEV3View *>(GetActiveView());
  if (view && position) {
    IActionPointHost *host = GetActionPointHost();
    ICommandAvailability *state = host ? host->GetCommandState() : nullptr;
    // A missing host or command state counts as forbidden. The flags are changed in the caller's
    // structure before default processing, so the window keeps place and size while other changes,
    // such as z-order, go through.
    if (!state || !state->IsActionEnabled(GUI_MoveSourceFrame, view->GetUnit(), nullptr))
      position->flags |= SWP_NOSIZE | SWP_NOMOVE;
  }
  return DefWindowProc(WM_WINDOWPOSCHANGING, wParam, lParam);
}
