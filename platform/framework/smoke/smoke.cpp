// The framework's smoke program: a frame loaded from one resource id (menu,
// accelerator, icon, title), a status bar showing the idle prompt and a
// report list filling the client area.  Given an output path it shows itself,
// waits until it is painted, captures its window from the screen into that
// PNG file (and its probe geometry into the same path plus ".txt") and exits
// with 0; "-linger N" keeps it up N milliseconds more, for a caller that reads
// its state through the system's interfaces.
#include <cstdio>
#include <cstdlib>

#include "framework.h"
#include "smoke_ids.h"
#include "window_harness.h"

namespace {

// The list's own colours.
const COLORREF list_background = RGB(0xE0, 0xF0, 0xC8);
const COLORREF list_text = RGB(0x00, 0x00, 0x00);

// The report list: a selected row is drawn in the highlight colours whether
// or not the list has the focus (the picture must not depend on which window
// the system activated), through the list's own custom-draw entry.
class SmokeList : public CListCtrl {
 public:
  afx_msg void OnCustomDraw(NMHDR *pNMHDR, LRESULT *pResult) {
    NMLVCUSTOMDRAW *pDraw = reinterpret_cast<NMLVCUSTOMDRAW *>(pNMHDR);
    switch (pDraw->nmcd.dwDrawStage) {
      case CDDS_PREPAINT: *pResult = CDRF_NOTIFYITEMDRAW; return;
      case CDDS_ITEMPREPAINT:
        if (GetItemState(int(pDraw->nmcd.dwItemSpec), LVIS_SELECTED)) {
          pDraw->nmcd.uItemState &= ~UINT(CDIS_SELECTED | CDIS_FOCUS);
          pDraw->clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
          pDraw->clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
        }
        *pResult = CDRF_DODEFAULT;
        return;
      default: *pResult = CDRF_DODEFAULT;
    }
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SmokeList, CListCtrl)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

class SmokeFrame : public CFrameWnd {
 public:
  CStatusBar m_wndStatusBar;
  SmokeList m_wndList;

  afx_msg int OnCreate(LPCREATESTRUCTA lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    static const UINT indicators[] = {ID_SEPARATOR};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 1)) return -1;
    if (!m_wndList.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(0, 0, 0, 0), this,
                          AFX_IDW_PANE_FIRST))
      return -1;
    m_wndList.SetBkColor(list_background);
    m_wndList.SetTextBkColor(list_background);
    m_wndList.SetTextColor(list_text);
    m_wndList.InsertColumn(0, "Name", LVCFMT_LEFT, 120);
    m_wndList.InsertColumn(1, "Value", LVCFMT_LEFT, 120);
    static const char *const rows[3][2] = {{"alpha", "1"}, {"beta", "2"}, {"gamma", "3"}};
    for (int i = 0; i < 3; i++) {
      m_wndList.InsertItem(i, rows[i][0]);
      m_wndList.SetItemText(i, 1, rows[i][1]);
    }
    m_wndList.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return 0;
  }
  afx_msg void OnAppAbout() { AfxMessageBox("Framework Smoke", MB_OK | MB_ICONINFORMATION); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SmokeFrame, CFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
END_MESSAGE_MAP()

// Screen rectangles in window coordinates of the frame.
CRect in_frame(HWND hFrame, RECT screen) {
  RECT frame;
  GetWindowRect(hFrame, &frame);
  OffsetRect(&screen, -frame.left, -frame.top);
  return screen;
}

void put_rect(FILE *f, const char *key, const RECT &r) {
  std::fprintf(f, "%s %ld %ld %ld %ld\n", key, r.left, r.top, r.right, r.bottom);
}
void put_color(FILE *f, const char *key, COLORREF c) {
  std::fprintf(f, "%s %d %d %d\n", key, GetRValue(c), GetGValue(c), GetBValue(c));
}

// The rectangles and colours the smoke test probes, measured from the
// window, its menu, the list's items and the system's colours.
bool write_geometry(SmokeFrame *pFrame, const char *path) {
  FILE *f = std::fopen(path, "w");
  if (!f) return false;
  HWND hFrame = pFrame->m_hWnd;
  RECT r;
  GetWindowRect(hFrame, &r);
  put_rect(f, "window", in_frame(hFrame, r));
  GetMenuItemRect(hFrame, GetMenu(hFrame), 0, &r);
  put_rect(f, "menu_item0", in_frame(hFrame, r));
  CListCtrl &list = pFrame->m_wndList;
  CRect client;
  list.GetClientRect(&client);
  for (int i = 0; i < 3; i++) {
    CRect label;
    list.GetItemRect(i, &label, LVIR_LABEL);
    list.ClientToScreen(&label);
    char key[32];
    std::snprintf(key, sizeof key, "row%d_label", i);
    put_rect(f, key, in_frame(hFrame, label));
  }
  CRect last;
  list.GetItemRect(2, &last, LVIR_BOUNDS);
  CRect below(client.left, last.bottom, client.right, client.bottom);
  list.ClientToScreen(&below);
  put_rect(f, "below_rows", in_frame(hFrame, below));
  put_color(f, "menu", GetSysColor(COLOR_MENU));
  put_color(f, "menu_text", GetSysColor(COLOR_MENUTEXT));
  put_color(f, "list_background", list.GetBkColor());
  put_color(f, "list_text", list.GetTextColor());
  put_color(f, "highlight", GetSysColor(COLOR_HIGHLIGHT));
  return std::fclose(f) == 0;
}

class SmokeApp : public CWinApp {
 public:
  SmokeApp() : CWinApp("Framework Smoke") {}
  int m_nResult = 0;

  BOOL InitInstance() override {
    SmokeFrame *pFrame = new SmokeFrame;
    if (!pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW)) return FALSE;
    m_pMainWnd = pFrame;
    pFrame->SetWindowPos(nullptr, 40, 40, 420, 300, SWP_NOZORDER);
    pFrame->ShowWindow(SW_SHOWNORMAL);
    pFrame->UpdateWindow();
    pFrame->m_wndList.SetFocus();

    int argc = __argc;
    char **argv = __argv;
    if (argc < 2) return TRUE;  // an ordinary run
    const char *path = argv[1];
    int linger = 0;
    if (argc >= 4 && lstrcmpA(argv[2], "-linger") == 0) linger = std::atoi(argv[3]);
    // Painted: no window of the frame has anything left to paint, and the
    // idle prompt is in the message pane.
    DWORD start = GetTickCount();
    testkit::pump_until(
        [&] {
          return !GetUpdateRect(pFrame->m_hWnd, nullptr, FALSE) &&
                 !GetUpdateRect(pFrame->m_wndList.m_hWnd, nullptr, FALSE) &&
                 pFrame->m_wndStatusBar.GetPaneText(0) == CString(MAKEINTRESOURCEA(AFX_IDS_IDLEMESSAGE)) &&
                 GetTickCount() - start > 500;
        },
        10000);
    testkit::Picture picture;
    bool ok = testkit::capture_window(pFrame->m_hWnd, picture) && testkit::write_png_file(path, picture) &&
              write_geometry(pFrame, (std::string(path) + ".txt").c_str());
    m_nResult = ok ? 0 : 1;
    // Lingering ends early when the frame is closed from outside.
    HWND hFrame = pFrame->m_hWnd;
    if (linger > 0) testkit::pump_until([hFrame] { return !IsWindow(hFrame); }, DWORD(linger));
    if (IsWindow(hFrame)) pFrame->DestroyWindow();
    m_pMainWnd = nullptr;
    return FALSE;  // done: ExitInstance gives the result
  }
  int ExitInstance() override {
    CWinApp::ExitInstance();
    return m_nResult;
  }
};

SmokeApp the_app;

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
