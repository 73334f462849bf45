// Windows: the handle maps, creation through a CBT hook, the window procedure,
// default processing, reflection and command dispatch, and the thin members.
#include <cstdio>
#include <cstring>
#include <optional>

#include "fw_internal.h"

namespace fw {

// Ties window and menu handles to C++ objects and carries messages from the system to an object's
// handlers. A set of maps per thread finds the object for a handle. Creation leaves the object in
// a thread variable, where a CBT hook picks it up and subclasses the window. AfxWndProc then looks
// the object up, records the message and hands it to WindowProc and OnWndMsg, which try a child
// control or the message map before default processing. Default and reflection read the recorded
// message back, so they make sense only while one is being handled. WM_NCDESTROY ends the path by
// detaching the object.
ThreadMaps &thread_maps() {
  // One set of maps for each thread: an object attached on one thread is not found through the
  // same handle on another.
  thread_local ThreadMaps maps;
  return maps;
}

namespace {

// The message being handled on this thread (for Default and reflection).
thread_local MSG current_message = {};
// The object whose window is being created on this thread.
thread_local CWnd *window_in_creation = nullptr;
// Null while no hook is installed. CWndCreateHook installs it on demand and takes it out again.
thread_local HHOOK creation_hook = nullptr;

}  // namespace
}  // namespace fw

// ---------------------------------------------------------------- menus

IMPLEMENT_DYNAMIC(CMenu, CObject)
CMenu::CMenu() : m_hMenu(nullptr) {}
// An object that still holds a handle destroys that menu too. Call Detach first if the menu must
// outlive the object.
CMenu::~CMenu() { DestroyMenu(); }

CMenu *CMenu::FromHandle(HMENU hMenu) {
  return fw::thread_maps().menus.from_handle(hMenu, [](HMENU h) {
    CMenu *p = new CMenu;
    // The handle is stored directly, not through Attach, because Attach would enter the wrapper as
    // the permanent object for the menu.
    p->m_hMenu = h;
    return p;
  });
}
// A null handle is refused, so a failed create or load call passed straight in comes back as FALSE
// and leaves the object unchanged. The object should be empty beforehand, since a handle it holds
// is simply overwritten.
BOOL CMenu::Attach(HMENU hMenu) {
  if (hMenu == nullptr) return FALSE;
  m_hMenu = hMenu;
  fw::thread_maps().menus.set_permanent(hMenu, this);
  return TRUE;
}
// Hands the menu to the caller, who must destroy it from then on. On an empty object this returns
// null and leaves the map alone.
HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (h) fw::thread_maps().menus.remove(h, this);
  m_hMenu = nullptr;
  return h;
}
BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
// First finds the module that holds the resource. Without one nothing is loaded, and a failed load
// gives a null handle that Attach turns into FALSE.
BOOL CMenu::LoadMenu(LPCSTR lpszResourceName) {
  HINSTANCE h = AfxFindResourceHandle(lpszResourceName, MAKEINTRESOURCEA(4));
  return h ? Attach(::LoadMenuA(h, lpszResourceName)) : FALSE;
}
BOOL CMenu::DestroyMenu() {
  if (m_hMenu == nullptr) return FALSE;
  // Detach runs before the system call, so the map entry is gone by the time the handle dies and
  // may be given to another menu.
  return ::DestroyMenu(Detach());
}
int CMenu::GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const {
  return ::GetMenuStringA(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, CString &rString, UINT nFlags) const {
  // Without a buffer the call only measures. For a text of 4 characters n is 4, and the second
  // call gets 5 to leave room for the terminator.
  int n = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
  n = ::GetMenuStringA(m_hMenu, nIDItem, rString.GetBuffer(n + 1), n + 1, nFlags);
  rString.ReleaseBuffer(n > 0 ? n : 0);
  return n;
}
// The result can be a temporary wrapper, which DeleteTempMap discards, so use it at once and do
// not store it.
CMenu *CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd *pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}

// ---------------------------------------------------------------- handle map

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

CWnd::CWnd()
    : m_hWnd(nullptr),
      m_pfnSuper(nullptr),
      m_pCtrlDispatch(nullptr),
      m_pCtrlSite(nullptr),
      m_nModalResult(0),
      m_nFlags(0) {}

CWnd::~CWnd() {
  ReleaseControl();
  // Only the permanent object of a handle takes the window down with it. A temporary wrapper, or a
  // local object that merely borrows a handle, fails this test and leaves the window alone.
  if (m_hWnd && fw::thread_maps().windows.find_permanent(m_hWnd) == this) {
    // The object goes before its window: the window goes too, without
    // reaching this (half-destroyed) object again.
    HWND h = m_hWnd;
    Detach();
    // With the former procedure back, a subclassed control still gets its own WM_DESTROY and
    // WM_NCDESTROY. Without one, AfxWndProc stays in place, finds no object after Detach and uses
    // the system's default processing.
    if (m_pfnSuper) ::SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    ::DestroyWindow(h);
  }
}

// A wrapper made here is marked temporary and does not subclass the window, so messages do not
// pass through it. It serves only for calling members on a window that has no object of its own.
CWnd *CWnd::FromHandle(HWND hWnd) {
  return fw::thread_maps().windows.from_handle(hWnd, [](HWND h) {
    CWnd *p = new CWnd;
    p->m_hWnd = h;
    p->m_nFlags |= WF_TEMPORARY;
    return p;
  });
}
// Unlike FromHandle this makes no wrapper, and a null answer means that no object is attached on
// this thread. Message routing relies on that to tell apart windows that have handlers.
CWnd *CWnd::FromHandlePermanent(HWND hWnd) { return fw::thread_maps().windows.find_permanent(hWnd); }

// Ends the life of the temporary wrappers in this thread's maps. A pointer obtained from a
// FromHandle call must not be used after this.
void CWnd::DeleteTempMap() {
  fw::ThreadMaps &maps = fw::thread_maps();
  maps.windows.delete_temporary();
  maps.menus.delete_temporary();
  maps.dcs.delete_temporary();
  maps.gdi.delete_temporary();
  fw_delete_image_list_temps();
}

// Enters the object in the map but leaves the window procedure alone. A window whose procedure is
// not AfxWndProc needs SubclassWindow before its messages reach the object.
BOOL CWnd::Attach(HWND hWndNew) {
  if (hWndNew == nullptr) return FALSE;
  m_hWnd = hWndNew;
  fw::thread_maps().windows.set_permanent(hWndNew, this);
  return TRUE;
}

// Breaks the link between object and window only; the window lives on with the procedure it has.
// UnsubclassWindow also puts the old procedure back.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h) fw::thread_maps().windows.remove(h, this);
  m_hWnd = nullptr;
  return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // The object must be in the map before the procedure is swapped, or AfxWndProc would find nobody
  // for the first messages. It also gives PreSubclassWindow a valid m_hWnd.
  if (!Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  WNDPROC old =
      reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  // A window of a framework class already has AfxWndProc as its procedure. Stored as the former
  // one, it would make DefWindowProc call back into AfxWndProc without end.
  if (old != &AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

// The parent must have a window already. A control missing from it gives FALSE and leaves this
// object unattached.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd *pParent) {
  HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, int(nID));
  return hWndControl ? SubclassWindow(hWndControl) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  // The procedure goes back while m_hWnd is still set, because Detach clears the handle. The
  // window stays alive and belongs to the caller.
  if (m_pfnSuper) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

// Hook for derived classes, run with the handle attached but the old procedure still in place.
// During creation that is inside the CBT hook, before WM_CREATE, so a control is not yet ready for
// content.
void CWnd::PreSubclassWindow() {}

// ---------------------------------------------------------------- creation

namespace {

// Attaches the object being created to its window as soon as the system makes
// it, before its first message, and subclasses the window.
LRESULT CALLBACK creation_hook_proc(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HCBT_CREATEWND && fw::window_in_creation) {
    CWnd *pWnd = fw::window_in_creation;
    // Cleared before anything else, so that a further window made during this creation, such as a
    // child made in WM_CREATE, is not attached to the same object.
    fw::window_in_creation = nullptr;
    // For HCBT_CREATEWND, wParam is the handle of the new window.
    pWnd->SubclassWindow(reinterpret_cast<HWND>(wParam));
  }
  // The next hook's answer is passed on, since a nonzero answer to HCBT_CREATEWND stops the
  // creation.
  return CallNextHookEx(fw::creation_hook, nCode, wParam, lParam);
}

// Registers the two shared classes once in the life of the process. CreateEx calls this first, so
// PreCreateWindow can rely on the default class.
void register_standard_classes() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = &AfxWndProc;
  wc.hInstance = AfxGetFrameworkHandle();
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.style = CS_DBLCLKS;
  wc.lpszClassName = AFX_WND_CLASS;
  ::RegisterClassA(&wc);
  // The same structure serves the second class, so procedure, module and cursor carry over. Frames
  // are also repainted whole when their size changes.
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  // A system colour used as a class brush is given as its index plus one: COLOR_WINDOW is 5, so
  // the value stored is 6.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = AFX_FRAME_CLASS;
  ::RegisterClassA(&wc);
}

}  // namespace

// Parks the object for the hook and remembers one that still waits. The hook is installed only if
// this thread has none, so nested creations can share it.
CWndCreateHook::CWndCreateHook(CWnd *pWnd) : m_pOld(fw::window_in_creation) {
  fw::window_in_creation = pWnd;
  if (fw::creation_hook == nullptr)
    fw::creation_hook = SetWindowsHookExA(WH_CBT, &creation_hook_proc, nullptr, GetCurrentThreadId());
}

CWndCreateHook::~CWndCreateHook() {
  fw::window_in_creation = m_pOld;
  // The hook goes once no earlier object is waiting. For a child made in its parent's WM_CREATE
  // m_pOld is null, as the parent was already picked up. The child's guard therefore removes the
  // hook, and the parent's guard finds nothing left to do.
  if (m_pOld == nullptr && fw::creation_hook) {
    UnhookWindowsHookEx(fw::creation_hook);
    fw::creation_hook = nullptr;
  }
}

LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  // One buffer per thread and call site would be needed for a pointer that
  // lasts; the names are kept in a list that lives as long as the process.
  static CStringList *names = new CStringList;
  CString name;
  // The name is made from the module and the four arguments, so equal arguments lead to the same
  // class and a repeated call registers nothing new.
  name.Format("Fw:%p:%x:%p:%p:%p", static_cast<void *>(AfxGetFrameworkHandle()), nClassStyle,
              static_cast<void *>(hCursor), static_cast<void *>(hbrBackground), static_cast<void *>(hIcon));
  WNDCLASSA existing;
  POSITION pos = names->Find(name);
  // A known name is not enough, because the class itself may have been unregistered since. In that
  // case it is registered again below and the stored name is reused.
  if (pos && ::GetClassInfoA(AfxGetFrameworkHandle(), name, &existing)) return names->GetAt(pos);
  WNDCLASSA wc = {};
  wc.style = nClassStyle;
  wc.lpfnWndProc = &AfxWndProc;
  wc.hInstance = AfxGetFrameworkHandle();
  wc.hCursor = hCursor;
  wc.hbrBackground = hbrBackground;
  wc.hIcon = hIcon;
  wc.lpszClassName = name;
  // A failed registration is accepted if the class turns out to exist under this name; otherwise a
  // resource exception leaves the function.
  if (!::RegisterClassA(&wc) && !::GetClassInfoA(AfxGetFrameworkHandle(), name, &existing))
    AfxThrowResourceException();
  if (pos == nullptr) pos = names->AddTail(name);
  // The pointer is into the list's own copy. The local name dies on return, and this function
  // takes nothing out of the list, so callers may keep the result.
  return names->GetAt(pos);
}

// Overrides may change the fields of cs, which CreateEx then uses, or return FALSE to stop the
// creation. One that skips this base version must supply a class name itself.
BOOL CWnd::PreCreateWindow(CREATESTRUCTA &cs) {
  if (cs.lpszClass == nullptr) cs.lpszClass = AFX_WND_CLASS;
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  register_standard_classes();
  CREATESTRUCTA cs = {};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = LONG(dwStyle);
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = lpParam;
  if (!PreCreateWindow(cs)) {
    // No window means no WM_NCDESTROY, so the final hook is run by hand. A class that deletes
    // itself there is then freed here as well, and its caller must not touch the object after
    // FALSE.
    PostNcDestroy();
    return FALSE;
  }
  // Classes of the framework are registered in the framework library.
  HINSTANCE hClassModule = cs.hInstance;
  WNDCLASSA wc;
  // The program's module is asked first, so its own class wins over a framework class of the same
  // name. The framework's module is used only if it alone knows the class.
  if (!::GetClassInfoA(cs.hInstance, cs.lpszClass, &wc) &&
      ::GetClassInfoA(AfxGetFrameworkHandle(), cs.lpszClass, &wc))
    hClassModule = AfxGetFrameworkHandle();
  HWND hWnd;
  {
    // The inner block keeps the hook active for the system call alone. When the call returns, the
    // object has normally been attached by the hook, which is why the returned handle is only
    // checked for null.
    CWndCreateHook hook(this);
    hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, DWORD(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                             cs.hwndParent, cs.hMenu, hClassModule, cs.lpCreateParams);
  }
  if (hWnd == nullptr) {
    // The window may have been made and destroyed (WM_CREATE answered -1).
    if (m_hWnd) Detach();
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect,
                    CWnd *pParentWnd, UINT nID, LPVOID lpParam) {
  // The rectangle becomes position and size: left 10 and right 110 give x 10 and width 100. For a
  // child window the menu parameter carries the control ID.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(UINT_PTR(nID)), lpParam);
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
                  UINT nID, CCreateContext *pContext) {
  // WS_CHILD is added whatever the caller passed, so this overload makes child windows only. The
  // context travels as the creation parameter that WM_CREATE can read.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  if (m_pCtrlDispatch) {
    // A hosted control: its own object owns the window.
    HWND h = m_hWnd;
    // The handle is dropped before the control is released, because the window belongs to the
    // control's object. The local copy is kept for the last call.
    m_hWnd = nullptr;
    ReleaseControl();
    return ::DestroyWindow(h);
  }
  // Asked before the window is destroyed, because WM_NCDESTROY takes the object out of the map
  // during that call.
  BOOL bPermanent = FromHandlePermanent(m_hWnd) == this;
  HWND h = m_hWnd;
  BOOL bResult = ::DestroyWindow(h);
  // A window that never reached WM_NCDESTROY through this object (not
  // subclassed) is detached here.
  if (bPermanent && m_hWnd == h) Detach();
  return bResult;
}

// By default only wrappers made by FromHandle delete themselves; other objects stay with whoever
// made them. A derived class that lives on the heap can override this to free itself.
void CWnd::PostNcDestroy() {
  if (m_nFlags & WF_TEMPORARY) delete this;
}

// ---------------------------------------------------------------- the window procedure

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd *pWnd = CWnd::FromHandlePermanent(hWnd);
  // Messages that arrive before an object is attached or after it is detached get the system's
  // default processing.
  if (pWnd == nullptr) return ::DefWindowProcA(hWnd, message, wParam, lParam);
  // A handler may send further messages, which come back into this function. The saved copy lets
  // an outer WM_SIZE handler still reach its own message through Default after a nested WM_SETTEXT
  // has been handled.
  MSG old = fw::current_message;
  fw::current_message.hwnd = hWnd;
  fw::current_message.message = message;
  fw::current_message.wParam = wParam;
  fw::current_message.lParam = lParam;
  LRESULT lResult = 0;
  // A message another thread or program sent while an automation call
  // waits here is that sender's, not the call's.
  std::optional<CDispatchCallPause> pause;
  // Both tests must hold: a call is running on this side, and the message was sent from another
  // thread. The pause then lasts until this function returns.
  if (CCmdTarget::InDispatchCall() && ::InSendMessage()) pause.emplace();
  try {
    if (message == WM_NCDESTROY) {
      // The last message: default processing, then the object lets go of
      // the window and runs its hook.
      pWnd->OnNcDestroy();
    } else {
      lResult = pWnd->WindowProc(message, wParam, lParam);
    }
  } catch (CException *e) {
    // An exception a handler left: reported, and the message answered 0
    // (-1 for WM_CREATE: the window is not made).
    e->ReportError(MB_ICONEXCLAMATION);
    e->Delete();
    lResult = message == WM_CREATE ? -1 : 0;
  }
  // Also reached after a caught CException, so the outer message is restored then too. The object
  // is not used from here on, as it may have deleted itself during WM_NCDESTROY.
  fw::current_message = old;
  return lResult;
}

// Reached directly from AfxWndProc, so this message passes neither WindowProc nor the message map.
// The former procedure sees it first, while the handle is still attached, and can free what it
// keeps for the window.
void CWnd::OnNcDestroy() {
  WNDPROC pfnSuper = m_pfnSuper;
  HWND h = m_hWnd;
  if (pfnSuper)
    ::CallWindowProcA(pfnSuper, h, WM_NCDESTROY, fw::current_message.wParam, fw::current_message.lParam);
  else
    ::DefWindowProcA(h, WM_NCDESTROY, fw::current_message.wParam, fw::current_message.lParam);
  if (m_pfnSuper) ::SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  Detach();
  // Must stay last: the hook may delete this object, so no member can be used after it.
  PostNcDestroy();
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult = 0;
  // A handled message ends here even if its result is 0. Only the FALSE from OnWndMsg leads to
  // default processing, which then supplies the result.
  if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
  return lResult;
}

// For a subclassed window the default is the procedure it had before, which is what keeps a
// standard control working. Other windows go to the system.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Points at the thread's own record, which changes with each nested message. Copy the structure if
// it is needed after sending something.
const MSG *CWnd::GetCurrentMessage() { return &fw::current_message; }

// Replays the message as it arrived, not the arguments the handler was given. To pass on changed
// values, call DefWindowProc with them instead.
LRESULT CWnd::Default() {
  const MSG &m = fw::current_message;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult) {
  LRESULT lResult = 0;
  switch (message) {
    case WM_COMMAND:
      // Commands leave this function here, handled or not. They are routed by ID through OnCmdMsg
      // and do not reach the plain message lookup at the end.
      if (OnCommand(wParam, lParam)) {
        *pResult = 0;
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      NMHDR *pNMHDR = reinterpret_cast<NMHDR *>(lParam);
      // A notification without a sender window counts as unhandled, since there is no control to
      // reflect it to.
      if (pNMHDR->hwndFrom != nullptr && OnNotify(wParam, lParam, &lResult)) {
        *pResult = lResult;
        return TRUE;
      }
      return FALSE;
    }
    case WM_DRAWITEM:
      // A control's own entry first; a menu's items are the window's.
      if (reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->CtlType != ODT_MENU &&
          ReflectLastMsg(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem, &lResult)) {
        *pResult = lResult;
        return TRUE;
      }
      // Nobody took the item at the control, so the lookup below gives this window's own entry its
      // turn.
      break;
    case WM_MEASUREITEM: {
      LPMEASUREITEMSTRUCT p = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
      // This structure names the control only by its ID, unlike WM_DRAWITEM with its handle, so
      // the window has to be looked up among the children.
      if (p->CtlType != ODT_MENU && ReflectLastMsg(::GetDlgItem(m_hWnd, int(p->CtlID)), &lResult)) {
        *pResult = lResult;
        return TRUE;
      }
      break;
    }
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
      // Two of these messages carry the control inside their structure. The two list-box key
      // messages have its handle directly in lParam.
      HWND hCtl = message == WM_DELETEITEM    ? reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)->hwndItem
                  : message == WM_COMPAREITEM ? reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)->hwndItem
                                              : reinterpret_cast<HWND>(lParam);
      if (ReflectLastMsg(hCtl, &lResult)) {
        *pResult = lResult;
        return TRUE;
      }
      break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // A scroll message from the window's own bar has 0 in lParam and skips reflection. Otherwise
      // lParam is the handle of the control.
      if (lParam != 0 && ReflectLastMsg(reinterpret_cast<HWND>(lParam), &lResult)) {
        *pResult = lResult;
        return TRUE;
      }
      break;
    default: break;
  }
  AFX_MSGCALL call = {};
  call.message = message;
  call.wParam = wParam;
  call.lParam = lParam;
  // The map entry leaves its answer in call.lResult, which is copied out only if an entry was
  // found.
  if (DispatchToMap(call)) {
    *pResult = call.lResult;
    return TRUE;
  }
  return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word is the ID and the high word the notification code: 0x00010064 means ID 100 with
  // code 1.
  UINT nID = LOWORD(wParam);
  HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
  int nCode = HIWORD(wParam);
  if (hWndCtrl == nullptr) {
    // A menu item or an accelerator: a command whose update disables it is
    // not run (its menu item could not be chosen).
    if (nID == 0) return FALSE;
    // The check covers accelerators as well, which can fire while the menu item is greyed. A
    // refused command still counts as handled, so it gets no default processing.
    if (!IsCommandEnabled(nID)) {
      OnCommandRefused(nID);
      return TRUE;
    }
    // Menu items arrive with 0 in the high word and accelerators with 1. Both become CN_COMMAND so
    // that one map entry serves them.
    nCode = CN_COMMAND;
  } else {
    if (ReflectLastMsg(hWndCtrl)) return TRUE;  // the control took its own notification
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

void CWnd::OnCommandRefused(UINT) {}

// Runs the command's update handler against a probe that records only Enable and ignores checks
// and text, so no menu or button changes.
BOOL CWnd::IsCommandEnabled(UINT nID) {
  struct Probe : CCmdUpdate {
    // Starts as TRUE, so a command without an update handler, or with one that does not call
    // Enable, counts as enabled.
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override {
      m_bEnabled = bOn;
      m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}
  } probe;
  probe.m_nID = nID;
  OnCmdMsg(nID, int(CN_UPDATE_COMMAND_UI), &probe, nullptr);
  return probe.m_bEnabled;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT *pResult) {
  NMHDR *pNMHDR = reinterpret_cast<NMHDR *>(lParam);
  // The control gets the first chance at its own notification. Only if it declines does the window
  // see it, routed by the control's ID.
  if (ReflectLastMsg(pNMHDR->hwndFrom, pResult)) return TRUE;
  AFX_NOTIFY notify = {pResult, pNMHDR};
  // The low half of the code is paired with WM_NOTIFY in the high half, which keeps notifications
  // apart from plain command codes. NM_CLICK is -2, so its low word 0xFFFE with 0x004E above it
  // gives 0x004EFFFE.
  return OnCmdMsg(UINT(pNMHDR->idFrom), int(MAKELONG(LOWORD(pNMHDR->code), WM_NOTIFY)), &notify, nullptr);
}

// Only a child with an attached object can take its message back. For other children FALSE lets
// the parent go on.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT *pResult) {
  CWnd *pWnd = FromHandlePermanent(hWndChild);
  return pWnd ? pWnd->SendChildNotifyLastMsg(pResult) : FALSE;
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT *pResult) {
  // Uses the message the parent is handling, so this must be called from within that handling,
  // before the record is replaced.
  const MSG &m = fw::current_message;
  return OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

// A control class can override this to deal with reflected messages in code; the base version
// looks them up in the control's message map.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT *pResult) {
  AFX_MSGCALL call = {};
  // The offset keeps a reflected message apart from the same message sent to the control itself,
  // so the map can hold separate entries for both.
  call.message = WM_REFLECT_BASE + message;
  call.wParam = wParam;
  call.lParam = lParam;
  switch (message) {
    case WM_COMMAND: call.nCode = HIWORD(wParam); break;
    case WM_NOTIFY: {
      NMHDR *pNMHDR = reinterpret_cast<NMHDR *>(lParam);
      call.nCode = int(pNMHDR->code);
      call.pExtra = pNMHDR;
      break;
    }
    default: break;
  }
  if (!DispatchToMap(call)) return FALSE;
  // Callers with no use for an answer, such as OnCommand, leave pResult null.
  if (pResult) *pResult = call.lResult;
  return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG *) { return FALSE; }

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  for (HWND hChild = ::GetTopWindow(m_hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    if (!bOnlyPerm) {
      ::SendMessageA(hChild, message, wParam, lParam);
    } else if (CWnd *pWnd = FromHandlePermanent(hChild)) {
      // With bOnlyPerm set, children without an object of their own are skipped, though the search
      // below still goes through them.
      pWnd->SendMessage(message, wParam, lParam);
    }
    if (bDeep && ::GetTopWindow(hChild)) {
      // A local object that borrows the handle just for the recursion. It is not entered in the
      // map, and the handle is cleared before its destructor runs.
      CWnd child;
      child.m_hWnd = hChild;
      child.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
      child.m_hWnd = nullptr;
    }
  }
}

void CWnd::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  if (CWinApp *pApp = AfxGetApp()) pApp->WinHelp(dwData, nCmd);
}

int CWnd::MessageBox(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType) {
  // Without a caption the application's name is used as the title.
  if (lpszCaption == nullptr) lpszCaption = AfxGetAppName();
  return AfxShowMessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

// ---------------------------------------------------------------- thin members

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD dwStyle = GetStyle();
  // Bits are removed before others are added, so one named in both ends up set. Style 6 with
  // remove 2 and add 1 becomes 5.
  DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
  // FALSE means that nothing had to change, not that the call failed.
  if (dwStyle == dwNew) return FALSE;
  ::SetWindowLongA(m_hWnd, GWL_STYLE, LONG(dwNew));
  // The system caches frame data, so a change to borders shows only after a call with
  // SWP_FRAMECHANGED in nFlags. Size, position and order are kept.
  if (nFlags)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD dwStyle = GetExStyle();
  DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
  // Same rule as ModifyStyle: an unchanged style skips both system calls and returns FALSE.
  if (dwStyle == dwNew) return FALSE;
  ::SetWindowLongA(m_hWnd, GWL_EXSTYLE, LONG(dwNew));
  if (nFlags)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}
void CWnd::GetWindowText(CString &rString) const {
  int n = ::GetWindowTextLengthA(m_hWnd);
  // The reported length can be more than the text really has, so the string is cut to the count
  // actually copied.
  n = ::GetWindowTextA(m_hWnd, rString.GetBuffer(n + 1), n + 1);
  rString.ReleaseBuffer(n);
}
int CWnd::GetDlgItemText(int nID, CString &rString) const {
  // Emptied first, so a missing control leaves an empty string and not the caller's old text.
  rString.Empty();
  HWND h = ::GetDlgItem(m_hWnd, nID);
  if (h == nullptr) return 0;
  int n = ::GetWindowTextLengthA(h);
  n = ::GetWindowTextA(h, rString.GetBuffer(n + 1), n + 1);
  rString.ReleaseBuffer(n);
  return n;
}
void CWnd::SetFont(CFont *pFont, BOOL bRedraw) {
  // A null font selects the system font. The control does not take over the font, so the CFont
  // must live as long as it is in use.
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}
CFont *CWnd::GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }
HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  return reinterpret_cast<HICON>(
      SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CWnd::GetIcon(BOOL bBigIcon) const {
  return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}
void CWnd::DragAcceptFiles(BOOL bAccept) {
  // Switches a single style bit; no flags are passed, so the frame is not recalculated.
  ModifyStyleEx(bAccept ? 0 : WS_EX_ACCEPTFILES, bAccept ? WS_EX_ACCEPTFILES : 0);
}

CWnd *CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd *CWnd::SetParent(CWnd *pWndNewParent) {
  return FromHandle(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : nullptr));
}
CWnd *CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
void CWnd::SetOwner(CWnd *pOwnerWnd) {
  ::SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr));
}
CWnd *CWnd::GetTopLevelParent() const {
  // Climbs only while the window is a child, and so stops at a dialog or popup without going on to
  // its owner.
  HWND h = m_hWnd, hParent;
  while ((::GetWindowLongA(h, GWL_STYLE) & WS_CHILD) && (hParent = ::GetParent(h)) != nullptr) h = hParent;
  return FromHandle(h);
}
CWnd *CWnd::GetTopLevelOwner() const {
  // ::GetParent answers the owner for an owned popup, so unlike GetTopLevelParent this climbs
  // through owners too.
  HWND h = m_hWnd, hOwner;
  while ((hOwner = ::GetParent(h)) != nullptr) h = hOwner;
  return FromHandle(h);
}
CWnd *CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
  // The first pass looks at direct children only, so a near match wins over one deeper down.
  for (HWND hChild = ::GetTopWindow(m_hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(hChild) == nID) {
      CWnd *p = bOnlyPerm ? FromHandlePermanent(hChild) : FromHandle(hChild);
      // With bOnlyPerm set, a child with the right ID but no object is passed over and the search
      // goes on.
      if (p) return p;
    }
  }
  for (HWND hChild = ::GetTopWindow(m_hWnd); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    // The second pass searches below each child through a borrowed local object, whose handle is
    // cleared before it goes out of scope.
    CWnd child;
    child.m_hWnd = hChild;
    CWnd *p = child.GetDescendantWindow(nID, bOnlyPerm);
    child.m_hWnd = nullptr;
    if (p) return p;
  }
  return nullptr;
}
// Both ends of the ID range are included, and 0 means that no button in it is checked.
int CWnd::GetCheckedRadioButton(int nIDFirst, int nIDLast) const {
  for (int id = nIDFirst; id <= nIDLast; id++)
    if (::IsDlgButtonChecked(m_hWnd, id)) return id;
  return 0;
}

// A RECT has the layout of two points, left-top followed by right-bottom, so each corner is
// converted in turn.
void CWnd::ClientToScreen(LPRECT lpRect) const {
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
  ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}
void CWnd::ScreenToClient(LPRECT lpRect) const {
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
  ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}
// Without a target window the points are converted to screen coordinates.
void CWnd::MapWindowPoints(CWnd *pwndTo, LPPOINT lpPoint, UINT nCount) const {
  ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, lpPoint, nCount);
}
void CWnd::MapWindowPoints(CWnd *pwndTo, LPRECT lpRect) const {
  ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}
BOOL CWnd::SetWindowPos(const CWnd *pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  // A null handle is the value of HWND_TOP, so leaving this argument out raises the window unless
  // nFlags has SWP_NOZORDER.
  HWND hAfter = pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr;
  return ::SetWindowPos(m_hWnd, hAfter, x, y, cx, cy, nFlags);
}
void CWnd::CenterWindow(CWnd *pAlternateOwner) {
  CRect rcWnd, rcCenter;
  GetWindowRect(&rcWnd);
  HWND hCenter = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  // A child is centred on its parent, even if the caller named another window.
  if (GetStyle() & WS_CHILD) hCenter = ::GetParent(m_hWnd);
  // A hidden or minimised window gives no useful place, so the work area of the primary screen is
  // used instead.
  if (hCenter && ::IsWindowVisible(hCenter) && !::IsIconic(hCenter)) {
    ::GetWindowRect(hCenter, &rcCenter);
  } else {
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcCenter, 0);
  }
  // Half the window's width is taken off the centre: a reference from 100 to 500 has its centre at
  // 300, and a window 200 wide starts at 200.
  int x = rcCenter.CenterPoint().x - rcWnd.Width() / 2;
  int y = rcCenter.CenterPoint().y - rcWnd.Height() / 2;
  // A child's position counts from its parent's client area, while the values so far are screen
  // coordinates.
  if (GetStyle() & WS_CHILD) {
    POINT p = {x, y};
    ::ScreenToClient(::GetParent(m_hWnd), &p);
    x = p.x;
    y = p.y;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT) {
  ::AdjustWindowRectEx(lpClientRect, GetStyle() & ~WS_CAPTION, FALSE, GetExStyle() & ~WS_EX_CLIENTEDGE);
  // The sunken edge was masked out of the call above and is added here as 2 pixels on each side: 0
  // to 100 becomes -2 to 102.
  if (GetExStyle() & WS_EX_CLIENTEDGE) ::InflateRect(lpClientRect, 2, 2);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn *prgnUpdate, UINT flags) {
  return ::RedrawWindow(m_hWnd, lpRectUpdate, prgnUpdate ? static_cast<HRGN>(prgnUpdate->m_hObject) : nullptr,
                        flags);
}
int CWnd::ReleaseDC(CDC *pDC) { return ::ReleaseDC(m_hWnd, pDC->m_hDC); }

BOOL CWnd::SetClipboardText(const char *text, size_t length) {
  // About half a second in all, in steps of 10 ms.
  const int kTries = 50;
  bool opened = false;
  // Another program may hold the clipboard for a moment, so opening is retried. The loop ends at
  // the first success, without a further wait.
  for (int tries = 0; tries < kTries && !(opened = ::OpenClipboard(m_hWnd) != FALSE); ++tries) ::Sleep(10);
  if (!opened) return FALSE;
  ::EmptyClipboard();
  bool done = false;
  // The clipboard needs movable memory, and CF_TEXT ends at a zero byte, hence the extra byte.
  if (HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, length + 1)) {
    if (char *bytes = static_cast<char *>(::GlobalLock(memory))) {
      std::memcpy(bytes, text, length);
      bytes[length] = '\0';
      ::GlobalUnlock(memory);
      done = ::SetClipboardData(CF_TEXT, memory) != nullptr;
    }
    // After a successful SetClipboardData the system owns the memory, so it is freed here only if
    // that step was not reached or failed.
    if (!done) ::GlobalFree(memory);
  }
  ::CloseClipboard();
  return done ? TRUE : FALSE;
}

CPoint CWnd::GetCaretPos() {
  POINT p = {};
  ::GetCaretPos(&p);
  return p;
}

// The base window has no bar controls. A class that shows its own bars overrides this, and the
// scroll members that use scroll_target then follow.
CScrollBar *CWnd::GetScrollBarCtrl(int) const { return nullptr; }

namespace {
// The window and bar that carry the scroll state of nBar: the window's own, or
// a scroll-bar control that stands in for it.
void scroll_target(const CWnd *pWnd, int nBar, HWND &hWnd, int &nBarOut) {
  if (CScrollBar *pBar = pWnd->GetScrollBarCtrl(nBar)) {
    hWnd = pBar->m_hWnd;
    nBarOut = SB_CTL;
  } else {
    hWnd = pWnd->m_hWnd;
    nBarOut = nBar;
  }
}
}  // namespace

int CWnd::GetScrollPos(int nBar) const {
  HWND h;
  int n;
  scroll_target(this, nBar, h, n);
  return ::GetScrollPos(h, n);
}
int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) {
  HWND h;
  int n;
  scroll_target(this, nBar, h, n);
  return ::SetScrollPos(h, n, nPos, bRedraw);
}
void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const {
  HWND h;
  int n;
  scroll_target(this, nBar, h, n);
  ::GetScrollRange(h, n, lpMinPos, lpMaxPos);
}
void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  HWND h;
  int n;
  scroll_target(this, nBar, h, n);
  ::SetScrollRange(h, n, nMinPos, nMaxPos, bRedraw);
}
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) { ::ShowScrollBar(m_hWnd, int(nBar), bShow); }
void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable) {
  if (CScrollBar *pBar = GetScrollBarCtrl(nBar)) {
    ::EnableWindow(pBar->m_hWnd, bEnable);
    return;
  }
  ::ShowScrollBar(m_hWnd, nBar, bEnable);
}
BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) const {
  HWND h;
  int n;
  scroll_target(this, nBar, h, n);
  // Size and mask are filled in here, so the caller provides only the storage.
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  lpScrollInfo->fMask = nMask;
  return ::GetScrollInfo(h, n, lpScrollInfo);
}
BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw) {
  HWND h;
  int n;
  scroll_target(this, nBar, h, n);
  // Only the size is set here; the caller must choose in fMask which fields apply.
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  ::SetScrollInfo(h, n, lpScrollInfo, bRedraw);
  return TRUE;
}
int CWnd::GetScrollLimit(int nBar) const {
  SCROLLINFO info = {};
  if (!GetScrollInfo(nBar, &info, SIF_RANGE | SIF_PAGE)) return 0;
  // The last page starts before the end of the range: for 0 to 99 with a page of 10 the limit is
  // 99 - 9 = 90. Without a page it is the maximum itself.
  int nLimit = info.nMax - (info.nPage ? int(info.nPage) - 1 : 0);
  // A page larger than the range would give a limit below the start, so the minimum is returned
  // and there is nothing to scroll.
  return nLimit > info.nMin ? nLimit : info.nMin;
}
int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn *prgnUpdate,
                         LPRECT lpRectUpdate, UINT flags) {
  return ::ScrollWindowEx(m_hWnd, dx, dy, lpRectScroll, lpRectClip,
                          prgnUpdate ? static_cast<HRGN>(prgnUpdate->m_hObject) : nullptr, lpRectUpdate, flags);
}

// ---------------------------------------------------------------- handlers: default processing

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

int CWnd::OnCreate(LPCREATESTRUCTA) { return int(Default()); }
// These base handlers ignore their arguments and replay the recorded message. A derived handler
// that calls its base with changed values therefore has no effect on default processing.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC *) { return BOOL(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnSetFocus(CWnd *) { Default(); }
void CWnd::OnKillFocus(CWnd *) { Default(); }
void CWnd::OnContextMenu(CWnd *, CPoint) { Default(); }
UINT CWnd::OnGetDlgCode() { return UINT(Default()); }
BOOL CWnd::OnHelpInfo(HELPINFO *) { return BOOL(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return BOOL(Default()); }
BOOL CWnd::OnSetCursor(CWnd *, UINT, UINT) { return BOOL(Default()); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnActivate(UINT, CWnd *, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnClose() { Default(); }
BOOL CWnd::OnCopyData(CWnd *, COPYDATASTRUCT *) { return BOOL(Default()); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar *) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar *) { Default(); }
void CWnd::OnInitMenuPopup(CMenu *, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
// The default result is the brush for the control's background, so an override must return a brush
// as well.
HBRUSH CWnd::OnCtlColor(CDC *, CWnd *, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO *) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS *) { Default(); }
void CWnd::OnMDIActivate(BOOL, CWnd *, CWnd *) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnCaptureChanged(CWnd *) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
BOOL CWnd::OnQueryEndSession() { return BOOL(Default()); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnSetFont(CFont *, BOOL) { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd *) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
