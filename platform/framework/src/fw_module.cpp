// Modules: the program, the framework library and the extension libraries;
// the resource chain; the message-box function.
#include <algorithm>
#include <cstring>

#include "fw_internal.h"

namespace fw {

CWinApp *the_app = nullptr;
CWinThread *app_thread = nullptr;

namespace {

struct ModuleState {
  CRITICAL_SECTION lock;
  HINSTANCE hResource = nullptr;  // null: the program
  CDynLinkLibrary *pFirstDLL = nullptr;
  AFX_MESSAGEBOX_SINK pfnMessageBox = nullptr;
  ModuleState() { InitializeCriticalSection(&lock); }
};

ModuleState &state() {
  static ModuleState *the_state = new ModuleState;  // lives as long as the process
  return *the_state;
}

}  // namespace

std::vector<HMODULE> search_modules() {
  ModuleState &s = state();
  std::vector<HMODULE> order;
  EnterCriticalSection(&s.lock);
  order.push_back(s.hResource ? s.hResource : GetModuleHandleA(nullptr));
  for (CDynLinkLibrary *p = s.pFirstDLL; p; p = p->m_pNextDLL) {
    if (std::find(order.begin(), order.end(), p->m_hResource) == order.end()) order.push_back(p->m_hResource);
    if (std::find(order.begin(), order.end(), p->m_hModule) == order.end()) order.push_back(p->m_hModule);
  }
  LeaveCriticalSection(&s.lock);
  HMODULE self = AfxGetFrameworkHandle();
  if (std::find(order.begin(), order.end(), self) == order.end()) order.push_back(self);
  HMODULE program = GetModuleHandleA(nullptr);
  if (std::find(order.begin(), order.end(), program) == order.end()) order.push_back(program);
  return order;
}

}  // namespace fw

// ---------------------------------------------------------------- extension libraries

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE &state, HMODULE hModule) {
  if (state.bInitialized) return TRUE;
  state.hModule = hModule;
  state.hResource = hModule;
  state.bInitialized = TRUE;
  return TRUE;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE &state, BOOL) {
  fw::ModuleState &s = fw::state();
  EnterCriticalSection(&s.lock);
  // Records of the library still chained are unchained (not deleted: their
  // memory may belong to a heap that is already gone at process end).
  for (CDynLinkLibrary **pp = &s.pFirstDLL; *pp;) {
    if ((*pp)->m_hModule == state.hModule)
      *pp = (*pp)->m_pNextDLL;
    else
      pp = &(*pp)->m_pNextDLL;
  }
  LeaveCriticalSection(&s.lock);
  state.bInitialized = FALSE;
}

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CObject)

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE &state, BOOL bSystem)
    : CDynLinkLibrary(state.hModule, state.hResource) {
  m_bSystem = bSystem;
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
    : m_hModule(hModule), m_hResource(hResource), m_bSystem(FALSE), m_pNextDLL(nullptr) {
  fw::ModuleState &s = fw::state();
  EnterCriticalSection(&s.lock);
  CDynLinkLibrary **pp = &s.pFirstDLL;
  while (*pp) pp = &(*pp)->m_pNextDLL;
  *pp = this;  // searched after the records made before it
  LeaveCriticalSection(&s.lock);
}

CDynLinkLibrary::~CDynLinkLibrary() {
  fw::ModuleState &s = fw::state();
  EnterCriticalSection(&s.lock);
  for (CDynLinkLibrary **pp = &s.pFirstDLL; *pp; pp = &(*pp)->m_pNextDLL) {
    if (*pp == this) {
      *pp = m_pNextDLL;
      break;
    }
  }
  LeaveCriticalSection(&s.lock);
}

// ---------------------------------------------------------------- handles

CWinApp *AfxGetApp() { return fw::the_app; }
HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleA(nullptr); }
HINSTANCE AfxGetResourceHandle() {
  fw::ModuleState &s = fw::state();
  return s.hResource ? s.hResource : GetModuleHandleA(nullptr);
}
void AfxSetResourceHandle(HINSTANCE hInstResource) { fw::state().hResource = hInstResource; }
HINSTANCE AfxGetFrameworkHandle() { return fw::module_of(reinterpret_cast<const void *>(&AfxGetFrameworkHandle)); }

HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType) {
  for (HMODULE h : fw::search_modules())
    if (FindResourceA(h, lpszName, lpszType)) return h;
  return nullptr;
}

int AfxLoadString(UINT nIDS, LPSTR lpszBuf, UINT nMaxBuf) {
  if (nMaxBuf == 0) return 0;
  *lpszBuf = '\0';
  // A string-table block holds 16 texts; a module that holds the block may
  // still leave this text out, so each module of the chain is asked.
  for (HMODULE h : fw::search_modules()) {
    if (FindResourceA(h, MAKEINTRESOURCEA((nIDS >> 4) + 1), MAKEINTRESOURCEA(6)) == nullptr) continue;
    int n = LoadStringA(h, nIDS, lpszBuf, int(nMaxBuf));
    if (n > 0) return n;
  }
  return 0;
}

// ---------------------------------------------------------------- message boxes

AFX_MESSAGEBOX_SINK AfxSetMessageBoxSink(AFX_MESSAGEBOX_SINK pfnSink) {
  fw::ModuleState &s = fw::state();
  AFX_MESSAGEBOX_SINK old = s.pfnMessageBox;
  s.pfnMessageBox = pfnSink;
  return old;
}

namespace {

// The window the next message box of this thread opens centred on, while
// the box is being made.
thread_local HWND box_centre = nullptr;

// Moves the box, when it is first activated (laid out whole, not yet
// shown), to the centre of the window, kept on that window's monitor.
LRESULT CALLBACK box_activate_hook(int code, WPARAM wParam, LPARAM lParam) {
  HWND box = reinterpret_cast<HWND>(wParam);
  char cls[16] = "";
  if (code == HCBT_ACTIVATE && box_centre && ::GetClassNameA(box, cls, sizeof cls) && lstrcmpA(cls, "#32770") == 0) {
    HWND over = box_centre;
    box_centre = nullptr;
    RECT placed, centre;
    ::GetWindowRect(box, &placed);
    ::GetWindowRect(over, &centre);
    const LONG width = placed.right - placed.left, height = placed.bottom - placed.top;
    LONG x = (centre.left + centre.right) / 2 - width / 2, y = (centre.top + centre.bottom) / 2 - height / 2;
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (::GetMonitorInfoA(::MonitorFromWindow(over, MONITOR_DEFAULTTONEAREST), &monitor)) {
      const RECT &area = monitor.rcWork;
      x = std::max(area.left, std::min(x, area.right - width));
      y = std::max(area.top, std::min(y, area.bottom - height));
    }
    ::SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// The window a box of the owner opens over: the owner's top-level window,
// else the program's main window, when it is shown and not minimised.
HWND box_centre_of(HWND owner) {
  HWND over = owner ? ::GetAncestor(owner, GA_ROOT) : nullptr;
  if (!over) {
    CWnd *main = AfxGetMainWnd();
    over = main ? main->m_hWnd : nullptr;
  }
  return over && ::IsWindowVisible(over) && !::IsIconic(over) ? over : nullptr;
}

}  // namespace

int AfxShowMessageBox(HWND hWndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
  AFX_MESSAGEBOX_SINK sink = fw::state().pfnMessageBox;
  if (sink) return sink(hWndOwner, lpszText, lpszCaption, nType);
  // The system opens a box on the middle of the screen: it opens on the
  // middle of the window the user works in instead.
  HWND over = box_centre_of(hWndOwner);
  HHOOK hook = over ? ::SetWindowsHookExA(WH_CBT, &box_activate_hook, nullptr, ::GetCurrentThreadId()) : nullptr;
  HWND outer = box_centre;
  box_centre = hook ? over : nullptr;
  int answer = MessageBoxA(hWndOwner, lpszText, lpszCaption, nType);
  box_centre = outer;
  if (hook) ::UnhookWindowsHookEx(hook);
  return answer;
}
