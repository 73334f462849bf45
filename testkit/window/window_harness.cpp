// The window test harness.
#include "window_harness.h"

#include <cstdio>
#include <map>

namespace testkit {

namespace {

// Lets a test run an application's real windows without a user. Message boxes go to record_box,
// which keeps their texts and answers at once; the pump functions stand in for the application's
// message loop; a DialogDriver acts on dialogs by rules; and capture_window copies the screen into
// a Picture for the colour checks. init_window_tests installs the message box sink, so it has to
// run before code that may show a box. The driver's state belongs to one thread and is reached
// from a hook and from timers, which a dialog's own modal loop also serves.
std::vector<std::string> box_texts;

int record_box(HWND, LPCSTR lpszText, LPCSTR, UINT) {
  box_texts.push_back(lpszText ? lpszText : "");
  return TestApp::next_answer;
}

}  // namespace

// Answers every recorded box until a test changes it; showing a box does not reset it.
int TestApp::next_answer = IDOK;

TestApp::TestApp(LPCSTR lpszAppName) : CWinApp(lpszAppName) {}

BOOL TestApp::InitInstance() { return TRUE; }

int TestApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT) {
  return AfxShowMessageBox(nullptr, lpszPrompt, m_pszAppName, nType);
}

std::vector<std::string> &TestApp::boxes() { return box_texts; }

void init_window_tests() {
  // The diagnostic dump log goes to a scratch file named for this test
  // program, emptied at its start: each run of the program replaces the last
  // one's log (kept for a look after a failure) instead of adding one more.
  char folder[MAX_PATH] = "", module[MAX_PATH] = "", path[MAX_PATH] = "";
  if (GetTempPathA(MAX_PATH, folder) && GetModuleFileNameA(nullptr, module, MAX_PATH)) {
    const char *name = module;
    for (const char *p = module; *p; ++p)
      if (*p == '\\' || *p == '/') name = p + 1;
    std::string base(name);
    // Without a dot rfind gives npos and the whole name stays. A program menu_test.exe logs to
    // vyx_dump_menu_test.dmp in the temporary folder.
    base = base.substr(0, base.rfind('.'));
    wsprintfA(path, "%svyx_dump_%s.dmp", folder, base.c_str());
    DeleteFileA(path);
    SetEnvironmentVariableA("VYX_DUMP_LOG", path);
  }
  AfxSetMessageBoxSink(&record_box);
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  if (CWinApp *pApp = AfxGetApp()) pApp->InitApplication();
}

void pump_pending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;  // a test's main window closing ends nothing here
    CWinThread *pThread = AfxGetThread();
    // A message that PreTranslateMessage has used up, such as an accelerator key, must not be
    // dispatched as well.
    if (pThread == nullptr || !pThread->PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  if (CWinThread *pThread = AfxGetThread()) {
    // Idle work runs with a rising count until OnIdle reports that nothing is left, so an OnIdle
    // that keeps returning TRUE would hold the test here.
    for (LONG n = 0; pThread->OnIdle(n); n++) {
    }
  }
}

bool pump_until(const std::function<bool()> &cond, DWORD timeout_ms) {
  DWORD start = GetTickCount();
  for (;;) {
    pump_pending();
    if (cond()) return true;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. Past the limit the condition gets one last look.
    if (GetTickCount() - start > timeout_ms) return cond();
    // Wakes for new input or after 10 ms, so a condition that changes without any message is
    // noticed too.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// E_FAIL stands both for a library that does not load and for one without the entry point;
// otherwise the result is the library's own.
HRESULT register_control_library(const char *name) {
  HMODULE library = ::LoadLibraryA(name);
  if (!library) return E_FAIL;
  auto entry = reinterpret_cast<HRESULT(WINAPI *)()>(
      reinterpret_cast<void *>(::GetProcAddress(library, "DllRegisterServer")));
  return entry ? entry() : E_FAIL;
}

// Unlike pump_until this dispatches no messages, so it suits conditions that another thread or
// process fulfils, not those that need this thread's windows to work.
bool wait_until(const std::function<bool()> &cond, DWORD timeout_ms) {
  DWORD start = GetTickCount();
  for (;;) {
    if (cond()) return true;
    if (GetTickCount() - start > timeout_ms) return cond();
    Sleep(5);
  }
}

// ---------------------------------------------------------------- dialogs

namespace {

// A rule serves one dialog and is then done.
struct DriverRule {
  UINT nIDTemplate;  // 0: by caption
  std::string caption;
  DialogDriver::Action action;
  bool done = false;
};

// A dialog whose action ran, and when.
struct DrivenDialog {
  HWND hDlg;
  DWORD since;
};

// `pending` holds dialogs seen but not yet compared with the rules, `driven` those whose action
// ran and which are watched for the time limit.
struct DriverState {
  HHOOK hook = nullptr;
  UINT_PTR look = 0;  // the thread timer of the looks at the thread's windows
  DWORD limit_ms = 0;
  std::vector<DriverRule> rules;
  std::vector<HWND> pending;
  std::vector<DrivenDialog> driven;
  int handled = 0;
  int ended = 0;
};

// The hook and timer callbacks get no context pointer and find their driver here. They run on the
// thread that made it, hence one driver per thread at a time; null means there is none.
thread_local DriverState *driver = nullptr;

bool matches(const DriverRule &rule, HWND hDlg) {
  if (rule.nIDTemplate) {
    // Only a dialog that already has a permanent CWnd can match by template; a system dialog
    // without one has to be matched by caption.
    CWnd *pWnd = CWnd::FromHandlePermanent(hDlg);
    if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CDialog))) return false;
    LPCSTR name = static_cast<CDialog *>(pWnd)->m_lpszTemplateName;
    // A template given by number is stored as a small integer in the name pointer; one given by a
    // string never matches.
    return IS_INTRESOURCE(name) && UINT(UINT_PTR(name)) == rule.nIDTemplate;
  }
  char text[256];
  GetWindowTextA(hDlg, text, sizeof text);
  return rule.caption == text;
}

bool is_dialog(HWND hWnd) {
  char cls[32];
  GetClassNameA(hWnd, cls, sizeof cls);
  return std::string(cls) == "#32770";
}

// Queues a dialog for the rules not yet done; whether it was not queued yet.
bool queue(HWND hDlg) {
  // The hook and the regular look can both report the same dialog.
  for (HWND queued : driver->pending)
    if (queued == hDlg) return false;
  driver->pending.push_back(hDlg);
  return true;
}

void run_queued() {
  std::vector<HWND> pending;
  // The list is taken out first because an action may run a message loop that queues further
  // dialogs. Dialogs that no rule fits are dropped, and the next look finds them again while they
  // are visible.
  pending.swap(driver->pending);
  for (HWND hDlg : pending) {
    if (!IsWindow(hDlg)) continue;
    for (DriverRule &rule : driver->rules) {
      if (rule.done || !matches(rule, hDlg)) continue;
      // Marked before the action runs: a message loop inside the action could otherwise start the
      // same rule again.
      rule.done = true;
      driver->handled++;
      driver->driven.push_back({hDlg, GetTickCount()});
      rule.action(hDlg);
      // The action may have destroyed the driver, and the rules being walked with it.
      if (driver == nullptr) return;
      break;
    }
  }
}

void CALLBACK run_pending(HWND, UINT, UINT_PTR idEvent, DWORD) {
  // A timer repeats until it is killed, and this one is meant to fire once. It is killed even when
  // the driver is already gone.
  KillTimer(nullptr, idEvent);
  if (driver == nullptr) return;
  run_queued();
}

// A dialog that is still up past the limit after its action: ended.
void end_overdue() {
  std::vector<DrivenDialog> driven;
  // Dialogs within the limit are put back below; those closed, hidden or ended drop out of the
  // watch.
  driven.swap(driver->driven);
  for (const DrivenDialog &d : driven) {
    if (!IsWindow(d.hDlg) || !IsWindowVisible(d.hDlg)) continue;
    if (GetTickCount() - d.since <= driver->limit_ms) {
      driver->driven.push_back(d);
      continue;
    }
    char text[256] = "";
    GetWindowTextA(d.hDlg, text, sizeof text);
    fprintf(stderr, "DialogDriver: the dialog \"%s\" was still open %lu ms after its action ran: ended\n", text,
            static_cast<unsigned long>(driver->limit_ms));
    driver->ended++;
    CWnd *pWnd = CWnd::FromHandlePermanent(d.hDlg);
    // A CDialog must end through its own EndDialog, which also stops the framework's modal loop.
    if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CDialog)))
      static_cast<CDialog *>(pWnd)->EndDialog(IDABORT);
    else
      ::EndDialog(d.hDlg, IDABORT);
  }
}

BOOL CALLBACK look_at(HWND hWnd, LPARAM) {
  if (is_dialog(hWnd) && IsWindowVisible(hWnd)) queue(hWnd);
  return TRUE;
}

// The look the thread's message loop takes: the dialogs up now, and the
// dialogs overdue.
void CALLBACK look_at_windows(HWND, UINT, UINT_PTR, DWORD) {
  if (driver == nullptr) return;
  EnumThreadWindows(GetCurrentThreadId(), &look_at, 0);
  run_queued();
  // An action in run_queued may have ended the driver, so it is checked again.
  if (driver != nullptr) end_overdue();
}

LRESULT CALLBACK driver_hook(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HCBT_ACTIVATE && driver) {
    HWND hWnd = reinterpret_cast<HWND>(wParam);
    // The action runs from the dialog's own loop, once it is up.
    if (is_dialog(hWnd) && queue(hWnd)) SetTimer(nullptr, 0, 50, &run_pending);
  }
  // The result is passed on because a nonzero value from a CBT hook would prevent the activation.
  return CallNextHookEx(driver ? driver->hook : nullptr, nCode, wParam, lParam);
}

}  // namespace

DialogDriver::DialogDriver(DWORD limit_ms) {
  driver = new DriverState;
  driver->limit_ms = limit_ms;
  // From here on callbacks may come, so the state has to exist already.
  driver->hook = SetWindowsHookExA(WH_CBT, &driver_hook, nullptr, GetCurrentThreadId());
  driver->look = SetTimer(nullptr, 0, 100, &look_at_windows);
}

DialogDriver::~DialogDriver() {
  // Timer and hook go before the state they use. A run_pending timer still outstanding then finds
  // a null driver and only kills itself.
  if (driver->look) KillTimer(nullptr, driver->look);
  UnhookWindowsHookEx(driver->hook);
  delete driver;
  driver = nullptr;
}

// The identifier must not be 0, which marks a caption rule. Rules are tried in the order they were
// added.
void DialogDriver::on_template(UINT nIDTemplate, Action action) {
  driver->rules.push_back({nIDTemplate, "", std::move(action)});
}
void DialogDriver::on_caption(const std::string &caption, Action action) {
  driver->rules.push_back({0, caption, std::move(action)});
}
int DialogDriver::handled() const { return driver->handled; }
int DialogDriver::ended() const { return driver->ended; }

void set_item_text(HWND hDlg, int nID, const char *text) { SetDlgItemTextA(hDlg, nID, text); }

std::string item_text(HWND hDlg, int nID) {
  char buf[1024];
  GetDlgItemTextA(hDlg, nID, buf, sizeof buf);
  return buf;
}

// Returns only after the click is handled; if the handler opens a modal dialog, that is when the
// dialog closes.
void click(HWND hDlg, int nID) { SendMessageA(GetDlgItem(hDlg, nID), BM_CLICK, 0, 0); }

void post_key(HWND hWnd, UINT vk) {
  UINT scan = MapVirtualKeyA(vk, 0);
  // The repeat count 1 is in the low bits and the scan code starts at bit 16; the key-up message
  // also sets bits 30 and 31. Both messages are posted, so nothing happens until the test pumps.
  PostMessageA(hWnd, WM_KEYDOWN, vk, LPARAM(1 | (scan << 16)));
  PostMessageA(hWnd, WM_KEYUP, vk, LPARAM(1 | (scan << 16) | (3u << 30)));
}

void post_mouse(HWND hWnd, UINT message, int x, int y, WPARAM keys) {
  PostMessageA(hWnd, message, keys, MAKELPARAM(x, y));
}

// ---------------------------------------------------------------- state

UINT menu_state_after_popup(CWnd *pFrame, HMENU hPopup, UINT nID) {
  // The frame updates its menu items on this message, so the state read afterwards is the one a
  // user would see.
  pFrame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hPopup), MAKELPARAM(0, FALSE));
  return GetMenuState(hPopup, nID, MF_BYCOMMAND);
}

std::string status_pane_text(HWND hStatusBar, int nPane) {
  char buf[512] = {};
  LRESULT n = SendMessageA(hStatusBar, SB_GETTEXTLENGTHA, WPARAM(nPane), 0);
  // SB_GETTEXTA takes no buffer size, so a text that would not fit with its ending null is given
  // up as empty.
  if (LOWORD(n) >= sizeof buf) return "";
  SendMessageA(hStatusBar, SB_GETTEXTA, WPARAM(nPane), reinterpret_cast<LPARAM>(buf));
  return buf;
}

UINT toolbar_button_state(HWND hToolBar, UINT nID) { return UINT(SendMessageA(hToolBar, TB_GETSTATE, nID, 0)); }

// ---------------------------------------------------------------- pictures

bool capture_window(HWND hWnd, Picture &picture) {
  RECT r;
  if (!GetWindowRect(hWnd, &r)) return false;
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  HDC hScreen = GetDC(nullptr);
  HDC hMem = CreateCompatibleDC(hScreen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  HBITMAP hbm = CreateDIBSection(hMem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = false;
  if (hbm) {
    HGDIOBJ old = SelectObject(hMem, hbm);
    // Copied from the screen, so whatever covers the window is in the picture too.
    ok = BitBlt(hMem, 0, 0, w, h, hScreen, r.left, r.top, SRCCOPY | CAPTUREBLT) != 0;
    // GDI may still hold the copy in its batch; it must be finished before the pixels are read
    // directly.
    GdiFlush();
    picture.width = w;
    picture.height = h;
    picture.pixels.resize(size_t(w) * size_t(h));
    const uint8_t *p = static_cast<const uint8_t *>(bits);
    // The bitmap stores blue, green, red and an unused byte. Rows of 32-bit pixels need no
    // padding, so one index runs through them all.
    for (size_t i = 0; i < picture.pixels.size(); i++) picture.pixels[i] = Rgb{p[4 * i + 2], p[4 * i + 1], p[4 * i]};
    SelectObject(hMem, old);
    DeleteObject(hbm);
  }
  DeleteDC(hMem);
  ReleaseDC(nullptr, hScreen);
  return ok;
}

Rgb rgb_of(COLORREF color) { return Rgb{GetRValue(color), GetGValue(color), GetBValue(color)}; }

int count_color(const Picture &picture, const RECT &rect, Rgb color) {
  int n = 0;
  // The rectangle is cut to the picture, and right and bottom are exclusive: left -5 to right 10
  // covers columns 0 to 9.
  for (int y = std::max(0, int(rect.top)); y < std::min(picture.height, int(rect.bottom)); y++)
    for (int x = std::max(0, int(rect.left)); x < std::min(picture.width, int(rect.right)); x++)
      if (picture.at(x, y) == color) n++;
  return n;
}

bool rect_has_color(const Picture &picture, const RECT &rect, Rgb color) {
  return count_color(picture, rect, color) > 0;
}

bool rect_is_all(const Picture &picture, const RECT &rect, Rgb color) {
  int area = 0;
  for (int y = std::max(0, int(rect.top)); y < std::min(picture.height, int(rect.bottom)); y++)
    area += std::max(0, std::min(picture.width, int(rect.right)) - std::max(0, int(rect.left)));
  // A rectangle that is empty or wholly outside the picture has area 0 and gives false, so a
  // misplaced rectangle cannot pass.
  return area > 0 && count_color(picture, rect, color) == area;
}

}  // namespace testkit
