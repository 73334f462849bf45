// The test host of the view controls.
#include "view_test_host.h"

#include "view_control_events.h"
#include "view_control_requests.h"
#include "view_records.h"

namespace views_testing {

namespace {

// Runs one control in a real window and stands in for the bar around it. Make builds the window
// and then the control; from there requests go in through Send, which SendInit, SendKey and
// PreTranslateMessage share, and events come back through the sink map into Record, which stores
// them and asks the hook for the answer. Destroy undoes Make and may be called again.
bool IsKeyPress(UINT message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_SYSCHAR; }

}  // namespace

// The VTS list of an entry must match its handler's parameters in number and type, because the
// arguments are unpacked by that list.
BEGIN_EVENTSINK_MAP(ViewTestHost, CWnd)
ON_EVENT(ViewTestHost, ViewTestHost::kControlId, VIEWEVENT_SiteRequest, OnControlEvent1,
         VTS_I4 VTS_I4 VTS_ADDRESS VTS_I4)
ON_EVENT(ViewTestHost, ViewTestHost::kControlId, VIEWEVENT_RouterRequest, OnControlEvent2,
         VTS_I4 VTS_I4 VTS_ADDRESS VTS_I4)
ON_EVENT(ViewTestHost, ViewTestHost::kControlId, VIEWEVENT_ContextMenu, OnControlEvent3,
         VTS_I4 VTS_I4 VTS_ADDRESS VTS_I4)
ON_EVENT(ViewTestHost, ViewTestHost::kControlId, VIEWEVENT_Focus, OnControlEvent4, VTS_I4)
END_EVENTSINK_MAP()

ViewTestHost::ViewTestHost() {}

ViewTestHost::~ViewTestHost() { Destroy(); }

bool ViewTestHost::Make(const char *clsid, int width, int height) {
  // The rectangle starts as the wanted client area and is grown by the frame, so a 480 x 320
  // request leaves 480 x 320 for the control.
  CRect outer(40, 40, 40 + width, 40 + height);
  ::AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
  if (!CreateEx(0, AFX_WND_CLASS, "View test host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, outer,
                nullptr, 0))
    return false;
  CRect client;
  GetClientRect(&client);
  if (!m_control.CreateControl(clsid, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, client, this, kControlId)) {
    // Without its control the host window is of no use, so a failed Make leaves neither behind.
    DestroyWindow();
    return false;
  }
  return true;
}

void ViewTestHost::Destroy() {
  // The child goes before its parent, and each handle is tested, so a second call finds nothing to
  // do.
  if (m_control.m_hWnd) m_control.DestroyWindow();
  if (m_hWnd) DestroyWindow();
}

long ViewTestHost::Send(long code, LONG_PTR data, long argument) {
  if (!m_control.m_hWnd || !m_control.GetControlDispatch()) return 0;
  long answer = 0;
  try {
    m_control.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &answer,
                           reinterpret_cast<const BYTE *>(VTS_I4 VTS_ADDRESS VTS_I4), code, data, argument);
  } catch (CException *e) {
    // InvokeHelper reports a failed call by throwing an MFC exception, which the catcher has to
    // delete. The 0 returned then looks the same as a control's own answer of 0.
    e->Delete();
    return 0;
  }
  return answer;
}

long ViewTestHost::SendInit(long view_number, long scope, const void *unit, CDBE_External *engine) {
  tagVIEW_INIT_RECORD record{};
  record.size = static_cast<long>(sizeof record);
  record.target = reinterpret_cast<CTargetObj *>(const_cast<void *>(unit));
  record.view_number = view_number;
  record.scope = scope;
  record.engine = engine;
  return Send(VIEW_Init, &record);
}

long ViewTestHost::SendKey(UINT vk, UINT message) {
  MSG msg = {};
  HWND focus = ::GetFocus();
  // A focus outside the control must not receive the key, so the message then names the control
  // itself.
  msg.hwnd = focus && (focus == m_control.m_hWnd || ::IsChild(m_control.m_hWnd, focus)) ? focus : m_control.m_hWnd;
  msg.message = message;
  msg.wParam = vk;
  msg.lParam = 1;
  return Send(VIEW_Key, &msg);
}

std::vector<ViewEvent> ViewTestHost::EventsOf(int event) const {
  std::vector<ViewEvent> found;
  for (const ViewEvent &e : m_events)
    if (e.event == event) found.push_back(e);
  return found;
}

BOOL ViewTestHost::PreTranslateMessage(MSG *pMsg) {
  HWND control = m_control.m_hWnd;
  if (!control || (pMsg->hwnd != control && !::IsChild(control, pMsg->hwnd))) return FALSE;
  HWND child = ::GetWindow(control, GW_CHILD);
  // Tab is tested before the other keys, or it would go out as VIEW_Key and never move the focus.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && child) return ::IsDialogMessageA(child, pMsg);
  if (IsKeyPress(pMsg->message)) {
    long answer = Send(VIEW_Key, pMsg);
    // The two system key messages are sent as well, but whatever the answer they are not kept.
    return pMsg->message == WM_KEYDOWN && answer == 1;
  }
  return child ? ::IsDialogMessageA(child, pMsg) : FALSE;
}

BOOL ViewTestHost::Record(const ViewEvent &event) {
  // Stored before the hook runs, so a hook that reads Events() already finds this event.
  m_events.push_back(event);
  return m_hook ? m_hook(event) : TRUE;
}

BOOL ViewTestHost::OnControlEvent1(long target, long code, LONG_PTR block, long extra) {
  return Record({VIEWEVENT_SiteRequest, target, code, block, extra});
}

BOOL ViewTestHost::OnControlEvent2(long target, long code, LONG_PTR block, long extra) {
  return Record({VIEWEVENT_RouterRequest, target, code, block, extra});
}

BOOL ViewTestHost::OnControlEvent3(long target, long code, LONG_PTR block, long extra) {
  return Record({VIEWEVENT_ContextMenu, target, code, block, extra});
}

BOOL ViewTestHost::OnControlEvent4(long target) { return Record({VIEWEVENT_Focus, target, 0, 0, 0}); }

}  // namespace views_testing
